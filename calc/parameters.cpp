#include "calc/parameters.h"

namespace kelvane {

namespace {

// The members in file order.
constexpr std::array<double ParameterSet::*, parameterCount> members = {
    &ParameterSet::B,   &ParameterSet::Sa,  &ParameterSet::Li,  &ParameterSet::Lk,
    &ParameterSet::La,  &ParameterSet::Vk,  &ParameterSet::Va,  &ParameterSet::Bh,
    &ParameterSet::Sah, &ParameterSet::Lih, &ParameterSet::Lkh, &ParameterSet::Lah,
    &ParameterSet::Vkh, &ParameterSet::Vah, &ParameterSet::Rh};

} // namespace

double& parameterAt(ParameterSet& set, std::size_t index) {
    return set.*members.at(index);
}

double parameterAt(const ParameterSet& set, std::size_t index) {
    return set.*members.at(index);
}

std::optional<std::size_t> parameterIndex(std::string_view name) {
    for (std::size_t i = 0; i < parameterCount; ++i) {
        if (parameterNames[i] == name)
            return i;
    }
    return std::nullopt;
}

} // namespace kelvane

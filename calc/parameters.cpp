// SPDX-License-Identifier: GPL-3.0-or-later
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

// The parameter's position selects a pointer to member, so `members`, the enumeration and the
// declared file order must agree; a value beyond Rh would index past the table. The reference
// stays tied to `set`.
double& parameterAt(ParameterSet& set, Parameter parameter) {
    return set.*members[fileIndex(parameter)];
}

double parameterAt(const ParameterSet& set, Parameter parameter) {
    // Returns a copy, so the const set stays unchanged.
    return set.*members[fileIndex(parameter)];
}

} // namespace kelvane

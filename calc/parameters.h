// SPDX-License-Identifier: GPL-3.0-or-later
// The 15 planform dimensions of one model aircraft, in millimetres.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace kelvane {

struct ParameterSet {
    double B = 0;   // wing span, tip to tip
    double Sa = 0;  // wing outer-panel span (one side)
    double Li = 0;  // wing root chord
    double Lk = 0;  // wing chord at the kink
    double La = 0;  // wing tip chord
    double Vk = 0;  // wing trailing edge at the kink, forward of the root trailing edge
    double Va = 0;  // wing trailing edge at the tip, forward of the root trailing edge
    double Bh = 0;  // tailplane span; zero means a tailless model
    double Sah = 0; // tailplane outer-panel span
    double Lih = 0; // tailplane root chord
    double Lkh = 0; // tailplane chord at the kink
    double Lah = 0; // tailplane tip chord
    double Vkh = 0; // tailplane trailing edge at the kink
    double Vah = 0; // tailplane trailing edge at the tip
    double Rh = 0;  // gap from the wing's root trailing edge to the tailplane's root leading edge
};

// The 15 parameters in file order.
// clang-format off
enum class Parameter : std::uint8_t { B, Sa, Li, Lk, La, Vk, Va, Bh, Sah, Lih, Lkh, Lah, Vkh, Vah, Rh };
// clang-format on

inline constexpr std::size_t parameterCount = 15;

// Names in file order; each is also its input field's name without "Bot_".
inline constexpr std::array<std::string_view, parameterCount> parameterNames = {
    "B", "Sa", "Li", "Lk", "La", "Vk", "Va", "Bh", "Sah", "Lih", "Lkh", "Lah", "Vkh", "Vah", "Rh"};

// Every identity of an enumeration counted from zero, in that order.
template <typename Id, std::size_t count> constexpr std::array<Id, count> identitiesInOrder() {
    std::array<Id, count> ids{};
    for (std::size_t i = 0; i < count; ++i) {
        ids[i] = static_cast<Id>(i);
    }
    return ids;
}

inline constexpr std::array<Parameter, parameterCount> allParameters =
    identitiesInOrder<Parameter, parameterCount>();

constexpr std::size_t fileIndex(Parameter parameter) {
    return static_cast<std::size_t>(parameter);
}

constexpr std::string_view parameterName(Parameter parameter) {
    return parameterNames[fileIndex(parameter)];
}

// The field texts when the program starts, in file order.
inline constexpr std::array<std::string_view, parameterCount> startTexts = {
    "1300", "0", "220", "210", "0", "-30", "0", "415", "50", "160", "110", "40", "20", "30", "360"};

constexpr std::string_view startText(Parameter parameter) {
    return startTexts[fileIndex(parameter)];
}

double& parameterAt(ParameterSet& set, Parameter parameter);
double parameterAt(const ParameterSet& set, Parameter parameter);

} // namespace kelvane

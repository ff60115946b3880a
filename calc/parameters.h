// The 15 planform dimensions of one model aircraft, in millimetres.
#pragma once

#include <array>
#include <cstddef>
#include <optional>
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

inline constexpr std::size_t parameterCount = 15;

// Names in file order; each is also its input field's name without "Bot_".
inline constexpr std::array<std::string_view, parameterCount> parameterNames = {
    "B", "Sa", "Li", "Lk", "La", "Vk", "Va", "Bh", "Sah", "Lih", "Lkh", "Lah", "Vkh", "Vah", "Rh"};

// The field texts when the program starts, in file order.
inline constexpr std::array<std::string_view, parameterCount> startTexts = {
    "1300", "0", "220", "210", "0", "-30", "0", "415", "50", "160", "110", "40", "20", "30", "360"};

// Access by file-order index (0..14).
double& parameterAt(ParameterSet& set, std::size_t index);
double parameterAt(const ParameterSet& set, std::size_t index);

// File-order index of a name, if it is one of the 15.
std::optional<std::size_t> parameterIndex(std::string_view name);

} // namespace kelvane

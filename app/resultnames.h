// SPDX-License-Identifier: GPL-3.0-or-later
// The names under which kelvane-calc's JSON and CSV give each result as a
// number: a group (a surface, the whole aircraft or one of the window's two
// centre-of-gravity rows) and a quantity with its unit. Scripts read them, so
// they stay as they are; a new result gets a new name.
#pragma once

#include "calc/balance.h"

#include <array>
#include <string>
#include <string_view>

namespace kelvane::cli {

struct ResultName {
    ResultLabel label;
    std::string_view group;
    std::string_view quantity;

    std::string dotted() const { return std::string(group) + "." + std::string(quantity); }
};

// By group, each group's results together.
inline constexpr std::array<ResultName, resultLabelCount> resultNames = {{
    {ResultLabel::St, "wing", "area_dm2"},
    {ResultLabel::Lmt, "wing", "mean_chord_mm"},
    {ResultLabel::Lamt, "wing", "aspect_ratio"},
    {ResultLabel::Caalt, "wing", "lift_slope_per_rad"},
    {ResultLabel::Rnpt, "wing", "neutral_point_mm"},
    {ResultLabel::Sh, "tailplane", "area_dm2"},
    {ResultLabel::Lmh, "tailplane", "mean_chord_mm"},
    {ResultLabel::Lamh, "tailplane", "aspect_ratio"},
    {ResultLabel::Caalh, "tailplane", "lift_slope_per_rad"},
    {ResultLabel::Rnph, "tailplane", "neutral_point_mm"},
    {ResultLabel::Emdeda, "tailplane", "downwash_factor"},
    {ResultLabel::S, "total", "area_dm2"},
    {ResultLabel::Caal, "total", "lift_slope_per_rad"},
    {ResultLabel::Rnp, "total", "neutral_point_mm"},
    {ResultLabel::Xnplm, "total", "neutral_point_percent_mac"},
    {ResultLabel::Rhe, "total", "lever_arm_mm"},
    {ResultLabel::Stabv, "larger_margin", "percent_mac"},
    {ResultLabel::Rsp2, "larger_margin", "cg_mm"},
    {ResultLabel::Stabh, "smaller_margin", "percent_mac"},
    {ResultLabel::Rsp1, "smaller_margin", "cg_mm"},
}};

constexpr bool namesEveryLabelOnce() {
    std::array<int, resultLabelCount> seen{};
    for (const ResultName& name : resultNames) {
        ++seen[writeIndex(name.label)];
    }
    for (const int count : seen) {
        if (count != 1) {
            return false;
        }
    }
    return true;
}
static_assert(namesEveryLabelOnce(), "every result label has exactly one name");

// The CSV's columns beside the inputs and results.
inline constexpr std::string_view nameColumn = "name";
inline constexpr std::string_view errorColumn = "error";

// The columns of a --margin ("margin_10.cg_mm") and of a --cg ("cg_85.percent_mac",
// "cg_85.stability"), the value as the option gave it between prefix and quantity.
struct RequestedColumn {
    std::string_view prefix;
    std::string_view quantity;

    std::string header(std::string_view value) const {
        return std::string(prefix) + std::string(value) + "." + std::string(quantity);
    }
};
// The quantities of a --margin or --cg figure, in JSON and CSV.
inline constexpr std::string_view percentQuantity = "percent_mac";
inline constexpr std::string_view cgQuantity = "cg_mm";
inline constexpr std::string_view stabilityQuantity = "stability";
inline constexpr RequestedColumn marginCgColumn{"margin_", cgQuantity};
inline constexpr RequestedColumn cgMarginColumn{"cg_", percentQuantity};
inline constexpr RequestedColumn cgStabilityColumn{"cg_", stabilityQuantity};

// The JSON arrays of the --margin and --cg figures, in the order asked,
// each item with the value asked and what it gave.
inline constexpr std::string_view marginsMember = "margins";
inline constexpr std::string_view cgsMember = "cgs";

} // namespace kelvane::cli

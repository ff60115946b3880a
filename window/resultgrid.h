// SPDX-License-Identifier: GPL-3.0-or-later
// Where the window shows each result: the result grid's rows (the captions
// Label4 to Label13, from the top) and columns. The window places its result
// boxes by it and the calculator prints its grid by it.
#pragma once

#include "calc/balance.h"
#include "window/captions.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>

namespace kelvane {

enum class GridColumn : std::uint8_t {
    Wing,
    Tailplane,
    Total,
    // The stability margin of a centre-of-gravity row: between the wing and
    // tailplane columns, read with the "%:" behind it.
    Margin,
};

struct GridPlace {
    ResultLabel label;
    std::size_t row; // 0 is the row of Label4, 9 that of Label13
    GridColumn column;
};

inline constexpr std::size_t gridRowCount = 10;

// The captions of the grid's rows, from the top.
inline constexpr std::array<Caption, gridRowCount> rowCaptions = {
    Caption::Label4, Caption::Label5,  Caption::Label6,  Caption::Label7,  Caption::Label8,
    Caption::Label9, Caption::Label10, Caption::Label11, Caption::Label12, Caption::Label13,
};

// The caption above a column; the margin has none, the "%:" behind it names it.
constexpr std::optional<Caption> columnCaption(GridColumn column) {
    switch (column) {
    case GridColumn::Wing:
        return Caption::Label1;
    case GridColumn::Tailplane:
        return Caption::Label2;
    case GridColumn::Total:
        return Caption::Label3;
    case GridColumn::Margin:
        return std::nullopt;
    }
    return std::nullopt;
}

// In the order the recalculation writes the labels.
inline constexpr std::array<GridPlace, resultLabelCount> resultGridPlaces = {{
    {ResultLabel::St, 0, GridColumn::Wing},         {ResultLabel::Lmt, 1, GridColumn::Wing},
    {ResultLabel::Lamt, 2, GridColumn::Wing},       {ResultLabel::Caalt, 3, GridColumn::Wing},
    {ResultLabel::Rnpt, 4, GridColumn::Wing},       {ResultLabel::Sh, 0, GridColumn::Tailplane},
    {ResultLabel::Lmh, 1, GridColumn::Tailplane},   {ResultLabel::Lamh, 2, GridColumn::Tailplane},
    {ResultLabel::Caalh, 3, GridColumn::Tailplane}, {ResultLabel::Rnph, 4, GridColumn::Tailplane},
    {ResultLabel::S, 0, GridColumn::Total},         {ResultLabel::Caal, 3, GridColumn::Total},
    {ResultLabel::Rnp, 4, GridColumn::Total},       {ResultLabel::Xnplm, 5, GridColumn::Total},
    {ResultLabel::Rhe, 6, GridColumn::Total},       {ResultLabel::Emdeda, 7, GridColumn::Tailplane},
    {ResultLabel::Rsp2, 8, GridColumn::Total},      {ResultLabel::Rsp1, 9, GridColumn::Total},
    {ResultLabel::Stabv, 8, GridColumn::Margin},    {ResultLabel::Stabh, 9, GridColumn::Margin},
}};

constexpr bool placesInWriteOrder() {
    for (std::size_t i = 0; i < resultGridPlaces.size(); ++i) {
        if (writeIndex(resultGridPlaces[i].label) != i) {
            return false;
        }
    }
    return true;
}
static_assert(placesInWriteOrder(), "gridPlace looks a label up by its write index");

constexpr const GridPlace& gridPlace(ResultLabel label) {
    return resultGridPlaces[writeIndex(label)];
}

// The rows of the two centre-of-gravity positions, each with its margin.
constexpr bool isMarginRow(std::size_t row) {
    for (const GridPlace& place : resultGridPlaces) {
        if (place.row == row && place.column == GridColumn::Margin) {
            return true;
        }
    }
    return false;
}

} // namespace kelvane

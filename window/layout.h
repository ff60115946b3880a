// SPDX-License-Identifier: GPL-3.0-or-later
// The shipped table's two windows, for callers that know no other table.
#pragma once

#include "window/table.h"

#include <string>
#include <string_view>
#include <vector>

namespace kelvane {

// Form1: tool bar, schematic with the 15 fields, captions, result grid,
// preview and file name.
const WindowLayout& mainWindowLayout();
// Form2, the About window.
const WindowLayout& aboutWindowLayout();

// The labels whose captions name the box of `result` (WindowTable::resultNameLabels).
std::vector<std::string_view> resultNameLabels(ResultLabel result);

// tableJson of the shipped table.
std::string layoutJson();

} // namespace kelvane

// SPDX-License-Identifier: GPL-3.0-or-later
// What must hold for any bytes given to kelvane-calc's reader of design
// tables (--table): the libFuzzer target and the corpus replay test run it.
#pragma once

#include <string>
#include <string_view>

namespace kelvane::fuzzing {

// However the bytes arrive in chunks, the table gives the same rows and the
// same faults at the same places; no cell is longer than the reader's limit;
// every row's texts are whole number texts and the rows count up; and every
// record the CSV reader gives, written again as CSV, reads back to the same
// cells. Returns an empty text when all holds, else what went wrong.
std::string checkDesignTable(std::string_view bytes);

} // namespace kelvane::fuzzing

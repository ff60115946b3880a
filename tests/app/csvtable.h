// SPDX-License-Identifier: GPL-3.0-or-later
// The calculator's CSV read back for a test, by a reader of its own: records
// of cells, quotes undone, a header that names the columns.
#pragma once

#include <gtest/gtest.h>

#include <cstddef>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace kelvane::testing {

struct CsvTable {
    std::vector<std::string> header;
    std::vector<std::vector<std::string>> rows;

    // The cell of a row under a header name; fails the test where there is none.
    std::string cell(std::size_t row, std::string_view column) const {
        for (std::size_t c = 0; c < header.size(); ++c) {
            if (header[c] == column && row < rows.size() && c < rows[row].size()) {
                return rows[row][c];
            }
        }
        ADD_FAILURE() << "no cell " << column << " in row " << row;
        return {};
    }
};

// Every record ends with CR LF; a quoted cell may hold commas, line ends and
// quotes written twice.
inline CsvTable readCsv(std::string_view text) {
    std::vector<std::vector<std::string>> records;
    std::vector<std::string> record(1);
    bool quoted = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (quoted) {
            if (c == '"' && i + 1 < text.size() && text[i + 1] == '"') {
                record.back() += '"';
                ++i;
            } else if (c == '"') {
                quoted = false;
            } else {
                record.back() += c;
            }
        } else if (c == '"') {
            quoted = true;
        } else if (c == ',') {
            record.emplace_back();
        } else if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') {
            records.push_back(record);
            record.assign(1, "");
            ++i;
        } else {
            record.back() += c;
        }
    }
    EXPECT_FALSE(quoted) << "a quote never closed";
    EXPECT_TRUE(record.size() == 1 && record[0].empty()) << "a last record without CR LF";
    CsvTable table;
    if (!records.empty()) {
        table.header = records.front();
        table.rows.assign(records.begin() + 1, records.end());
    }
    for (const auto& row : table.rows) {
        EXPECT_EQ(row.size(), table.header.size());
    }
    return table;
}

} // namespace kelvane::testing

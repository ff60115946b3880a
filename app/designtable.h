// SPDX-License-Identifier: GPL-3.0-or-later
// Designs as the rows of a CSV table: a header that names the columns, then
// one design per row. The columns are the input fields by name (any of them,
// in any order), "name", and the columns kelvane-calc's own CSV adds (results,
// "error"), which are recomputed and so passed over.
#pragma once

#include "app/csv.h"
#include "calc/parameters.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace kelvane::cli {

// The longest cell a table may have; no number or name comes near it.
inline constexpr std::size_t maxTableCellBytes = 4096;

struct TableRow {
    std::uint64_t number = 0; // 1 for the first row below the header
    std::string name;         // the "name" cell, empty where there is none
    // The texts of the input fields the header names, in the header's order.
    std::vector<std::pair<Parameter, std::string>> texts;
};

// The CSV header cell of a column that kelvane-calc writes and a table passes over.
bool isComputedColumn(std::string_view header);

class DesignTableReader : private CsvHandler {
public:
    using RowHandler = std::function<void(const TableRow&)>;
    using FaultHandler = std::function<void(CsvPosition, const std::string&)>;

    DesignTableReader(RowHandler onRow, FaultHandler onFault);

    // False once nothing more can be read: the header was bad.
    bool feed(std::string_view bytes);
    void finish();
    bool headerFailed() const { return headerFailed_; }

private:
    enum class Column : std::uint8_t { Field, Name, Computed };
    struct ColumnRole {
        Column kind;
        Parameter parameter;
    };

    void record(const std::vector<CsvCell>& cells, CsvPosition end) override;
    void fault(CsvPosition at, const std::string& message) override;
    void readHeader(const std::vector<CsvCell>& cells);
    std::optional<ColumnRole> roleOf(const CsvCell& cell);
    void readRow(const std::vector<CsvCell>& cells, CsvPosition end);

    RowHandler onRow_;
    FaultHandler onFault_;
    CsvReader csv_;
    std::vector<ColumnRole> columns_;
    bool headerRead_ = false;
    bool headerFailed_ = false;
    TableRow row_;
};

} // namespace kelvane::cli

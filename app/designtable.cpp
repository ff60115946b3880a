// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/designtable.h"

#include "app/grid.h"
#include "app/resultnames.h"
#include "calc/numbers.h"

#include <algorithm>

namespace kelvane::cli {

namespace {

// Far more than any header of ours has, few enough to keep a header small.
constexpr std::size_t maxHeaderCells = 1024;

// A cell's text as a message quotes it: cut short, control bytes shown as '?'.
std::string quoted(std::string_view text) {
    // Counted in bytes: a text of 45 shows its first 40 and then the dots. The cast to unsigned
    // char keeps UTF-8 bytes from 0x80 up, which would be negative in a signed char and so turn
    // into '?'.
    constexpr std::size_t shown = 40;
    std::string out(text.substr(0, shown));
    std::replace_if(
        out.begin(), out.end(), [](char c) { return static_cast<unsigned char>(c) < 0x20; }, '?');
    return "'" + out + (text.size() > shown ? "...'" : "'");
}

bool hasRequestedShape(std::string_view header, const RequestedColumn& column) {
    const std::string suffix = "." + std::string(column.quantity);
    // Strictly longer, so at least one byte stands between prefix and suffix: with prefix "p" and
    // quantity "q", "p5.q" fits and "p.q" does not. What stands between is not checked.
    return header.size() > column.prefix.size() + suffix.size() &&
           header.substr(0, column.prefix.size()) == column.prefix &&
           header.substr(header.size() - suffix.size()) == suffix;
}

} // namespace

bool isComputedColumn(std::string_view header) {
    if (header == errorColumn) {
        return true;
    }
    for (const ResultName& name : resultNames) {
        if (header == name.dotted()) {
            return true;
        }
    }
    return hasRequestedShape(header, marginCgColumn) || hasRequestedShape(header, cgMarginColumn) ||
           hasRequestedShape(header, cgStabilityColumn);
}

// csv_ keeps a reference to this object and calls it back, so the object must stay where it was
// built; the reader in a copy would still call the original.
DesignTableReader::DesignTableReader(RowHandler onRow, FaultHandler onFault)
    : onRow_(std::move(onRow)), onFault_(std::move(onFault)),
      csv_(*this, maxTableCellBytes, maxHeaderCells) {}

bool DesignTableReader::feed(std::string_view bytes) {
    csv_.feed(bytes);
    return !headerFailed_;
}

void DesignTableReader::finish() {
    if (headerFailed_) {
        return;
    }
    csv_.finish();
    // Checked after csv_.finish(), since a header without a line end is only delivered, or
    // refused, by that call.
    if (!headerRead_ && !headerFailed_) {
        headerFailed_ = true;
        onFault_({}, "no header line naming the columns");
    }
}

// Called by csv_ and by the two read methods alike. Before the header is accepted a fault is
// final, and the guard above keeps everything after it silent; later it costs one row only.
void DesignTableReader::fault(CsvPosition at, const std::string& message) {
    if (headerFailed_) {
        return;
    }
    if (!headerRead_) {
        headerFailed_ = true;
    } else {
        ++row_.number; // the row counts, so that the next one keeps its number
    }
    onFault_(at, message);
}

void DesignTableReader::record(const std::vector<CsvCell>& cells, CsvPosition end) {
    if (headerFailed_) {
        return;
    }
    if (headerRead_) {
        readRow(cells, end);
    } else {
        readHeader(cells);
    }
}

// The Parameter{} of the other two roles is only a filler: readRow looks at the parameter of Field
// columns alone.
std::optional<DesignTableReader::ColumnRole> DesignTableReader::roleOf(const CsvCell& cell) {
    if (const std::optional<Parameter> parameter = fieldNamed(cell.text)) {
        return ColumnRole{Column::Field, *parameter};
    }
    if (cell.text == nameColumn) {
        return ColumnRole{Column::Name, Parameter{}};
    }
    if (isComputedColumn(cell.text)) {
        return ColumnRole{Column::Computed, Parameter{}};
    }
    return std::nullopt;
}

void DesignTableReader::readHeader(const std::vector<CsvCell>& cells) {
    for (std::size_t i = 0; i < cells.size(); ++i) {
        const CsvCell& cell = cells[i];
        const std::optional<ColumnRole> role = roleOf(cell);
        if (!role) {
            fault(cell.at, "unknown column " + quoted(cell.text) + " (the field names, " +
                               std::string(nameColumn) + " and kelvane-calc's own columns)");
            return;
        }
        const auto same = [&](const CsvCell& other) { return other.text == cell.text; };
        // Compares with the cells before this one, so the fault points at the second of two equal
        // names.
        if (std::any_of(cells.begin(), cells.begin() + static_cast<std::ptrdiff_t>(i), same)) {
            fault(cell.at, "column " + quoted(cell.text) + " named twice");
            return;
        }
        columns_.push_back(*role);
    }
    // Set only once every cell has passed: until then fault() takes a fault for the header's and
    // ends the table.
    headerRead_ = true;
    // From here a row with more cells than the header is already a fault in csv_, which keeps none
    // of the surplus.
    csv_.setMaxCells(columns_.size());
}

void DesignTableReader::readRow(const std::vector<CsvCell>& cells, CsvPosition end) {
    // Indexing columns_ by cell below relies on this. The fault stands at the row's end, where
    // missing cells would have followed.
    if (cells.size() != columns_.size()) {
        fault(end, std::to_string(cells.size()) + " cells where the header has " +
                       std::to_string(columns_.size()));
        return;
    }
    // row_ is reused from row to row; only its number carries over, as the running count.
    row_.name.clear();
    row_.texts.clear();
    for (std::size_t i = 0; i < cells.size(); ++i) {
        const CsvCell& cell = cells[i];
        const ColumnRole& column = columns_[i];
        if (column.kind == Column::Name) {
            row_.name = cell.text;
        } else if (column.kind == Column::Field) {
            if (!isNumberText(cell.text)) {
                const std::string field(parameterName(column.parameter));
                fault(cell.at, cell.text.empty()
                                   ? "no number in column " + field
                                   : quoted(cell.text) + " in column " + field + " is no number");
                // One message per row: the first bad cell ends it, and fault() has counted the row
                // in place of the increment below.
                return;
            }
            row_.texts.emplace_back(column.parameter, cell.text);
        }
    }
    ++row_.number;
    onRow_(row_);
}

} // namespace kelvane::cli

// SPDX-License-Identifier: GPL-3.0-or-later
#include "fuzz/tablechecks.h"

#include "app/csv.h"
#include "app/designtable.h"
#include "calc/numbers.h"

#include <cstddef>
#include <vector>

namespace kelvane::fuzzing {

namespace {

// Everything a table reader reports, as one text.
struct TableLog {
    // Rows and faults in the order they arrive, one line each, so that two readings of the same
    // bytes can be compared as plain text.
    std::string events;
    // Empty while every row keeps the rules; a later breach overwrites an earlier one.
    std::string failure;
};

// Gathers what the reader reports for `bytes` fed in pieces of `chunk` bytes. `chunk` must not be
// 0, or the loop below would not advance through the bytes.
TableLog readTable(std::string_view bytes, std::size_t chunk) {
    TableLog log;
    std::uint64_t lastRow = 0;
    const auto onRow = [&](const cli::TableRow& row) {
        // Row numbers must rise strictly. As `lastRow` starts at 0, a first row numbered 0 fails
        // too.
        if (row.number <= lastRow) {
            log.failure =
                "row " + std::to_string(row.number) + " after row " + std::to_string(lastRow);
        }
        lastRow = row.number;
        log.events += "row " + std::to_string(row.number) + " '" + row.name + "'";
        for (const auto& [parameter, text] : row.texts) {
            if (!isNumberText(text)) {
                log.failure = "the row's text '" + text + "' is no number";
            }
            log.events += " " + std::string(parameterName(parameter)) + "=" + text;
        }
        log.events += "\n";
    };
    const auto onFault = [&](cli::CsvPosition at, const std::string& message) {
        log.events +=
            std::to_string(at.line) + ":" + std::to_string(at.column) + " " + message + "\n";
    };
    cli::DesignTableReader table(onRow, onFault);
    // Five bytes in chunks of 2 arrive as 2, 2 and 1, since substr cuts the last piece short. A
    // false from feed ends the feeding early, but finish is still called.
    for (std::size_t at = 0; at < bytes.size() && table.feed(bytes.substr(at, chunk));
         at += chunk) {
    }
    table.finish();
    return log;
}

// The CSV reader's records, each cell checked against the limit.
class Records : public cli::CsvHandler {
public:
    std::vector<std::vector<std::string>> records;
    std::string failure;

    void record(const std::vector<cli::CsvCell>& cells, cli::CsvPosition) override {
        std::vector<std::string>& texts = records.emplace_back();
        for (const cli::CsvCell& cell : cells) {
            if (cell.text.size() > cli::maxTableCellBytes) {
                failure = "a cell of " + std::to_string(cell.text.size()) + " bytes";
            }
            texts.push_back(cell.text);
        }
    }
    // Arbitrary bytes may well be malformed, so a fault is no failure here; only the records that
    // get through are judged.
    void fault(cli::CsvPosition, const std::string&) override {}
};

Records readRecords(std::string_view bytes) {
    Records records;
    cli::CsvReader reader(records, cli::maxTableCellBytes, 4096);
    reader.feed(bytes);
    reader.finish();
    return records;
}

// Writes each record alone as a CSV line and reads it back, so that quoting which loses or splits
// a cell shows up as a difference.
std::string checkRewritten(const Records& records) {
    for (const std::vector<std::string>& cells : records.records) {
        std::string line;
        for (std::size_t i = 0; i < cells.size(); ++i) {
            if (i > 0) {
                line += ',';
            }
            cli::appendCsvCell(line, cells[i]);
        }
        line += "\r\n";
        // Behind a first line, where a byte order mark is a cell's text.
        const Records again = readRecords("x\r\n" + line);
        // A record of one empty cell is an empty line, which is no record.
        const bool empty = cells.size() == 1 && cells[0].empty();
        // The leading "x" is a record itself: an empty line leaves just that one, any other must
        // give two, the second equal to `cells`.
        if (empty ? again.records.size() != 1
                  : again.records.size() != 2 || again.records[1] != cells) {
            return "the record written as '" + line + "' reads back otherwise";
        }
    }
    return {};
}

} // namespace

std::string checkDesignTable(std::string_view bytes) {
    // One more than the size puts all bytes into a single feed and keeps the step above 0 for
    // empty input.
    const TableLog whole = readTable(bytes, bytes.size() + 1);
    if (!whole.failure.empty()) {
        return whole.failure;
    }
    // A chunk of 1 parts every pair of neighbouring bytes, such as CR and LF, between two feeds;
    // the larger sizes move the cuts elsewhere.
    for (const std::size_t chunk :
         {std::size_t{1}, std::size_t{2}, std::size_t{3}, std::size_t{7}, std::size_t{4096}}) {
        const TableLog inChunks = readTable(bytes, chunk);
        if (inChunks.events != whole.events) {
            return "in chunks of " + std::to_string(chunk) + ":\n" + inChunks.events + "whole:\n" +
                   whole.events;
        }
    }
    const Records records = readRecords(bytes);
    if (!records.failure.empty()) {
        return records.failure;
    }
    return checkRewritten(records);
}

} // namespace kelvane::fuzzing

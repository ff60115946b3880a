// SPDX-License-Identifier: GPL-3.0-or-later
// Comma-separated values as RFC 4180 has them: a reader that takes its bytes
// in chunks of any size and keeps no more than one record of bounded cells,
// and the quoting of a cell for writing.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace kelvane::cli {

// Where a byte stands: line and column counted from 1, the column in bytes
// (a byte order mark at the start takes none).
struct CsvPosition {
    std::uint64_t line = 1;
    std::uint64_t column = 1;
    friend bool operator==(const CsvPosition&, const CsvPosition&) = default;
};

struct CsvCell {
    std::string text;
    CsvPosition at;
};

// What the reader finds, record by record.
class CsvHandler {
public:
    virtual ~CsvHandler() = default;
    // A whole record; `end` is where its line end (or the input's end) is.
    virtual void record(const std::vector<CsvCell>& cells, CsvPosition end) = 0;
    // A record that cannot be read: the first fault in it. The reader goes on
    // with the next record.
    virtual void fault(CsvPosition at, const std::string& message) = 0;
};

// Records end at CR LF, LF or a lone CR outside quotes; a quoted cell may hold
// commas, quotes written twice and line ends. Empty lines are no records, and
// a UTF-8 byte order mark in front is skipped. A cell longer than
// `maxCellBytes` or a record of more than `maxCells` cells is a fault, and
// its rest is passed over without being kept.
class CsvReader {
public:
    CsvReader(CsvHandler& handler, std::size_t maxCellBytes, std::size_t maxCells);

    void setMaxCells(std::size_t maxCells) { maxCells_ = maxCells; }
    void feed(std::string_view bytes);
    // The end of the input: a last record without a line end, or a quote
    // that was never closed.
    void finish();

private:
    enum class State : std::uint8_t { CellStart, Unquoted, Quoted, QuoteInQuoted };

    void take(char c);
    void takeInQuotes(char c);
    void takeAtCellStart(char c);
    void takeAfterQuote(char c);
    void takeUnquoted(char c);
    void endLine();
    void startCell(bool quoted);
    void append(char c);
    void endCell();
    void endRecord();
    void newLine();
    void fail(CsvPosition at, const std::string& message);
    std::size_t takeBom(std::string_view bytes);

    CsvHandler& handler_;
    std::size_t maxCellBytes_;
    std::size_t maxCells_;
    State state_ = State::CellStart;
    CsvPosition here_;      // the next byte's place
    CsvPosition quoteAt_;   // the opening quote of the cell being read
    bool crEnded_ = false;  // a LF right after this CR belongs to the same line end
    bool inRecord_ = false; // a byte of the current record was read
    bool skipping_ = false; // the current record had a fault: read on, keep nothing
    std::size_t bomMatched_ = 0;
    bool started_ = false; // past the place of a byte order mark
    std::vector<CsvCell> cells_;
    std::size_t cellCount_ = 0; // cells of the current record, kept or not
};

// A cell as RFC 4180 writes it: in quotes, its quotes doubled, when it holds a
// comma, a quote or a line end.
void appendCsvCell(std::string& line, std::string_view text);

} // namespace kelvane::cli

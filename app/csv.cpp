// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/csv.h"

namespace kelvane::cli {

namespace {

// Turns CSV bytes, fed in chunks of any size, into records for a handler, and quotes single cells
// for writing. feed() passes each byte behind an optional byte order mark to a state machine that
// carries over between chunks; finish() must follow the last chunk. A fault drops its whole
// record: `skipping_` stays set while the parser goes on looking for the record's end.
constexpr std::string_view byteOrderMark = "\xEF\xBB\xBF";

bool isLineEnd(char c) {
    return c == '\r' || c == '\n';
}

} // namespace

CsvReader::CsvReader(CsvHandler& handler, std::size_t maxCellBytes, std::size_t maxCells)
    : handler_(handler), maxCellBytes_(maxCellBytes), maxCells_(maxCells) {}

void CsvReader::feed(std::string_view bytes) {
    bytes.remove_prefix(takeBom(bytes));
    for (const char c : bytes) {
        take(c);
    }
}

// The byte order mark is matched across chunks; bytes that only began like
// one are data after all.
std::size_t CsvReader::takeBom(std::string_view bytes) {
    std::size_t taken = 0;
    while (!started_ && taken < bytes.size()) {
        // With EF in one chunk and "A" in the next, EF goes through take() here and "A" is left
        // for feed(), so no byte is lost or taken twice.
        if (bytes[taken] != byteOrderMark[bomMatched_]) {
            started_ = true;
            for (const char c : byteOrderMark.substr(0, bomMatched_)) {
                take(c);
            }
            break;
        }
        ++taken;
        started_ = ++bomMatched_ == byteOrderMark.size();
    }
    return taken;
}

void CsvReader::finish() {
    if (!started_) {
        started_ = true;
        for (const char c : byteOrderMark.substr(0, bomMatched_)) {
            take(c);
        }
    }
    if (state_ == State::Quoted) {
        fail(quoteAt_, "the quote opened here is never closed");
    }
    if (inRecord_) {
        endRecord();
    }
}

void CsvReader::take(char c) {
    // A LF right behind a CR ends the same line, in quotes or not.
    if (crEnded_ && c == '\n') {
        crEnded_ = false;
        if (state_ == State::Quoted) {
            // Quoted text keeps both bytes of a CR LF, but the line was already counted at the CR.
            append(c);
        }
        return;
    }
    crEnded_ = false;
    if (state_ == State::Quoted) {
        takeInQuotes(c);
    } else if (isLineEnd(c)) {
        endLine();
    } else {
        // Line ends never get here, so a blank line opens no record and endLine() passes over it.
        inRecord_ = true;
        switch (state_) {
        case State::CellStart:
            takeAtCellStart(c);
            break;
        case State::QuoteInQuoted:
            takeAfterQuote(c);
            break;
        case State::Unquoted:
            takeUnquoted(c);
            break;
        case State::Quoted:
            break;
        }
    }
    // The position moves only after the byte is handled, so cells and faults get the place of the
    // byte itself. Columns count bytes, not characters.
    if (isLineEnd(c)) {
        newLine();
        crEnded_ = c == '\r';
    } else {
        ++here_.column;
    }
}

void CsvReader::endLine() {
    if (inRecord_) {
        if (state_ == State::CellStart) {
            startCell(false); // the empty cell behind a last comma
        }
        endRecord();
    }
}

void CsvReader::takeAtCellStart(char c) {
    if (c == '"') {
        startCell(true);
        return;
    }
    startCell(false);
    if (c != ',') { // a comma: an empty cell, and the next one starts here
        state_ = State::Unquoted;
        append(c);
    }
}

void CsvReader::takeAfterQuote(char c) {
    // A doubled quote stands for one: in "a""b" the second quote closes the cell for a moment, the
    // third reopens it, and the text is a"b.
    if (c == '"') {
        state_ = State::Quoted;
        append(c);
        return;
    }
    if (c != ',') {
        fail(here_, "text after the closing quote of a cell");
    }
    state_ = c == ',' ? State::CellStart : State::Unquoted;
}

void CsvReader::takeUnquoted(char c) {
    if (c == ',') {
        state_ = State::CellStart;
    } else if (c == '"' && !skipping_) {
        fail(here_, "a quote inside a cell that does not start with one");
    } else {
        append(c);
    }
}

void CsvReader::takeInQuotes(char c) {
    if (c == '"') {
        state_ = State::QuoteInQuoted;
    } else {
        append(c);
    }
}

void CsvReader::startCell(bool quoted) {
    ++cellCount_;
    // The state is set even while skipping, so a line break inside a quoted cell does not end the
    // faulty record too early.
    if (quoted) {
        state_ = State::Quoted;
        quoteAt_ = here_;
    }
    if (skipping_) {
        return;
    }
    if (cellCount_ > maxCells_) {
        fail(here_, "more than " + std::to_string(maxCells_) + " cells in a row");
        return;
    }
    cells_.push_back({std::string(), here_});
}

void CsvReader::append(char c) {
    if (skipping_) {
        return;
    }
    std::string& text = cells_.back().text;
    // The fault names the start of the cell, not the byte that went over: with a limit of 3, the
    // fourth byte fails.
    if (text.size() >= maxCellBytes_) {
        fail(cells_.back().at, "a cell longer than " + std::to_string(maxCellBytes_) + " bytes");
        return;
    }
    text += c;
}

void CsvReader::endRecord() {
    if (!skipping_) {
        handler_.record(cells_, here_);
    }
    cells_.clear();
    cellCount_ = 0;
    // Only the faulty record is lost; the next one starts afresh.
    skipping_ = false;
    inRecord_ = false;
    state_ = State::CellStart;
}

void CsvReader::newLine() {
    ++here_.line;
    here_.column = 1;
}

// `at` is a copy because append() passes the position of a cell that the clear() below destroys.
// Later faults in the same record are not reported.
void CsvReader::fail(CsvPosition at, const std::string& message) {
    if (!skipping_) {
        skipping_ = true;
        cells_.clear();
        handler_.fault(at, message);
    }
}

void appendCsvCell(std::string& line, std::string_view text) {
    // These are the bytes that the reader treats specially outside quotes. The comma between cells
    // is left to the caller.
    if (text.find_first_of(",\"\r\n") == std::string_view::npos) {
        line += text;
        return;
    }
    line += '"';
    for (const char c : text) {
        if (c == '"') {
            line += '"';
        }
        line += c;
    }
    line += '"';
}

} // namespace kelvane::cli

// SPDX-License-Identifier: GPL-3.0-or-later
#include "files/paramfile.h"

#include "files/fileio.h"

#include <algorithm>

namespace kelvane {

std::string parameterText(double value) {
    return formatFixed(value, 4, 0);
}

std::string formatParameterFile(const ParameterSet& parameters) {
    std::string bytes;
    // The lines carry no names, so this order must match the positions fileIndex gives on reading.
    for (const Parameter parameter : allParameters) {
        bytes += parameterText(parameterAt(parameters, parameter)) + "\r\n";
    }
    return bytes;
}

bool ParameterFileReader::feed(std::string_view bytes) {
    constexpr char cr = '\r';
    constexpr char lf = '\n';
    constexpr char endOfFile = '\x1a';
    while (!finished_ && !bytes.empty()) {
        if (crEndedLine_) {
            crEndedLine_ = false;
            if (bytes.front() == lf) {
                bytes.remove_prefix(1);
                continue;
            }
        }
        // A plain loop: find_first_of looks each byte up in the set with memchr.
        const auto found = std::find_if(bytes.begin(), bytes.end(), [](char c) {
            return c == cr || c == lf || c == endOfFile;
        });
        const std::size_t stop = found == bytes.end()
                                     ? std::string_view::npos
                                     : static_cast<std::size_t>(found - bytes.begin());
        // Without a mark, stop is npos and substr passes on the whole rest; current_ stays, so the
        // next chunk continues the same line.
        lines_[current_].feed(bytes.substr(0, stop));
        if (stop == std::string_view::npos) {
            break;
        }
        const char mark = bytes[stop];
        bytes.remove_prefix(stop + 1);
        if (mark == endOfFile) {
            finished_ = true;
        } else {
            crEndedLine_ = mark == cr;
            // The 15th line end raises current_ from 14 to 15 and sets finished_, which keeps the
            // loop from reaching past the end of lines_. An LF behind a CR there stays unread.
            finished_ = ++current_ == parameterCount;
        }
    }
    return !finished_;
}

namespace {

// Each line's value, stored as a double in its parameter.
template <class LineValue> ParameterSet storedValues(LineValue lineValue) {
    ParameterSet values;
    for (const Parameter parameter : allParameters) {
        // Lines are picked by fileIndex, so the loop's order does not matter here. An overflow in
        // store leaves by exception, and no partly filled set is returned.
        parameterAt(values, parameter) = store(lineValue(fileIndex(parameter)));
    }
    return values;
}

} // namespace

ParameterSet ParameterFileReader::values() const {
    return storedValues([&](std::size_t line) { return lines_[line].value(); });
}

ParameterSet parseParameterLines(const std::array<std::string, parameterCount>& lines) {
    return storedValues([&](std::size_t line) { return parseNumber(lines[line]); });
}

ParameterSet readParameterFile(InputFile& file) {
    ParameterFileReader reader;
    file.readChunks([&](std::string_view chunk) { return reader.feed(chunk); });
    // Closing comes before the conversion, so a failed close is reported even where a value would
    // overflow.
    file.close();
    return reader.values();
}

ParameterSet readParameterFile(const std::string& path) {
    InputFile file = InputFile::open(path);
    return readParameterFile(file);
}

void writeParameterFile(const std::string& path, const ParameterSet& parameters, WriteOps& ops) {
    // The complete text is built before the call, so the old file is not touched until all lines
    // are formatted.
    replaceFileContents(path, formatParameterFile(parameters), ops);
}

} // namespace kelvane

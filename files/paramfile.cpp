#include "files/paramfile.h"

#include "calc/numbers.h"
#include "files/fileio.h"

#include <algorithm>

namespace kelvane {

std::string parameterText(double value) {
    return formatFixed(value, 4, 0);
}

std::string formatParameterFile(const ParameterSet& parameters) {
    std::string bytes;
    for (const Parameter parameter : allParameters) {
        bytes += parameterText(parameterAt(parameters, parameter)) + "\r\n";
    }
    return bytes;
}

bool ParameterLineSplitter::feed(std::string_view bytes) {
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
        append(bytes.substr(0, stop));
        if (stop == std::string_view::npos) {
            break;
        }
        const char mark = bytes[stop];
        bytes.remove_prefix(stop + 1);
        if (mark == endOfFile) {
            finished_ = true;
        } else {
            crEndedLine_ = mark == cr;
            finished_ = ++current_ == parameterCount;
        }
    }
    return !finished_;
}

void ParameterLineSplitter::append(std::string_view piece) {
    if (keep_ == Keep::WholeLines) {
        lines_[current_].append(piece);
    } else {
        numberTexts_[current_].feed(piece);
    }
}

std::array<std::string, parameterCount> ParameterLineSplitter::lines() const {
    if (keep_ == Keep::WholeLines) {
        return lines_;
    }
    std::array<std::string, parameterCount> texts;
    for (std::size_t i = 0; i < parameterCount; ++i) {
        texts[i] = numberTexts_[i].text();
    }
    return texts;
}

std::array<std::string, parameterCount> splitParameterLines(std::string_view bytes) {
    ParameterLineSplitter splitter;
    splitter.feed(bytes);
    return splitter.lines();
}

ParameterSet parseParameterLines(const std::array<std::string, parameterCount>& lines) {
    ParameterSet values;
    for (const Parameter parameter : allParameters) {
        parameterAt(values, parameter) = store(parseNumber(lines[fileIndex(parameter)]));
    }
    return values;
}

ParameterSet readParameterFile(InputFile& file) {
    ParameterLineSplitter splitter(ParameterLineSplitter::Keep::NumberTexts);
    file.readChunks([&](std::string_view chunk) { return splitter.feed(chunk); });
    file.close();
    return parseParameterLines(splitter.lines());
}

ParameterSet readParameterFile(const std::string& path) {
    InputFile file = InputFile::open(path);
    return readParameterFile(file);
}

void writeParameterFile(const std::string& path, const ParameterSet& parameters, WriteOps& ops) {
    replaceFileContents(path, formatParameterFile(parameters), ops);
}

} // namespace kelvane

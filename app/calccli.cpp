// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/calccli.h"

#include "calc/fparith.h"
#include "calc/version.h"
#include "files/commands.h"
#include "files/filefilter.h"
#include "files/fileio.h"
#include "files/paramfile.h"
#include "graphics/canvas.h"
#include "graphics/png.h"
#include "preview/planform.h"
#include "window/table.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <exception>
#include <fcntl.h>
#include <functional>
#include <ostream>
#include <unistd.h>

namespace kelvane::cli {

namespace {

std::string optionValue(const std::vector<std::string>& args, std::size_t& i) {
    if (i + 1 >= args.size()) {
        throw UsageError("option " + args[i] + " needs a value");
    }
    return args[++i];
}

// The parameter of a name as the window's fields are named ("B", "Sa", ...).
std::optional<Parameter> parameterNamed(std::string_view name) {
    for (const Parameter parameter : allParameters) {
        if (parameterName(parameter) == name) {
            return parameter;
        }
    }
    return std::nullopt;
}

std::pair<Parameter, std::string> parseSet(const std::string& assignment) {
    const auto equals = assignment.find('=');
    if (equals == std::string::npos) {
        throw UsageError("--set needs NAME=TEXT, got '" + assignment + "'");
    }
    const std::string name = assignment.substr(0, equals);
    const auto parameter = parameterNamed(name);
    if (!parameter) {
        throw UsageError("unknown parameter name '" + name +
                         "' (B Sa Li Lk La Vk Va Bh Sah Lih Lkh Lah Vkh Vah Rh)");
    }
    return {*parameter, assignment.substr(equals + 1)};
}

// Width of UTF-8 text in characters (every caption is one column per character).
std::size_t textWidth(std::string_view text) {
    return static_cast<std::size_t>(std::count_if(text.begin(), text.end(), [](char c) {
        return (static_cast<unsigned char>(c) & 0xC0) != 0x80;
    }));
}

std::string padLeft(std::string_view text, std::size_t width) {
    const std::size_t w = textWidth(text);
    return std::string(width > w ? width - w : 0, ' ') + std::string(text);
}

std::string padRight(std::string_view text, std::size_t width) {
    const std::size_t w = textWidth(text);
    return std::string(text) + std::string(width > w ? width - w : 0, ' ');
}

// The window's captions by language: column headings and row captions in
// grid order. The English ones are the texts the window starts with.
struct Captions {
    std::array<std::string_view, 3> columns;
    std::vector<std::string_view> rows;
};

Captions captionsIn(const WindowTable& table, Language language) {
    const auto text = [&table, language](const std::string& key) {
        const Word& word = table.word(key);
        return language == Language::English ? word.designText() : word.text(language);
    };
    Captions captions{};
    constexpr GridColumn headed[] = {GridColumn::Wing, GridColumn::Tailplane, GridColumn::Total};
    for (std::size_t c = 0; c < captions.columns.size(); ++c) {
        captions.columns[c] = text(table.column(headed[c]).caption);
    }
    for (const kelvane::GridRow& row : table.grid()) {
        captions.rows.push_back(text(row.caption));
    }
    return captions;
}

// Which label stands in which column of each caption row, if any.
// The wing column of the two centre-of-gravity rows holds the margin.
struct GridRow {
    std::optional<ResultLabel> wing, tail, total;
    bool marginRow = false;
};

std::vector<GridRow> gridRows(const WindowTable& table) {
    std::vector<GridRow> rows;
    for (const kelvane::GridRow& tableRow : table.grid()) {
        GridRow& row = rows.emplace_back();
        for (const GridCell& cell : tableRow.cells) {
            switch (cell.column) {
            case GridColumn::Wing:
                row.wing = cell.result;
                break;
            case GridColumn::Margin:
                row.wing = cell.result;
                row.marginRow = true;
                break;
            case GridColumn::Tailplane:
                row.tail = cell.result;
                break;
            case GridColumn::Total:
                row.total = cell.result;
                break;
            }
        }
    }
    return rows;
}

std::string jsonNumber(double value) {
    if (!std::isfinite(value)) {
        return "null";
    }
    // Shortest text that reads back to the same double.
    char buffer[32];
    const auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value);
    return std::string(buffer, ec == std::errc() ? end : buffer);
}

// The preview as a first drawing of the run: a fresh raster, pen black.
// Throws ArithmeticFault as the window's drawing would.
std::string drawPreview(const Calculator& calculator) {
    RasterCanvas canvas(previewWidth, previewHeight);
    drawPlanform(canvas, calculator.parameters, calculator.result.cgPosition2,
                 calculator.result.cgPosition1);
    return encodePng(canvas);
}

// How the command line's FILE appears in messages.
std::string displayName(const std::string& name) {
    return name == "-" ? "(standard input)" : name;
}

// Runs one step on a file or stream, named in messages as `shownName`; its
// failure goes to `err` with the tool's name. False when it failed.
template <typename Step> bool fileStep(const std::string& shownName, std::ostream& err, Step step) {
    try {
        step();
        return true;
    } catch (const std::exception& e) {
        err << "kelvane-calc: " << shownName << ": " << errorBoxText(e.what()) << "\n";
        return false;
    }
}

} // namespace

CalcOptions parseOptions(const std::vector<std::string>& args) {
    CalcOptions options;
    bool onlyFiles = false;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        if (!onlyFiles && arg.size() > 1 && arg[0] == '-') {
            if (arg == "--") {
                onlyFiles = true;
            } else if (arg == "--json") {
                options.json = true;
            } else if (arg == "--lang") {
                const std::string lang = optionValue(args, i);
                const std::optional<Language> language = languageWithCode(lang);
                if (!language) {
                    throw UsageError("--lang takes " + languageCodeList() + ", got '" + lang + "'");
                }
                options.language = *language;
            } else if (arg == "--set") {
                options.sets.push_back(parseSet(optionValue(args, i)));
            } else if (arg == "--preview") {
                options.previewPath = optionValue(args, i);
            } else if (arg == "--save") {
                options.savePath = optionValue(args, i);
            } else if (arg == "--help" || arg == "-h") {
                options.help = true;
            } else if (arg == "--version") {
                options.version = true;
            } else {
                throw UsageError("unknown option '" + arg + "'");
            }
        } else if (options.file) {
            throw UsageError("more than one FILE ('" + *options.file + "' and '" + arg + "')");
        } else {
            options.file = arg;
        }
    }
    for (const auto& name : {options.file, options.savePath}) {
        if (name == parameterFilePattern) {
            throw UsageError("'" + *name + "' is the file dialog's filter, not a file name");
        }
    }
    return options;
}

Calculator::Calculator() {
    std::copy(startTexts.begin(), startTexts.end(), fields.begin());
}

void Calculator::recalculate() {
    labels.clear();
    error.reset();
    model_.guarded([this] { model_.calculate(); });
}

void Calculator::load(const std::string& name) {
    dialog_.name = name;
    openFailure_ = nullptr;
    model_.load();
    if (openFailure_) {
        std::rethrow_exception(openFailure_);
    }
}

void Calculator::save(const std::string& name) {
    dialog_.name = name;
    model_.currentFileName = name;
    model_.save();
}

std::string Calculator::fieldText(Parameter parameter) {
    return fields.at(fileIndex(parameter));
}

void Calculator::setFieldText(Parameter parameter, const std::string& text) {
    fields.at(fileIndex(parameter)) = text;
}

void Calculator::setLabelText(ResultLabel label, const std::string& text) {
    labels.emplace_back(label, text);
}

InputFile Calculator::openForLoad(const std::string& name) {
    try {
        return name == "-" ? InputFile::standardInput() : InputFile::open(name);
    } catch (const FileError&) {
        // The window passes over such a file; a script must hear of it.
        openFailure_ = std::current_exception();
        throw;
    }
}

const std::string* Calculator::label(ResultLabel label) const {
    const auto it = std::find_if(labels.begin(), labels.end(),
                                 [label](const auto& written) { return written.first == label; });
    return it == labels.end() ? nullptr : &it->second;
}

std::string resultGrid(const Calculator& calculator, Language language, const WindowTable& table) {
    const Captions captions = captionsIn(table, language);
    auto text = [&](std::optional<ResultLabel> label) -> std::string {
        const std::string* written = label ? calculator.label(*label) : nullptr;
        return written ? *written : std::string();
    };

    // Cells of every row; the margin rows read "16 %:" in the wing column.
    std::vector<std::array<std::string, 3>> cells;
    const auto rows = gridRows(table);
    for (const GridRow& row : rows) {
        std::string wing = text(row.wing);
        if (row.marginRow) {
            wing = padLeft(wing, 2) + " " + std::string(table.text("percent", language));
        }
        cells.push_back({wing, text(row.tail), text(row.total)});
    }

    std::size_t captionWidth = 0;
    for (std::string_view caption : captions.rows) {
        captionWidth = std::max(captionWidth, textWidth(caption));
    }
    std::array<std::size_t, 3> columnWidth{};
    for (std::size_t c = 0; c < 3; ++c) {
        columnWidth[c] = textWidth(captions.columns[c]);
        for (const auto& row : cells) {
            columnWidth[c] = std::max(columnWidth[c], textWidth(row[c]));
        }
    }

    auto line = [&](std::string_view caption, const std::array<std::string, 3>& columns) {
        std::string result = padRight(caption, captionWidth);
        for (std::size_t c = 0; c < 3; ++c) {
            result += "  " + padLeft(columns[c], columnWidth[c]);
        }
        result.erase(result.find_last_not_of(' ') + 1);
        return result + "\n";
    };

    std::string grid = line("", {std::string(captions.columns[0]), std::string(captions.columns[1]),
                                 std::string(captions.columns[2])});
    for (std::size_t r = 0; r < rows.size(); ++r) {
        grid += line(captions.rows[r], cells[r]);
    }
    return grid;
}

std::string jsonString(std::string_view text) {
    std::string out = "\"";
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        switch (c) {
        case '"':
            out += "\\\"";
            break;
        case '\\':
            out += "\\\\";
            break;
        case '\n':
            out += "\\n";
            break;
        case '\r':
            out += "\\r";
            break;
        case '\t':
            out += "\\t";
            break;
        default:
            if (byte < 0x20) {
                char escape[8];
                std::snprintf(escape, sizeof escape, "\\u%04x", byte);
                out += escape;
            } else {
                out += c; // UTF-8 passes through as it is
            }
        }
    }
    return out + "\"";
}

std::string jsonReport(const Calculator& calculator) {
    std::string json = "{\n  \"labels\": {";
    const char* separator = "\n";
    for (const auto& [label, text] : calculator.labels) {
        json += separator + std::string("    ") + jsonString(resultLabelName(label)) + ": " +
                jsonString(text);
        separator = ",\n";
    }
    json += calculator.labels.empty() ? "},\n" : "\n  },\n";
    json += "  \"error\": " + (calculator.error ? jsonString(*calculator.error) : "null") + ",\n";
    json += "  \"parameters\": {";
    separator = "\n";
    for (const Parameter parameter : allParameters) {
        json += separator + std::string("    ") + jsonString(parameterName(parameter)) + ": " +
                jsonNumber(parameterAt(calculator.parameters, parameter));
        separator = ",\n";
    }
    return json + "\n  }\n}\n";
}

std::string helpText() {
    std::string names;
    for (const std::string_view name : parameterNames) {
        names += (names.empty() ? "" : " ") + std::string(name);
    }
    return std::string(usageLine) + "\n" +
           R"(Runs the recalculation of the Kelvane window on its 15 input texts.
  FILE                load this parameter file first, as the window's Load does; - reads standard input
  --set NAME=TEXT     type TEXT into the field NAME ()" +
           names + R"()
  --json              print the labels, the fault and the parameter set as one JSON object
  --lang en|de        captions of the grid in English (the default) or German
  --preview FILE.png  write the planform preview as a 272 x 192 PNG
  --save FILE         save the design after the run, as the window's Save does
  --help              print this help and exit
  --version           print the version and exit
Exit status: 0 done; 1 an arithmetic fault stopped the calculation; 2 a usage error, or a file or
the output that could not be read or written.
)";
}

namespace {

// The report on the output descriptor, closed after it: a full disk or a
// closed descriptor shows at the write or at the close.
void writeReport(int outFd, std::string_view report) {
    const bool written = writeAll(outFd, report);
    const int writeError = errno;
    const bool closed = ::close(outFd) == 0;
    if (!written || !closed) {
        throw FileError(written ? errno : writeError, "");
    }
}

int finishOutput(int outFd, std::string_view report, int status, std::ostream& err) {
    return fileStep("standard output", err, [&] { writeReport(outFd, report); }) ? status : 2;
}

// A descriptor the report cannot be written to (closed, or open for reading
// only) fails before anything else is written.
void checkOutput(int outFd) {
    const int flags = ::fcntl(outFd, F_GETFL);
    if (flags < 0 || (flags & O_ACCMODE) == O_RDONLY) {
        throw FileError(EBADF, "");
    }
}

// One thing a run writes, named as messages show it.
struct Output {
    std::string name;
    std::function<void()> check; // throws what writing would meet first
    std::function<void()> write;
};

// Writes all outputs or none: each is checked before the first is written.
// Where writing fails all the same (a full disk), the message says which were
// written. False when one failed.
bool writeOutputs(const std::vector<Output>& outputs, std::ostream& err) {
    for (const Output& output : outputs) {
        if (!fileStep(output.name, err, output.check)) {
            return false;
        }
    }
    std::string written;
    for (const Output& output : outputs) {
        if (!fileStep(output.name, err, output.write)) {
            if (!written.empty()) {
                err << "kelvane-calc: written before the error: " << written << "\n";
            }
            return false;
        }
        written += (written.empty() ? "" : ", ") + output.name;
    }
    return true;
}

} // namespace

int runCalculator(const std::vector<std::string>& args, int outFd, std::ostream& err) {
    CalcOptions options;
    try {
        options = parseOptions(args);
    } catch (const UsageError& e) {
        err << "kelvane-calc: " << e.what() << "; " << usageLine << "\n";
        return 2;
    }
    if (options.help) {
        return finishOutput(outFd, helpText(), 0, err);
    }
    if (options.version) {
        return finishOutput(outFd, "kelvane-calc " + std::string(programVersion) + "\n", 0, err);
    }

    Calculator calculator;
    if (options.file &&
        !fileStep(displayName(*options.file), err, [&] { calculator.load(*options.file); })) {
        return 2;
    }
    for (const auto& [parameter, text] : options.sets) {
        calculator.fields[fileIndex(parameter)] = text;
    }
    calculator.recalculate();

    std::string preview;
    if (options.previewPath && !calculator.error) {
        calculator.guarded([&] { preview = drawPreview(calculator); });
    }
    const std::string report =
        options.json ? jsonReport(calculator) : resultGrid(calculator, options.language);

    std::vector<Output> outputs;
    // The window lets its user save after a fault, so the calculator does too.
    // Saved first: a field beyond the range of a double stops it before
    // anything is written.
    if (options.savePath) {
        const std::string& path = *options.savePath;
        outputs.push_back({path, [&path] { checkWritable(path); }, [&] { calculator.save(path); }});
    }
    // Replaced whole as Save replaces a file, so a failure leaves no empty or
    // half-written picture; a device or a pipe is written in place.
    if (!preview.empty()) {
        const std::string& path = *options.previewPath;
        outputs.push_back(
            {path, [&path] { checkWritable(path); }, [&] { replaceFileContents(path, preview); }});
    }
    bool reportWritten = false;
    outputs.push_back({"standard output", [outFd] { checkOutput(outFd); },
                       [&] {
                           reportWritten = true;
                           writeReport(outFd, report);
                       }});
    const bool done = writeOutputs(outputs, err);
    if (!reportWritten) {
        ::close(outFd);
    }
    if (calculator.error) {
        err << *calculator.error << "\n";
    }
    return !done ? 2 : calculator.error ? 1 : 0;
}

} // namespace kelvane::cli

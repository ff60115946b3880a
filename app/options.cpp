// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/options.h"

#include "app/grid.h"
#include "calc/fparith.h"
#include "calc/numbers.h"
#include "files/filefilter.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstddef>
#include <iterator>
#include <limits>

namespace kelvane::cli {

namespace {

// Reads the command line into CalcOptions, driven by one table of options that also yields the
// usage line, the help and the list of names. The parser walks the arguments, finds each option's
// row and lets its apply function store the value; other arguments become files. Then parseOptions
// resolves the language and checks what only the combination shows, such as a field both set and
// swept. Whatever is wrong ends the parse at once with a UsageError, so a caller gets either
// complete, checked options or an exception.
enum class Takes : std::uint8_t { Nothing, OneValue, Values };

// A new option needs only a row in the table: parsing, usage and help all read it from there.
struct OptionRow {
    std::string_view name; // the long name without its dashes
    char letter;           // the short name, or 0
    // Shown after the name in usage and help, empty for an option without a value; it may hold a
    // placeholder as the help may.
    std::string_view value;
    Takes takes;
    // One line of help; {names} and {languages} stand for the field names
    // and the language codes.
    std::string_view help;
    // Gets an empty string where the option takes nothing. It may throw a UsageError for a value
    // it cannot use.
    void (*apply)(CalcOptions&, const std::string&);
};

void setFormat(CalcOptions& options, Format format, std::string_view name) {
    // Text counts as "none chosen yet", so --json twice is accepted and --json with --csv is not.
    if (options.format != Format::Text && options.format != format) {
        throw UsageError("--" + std::string(name) + " and another of --json, --jsonl, --csv");
    }
    options.format = format;
}

// A number as a field reads it, whole and finite.
Requested requestedNumber(std::string_view option, const std::string& text) {
    const std::string reason = "--" + std::string(option) + " takes a number, got '" + text + "'";
    if (!isNumberText(text)) {
        throw UsageError(reason);
    }
    double value = 0;
    try {
        // Passing the text check is not enough: the conversion may still raise an arithmetic fault
        // or end in a value that is not finite, and both get the same message.
        value = store(parseNumber(text));
    } catch (const ArithmeticFault&) {
        throw UsageError(reason);
    }
    if (!std::isfinite(value)) {
        throw UsageError(reason);
    }
    std::array<char, 32> buffer{};
    // Writes the shortest text that reads back as the same double, so 5.0 becomes "5". Such a text
    // has at most 24 characters, so the 32 bytes suffice and the error code is not looked at.
    const auto end = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value).ptr;
    return {value, std::string(buffer.data(), end)};
}

std::pair<Parameter, std::string> parseSet(const std::string& assignment) {
    const auto equals = assignment.find('=');
    if (equals == std::string::npos) {
        throw UsageError("--set needs NAME=TEXT, got '" + assignment + "'");
    }
    // Splits at the first '=', so the text may hold more of them: "A=B=C" gives the name "A" and
    // the text "B=C". The text may be empty and is not checked for being a number here.
    return {parameterOrUsageError(assignment.substr(0, equals)), assignment.substr(equals + 1)};
}

// In the order of the help.
constexpr OptionRow optionTable[] = {
    {"set", 0, "NAME=TEXT", Takes::Values, "type TEXT into the field NAME ({names})",
     [](CalcOptions& o, const std::string& v) { o.sets.push_back(parseSet(v)); }},
    {"sweep", 0, "NAME=FROM:TO:STEP", Takes::Values,
     "one design for each value FROM, FROM+STEP, ... TO of NAME; several give every combination",
     [](CalcOptions& o, const std::string& v) { o.sweeps.push_back(Sweep::parse(v)); }},
    {"table", 0, "FILE.csv", Takes::OneValue,
     "one design for each row of a CSV table whose header names the fields; - reads standard "
     "input",
     [](CalcOptions& o, const std::string& v) { o.tablePath = v; }},
    {"margin", 0, "PCT", Takes::Values,
     "add the centre of gravity for a static margin of PCT % of the wing's mean chord",
     [](CalcOptions& o, const std::string& v) {
         o.margins.push_back(requestedNumber("margin", v));
     }},
    {"cg", 0, "MM", Takes::Values,
     "add the static margin of a centre of gravity MM mm behind the wing's root leading edge",
     [](CalcOptions& o, const std::string& v) { o.cgs.push_back(requestedNumber("cg", v)); }},
    {"json", 0, "", Takes::Nothing,
     "print each design as a JSON object (an array of them for several designs)",
     [](CalcOptions& o, const std::string&) { setFormat(o, Format::Json, "json"); }},
    {"jsonl", 0, "", Takes::Nothing, "print each design as a JSON object on a line of its own",
     [](CalcOptions& o, const std::string&) { setFormat(o, Format::JsonLines, "jsonl"); }},
    {"csv", 0, "", Takes::Nothing, "print a CSV header and one row per design",
     [](CalcOptions& o, const std::string&) { setFormat(o, Format::Csv, "csv"); }},
    {"lang", 0, "{codes}", Takes::OneValue,
     "captions of the text in {languages} (the first is the default)",
     [](CalcOptions& o, const std::string& v) { o.languageCode = v; }},
    {"preview", 0, "FILE.png", Takes::OneValue,
     "write the planform preview as a 272 x 192 PNG; - writes it to standard output",
     [](CalcOptions& o, const std::string& v) { o.previewPath = v; }},
    {"save", 0, "FILE", Takes::OneValue,
     "save the design after the run, as the window's Save does; - writes it to standard output",
     [](CalcOptions& o, const std::string& v) { o.savePath = v; }},
    {"help", 'h', "", Takes::Nothing, "print this help and exit",
     [](CalcOptions& o, const std::string&) { o.help = true; }},
    {"version", 'V', "", Takes::Nothing, "print the version and exit",
     [](CalcOptions& o, const std::string&) { o.version = true; }},
};

// A letter other than 0 searches the short names, 0 the long ones. Rows without a short name hold
// 0 and so never match a letter. The result points into optionTable, which Parser relies on to get
// the row's index.
const OptionRow* findOption(std::string_view name, char letter) {
    for (const OptionRow& option : optionTable) {
        if (letter ? option.letter == letter : option.name == name) {
            return &option;
        }
    }
    return nullptr;
}

// The option row an argument names and the value written into it ("--lang=de").
std::pair<const OptionRow*, std::optional<std::string>> optionOf(const std::string& arg) {
    if (arg.rfind("--", 0) == 0) {
        const std::size_t equals = arg.find('=');
        // In "--lang=de" the '=' is at 6, so 4 characters from 2 on give "lang". Without '=' the
        // count is npos and takes the rest. Only the first '=' splits, which leaves
        // "--set=NAME=TEXT" its whole assignment.
        const std::string name = arg.substr(2, equals == std::string::npos ? equals : equals - 2);
        std::optional<std::string> inlineValue;
        if (equals != std::string::npos) {
            inlineValue = arg.substr(equals + 1);
        }
        return {findOption(name, 0), inlineValue};
    }
    // A short option is exactly a dash and one letter; joined letters such as "-hV" are unknown.
    return {arg.size() == 2 ? findOption("", arg[1]) : nullptr, std::nullopt};
}

std::string shownName(const OptionRow& option) {
    return "--" + std::string(option.name);
}

// Holds a reference to the arguments, which must outlive it. The index is a member because
// option() moves it forward when a value is the next argument, so that run() does not read that
// value again.
class Parser {
public:
    explicit Parser(const std::vector<std::string>& args) : args_(args) {}

    CalcOptions run() {
        for (i_ = 0; i_ < args_.size(); ++i_) {
            const std::string& arg = args_[i_];
            // A lone "-" is an operand, standing for standard input. The test for an empty
            // argument must come before arg[0]; after "--" everything is an operand, a second "--"
            // included.
            if (operandsOnly_ || arg == "-" || arg.empty() || arg[0] != '-') {
                options_.files.push_back(arg);
            } else if (arg == "--") {
                operandsOnly_ = true;
            } else {
                option(arg);
            }
        }
        return options_;
    }

private:
    void option(const std::string& arg) {
        const auto [option, inlineValue] = optionOf(arg);
        if (!option) {
            throw UsageError("unknown option '" + arg + "'");
        }
        if (option->takes == Takes::Nothing) {
            // Tests for the presence of a value, not its content, so "--json=" is refused as well.
            if (inlineValue) {
                throw UsageError(shownName(*option) + " takes no value");
            }
            option->apply(options_, "");
            return;
        }
        std::string value;
        if (inlineValue) {
            value = *inlineValue;
        } else if (i_ + 1 < args_.size()) {
            // The next argument is taken whatever it looks like: "--margin -5" gives -5, and
            // "--table --json" names a file "--json".
            value = args_[++i_];
        } else {
            throw UsageError("option " + arg + " needs a value");
        }
        if (option->takes == Takes::OneValue) {
            // The row's place in optionTable is its place in given_, which has the same size.
            // Options of the Values kind skip this and may be repeated.
            const auto index = static_cast<std::size_t>(option - std::begin(optionTable));
            if (given_[index]) {
                throw UsageError(shownName(*option) + " given twice ('" + given_[index]->c_str() +
                                 "' and '" + value + "')");
            }
            given_[index] = value;
        }
        option->apply(options_, value);
    }

    const std::vector<std::string>& args_;
    std::size_t i_ = 0;
    bool operandsOnly_ = false;
    CalcOptions options_;
    std::array<std::optional<std::string>, std::size(optionTable)> given_;
};

// The product of the sweeps' counts, or none beyond 64 bits.
std::optional<std::uint64_t> designsPerBase(const std::vector<Sweep>& sweeps) {
    std::uint64_t product = 1;
    for (const Sweep& sweep : sweeps) {
        // Tests before multiplying, as the product itself would wrap. Two sweeps of 2^32 values
        // each: 2^32 is greater than (2^64 - 1) / 2^32, which is 2^32 - 1, so there is no count.
        // Each count must be at least 1 for the division.
        if (product > std::numeric_limits<std::uint64_t>::max() / sweep.count()) {
            return std::nullopt;
        }
        product *= sweep.count();
    }
    return product;
}

void checkNames(const CalcOptions& options) {
    for (const std::string& file : options.files) {
        if (file == parameterFilePattern) {
            throw UsageError("'" + file + "' is the file dialog's filter, not a file name");
        }
    }
    // An absent save path never equals the pattern, so the message can dereference it.
    if (options.savePath == parameterFilePattern) {
        throw UsageError("'" + *options.savePath +
                         "' is the file dialog's filter, not a file name");
    }
    // Counting the files is enough: checkCombination has already refused a table next to files.
    if (std::count(options.files.begin(), options.files.end(), "-") > 1) {
        throw UsageError("standard input (-) can be read only once");
    }
}

void checkSweeps(const CalcOptions& options) {
    for (std::size_t i = 0; i < options.sweeps.size(); ++i) {
        const Parameter parameter = options.sweeps[i].parameter();
        const std::string name(parameterName(parameter));
        for (std::size_t j = 0; j < i; ++j) {
            // Each sweep types its text over the field in turn, so with two of one field the later
            // would hide the earlier and designs would repeat.
            if (options.sweeps[j].parameter() == parameter) {
                throw UsageError("--sweep of " + name + " given twice");
            }
        }
        for (const auto& set : options.sets) {
            // DesignRun types the sweeps after the sets, so the --set text would be lost without a
            // word.
            if (set.first == parameter) {
                throw UsageError(name + " given to both --set and --sweep");
            }
        }
    }
    if (!designsPerBase(options.sweeps)) {
        throw UsageError("the sweeps give more designs than can be counted");
    }
}

// What no single option shows wrong, but their combination does.
void checkCombination(const CalcOptions& options) {
    if ((options.help || options.version) && !options.files.empty()) {
        throw UsageError("unexpected argument '" + options.files.front() + "'");
    }
    if (options.tablePath && !options.files.empty()) {
        throw UsageError("--table and FILE exclude each other");
    }
    if ((options.savePath || options.previewPath) && !options.oneDesign()) {
        // With both options given the message names --save only.
        throw UsageError(std::string(options.savePath ? "--save" : "--preview") +
                         " takes one design, not several FILEs, --table or --sweep");
    }
    checkNames(options);
    checkSweeps(options);
}

std::string joined(const std::vector<std::string_view>& words, std::string_view separator) {
    std::string text;
    for (const std::string_view word : words) {
        text += (text.empty() ? "" : std::string(separator)) + std::string(word);
    }
    return text;
}

std::string withPlaceholders(std::string_view help, const WindowTable& table) {
    std::string text(help);
    for (const auto& [token, value] :
         {std::pair<std::string_view, std::string>{"{names}", joined(fieldNames(), " ")},
          std::pair<std::string_view, std::string>{"{languages}", table.languageCodeList()},
          std::pair<std::string_view, std::string>{"{codes}",
                                                   joined(languageCodeWords(table), "|")}}) {
        // Replaces the first occurrence of each token only, so a help or value text should hold a
        // token once. Texts without one pass unchanged.
        if (const std::size_t at = text.find(token); at != std::string::npos) {
            text.replace(at, token.size(), value);
        }
    }
    return text;
}

} // namespace

// The message lists all field names, so a mistyped name can be corrected from it.
Parameter parameterOrUsageError(std::string_view name) {
    const std::optional<Parameter> parameter = fieldNamed(name);
    if (!parameter) {
        throw UsageError("unknown parameter name '" + std::string(name) + "' (" +
                         joined(fieldNames(), " ") + ")");
    }
    return *parameter;
}

CalcOptions parseOptions(const std::vector<std::string>& args, const WindowTable& table) {
    // Faults of single options come first, in the order of the arguments. The language waits until
    // here because the apply functions do not see the table and store only the code.
    CalcOptions options = Parser(args).run();
    if (options.languageCode) {
        const std::optional<Language> language = table.languageWithCode(*options.languageCode);
        if (!language) {
            throw UsageError("--lang takes " + table.languageCodeList() + ", got '" +
                             *options.languageCode + "'");
        }
        options.language = *language;
    } else {
        options.language = table.languages().front().language;
    }
    checkCombination(options);
    return options;
}

std::string usageLine(const WindowTable& table) {
    std::string line = "usage: kelvane-calc";
    for (const OptionRow& option : optionTable) {
        // Options with a short letter, help and version, are left out of the usage line. A
        // repeatable one gets dots after its bracket, as in "[--set NAME=TEXT]...".
        if (!option.letter) {
            line += " [" + shownName(option) + (option.value.empty() ? "" : " ") +
                    withPlaceholders(option.value, table) + "]" +
                    (option.takes == Takes::Values ? "..." : "");
        }
    }
    return line + " [FILE]...";
}

std::string helpText(const WindowTable& table) {
    constexpr std::size_t column = 30;
    std::string text = usageLine(table) + "\n" +
                       "Runs the recalculation and the preview of the Kelvane window on its " +
                       std::to_string(fieldNames().size()) + " input texts, for each design.\n";
    const auto line = [&](std::string head, std::string_view help) {
        head = "  " + head;
        // Pads the head to 30 characters, or by one space if it is longer already: "  --set
        // NAME=TEXT" has 17 and gets 13 spaces, a head of 32 would get one.
        head.resize(std::max(column, head.size() + 1), ' ');
        text += head + withPlaceholders(help, table) + "\n";
    };
    line("FILE", "load this parameter file, as the window's Load does; - reads standard input; "
                 "several give one design each");
    for (const OptionRow& option : optionTable) {
        const std::string letter =
            option.letter ? std::string("-") + option.letter + ", " : std::string();
        line(letter + shownName(option) + (option.value.empty() ? "" : " ") +
                 withPlaceholders(option.value, table),
             option.help);
    }
    // The line ends inside the raw string are printed as they stand. The numbers must agree with
    // the Status values in app/designs.h.
    return text + R"(Exit status, the worst of all designs: 0 done; 1 an arithmetic fault stopped a
calculation; 2 a usage error, or a file, a table row or an output that could not be read or written.
)";
}

// Gives the long names with their dashes, in the order of the help; the short letters are not
// among them.
std::vector<std::string> optionNames() {
    std::vector<std::string> names;
    for (const OptionRow& option : optionTable) {
        names.push_back(shownName(option));
    }
    return names;
}

} // namespace kelvane::cli

// SPDX-License-Identifier: GPL-3.0-or-later
#include "fuzz/checks.h"

#include "calc/fparith.h"
#include "calc/numbers.h"
#include "calc/parameters.h"
#include "files/paramfile.h"
#include "tests/calc/extended_support.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <locale.h>
#include <optional>

namespace kelvane::fuzzing {

namespace {

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

// The longest leading part of a text (leading blanks included) that is a
// complete number text, and the shape of its number.
struct NumberPrefix {
    std::size_t length = 0; // 0: the text has no such part
    std::size_t digits = 0; // mantissa digits, integer and fraction
    std::int64_t scale = 0; // exponent minus fraction digits
};

// Where the exponent part that starts at `i` ends ("e" or "E", a sign, at
// least one digit), its value capped in `exponent`; `i` itself where no
// such part starts there.
std::size_t exponentEnd(std::string_view text, std::size_t i, std::int64_t& exponent) {
    const std::size_t n = text.size();
    if (i >= n || (text[i] != 'e' && text[i] != 'E')) {
        return i;
    }
    std::size_t j = i + 1;
    const bool negative = j < n && text[j] == '-';
    if (j < n && (text[j] == '+' || text[j] == '-')) {
        ++j;
    }
    // An exponent counts only with at least one digit.
    if (j >= n || !isDigit(text[j])) {
        return i;
    }
    for (; j < n && isDigit(text[j]); ++j) {
        exponent = std::min<std::int64_t>(exponent * 10 + (text[j] - '0'), 1'000'000'000);
    }
    if (negative) {
        exponent = -exponent;
    }
    return j;
}

NumberPrefix longestNumberPrefix(std::string_view text) {
    const std::size_t n = text.size();
    std::size_t i = 0;
    while (i < n && text[i] == ' ') {
        ++i;
    }
    if (i < n && (text[i] == '+' || text[i] == '-')) {
        ++i;
    }
    const std::size_t start = i;
    NumberPrefix prefix;
    std::int64_t fractionDigits = 0;
    for (; i < n && isDigit(text[i]); ++i) {
        ++prefix.digits;
    }
    if (i < n && text[i] == '.') {
        for (++i; i < n && isDigit(text[i]); ++i) {
            ++prefix.digits;
            ++fractionDigits;
        }
    }
    std::int64_t exponent = 0;
    i = exponentEnd(text, i, exponent);
    if (i == start) {
        return {};
    }
    prefix.length = i;
    prefix.scale = exponent - fractionDigits;
    return prefix;
}

// Equal values with equal signs (a negative zero is not a zero here).
bool sameValue(long double a, long double b) {
    return a == b && std::signbit(a) == std::signbit(b);
}

std::string show(long double value) {
    char text[64];
    std::snprintf(text, sizeof text, "%.21Lg", value);
    return text;
}

std::string quoted(std::string_view text) {
    constexpr std::size_t shown = 60;
    std::string out = "\"";
    for (const char c : text.substr(0, shown)) {
        if (c >= ' ' && c <= '~') {
            out += c;
        } else {
            char escape[8];
            std::snprintf(escape, sizeof escape, "\\x%02x", static_cast<unsigned char>(c));
            out += escape;
        }
    }
    out += text.size() > shown ? "\"..." : "\"";
    return out;
}

#if KELVANE_NATIVE_X87
// The correctly rounded extended value of a number text, read without the
// program's own code; the C locale keeps the point the decimal mark.
long double referenceValue(const std::string& text) {
    static const locale_t c = ::newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
    return ::strtold_l(text.c_str(), nullptr, c);
}
#endif

std::string checkValidPrefix(std::string_view text, long double value) {
    const NumberPrefix prefix = longestNumberPrefix(text);
    if (prefix.length == 0) {
        if (value != 0) {
            return "a text without a number gives " + show(value);
        }
        return {};
    }
    const std::string valid(text.substr(0, prefix.length));
    if (prefix.length < text.size() && !sameValue(value, native(parseNumber(valid)))) {
        return "the text gives " + show(value) + ", its valid start " + quoted(valid) + " gives " +
               show(native(parseNumber(valid)));
    }
#if KELVANE_NATIVE_X87
    // Short texts are the decimal value they denote, correctly rounded (judged
    // by the C library, which needs long double to be the extended format).
    constexpr std::size_t exactDigits = 19;
    constexpr std::int64_t exactScale = 27;
    if (prefix.digits <= exactDigits && std::abs(prefix.scale) <= exactScale) {
        const long double expected = prefix.digits == 0 ? 0 : referenceValue(valid);
        if (value != expected) {
            return "the text gives " + show(value) + ", the decimal value of " + quoted(valid) +
                   " is " + show(expected);
        }
    }
#endif
    return {};
}

// Every label width; the file's whole numbers must read back as the value rounded.
std::string checkFormatting(long double value) {
    constexpr std::array<std::array<int, 2>, 4> formats = {{{5, 1}, {5, 3}, {2, 0}, {4, 0}}};
    for (const auto& [width, decimals] : formats) {
        if (formatFixed(ext(value), width, decimals).size() < static_cast<std::size_t>(width)) {
            return "formatFixed cuts " + show(value) + " below width " + std::to_string(width);
        }
    }
    if (!std::isfinite(value) || std::fabs(value) >= 0x1p63L) {
        return {};
    }
    const std::string whole = formatFixed(ext(value), 4, 0);
    if (longestNumberPrefix(whole).length != whole.size()) {
        return "the whole-number text " + quoted(whole) + " is no valid number text";
    }
    const long double back = native(parseNumber(whole));
    // The digit string is rounded at the 17th decimal or the 18th significant
    // digit before the half is decided.
    const long double tolerance = 0.5L + std::max(std::fabs(value), 10.0L) * 1e-17L;
    if (std::trunc(back) != back || std::fabs(back - value) > tolerance) {
        return show(value) + " is written as " + quoted(whole) + ", which reads back as " +
               show(back);
    }
    return {};
}

using Lines = std::array<std::string, parameterCount>;

// The first 15 lines by the reading rules, taken the plain way from all the
// bytes at once: CR LF, a lone CR and a lone LF end a line, byte 1A ends the
// file, missing lines are empty.
Lines plainLines(std::string_view bytes) {
    Lines lines;
    std::size_t line = 0;
    for (std::size_t i = 0; i < bytes.size() && bytes[i] != '\x1a' && line < parameterCount; ++i) {
        if (bytes[i] == '\r' || bytes[i] == '\n') {
            if (bytes[i] == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n') {
                ++i;
            }
            ++line;
        } else {
            lines[line] += bytes[i];
        }
    }
    return lines;
}

// The values Load gives the bytes arriving in chunks; none where it overflows.
std::optional<ParameterSet> loadInChunks(std::string_view bytes, std::size_t chunk) {
    ParameterFileReader reader;
    for (std::size_t at = 0; at < bytes.size(); at += chunk) {
        if (!reader.feed(bytes.substr(at, chunk))) {
            break;
        }
    }
    try {
        return reader.values();
    } catch (const ArithmeticFault& fault) {
        if (fault.kind() != FaultKind::Overflow) {
            throw;
        }
        return std::nullopt;
    }
}

// The saved file: 15 lines of at least 4 characters, each ended by CR LF.
std::string checkSavedShape(const std::string& saved) {
    std::size_t lineStart = 0;
    for (std::size_t i = 0; i < parameterCount; ++i) {
        const std::size_t cr = saved.find('\r', lineStart);
        if (cr == std::string::npos || cr + 1 >= saved.size() || saved[cr + 1] != '\n' ||
            saved.find('\n', lineStart) != cr + 1 || cr - lineStart < 4) {
            return "saved line " + std::to_string(i + 1) + " is malformed in " + quoted(saved);
        }
        lineStart = cr + 2;
    }
    if (lineStart != saved.size()) {
        return "the saved file has bytes after its 15th line";
    }
    return {};
}

std::string compareValues(const char* what, const ParameterSet& a, const ParameterSet& b) {
    for (const Parameter p : allParameters) {
        if (!sameValue(parameterAt(a, p), parameterAt(b, p))) {
            return std::string(what) + ": " + std::string(parameterName(p)) + " is " +
                   show(parameterAt(a, p)) + ", then " + show(parameterAt(b, p));
        }
    }
    return {};
}

// Load gives each parameter the value of its line, with the bytes arriving in
// chunks of any size: a CR at the end of one chunk and its LF at the start of
// the next are one line end.
std::string checkLoading(std::string_view bytes, const std::optional<ParameterSet>& loaded) {
    std::optional<ParameterSet> ofLines;
    try {
        ofLines = parseParameterLines(plainLines(bytes));
    } catch (const ArithmeticFault& fault) {
        if (fault.kind() != FaultKind::Overflow) {
            return std::string("reading the lines faulted with ") + fault.what();
        }
    }
    for (const std::size_t chunk :
         {std::size_t{1}, std::size_t{2}, std::size_t{7}, std::size_t{4096}, bytes.size() + 1}) {
        const std::optional<ParameterSet> inChunks =
            chunk > bytes.size() ? loaded : loadInChunks(bytes, chunk);
        const std::string where = "in chunks of " + std::to_string(chunk);
        if (inChunks.has_value() != ofLines.has_value()) {
            return where + (ofLines ? ", loading overflows, the lines do not"
                                    : ", the lines overflow, loading does not");
        }
        if (inChunks) {
            if (std::string failure = compareValues(
                    ("the lines' values, then those loaded " + where).c_str(), *ofLines, *inChunks);
                !failure.empty()) {
                return failure;
            }
        }
    }
    return {};
}

// The writer keeps two significant digits of so large a value, and those can
// round past the largest double: such a file saves but loads with an overflow.
bool roundsPastDoubleRange(const ParameterSet& values) {
    for (const Parameter p : allParameters) {
        if (std::fabs(parameterAt(values, p)) >= 1.75e308) {
            return true;
        }
    }
    return false;
}

} // namespace

std::string checkNumberText(std::string_view bytes) {
    const long double value = native(parseNumber(bytes));
    if (std::isnan(value)) {
        return "the text gives NaN";
    }
    const std::string blankFirst = " " + std::string(bytes);
    if (!sameValue(native(parseNumber(blankFirst)), value)) {
        return "a leading blank changes " + show(value) + " into " +
               show(native(parseNumber(blankFirst)));
    }
    if (std::string failure = checkValidPrefix(bytes, value); !failure.empty()) {
        return failure;
    }
    return checkFormatting(value);
}

std::string checkParameterFile(std::string_view bytes) {
    const std::optional<ParameterSet> loaded = loadInChunks(bytes, bytes.size() + 1);
    if (std::string failure = checkLoading(bytes, loaded); !failure.empty()) {
        return failure;
    }
    // Storing a line's value as a double is the only arithmetic on reading,
    // and it faults only by overflow.
    if (!loaded) {
        return {};
    }

    const std::string saved = formatParameterFile(*loaded);
    if (std::string failure = checkSavedShape(saved); !failure.empty()) {
        return failure;
    }
    const std::optional<ParameterSet> reloaded = loadInChunks(saved, 4096);
    if (!reloaded) {
        return roundsPastDoubleRange(*loaded) ? std::string()
                                              : "the saved file does not load: it overflows";
    }
    // Each saved line reads back as the value of its own text.
    for (const Parameter p : allParameters) {
        const std::string line = parameterText(parameterAt(*loaded, p));
        if (!sameValue(parameterAt(*reloaded, p), store(parseNumber(line)))) {
            return "saved line " + std::to_string(fileIndex(p) + 1) + " " + quoted(line) +
                   " reads back as " + show(parameterAt(*reloaded, p));
        }
    }
    const std::optional<ParameterSet> again = loadInChunks(formatParameterFile(*reloaded), 4096);
    if (!again) {
        return "the file saved a second time does not load: it overflows";
    }
    return compareValues("saving and loading again changes a value", *reloaded, *again);
}

void abortOnFailure(const std::string& failure) {
    if (failure.empty()) {
        return;
    }
    std::fprintf(stderr, "check failed: %s\n", failure.c_str());
    std::abort();
}

} // namespace kelvane::fuzzing

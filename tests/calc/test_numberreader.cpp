// SPDX-License-Identifier: GPL-3.0-or-later
// A line's number taken as its bytes stream by reads exactly as the whole
// line does.
#include "calc/numbers.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <random>
#include <string>
#include <vector>

namespace kelvane {
namespace {

// The same number, sign of zero included.
bool sameValue(Extended a, Extended b) {
    // An ordinary == takes 0 and -0 for equal, so the sign bits are compared as well. A NaN is
    // unequal even to itself and needs its own clause, which leaves the sign of a NaN out of
    // account.
    return (a == b && signBit(a) == signBit(b)) || (isNan(a) && isNan(b));
}

// `chunk` must be above zero, or the loop would never advance. An empty line makes no feed call at
// all, so its value is that of a fresh reader.
Extended readInChunks(std::string_view line, std::size_t chunk) {
    NumberReader reader;
    for (std::size_t at = 0; at < line.size(); at += chunk) {
        // substr cuts the count off at the end of the line: 7 bytes in chunks of 3 arrive as 3, 3
        // and 1.
        reader.feed(line.substr(at, chunk));
    }
    return reader.value();
}

// The whole-line reading is the reference here, so this finds only disagreement between the two
// ways of reading, not a mistake both share.
void expectSameReading(const std::string& line) {
    const Extended whole = parseNumber(line);
    // Chunks of one byte put a boundary between any two neighbouring bytes. Chunks of 4096 take
    // the short lines in one piece but split every run of 6000 digits at least once.
    for (const std::size_t chunk : {std::size_t{1}, std::size_t{3}, std::size_t{4096}}) {
        const Extended inChunks = readInChunks(line, chunk);
        EXPECT_TRUE(sameValue(inChunks, whole))
            << "line \"" << line.substr(0, 80) << "\" (" << line.size() << " bytes) read as "
            << formatFixed(whole, 0, 6) << ", in chunks of " << chunk << " as "
            << formatFixed(inChunks, 0, 6);
    }
}

TEST(NumberReader, ReadsEveryHandMadeLineInChunksAsAtOnce) {
    const std::string zeros(6000, '0');
    const std::string nines(6000, '9');
    // The element type is spelled out because the list mixes plain literals with built strings,
    // from which no common type could be deduced.
    for (const std::string& line :
         std::initializer_list<std::string>{"",
                                            "   ",
                                            "1300",
                                            "  12.7",
                                            "-0",
                                            "-",
                                            "+",
                                            "-.",
                                            ".",
                                            "- 5",
                                            "12,5",
                                            "abc",
                                            "1e400",
                                            "1e-400",
                                            "1e",
                                            "1e+",
                                            "1e-",
                                            "1E+0037",
                                            "e5",
                                            "-e5",
                                            ".e9999",
                                            "0e5000",
                                            "0.0e5200",
                                            "1.5e3x",
                                            "0x10",
                                            "  -12.5e-1 rest",
                                            "9" + zeros,
                                            "0." + zeros + "1",
                                            std::string("0.").append(zeros).append("1e6001"),
                                            zeros + "7",
                                            std::string(nines).append(".").append(nines),
                                            "1." + nines + "e-6000",
                                            "1." + zeros + "e-5000",
                                            "1e" + zeros + "5",
                                            "1e-" + nines,
                                            "1e" + nines,
                                            "0.0" + nines + "e" + std::string(20, '9')}) {
        expectSameReading(line);
    }
}

// Lines of thousands of digits read as the short texts of the same mantissa
// and scale: digits past the extended range, zeros in front and exponent
// digits past any effect change nothing more.
TEST(NumberReader, LongLinesReadAsTheirShortForms) {
    const std::string zeros(6000, '0');
    const std::string nines(6000, '9');
    // The second text gives the reading expected of the first. In "0.", 6000 zeros, "1e6001" the 1
    // stands at place 6001, so the scale brings it back to 1. 1e9999 lies beyond the extended
    // range and stands for infinity.
    const std::vector<std::array<std::string, 2>> cases = {
        {"9" + zeros, "1e9999"},
        {zeros + "7", "7"},
        {"-" + zeros + ".5", "-.5"},
        {"0." + zeros + "1", "0"},
        {std::string("0.").append(zeros).append("1e6001"), "1"},
        {"0." + zeros + "25e6002", "25"},
        {"1" + zeros + "e-6000", "0"},
        {nines + "." + nines, "0"},
        {"1." + nines + "e-6000", "0"},
        {"1e" + zeros + "5", "1e5"},
        {"1e-" + nines, "0"},
        {"-1e" + nines, "-1e9999"},
        {"0.0" + nines + "e" + std::string(20, '9'), "1e9999"},
    };
    for (const auto& [line, shortForm] : cases) {
        // Both texts go through parseNumber, so an infinity or a signed zero can be expected
        // without a literal for it.
        EXPECT_TRUE(sameValue(parseNumber(line), parseNumber(shortForm)))
            << "\"" << line.substr(0, 40) << "...\" (" << line.size() << " bytes) reads as "
            << formatFixed(parseNumber(line), 0, 6) << ", not as " << shortForm;
    }
}

// Random lines made of the pieces a number text is built from, with long
// runs of digits, so that every state meets every byte.
TEST(NumberReader, ReadsRandomLinesInChunksAsAtOnce) {
    // The seed is fixed and the standard defines this generator's output, so a failing line comes
    // back on the next run.
    std::mt19937_64 random(20261216);
    // Gives 0 to n - 1; `n` must not be zero.
    const auto pick = [&](std::size_t n) { return static_cast<std::size_t>(random() % n); };
    const auto digits = [&](std::size_t most) {
        std::string run(pick(most) + 1, '0');
        const bool zeroHeavy = pick(2) == 0;
        for (char& c : run) {
            // In a zero-heavy run three digits in four are forced to 0 and the rest are drawn from
            // all ten, so about 78 in 100 are zeros.
            c = static_cast<char>('0' + (zeroHeavy && pick(4) != 0 ? 0 : pick(10)));
        }
        return run;
    };
    const std::string pieces = " +-.eEx";
    for (int n = 0; n < 20000; ++n) {
        std::string line;
        // Zero to seven parts; with none the line stays empty.
        const std::size_t parts = pick(8);
        for (std::size_t p = 0; p < parts; ++p) {
            if (pick(2) == 0) {
                line += pieces[pick(pieces.size())];
            } else {
                // One run in twenty may grow to 7000 digits, long enough to cross the 4096-byte
                // chunk.
                line += digits(pick(20) == 0 ? 7000 : 25);
            }
        }
        expectSameReading(line);
        // EXPECT_TRUE does not end the test, so without this return one fault could be reported
        // for thousands of lines.
        if (HasFailure()) {
            return;
        }
    }
}

TEST(NumberReader, AHugeLineInChunksReadsAsAtOnce) {
    for (const char* tail : {"", "e-16777300", "x"}) {
        const std::string line = "1." + std::string(16 << 20, '0') + "2" + tail;
        // 16 << 20 is 16777216 zeros, so 256 full chunks hold "1." and all but two of them; the 2
        // and the tail arrive in the 257th. expectSameReading would also feed the line byte by
        // byte, over 16 million calls for each tail.
        EXPECT_TRUE(sameValue(readInChunks(line, 65536), parseNumber(line))) << tail;
    }
}

} // namespace
} // namespace kelvane

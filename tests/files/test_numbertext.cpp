// A line's number taken as its bytes stream by reads exactly as the whole
// line does, in bounded memory.
#include "files/numbertext.h"

#include "calc/numbers.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <string>

namespace kelvane {
namespace {

// The same number, sign of zero included.
bool sameValue(Extended a, Extended b) {
    // A plain == calls 0 and -0 equal, so the signs are compared as well. NaN is unequal even to
    // itself, so two NaN readings need their own branch to count as a match.
    return (a == b && signBit(a) == signBit(b)) || (isNan(a) && isNan(b));
}

// The chunk must be at least 1, or the loop would never advance. The last piece may be shorter,
// since substr stops at the end of the line. An empty line makes no feed call at all, so text() is
// then asked of a fresh condenser.
std::string condensed(std::string_view line, std::size_t chunk) {
    NumberTextCondenser condenser;
    for (std::size_t at = 0; at < line.size(); at += chunk) {
        condenser.feed(line.substr(at, chunk));
    }
    return condenser.text();
}

// parseNumber on the full line is the reference, and the condensed text goes through the same
// parser. The check is thus on the value read, not on how the condensed text is spelled.
void expectSameReading(const std::string& line) {
    const Extended whole = parseNumber(line);
    // One byte at a time puts a boundary between all neighbouring bytes, and three shifts the
    // boundaries. Size plus one hands the line over in a single feed and stays nonzero for an
    // empty line.
    for (const std::size_t chunk : {std::size_t{1}, std::size_t{3}, line.size() + 1}) {
        const std::string text = condensed(line, chunk);
        EXPECT_TRUE(sameValue(parseNumber(text), whole))
            << "line \"" << line.substr(0, 80) << "\" (" << line.size() << " bytes) read as "
            << formatFixed(whole, 0, 6) << ", its condensed text \"" << text.substr(0, 80)
            << "\" as " << formatFixed(parseNumber(text), 0, 6);
        // The limit doesn't grow with the line, so a 6000-digit run can't pass by being kept
        // whole.
        EXPECT_LE(text.size(), 5100u);
    }
}

TEST(NumberTextCondenser, ReadsEveryHandMadeLineAsTheWholeLine) {
    const std::string zeros(6000, '0');
    const std::string nines(6000, '9');
    // Long runs are paired with exponents that can cancel them: in "0." + zeros + "1e6001" the 1
    // stands at decimal place 6001, so the value is exactly 1.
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
                                            "0." + zeros + "1e6001",
                                            zeros + "7",
                                            nines + "." + nines,
                                            "1." + nines + "e-6000",
                                            "1." + zeros + "e-5000",
                                            "1e" + zeros + "5",
                                            "1e-" + nines,
                                            "1e" + nines,
                                            "0.0" + nines + "e" + std::string(20, '9')}) {
        expectSameReading(line);
    }
}

// Random lines made of the pieces a number text is built from, with long
// runs of digits, so that every state meets every byte.
TEST(NumberTextCondenser, ReadsRandomLinesAsTheWholeLine) {
    // The fixed seed makes a failing line come up again on the next run.
    std::mt19937_64 random(20261216);
    const auto pick = [&](std::size_t n) { return static_cast<std::size_t>(random() % n); };
    const auto digits = [&](std::size_t most) {
        std::string run(pick(most) + 1, '0');
        const bool zeroHeavy = pick(2) == 0;
        for (char& c : run) {
            // In a zero-heavy run three digits in four are forced to 0 and the rest are drawn from
            // 0 to 9.
            c = static_cast<char>('0' + (zeroHeavy && pick(4) != 0 ? 0 : pick(10)));
        }
        return run;
    };
    const std::string pieces = " +-.eEx";
    for (int n = 0; n < 20000; ++n) {
        std::string line;
        const std::size_t parts = pick(8);
        for (std::size_t p = 0; p < parts; ++p) {
            if (pick(2) == 0) {
                line += pieces[pick(pieces.size())];
            } else {
                // About one digit run in twenty may reach 7000 digits, beyond the 5100-byte limit;
                // the others have 1 to 25.
                line += digits(pick(20) == 0 ? 7000 : 25);
            }
        }
        expectSameReading(line);
        // EXPECT failures don't end the test, so this stops at the first bad line instead of
        // reporting up to 20000.
        if (HasFailure()) {
            return;
        }
    }
}

TEST(NumberTextCondenser, AHugeLineKeepsOnlyAFewKilobytes) {
    for (const char* tail : {"", "e-16777300", "x"}) {
        // The 2 follows 16777216 zeros, so the last 65536-byte feed holds just two zeros, the 2
        // and the tail.
        const std::string line = "1." + std::string(16 << 20, '0') + "2" + tail;
        NumberTextCondenser condenser;
        for (std::size_t at = 0; at < line.size(); at += 65536) {
            condenser.feed(std::string_view(line).substr(at, 65536));
        }
        const std::string text = condenser.text();
        EXPECT_LE(text.size(), 5100u);
        EXPECT_TRUE(sameValue(parseNumber(text), parseNumber(line))) << tail;
    }
}

} // namespace
} // namespace kelvane

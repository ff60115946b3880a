// SPDX-License-Identifier: GPL-3.0-or-later
#include "calc/balance.h"

#include "calc/fparith.h"
#include "calc/numbers.h"
#include "tests/calc/extended_support.h"
#include "tests/support/workedexample.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <optional>
#include <random>
#include <string>
#include <utility>
#include <vector>

namespace kelvane {
namespace {

// A window stand-in: serves field texts and records every read ("B") and
// every label write ("Lab_St= 28.0") in the order they happen.
class RecordingView : public BalanceView {
public:
    // Each field starts with its text at start, so a test sets only what it changes. Each label
    // starts as "old", which lets a test tell a label that was never written from one that was.
    RecordingView() {
        for (const Parameter id : allParameters) {
            fields[std::string(parameterName(id))] = std::string(startText(id));
        }
        for (const auto name : resultLabelNames) {
            labels[std::string(name)] = "old";
        }
    }

    // The read is recorded before the text is handed over, so a field whose text then causes a
    // fault still appears as the last read. An unknown name makes at() throw instead of quietly
    // giving an empty text.
    std::string fieldText(Parameter id) override {
        const std::string name(parameterName(id));
        reads.push_back(id);
        events.push_back(name);
        return fields.at(name);
    }

    void setLabelText(ResultLabel id, const std::string& text) override {
        const std::string name(resultLabelName(id));
        events.push_back(name + "=" + text);
        labels[name] = text;
    }

    // Keyed by parameter name. A misspelt key set by a test would just add an entry that nothing
    // reads, and the text at start would stay in force.
    std::map<std::string, std::string> fields;
    std::map<std::string, std::string> labels;
    // Reads and writes share this one list, because the tests check how they interleave; `reads`
    // keeps the parameters alone, for looking up their values afterwards.
    std::vector<std::string> events;
    std::vector<Parameter> reads;
};

const std::vector<std::string> wingReads = {"B", "Li", "Lk", "La", "Sa", "Vk", "Va"};
// "Bh" is in neither list: it is read between them, after the five wing labels, and its value
// decides whether these fields are read at all.
const std::vector<std::string> tailReads = {"Lih", "Lkh", "Lah", "Sah", "Vkh", "Vah", "Rh"};

// Parameter values that no text of a test produces, to see what was kept.
ParameterSet previousValues() {
    // The index makes each value different, so a value stored under the wrong parameter shows up
    // as well as one wrongly overwritten. Rh, for example, gets 9014.
    ParameterSet p;
    for (const Parameter id : allParameters) {
        parameterAt(p, id) = 9000 + static_cast<double>(fileIndex(id));
    }
    return p;
}

// Turns the thrown fault into a value to compare; nullopt means the run finished. The view, `p`
// and `result` are passed by reference, so whatever was done before the fault stays visible to the
// caller. Other exceptions pass through and fail the test.
std::optional<FaultKind> run(RecordingView& view, ParameterSet& p, BalanceResult& result) {
    try {
        calculateBalance(view, p, result);
    } catch (const ArithmeticFault& fault) {
        return fault.kind();
    }
    return std::nullopt;
}

// The label texts in writing order; the events expected around them.
using Texts = std::vector<std::string>;

// `texts` needs one entry for each result label, in the order of resultLabelNames, since it is
// indexed without a check. The first five are the wing's and come before "Bh"; the rest follow the
// tailplane reads, or follow "Bh" directly when there is no tailplane.
std::vector<std::string> expectedEvents(const Texts& texts, bool withTail) {
    std::vector<std::string> events = wingReads;
    for (std::size_t i = 0; i < 5; ++i) {
        events.push_back(std::string(resultLabelNames[i]) + "=" + texts[i]);
    }
    events.push_back("Bh");
    if (withTail) {
        events.insert(events.end(), tailReads.begin(), tailReads.end());
    }
    for (std::size_t i = 5; i < resultLabelNames.size(); ++i) {
        events.push_back(std::string(resultLabelNames[i]) + "=" + texts[i]);
    }
    return events;
}

const Texts startLabels(testing::startLabelTexts.begin(), testing::startLabelTexts.end());
const Texts tailessLabels(testing::taillessLabelTexts.begin(), testing::taillessLabelTexts.end());

TEST(Balance, TextsAtStartGiveTheWorkedExample) {
    RecordingView view;
    ParameterSet p = previousValues();
    BalanceResult result;
    ASSERT_EQ(run(view, p, result), std::nullopt);
    EXPECT_EQ(view.events, expectedEvents(startLabels, true));

    for (const Parameter id : allParameters) {
        EXPECT_EQ(parameterAt(p, id), std::stod(std::string(startText(id)))) << parameterName(id);
    }
    // The span of 1300 halved. Whole numbers like this one are compared exactly; the tolerances
    // below are half a unit of the last digit written.
    EXPECT_EQ(result.wingHalfSpan, 650);
    EXPECT_EQ(result.wing.area, 279500);
    EXPECT_EQ(result.tail.area, 50025);
    EXPECT_NEAR(result.leverArm, 558.688369, 5e-7);
    EXPECT_NEAR(result.downwashFactor, 0.4411560807, 5e-11);
    EXPECT_NEAR(result.totalLiftSlope, 4.825240383, 5e-10);
    EXPECT_NEAR(result.totalNeutralPoint, 106.6662241, 5e-8);
    EXPECT_NEAR(result.neutralPointPercent, 40.37470409, 5e-9);
    // The margins tie these figures together: 16 percent of the mean chord of about 215.04 is
    // 34.41, and 106.67 - 34.41 gives 72.26. With 8 percent the same step gives 89.46.
    EXPECT_NEAR(result.cgPosition2, 72.26002259, 5e-9);
    EXPECT_NEAR(result.cgPosition1, 89.46312336, 5e-9);
    EXPECT_EQ(result.margin1, 8);
    EXPECT_EQ(result.margin2, 16);
}

class TaillessTest : public ::testing::TestWithParam<std::string> {};

// Any tailplane span that reads as zero means a tailless model.
TEST_P(TaillessTest, ShowsTheWingAlone) {
    RecordingView view;
    view.fields["Bh"] = GetParam();
    ParameterSet p = previousValues();
    BalanceResult result;
    ASSERT_EQ(run(view, p, result), std::nullopt);
    EXPECT_EQ(view.events, expectedEvents(tailessLabels, false));

    EXPECT_EQ(p.Bh, 0);
    // The six tailplane values are zeroed, the gap keeps what it held.
    for (const double value : {p.Sah, p.Lih, p.Lkh, p.Lah, p.Vkh, p.Vah}) {
        EXPECT_EQ(value, 0);
    }
    // 9014 is what previousValues gave Rh (9000 plus its index 14), which shows that the gap was
    // neither read nor zeroed.
    EXPECT_EQ(p.Rh, 9014);
    // Without a tailplane the margins are 4 and 8 percent, half of those with one: the neutral
    // point 73.60 less 8 percent of 215.04, which is 17.20, gives 56.40.
    EXPECT_NEAR(result.cgPosition2, 56.40155039, 5e-9);
    EXPECT_NEAR(result.cgPosition1, 65.00310078, 5e-9);
    // Exact equality is meant here: the tailplane terms are zero, so adding them must not disturb
    // the wing's values even in the last bit.
    EXPECT_EQ(result.totalNeutralPoint, result.wing.neutralPoint);
    EXPECT_EQ(result.totalLiftSlope, result.wing.liftSlope);
}

INSTANTIATE_TEST_SUITE_P(SpansThatReadAsZero, TaillessTest,
                         ::testing::Values("0", "", "0.0", "-0", " ", "x", "0 ", ",5"));

struct FaultCase {
    std::string name;
    std::vector<std::pair<std::string, std::string>> texts; // changes to the texts at start
    FaultKind fault;
    // Used to cut the expected reads, so it must name a wing field when `written` is empty, and
    // otherwise "Bh" or a tailplane field.
    std::string lastRead; // the field read last before the fault
    Texts written;        // the labels written before the fault, in order
};

void PrintTo(const FaultCase& c, std::ostream* os) {
    *os << c.name;
}

// Copied from startLabels, so it must stay below that definition and above faultCases: objects at
// namespace scope are initialised in the order they are written in a file.
const Texts startWing(startLabels.begin(), startLabels.begin() + 5);

// The kind of fault depends on the numerator as much as on the zero below it: zero over zero is an
// invalid operation, any other finite number over zero a division by zero. In LeverArmZero the arm
// is the gap plus the root chord, less the wing's neutral point, plus the tailplane's: -160 + 200
// - 50 + 10 = 0.
const std::vector<FaultCase> faultCases = {
    {"SpanEmptied", {{"B", ""}}, FaultKind::InvalidOperation, "Va", {}},
    {"SpanZero", {{"B", "0"}}, FaultKind::InvalidOperation, "Va", {}},
    // Wing area -22000: the downwash step divides by the zero half-span.
    {"SpanZeroWithOuterPanel",
     {{"B", "0"}, {"Sa", "100"}},
     FaultKind::DivisionByZero,
     "Rh",
     {" -2.2", "286.7", " -0.0", " -0.0", " 15.0"}},
    // Without tailplane the total lift slope is zero and so is its numerator.
    {"SpanZeroWithOuterPanelTailless",
     {{"B", "0"}, {"Sa", "100"}, {"Bh", "0"}},
     FaultKind::InvalidOperation,
     "Bh",
     {" -2.2", "286.7", " -0.0", " -0.0", " 15.0"}},
    {"TailplaneChordsZero",
     {{"Lih", "0"}, {"Lkh", "0"}, {"Lah", "0"}},
     FaultKind::InvalidOperation,
     "Rh",
     startWing},
    // Neutral points 50 and 10: a gap of -160 puts them on top of each other.
    {"LeverArmZero",
     {{"B", "1000"},
      {"Li", "200"},
      {"Lk", "200"},
      {"La", "200"},
      {"Vk", "0"},
      {"Bh", "400"},
      {"Sah", "0"},
      {"Lih", "40"},
      {"Lkh", "40"},
      {"Lah", "40"},
      {"Vkh", "0"},
      {"Vah", "0"},
      {"Rh", "-160"}},
     FaultKind::DivisionByZero,
     "Rh",
     {" 20.0", "200.0", "  5.0", "  4.3", " 50.0"}},
    // The panels' chord-square integrals cancel while their areas do not.
    {"MeanChordZero",
     {{"B", "-400"}, {"Sa", "-300"}, {"Li", "100"}, {"Lk", "100"}, {"Vk", "0"}},
     FaultKind::DivisionByZero,
     "Rh",
     {" -1.0", " -0.0", "-16.0", " -5.5", "100.0"}},
    {"MeanChordZeroTailless",
     {{"B", "-400"}, {"Sa", "-300"}, {"Li", "100"}, {"Lk", "100"}, {"Vk", "0"}, {"Bh", ""}},
     FaultKind::InvalidOperation,
     "Bh",
     {" -1.0", " -0.0", "-16.0", " -5.5", "100.0"}},
    {"SpanBeyondDoubleRange", {{"B", "1e400"}}, FaultKind::Overflow, "B", {}},
    {"RootChordBeyondDoubleRange", {{"Li", "-1e400"}}, FaultKind::Overflow, "Li", {}},
    {"TailplaneSpanBeyondDoubleRange", {{"Bh", "1e309"}}, FaultKind::Overflow, "Bh", startWing},
    {"GapBeyondDoubleRange", {{"Rh", "1e400"}}, FaultKind::Overflow, "Rh", startWing},
    // The chord's square leaves the double range where it is stored.
    {"RootChordSquareTooLarge", {{"Li", "1.35e154"}}, FaultKind::Overflow, "Va", {}},
    {"TailplaneRootChordSquareTooLarge",
     {{"Lih", "1.35e154"}},
     FaultKind::Overflow,
     "Rh",
     startWing},
    // Scales of 5120 decades and more read as infinity and fault further on.
    {"InfiniteSpan", {{"B", "1e6000"}}, FaultKind::InvalidOperation, "Va", {}},
    {"InfiniteTailplaneSpan", {{"Bh", "1e6000"}}, FaultKind::InvalidOperation, "Rh", startWing},
};

class BalanceFaultTest : public ::testing::TestWithParam<FaultCase> {};

TEST_P(BalanceFaultTest, StopsAndKeepsWhatWasWritten) {
    const FaultCase& c = GetParam();
    RecordingView view;
    for (const auto& [name, text] : c.texts) {
        view.fields[name] = text;
    }
    ParameterSet p = previousValues();
    BalanceResult result;
    EXPECT_EQ(run(view, p, result), c.fault);

    // The reads and writes up to the fault, nothing after it.
    std::vector<std::string> expected(wingReads.begin(), wingReads.end());
    // With no label written, the fault came during or right after the wing reads, so the list is
    // cut behind the last one. A lastRead of "Li" leaves "B" and "Li"; "Va" leaves all seven. The
    // name must be in the list, as the position after it is used.
    if (c.written.empty()) {
        expected.erase(std::find(expected.begin(), expected.end(), c.lastRead) + 1, expected.end());
    } else {
        for (std::size_t i = 0; i < c.written.size(); ++i) {
            expected.push_back(std::string(resultLabelNames[i]) + "=" + c.written[i]);
        }
        expected.push_back("Bh");
        // A fault right after "Bh" was read leaves no tailplane reads; a lastRead of "Rh" adds all
        // seven of them.
        if (c.lastRead != "Bh") {
            expected.insert(expected.end(), tailReads.begin(),
                            std::find(tailReads.begin(), tailReads.end(), c.lastRead) + 1);
        }
    }
    EXPECT_EQ(view.events, expected);
    for (std::size_t i = c.written.size(); i < resultLabelNames.size(); ++i) {
        EXPECT_EQ(view.labels[std::string(resultLabelNames[i])], "old") << resultLabelNames[i];
    }

    // Each field read before the fault holds its new value, a value that
    // could not be stored and every field not read keep the old one; a
    // tailless model has its six tailplane values zeroed.
    ParameterSet expectedSet = previousValues();
    // The text 1e400 is finite in the extended format but infinite as a double, so it cannot be
    // stored and the old value stays. The text 1e6000 already reads as infinity, which a double
    // can hold, so there the new value is stored.
    for (const Parameter id : view.reads) {
        const long double value = native(parseNumber(view.fields[std::string(parameterName(id))]));
        const bool beyondDoubleRange =
            std::isfinite(value) && std::isinf(static_cast<double>(value));
        if (!beyondDoubleRange) {
            parameterAt(expectedSet, id) = static_cast<double>(value);
        }
    }
    // Both conditions are needed. Before "Bh" is read nothing may be zeroed, and a "Bh" whose text
    // overflowed keeps its old non-zero value, so the tailplane values stay as they were.
    if (std::find(view.events.begin(), view.events.end(), "Bh") != view.events.end() &&
        expectedSet.Bh == 0) {
        expectedSet.Sah = expectedSet.Lih = expectedSet.Lkh = expectedSet.Lah = expectedSet.Vkh =
            expectedSet.Vah = 0;
    }
    for (const Parameter id : allParameters) {
        EXPECT_EQ(parameterAt(p, id), parameterAt(expectedSet, id)) << parameterName(id);
    }
}

INSTANTIATE_TEST_SUITE_P(Faults, BalanceFaultTest, ::testing::ValuesIn(faultCases),
                         [](const auto& info) { return info.param.name; });

TEST(Balance, InfiniteGapShowsInfinityWithoutFault) {
    // An infinite lever arm leaves the downwash finite; the infinite neutral
    // point is shown as it is (the preview is where it faults).
    RecordingView view;
    view.fields["Rh"] = "1e6000";
    ParameterSet p;
    BalanceResult result;
    ASSERT_EQ(run(view, p, result), std::nullopt);
    EXPECT_EQ(view.labels["Lab_Rhe"], " +Inf");
    EXPECT_EQ(view.labels["Lab_Rnp"], " +Inf");
    EXPECT_EQ(view.labels["Lab_Rsp1"], " +Inf");
    // With an infinite arm the term 0.5 / rho / rho of the downwash becomes zero, so the factor,
    // and with it the total lift slope, stays finite.
    EXPECT_EQ(view.labels["Lab_Caal"], "  4.9");
}

// The same parameters and result serve both runs on purpose, so that anything the fault left
// behind in them could spoil the second run and be noticed.
TEST(Balance, NextRunAfterAFaultRecalculatesNormally) {
    RecordingView view;
    ParameterSet p;
    BalanceResult result;
    view.fields["B"] = "";
    ASSERT_EQ(run(view, p, result), FaultKind::InvalidOperation);
    view.fields["B"] = "1300";
    // The events of the faulted run would otherwise stand in front of the expected ones.
    view.events.clear();
    ASSERT_EQ(run(view, p, result), std::nullopt);
    EXPECT_EQ(view.events, expectedEvents(startLabels, true));
}

// ------------------------------------------------------------- the reference

#if KELVANE_NATIVE_X87
// The formulas written out plainly in long double. A fault is recognised from
// the values, not from the status flags: a NaN out of numbers is an invalid
// operation, an infinity out of finite numbers an overflow, a finite non-zero
// number divided by zero a division by zero.
struct Fault {
    FaultKind kind;
};

// Carries a long double through the checked operators. The implicit constructor lets doubles and
// literals join in, but at least one operand has to be an X: two plain doubles would be calculated
// by the built-in operator, in double and without a check.
struct X {
    long double v;
    X(long double value) : v(value) {}
};

// Only a result that turns bad out of good operands is a fault. Infinity minus infinity gives a
// NaN and throws; infinity minus 5 stays infinity and passes, as does any NaN that came in as an
// operand.
X checked(long double r, X a, X b) {
    if (std::isnan(r) && !std::isnan(a.v) && !std::isnan(b.v)) {
        throw Fault{FaultKind::InvalidOperation};
    }
    if (std::isinf(r) && std::isfinite(a.v) && std::isfinite(b.v)) {
        throw Fault{FaultKind::Overflow};
    }
    return r;
}
X operator+(X a, X b) {
    return checked(a.v + b.v, a, b);
}
X operator-(X a, X b) {
    return checked(a.v - b.v, a, b);
}
X operator*(X a, X b) {
    return checked(a.v * b.v, a, b);
}
X operator/(X a, X b) {
    // This has to come before checked(), which would see an infinity out of finite numbers and
    // report an overflow. Zero over zero goes on to checked() and becomes an invalid operation;
    // infinity over zero stays infinity without a fault.
    if (b.v == 0 && a.v != 0 && std::isfinite(a.v)) {
        throw Fault{FaultKind::DivisionByZero};
    }
    return checked(a.v / b.v, a, b);
}
X root(X a) {
    // Negative zero and NaN do not compare below zero, so both go on to the square root.
    if (a.v < 0) {
        throw Fault{FaultKind::InvalidOperation};
    }
    return std::sqrt(a.v);
}
// Rounds to double, as storing a value does, and throws when a finite value no longer fits; an
// infinity passes. Where the formulas call it matters: every later step works with the rounded
// number, so adding or dropping a call changes the last bits.
double st(X a) {
    const double d = static_cast<double>(a.v);
    if (std::isfinite(a.v) && std::isinf(d)) {
        throw Fault{FaultKind::Overflow};
    }
    return d;
}

// The zeros are used: in a tailless model the tailplane's surface stays like this, so its terms
// vanish and its labels show zero.
struct ReferenceSurface {
    double area = 0, meanChord = 0, aspectRatio = 0, liftSlope = 0, neutralPoint = 0;
};

// The area covers both halves of the surface: a half-span of 500 with a chord of 200 throughout
// gives 400 * 500 = 200000, shown as 20.0 after the division by 10000. The brackets fix the order
// of the operations and thereby the rounding, so do not simplify them.
ReferenceSurface referenceSurface(X so, X si, X cr, X ck, X ct, X vk, X vt) {
    ReferenceSurface s;
    s.area = st((cr + ck) * si + (ck + ct) * so);
    // The squares and differences are stored as doubles, which is where a chord of 1.35e154 fails:
    // its square is about 1.82e308, just above the largest double of about 1.80e308.
    const X qr = st(cr * cr), qk = st(ck * ck), di = st(cr - ck), dq = st(ck - ct);
    const X j =
        st((((((qr * si - (di * cr) * si) + ((di * di) * si) / 3) + qk * so) - (dq * ck) * so) +
            ((dq * dq) * so) / 3));
    // For a constant chord of 200 over a half-span of 500, j is 40000 * 500 = 2e7, and twice that
    // over the area of 200000 gives back 200.
    s.meanChord = st((j * 2) / s.area);
    const X wi = st(((X(0.75L) * cr) - vk) - X(0.75L) * ck);
    const X mi = st(
        ((((qr * si) / 4 + ((wi * cr) * si) / 2) - ((di * si) * cr) / 8) - ((di * wi) * si) / 3));
    const X pk = st((cr - vk) - X(0.75L) * ck);
    const X wo = st(((X(-vt.v) - X(0.75L) * ct) + vk) + X(0.75L) * ck);
    const X mo = st(((pk * ck) * so + (((wo * ck) - (pk * dq)) * so) / 2) - ((wo * dq) * so) / 3);
    // With an unswept inner panel of chord 200 over the whole half-span of 500, mi is 40000 * 500
    // / 4 = 5e6 and mo is zero; 2 / 200000 * 5e6 puts the neutral point at 50, a quarter of the
    // chord.
    s.neutralPoint = st((X(2) / s.area) * (mi + mo));
    s.aspectRatio = st((((si + so) * (si + so)) * 4) / s.area);
    const X ar = s.aspectRatio;
    // An aspect ratio of 5 gives 15.708 / (sqrt(7.25) + 1), about 4.25, which the label shows as
    // 4.3.
    s.liftSlope = st((X(3.141592L) * ar) / (root(((ar * ar) / 4) + 1) + 1));
    return s;
}

// One recalculation; the events in the same notation as RecordingView.
std::optional<FaultKind> referenceRecalculation(const std::map<std::string, std::string>& fields,
                                                ParameterSet& p, std::vector<std::string>& events) {
    // The order inside is part of the check: the event is noted first, so a faulting field counts
    // as read, and `into` is assigned only after st() returns, so a value that does not fit leaves
    // the old one in place.
    const auto read = [&](const char* name, double& into) {
        events.emplace_back(name);
        into = st(native(parseNumber(fields.at(name))));
    };
    const auto show = [&](const char* name, X value, int width, int decimals) {
        events.push_back(std::string(name) + "=" + formatFixed(ext(value.v), width, decimals));
    };
    try {
        // The comma operator evaluates from left to right, so the reads happen in the order they
        // are written here.
        read("B", p.B), read("Li", p.Li), read("Lk", p.Lk), read("La", p.La);
        read("Sa", p.Sa), read("Vk", p.Vk), read("Va", p.Va);
        const double halfSpan = st(X(p.B) * 0.5L);
        const double inner = st(X(halfSpan) - p.Sa);
        const ReferenceSurface w = referenceSurface(p.Sa, inner, p.Li, p.Lk, p.La, p.Vk, p.Va);
        show("Lab_St", X(w.area) / 10000, 5, 1);
        show("Lab_Lmt", w.meanChord, 5, 1);
        show("Lab_Lamt", w.aspectRatio, 5, 1);
        show("Lab_Caalt", w.liftSlope, 5, 1);
        show("Lab_Rnpt", w.neutralPoint, 5, 1);
        read("Bh", p.Bh);
        ReferenceSurface t;
        // The margins of a tailless model; a tailplane raises them to 8 and 16 below.
        double r = 0, epsilon = 0, margin1 = 4, margin2 = 8;
        if (p.Bh != 0) {
            read("Lih", p.Lih), read("Lkh", p.Lkh), read("Lah", p.Lah), read("Sah", p.Sah);
            read("Vkh", p.Vkh), read("Vah", p.Vah), read("Rh", p.Rh);
            margin1 = 8, margin2 = 16;
            const double tailHalf = st(X(p.Bh) * 0.5L);
            const double tailInner = st(X(tailHalf) - p.Sah);
            t = referenceSurface(p.Sah, tailInner, p.Lih, p.Lkh, p.Lah, p.Vkh, p.Vah);
            r = st(((X(p.Rh) + p.Li) - w.neutralPoint) + t.neutralPoint);
            const X ar = w.aspectRatio;
            const X q = st(root(((ar * ar) / 4) + 1));
            // A zero half-span faults here, while a zero arm gets through as rho = 0 and faults in
            // the next statement at 0.5 / rho. Both are divisions by zero.
            const X rho = X(r) / halfSpan;
            epsilon = st((((X(2) * q) - 2) - ((X(0.5L) / rho) / rho)) / ((X(2) * q) + 2));
        } else {
            // The gap is left out, so p.Rh keeps the value it had before the run.
            p.Sah = p.Lih = p.Lkh = p.Lah = p.Vkh = p.Vah = 0;
        }
        const double totalSlope =
            st((((X(t.area) / w.area) * t.liftSlope) * epsilon) + w.liftSlope);
        const double totalPoint = st(
            (((((X(t.area) / w.area) * r) * t.liftSlope) / totalSlope) * epsilon) + w.neutralPoint);
        // With a mean chord of zero the numerator decides the fault. Without a tailplane the two
        // neutral points are equal, giving zero over zero, an invalid operation; with one they
        // differ, giving a division by zero.
        const double percent = st((((X(totalPoint) - w.neutralPoint) / w.meanChord) * 100) + 25);
        const double cg1 = st(X(totalPoint) - ((X(w.meanChord) * margin1) * 0.01L));
        const double cg2 = st(X(totalPoint) - ((X(w.meanChord) * margin2) * 0.01L));
        // Everything is calculated before the first of these labels is shown, so a fault after
        // "Bh" was read leaves exactly the five wing labels written.
        show("Lab_Sh", X(t.area) / 10000, 5, 1);
        show("Lab_Lmh", t.meanChord, 5, 1);
        show("Lab_Lamh", t.aspectRatio, 5, 1);
        show("Lab_Caalh", t.liftSlope, 5, 1);
        show("Lab_Rnph", t.neutralPoint, 5, 1);
        show("Lab_S", X(w.area) / 10000 + X(t.area) / 10000, 5, 1);
        show("Lab_Caal", totalSlope, 5, 1);
        show("Lab_Rnp", totalPoint, 5, 1);
        show("Lab_Xnplm", percent, 5, 1);
        show("Lab_Rhe", r, 5, 1);
        show("Lab_Emdeda", epsilon, 5, 3);
        // The second position comes before the first, and margin2 before margin1; the events are
        // compared in order, so these lines cannot be sorted.
        show("Lab_Rsp2", cg2, 5, 1);
        show("Lab_Rsp1", cg1, 5, 1);
        show("Lab_Stabv", margin2, 2, 0);
        show("Lab_Stabh", margin1, 2, 0);
    } catch (const Fault& fault) {
        return fault.kind;
    }
    return std::nullopt;
}

// A field text: mostly a plausible dimension, now and then a zero, a text
// that is not a number, or a value at the ends of the range.
std::string randomText(std::mt19937_64& random, int low, int high) {
    static const std::vector<std::string> specials = {
        "",         "x",      "-0",    "0",      "1e400", "-1e400", "1e6000", "-1e6000",
        "1.35e154", "-2e160", "1e200", "1e-320", "12 ",   "-7.5x",  "1,5",    " 3"};
    // Of the 40 values, 0 and 1 pick a special text and 2 to 5 a plain zero; the other 34 give an
    // ordinary number.
    const unsigned choice = random() % 40;
    if (choice < 2) {
        return specials[random() % specials.size()];
    }
    if (choice < 6) {
        return "0";
    }
    // Numbers are drawn in hundredths, and the added 1 makes `high` itself reachable: -20 to 400
    // gives 42001 values, from -2000 to 40000.
    const auto range = static_cast<std::uint64_t>((high - low) * 100L + 1);
    const long hundredths = low * 100L + static_cast<long>(random() % range);
    const auto decimals = static_cast<long>(random() % 3);
    char text[32];
    if (decimals == 0) {
        std::snprintf(text, sizeof text, "%ld", hundredths / 100);
    } else {
        std::snprintf(text, sizeof text, "%.*f", static_cast<int>(decimals),
                      static_cast<double>(hundredths) / 100.0);
    }
    return text;
}

// Stricter than == about zero, since 0 and -0 count as different, and looser about NaN, since two
// NaNs count as equal.
bool sameValue(double a, double b) {
    return (a == b && std::signbit(a) == std::signbit(b)) || (std::isnan(a) && std::isnan(b));
}

TEST(Balance, AgreesWithThePlainFormulasOnRandomSets) {
    // The fixed seed, the generator defined by the standard and the plain remainders in place of
    // library distributions give the same sets on every run.
    std::mt19937_64 random(99);
    std::map<std::string, int> outcomes;
    for (int n = 0; n < 2500; ++n) {
        RecordingView view;
        const std::map<std::string, std::pair<int, int>> ranges = {
            {"B", {-200, 3000}}, {"Sa", {0, 800}},    {"Li", {0, 400}},    {"Lk", {-20, 400}},
            {"La", {0, 300}},    {"Vk", {-100, 100}}, {"Va", {-100, 100}}, {"Bh", {-50, 1000}},
            {"Sah", {0, 200}},   {"Lih", {0, 250}},   {"Lkh", {0, 250}},   {"Lah", {0, 200}},
            {"Vkh", {-60, 60}},  {"Vah", {-60, 60}},  {"Rh", {-300, 1000}}};
        for (const auto& [name, range] : ranges) {
            view.fields[name] = randomText(random, range.first, range.second);
        }
        // Now and then an outer panel over the whole half-span.
        if (n % 11 == 0) {
            // Three decimals hold half of a span drawn with at most two, 12.25 becoming 6.125, so
            // the inner panel vanishes completely instead of leaving a tiny rest.
            view.fields["Sa"] = formatFixed(parseNumber(view.fields["B"]) / 2, 0, 3);
        }
        if (n % 13 == 0) {
            view.fields["Sah"] = formatFixed(parseNumber(view.fields["Bh"]) / 2, 0, 3);
        }

        // Both sets begin with the same old values, so a parameter that only one of the two
        // calculations stores shows up as a difference.
        ParameterSet p = previousValues();
        ParameterSet expectedSet = previousValues();
        BalanceResult result;
        const std::optional<FaultKind> fault = run(view, p, result);
        std::vector<std::string> expectedEvents;
        const std::optional<FaultKind> expectedFault =
            referenceRecalculation(view.fields, expectedSet, expectedEvents);

        SCOPED_TRACE(::testing::Message() << "set " << n);
        EXPECT_EQ(fault, expectedFault);
        EXPECT_EQ(view.events, expectedEvents);
        for (const Parameter id : allParameters) {
            EXPECT_PRED2(sameValue, parameterAt(p, id), parameterAt(expectedSet, id))
                << parameterName(id);
        }
        ++outcomes[fault ? faultMessage(*fault) : "none"];
    }
    // The sets reach every outcome, not only the common one.
    EXPECT_GT(outcomes["none"], 500);
    for (const FaultKind kind :
         {FaultKind::InvalidOperation, FaultKind::DivisionByZero, FaultKind::Overflow}) {
        EXPECT_GT(outcomes[faultMessage(kind)], 10) << faultMessage(kind);
    }
}

#endif

} // namespace
} // namespace kelvane

namespace kelvane {
namespace {

struct MarginCase {
    const char* name;
    std::vector<std::pair<std::string, std::string>> texts; // beside the texts at start
};

class MarginFormulas : public ::testing::TestWithParam<MarginCase> {
protected:
    // The design's result after a recalculation without a fault.
    BalanceResult resultOf() {
        RecordingView view;
        for (const auto& [name, text] : GetParam().texts) {
            view.fields[name] = text;
        }
        ParameterSet p;
        BalanceResult result;
        // Not a fatal assertion, because GoogleTest allows those only in functions returning void.
        // After a fault the test is marked as failed but goes on with a partly filled result.
        EXPECT_EQ(run(view, p, result), std::nullopt);
        return result;
    }
};

// Any margin is placed exactly as the window places its own two, and a
// centre of gravity's margin is the inverse, within the plain formula.
TEST_P(MarginFormulas, PlaceTheWindowsTwoAndInvertEachOther) {
    const BalanceResult result = resultOf();
    // Compared exactly, so cgPositionFor has to round just as the recalculation does; an
    // equivalent formula with its steps in another order could differ in the last bit.
    EXPECT_EQ(cgPositionFor(result, result.margin1), result.cgPosition1);
    EXPECT_EQ(cgPositionFor(result, result.margin2), result.cgPosition2);
    const double chord = result.wing.meanChord;
    // Beside the design's own margins these cover the neutral point itself (0), a position beyond
    // it (-7) and one a whole mean chord away (100).
    for (const double margin : {result.margin1, result.margin2, 0.0, 12.5, -7.0, 100.0}) {
        const double cg = cgPositionFor(result, margin);
        EXPECT_NEAR(cg, result.totalNeutralPoint - chord * margin / 100, 1e-9) << margin;
        EXPECT_NEAR(staticMarginAt(result, cg), margin, 1e-9) << margin;
    }
    EXPECT_EQ(staticMarginAt(result, result.totalNeutralPoint), 0);
    // A round position that no margin was used to produce. For the start design it is (106.67 -
    // 85) / 215.04 * 100, about 10.08 percent.
    EXPECT_NEAR(staticMarginAt(result, 85), (result.totalNeutralPoint - 85) / chord * 100, 1e-9);
}

INSTANTIATE_TEST_SUITE_P(WorkedExamples, MarginFormulas,
                         ::testing::Values(MarginCase{"Start", {}},
                                           MarginCase{"Tailless", {{"Bh", "0"}}},
                                           MarginCase{"KinkedWithOuterPanel",
                                                      {{"B", "1480"},
                                                       {"Sa", "105"},
                                                       {"Li", "262"},
                                                       {"Lk", "248"},
                                                       {"La", "140"},
                                                       {"Vk", "12"},
                                                       {"Va", "30"},
                                                       {"Bh", "520"},
                                                       {"Sah", "60"},
                                                       {"Lih", "170"},
                                                       {"Lkh", "120"},
                                                       {"Lah", "50"},
                                                       {"Vkh", "15"},
                                                       {"Vah", "25"},
                                                       {"Rh", "410"}}}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(MarginFormulas, FaultAsTheWindowsArithmeticDoes) {
    BalanceResult result;
    result.totalNeutralPoint = 100;
    result.wing.meanChord = 200;
    // 200 * 1e308 / 100 is 2e308, more than a double can hold.
    EXPECT_THROW(cgPositionFor(result, 1e308), ArithmeticFault);
    // About 1.7e308 / 200 * 100 = 8.5e307, which still fits.
    EXPECT_NO_THROW(staticMarginAt(result, -1.7e308));
    result.wing.meanChord = 1; // now a hundred times beyond a double
    EXPECT_THROW(staticMarginAt(result, -1.7e308), ArithmeticFault);
    result.wing.meanChord = 0;
    EXPECT_THROW(staticMarginAt(result, 50), ArithmeticFault);
}

} // namespace
} // namespace kelvane

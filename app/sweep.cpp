// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/sweep.h"

#include "app/options.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstddef>
#include <optional>

namespace kelvane::cli {

namespace {

// Digits that whole numbers of 10^-decimals keep exact, with room for the
// sums and differences of two of them.
constexpr std::size_t maxDigits = 18;

// A decimal as written: sign, its digits without the point, and how many of
// them follow the point.
struct Decimal {
    bool negative = false;
    std::string digits;
    int decimals = 0;
};

// The text is split at its first point, so a second point lands in the fraction and fails the
// digit check. "-2.5" gives negative, "25" and 1; ".25" and "5." pass, while an empty text, a lone
// sign or a lone point gives none.
std::optional<Decimal> readDecimal(std::string_view text) {
    Decimal d;
    if (!text.empty() && (text.front() == '-' || text.front() == '+')) {
        d.negative = text.front() == '-';
        text.remove_prefix(1);
    }
    const std::size_t point = text.find('.');
    const std::string_view whole = text.substr(0, point);
    const std::string_view fraction =
        point == std::string_view::npos ? std::string_view() : text.substr(point + 1);
    const auto digitsOnly = [](std::string_view part) {
        return std::all_of(part.begin(), part.end(), [](char c) { return c >= '0' && c <= '9'; });
    };
    if (whole.size() + fraction.size() == 0 || !digitsOnly(whole) || !digitsOnly(fraction)) {
        return std::nullopt;
    }
    d.digits = std::string(whole) + std::string(fraction);
    d.decimals = static_cast<int>(fraction.size());
    return d;
}

// The decimal as a whole number of 10^-decimals; none where it has too many digits.
std::optional<std::int64_t> scaled(const Decimal& d, int decimals) {
    // `decimals` must be at least d.decimals, or the count of zeros would go negative. "0.1" at 2
    // decimals becomes "010" and then 10.
    std::string digits =
        d.digits + std::string(static_cast<std::size_t>(decimals - d.decimals), '0');
    // Leading zeros don't count towards the limit. For all zeros the search gives npos, which min
    // cuts to the size, so the string empties and the value is 0.
    digits.erase(0, std::min(digits.find_first_not_of('0'), digits.size()));
    if (digits.size() > maxDigits) {
        return std::nullopt;
    }
    std::int64_t value = 0;
    for (const char c : digits) {
        value = value * 10 + (c - '0');
    }
    return d.negative ? -value : value;
}

} // namespace

Sweep Sweep::parse(std::string_view assignment) {
    const std::string shown = "--sweep " + std::string(assignment);
    const std::size_t equals = assignment.find('=');
    if (equals == std::string_view::npos) {
        throw UsageError(shown + ": needs NAME=FROM:TO:STEP");
    }
    Sweep sweep;
    sweep.parameter_ = parameterOrUsageError(assignment.substr(0, equals));
    std::string_view range = assignment.substr(equals + 1);
    std::array<Decimal, 3> parts;
    for (std::size_t i = 0; i < parts.size(); ++i) {
        // FROM and TO end at the next colon, STEP at the end of the text.
        const std::size_t colon = i + 1 < parts.size() ? range.find(':') : range.size();
        const std::optional<Decimal> part =
            colon == std::string_view::npos ? std::nullopt : readDecimal(range.substr(0, colon));
        if (!part || (i + 1 == parts.size() && range.find(':') != std::string_view::npos)) {
            throw UsageError(shown + ": FROM, TO and STEP are decimals such as 300, -2.5 or .25");
        }
        parts[i] = *part;
        // After STEP, colon + 1 is one past the size, and remove_prefix must not go beyond it.
        range.remove_prefix(std::min(colon + 1, range.size()));
    }
    const auto& [from, to, step] = parts;
    // The finest of the three scales serves all, so the rest is exact integer arithmetic:
    // 0:0.3:0.1 becomes 0, 3 and 1 at one decimal.
    sweep.decimals_ = std::max({from.decimals, to.decimals, step.decimals});
    const auto fromValue = scaled(from, sweep.decimals_);
    const auto toValue = scaled(to, sweep.decimals_);
    const auto stepValue = scaled(step, sweep.decimals_);
    if (!fromValue || !toValue || !stepValue) {
        throw UsageError(shown + ": more than " + std::to_string(maxDigits) + " digits");
    }
    const std::int64_t span = *toValue - *fromValue;
    // This also keeps the division below from dividing by zero. With FROM equal to TO, a nonzero
    // STEP of either sign gives one value.
    if (*stepValue == 0 || (span != 0 && (span < 0) != (*stepValue < 0))) {
        throw UsageError(shown + ": STEP must lead from FROM to TO");
    }
    sweep.from_ = *fromValue;
    sweep.step_ = *stepValue;
    // The division drops a last partial step: 0:1:0.3 has span 10 and step 3, so 4 values, ending
    // at 0.9.
    sweep.count_ = static_cast<std::uint64_t>(span / *stepValue) + 1;
    return sweep;
}

void Sweep::text(std::uint64_t index, std::string& out) const {
    const std::int64_t value = from_ + static_cast<std::int64_t>(index) * step_;
    // The sign is kept apart so that the padding and the split below see digits only.
    const std::uint64_t magnitude =
        value < 0 ? 0 - static_cast<std::uint64_t>(value) : static_cast<std::uint64_t>(value);
    std::array<char, 24> buffer{};
    const auto result = std::to_chars(buffer.data(), buffer.data() + buffer.size(), magnitude);
    std::string digits(buffer.data(), result.ptr);
    const auto decimals = static_cast<std::size_t>(decimals_);
    // At least one digit must stand before the point: 5 at 2 decimals becomes "005" and then 0.05.
    if (digits.size() <= decimals) {
        digits.insert(0, decimals + 1 - digits.size(), '0');
    }
    out.clear();
    if (value < 0) {
        out += '-';
    }
    out.append(digits, 0, digits.size() - decimals);
    std::string_view fraction = std::string_view(digits).substr(digits.size() - decimals);
    // With only zeros, npos + 1 wraps to 0 and the fraction is empty, so 100 at 2 decimals gives
    // "1" without a point.
    fraction = fraction.substr(0, fraction.find_last_not_of('0') + 1);
    if (!fraction.empty()) {
        out += '.';
        out += fraction;
    }
}

} // namespace kelvane::cli

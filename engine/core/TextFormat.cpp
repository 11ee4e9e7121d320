// Number formats worked out on decimal digit strings, so that halves round the same way
// on every machine and no rounding mode or locale can change what the player reads.
#include "engine/core/TextFormat.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <string_view>

namespace engine {

namespace {

// A decimal number as sign, significant digits and the power of ten of the first digit:
// value = d0.d1d2... x 10^exponent. No digits means zero.
struct Decimal {
    bool negative = false;
    std::string digits;
    int exponent = 0;
};

// The exact decimal value of a double. 800 digits hold every double exactly (the longest,
// the smallest subnormals, have 767 significant digits), so no rounding happens here.
Decimal exactDecimal(double value) {
    Decimal d;
    d.negative = std::signbit(value);
    if (value == 0) return d;
    char buf[900];
    auto res =
        std::to_chars(buf, buf + sizeof buf, std::fabs(value), std::chars_format::scientific, 800);
    std::string_view text(buf, static_cast<size_t>(res.ptr - buf));
    size_t e = text.find('e');
    for (char c : text.substr(0, e)) {
        if (c != '.') d.digits.push_back(c);
    }
    std::string_view exp = text.substr(e + 1);
    if (!exp.empty() && exp.front() == '+') exp.remove_prefix(1);
    std::from_chars(exp.data(), exp.data() + exp.size(), d.exponent);
    while (d.digits.size() > 1 && d.digits.back() == '0')
        d.digits.pop_back();
    return d;
}

// Keeps `count` significant digits, halves away from zero. Rounding is on the magnitude,
// so the next digit alone decides: 5 or more means the rest is at least a half.
void roundSignificant(Decimal& d, int count) {
    if (count < 0) count = 0;
    if (d.digits.size() <= static_cast<size_t>(count)) return;
    bool up = d.digits[static_cast<size_t>(count)] >= '5';
    d.digits.resize(static_cast<size_t>(count));
    if (up) {
        int i = count - 1;
        while (i >= 0 && d.digits[static_cast<size_t>(i)] == '9') {
            d.digits[static_cast<size_t>(i)] = '0';
            --i;
        }
        if (i >= 0) {
            ++d.digits[static_cast<size_t>(i)];
        } else {
            // 9.99 -> 10.0: the number gains a digit in front.
            d.digits.insert(d.digits.begin(), '1');
            ++d.exponent;
        }
    }
    while (!d.digits.empty() && d.digits.back() == '0')
        d.digits.pop_back();
    if (d.digits.empty()) d.exponent = 0;
}

// Rounds to a multiple of 10^place, halves away from zero.
void roundAtPlace(Decimal& d, int place) {
    if (d.digits.empty()) return;
    int keep = d.exponent - place + 1;
    if (keep < 0) {
        // The first digit is below the half of 10^place.
        d.digits.clear();
        d.exponent = 0;
        return;
    }
    if (keep == 0) {
        // Only the first digit decides between 0 and one unit of 10^place.
        bool up = d.digits.front() >= '5';
        d.digits = up ? "1" : "";
        d.exponent = up ? place : 0;
        return;
    }
    roundSignificant(d, keep);
}

// Digit at power of ten `power`, '0' outside the stored digits.
char digitAt(const Decimal& d, int power) {
    int i = d.exponent - power;
    if (i < 0 || i >= static_cast<int>(d.digits.size())) return '0';
    return d.digits[static_cast<size_t>(i)];
}

// Plain decimal with at least `minInt` integer digits and exactly `decimals` decimals.
// Zero never carries a sign.
std::string renderFixed(const Decimal& d, int minInt, int decimals) {
    std::string out;
    if (d.negative && !d.digits.empty()) out.push_back('-');
    int top = std::max(d.exponent, minInt - 1);
    if (d.digits.empty()) top = minInt - 1;
    for (int p = top; p >= 0; --p)
        out.push_back(digitAt(d, p));
    if (decimals > 0) {
        out.push_back('.');
        for (int p = -1; p >= -decimals; --p)
            out.push_back(digitAt(d, p));
    }
    return out;
}

// NaN and infinities, spelled as the game has always shown them; empty for finite values.
std::string nonFinite(double value) {
    if (std::isnan(value)) return "NaN";
    if (std::isinf(value)) return value < 0 ? "-Infinity" : "Infinity";
    return {};
}

std::string fixed(double value, int significant, int minInt, int decimals) {
    if (!std::isfinite(value)) return nonFinite(value);
    Decimal d = exactDecimal(value);
    roundSignificant(d, significant);
    roundAtPlace(d, -decimals);
    return renderFixed(d, minInt, decimals);
}

// Significant digits a double and a float are shown with before any pattern applies.
constexpr int kDoubleDigits = 15;
constexpr int kFloatDigits = 7;

}  // namespace

std::string formatInt(int64_t value) {
    char buf[24];
    auto res = std::to_chars(buf, buf + sizeof buf, value);
    return std::string(buf, res.ptr);
}

std::string formatGeneral(float value) {
    if (!std::isfinite(value)) return nonFinite(value);
    Decimal d = exactDecimal(value);
    roundSignificant(d, kFloatDigits);
    if (d.digits.empty()) return "0";
    if (d.exponent > -5 && d.exponent < kFloatDigits) {
        int decimals = std::max(0, static_cast<int>(d.digits.size()) - 1 - d.exponent);
        return renderFixed(d, 1, decimals);
    }
    std::string out;
    if (d.negative) out.push_back('-');
    out.push_back(d.digits.front());
    if (d.digits.size() > 1) {
        out.push_back('.');
        out.append(d.digits, 1);
    }
    out += d.exponent < 0 ? "E-" : "E+";
    int e = std::abs(d.exponent);
    if (e < 10) out.push_back('0');
    out += formatInt(e);
    return out;
}

std::string formatFixed2(double value) {
    return fixed(value, kDoubleDigits, 1, 2);
}
std::string formatFixed2(float value) {
    return fixed(value, kFloatDigits, 1, 2);
}
std::string formatTwoDigits(double value) {
    return fixed(value, kDoubleDigits, 2, 0);
}
std::string formatTwoDigits(float value) {
    return fixed(value, kFloatDigits, 2, 0);
}

int64_t roundHalfEven(double value) {
    if (std::isnan(value)) return 0;
    // 2^63 is exactly representable; anything at or past it does not fit.
    constexpr double kLimit = 9223372036854775808.0;
    if (value >= kLimit) return std::numeric_limits<int64_t>::max();
    if (value <= -kLimit) return std::numeric_limits<int64_t>::min();
    double below = std::floor(value);
    // Exact: a double and its floor share the exponent range, so the difference is exact.
    double rest = value - below;
    auto result = static_cast<int64_t>(below);
    if (rest > 0.5 || (rest == 0.5 && result % 2 != 0)) ++result;
    return result;
}

}  // namespace engine

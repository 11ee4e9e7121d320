// Number-to-text formats shared by the HUD, the score boards and the menus, so that a
// number shows the same digits wherever the player sees it.
#pragma once

#include <concepts>
#include <cstdint>
#include <string>

namespace engine {

// Plain decimal: "-42", "1234567". Any value, any time.
std::string formatInt(int64_t value);

// The shortest general form of a float, with at most seven significant digits: the exact
// value of the float is rounded to seven significant digits (halves away from zero) and
// trailing zeros are dropped. 1.3333334f -> "1.333333", 0.1f -> "0.1", 100.0f -> "100".
// Plain decimal while the decimal exponent of the rounded value is from -5 (exclusive) to
// 7 (exclusive): 0.0001f -> "0.0001", 1234567.0f -> "1234567". Outside that range the
// exponent form with a sign and at least two exponent digits: 0.00001f -> "1E-05",
// 12345678.0f -> "1.234568E+07". Negative zero prints "0" (a player never needs to see
// "-0"); NaN prints "NaN"; infinities print "Infinity" and "-Infinity".
std::string formatGeneral(float value);

// Pattern "0.00": at least one integer digit and exactly two decimals, halves away from
// zero. A double is first taken to 15 significant digits, a float to 7 (each type shows
// what it can hold), and that decimal number is rounded; so 1.005 -> "1.01" although the
// double stored for 1.005 is a hair below it, and 2.5 -> "2.50", 7.125 -> "7.13".
// A negative value that rounds to zero prints "0.00"; otherwise the sign is kept
// ("-0.50"). NaN and infinities print as in formatGeneral.
std::string formatFixed2(double value);
std::string formatFixed2(float value);
template <std::integral T>
std::string formatFixed2(T value) {
    return formatFixed2(static_cast<double>(value));
}

// Pattern "00": at least two integer digits, rounded to a whole number with halves away
// from zero, after the same 15 or 7 significant digits as formatFixed2.
// 59.6 -> "60", 5 -> "05", 0.4 -> "00", 123 -> "123", -3 -> "-03", -0.4 -> "00".
std::string formatTwoDigits(double value);
std::string formatTwoDigits(float value);
template <std::integral T>
std::string formatTwoDigits(T value) {
    return formatTwoDigits(static_cast<double>(value));
}

// Nearest whole number with halves going to the even neighbour (2.5 -> 2, 3.5 -> 4,
// -2.5 -> -2), independent of the processor's rounding mode. NaN gives 0; values beyond
// the range of int64_t give its nearest limit.
int64_t roundHalfEven(double value);

}  // namespace engine

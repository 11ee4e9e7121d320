// The shared number formats, checked against the digits the player must see.
#include "engine/core/TextFormat.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace engine {
namespace {

// Number formatting is checked through one table: each row pairs the text a call produced with the
// text wanted. All the calls run while the table is being built, and a single loop then compares
// the rows. The argument's type is part of each case, because float and double values are read to
// different numbers of digits before rounding, so the suffix on a literal matters.
struct FormatCase {
    // Only a label for the failure message. Nothing ties it to the call beside it, so the two have
    // to be changed together.
    const char* call;
    // Being a std::string, it makes the comparison with want go by content; two char pointers
    // would be compared by address.
    std::string got;
    const char* want;
};

// The same digits can round differently by type: 2.4999999f reads as 2.5 at seven digits and
// becomes "03", while the double 2.4999999 stays below the half and becomes "02". Results that
// round to zero lose their minus sign, as -0.004 gives "0.00". roundHalfEven also has to answer
// where no integer fits: NaN gives 0, and 1e300 stops at the largest int64 value.
TEST(TextFormat, EveryFormatGivesTheExpectedDigits) {
    // This and the NaN below are floats, so the rows that use them pass a float; negative infinity
    // is made by negating this one.
    const float inf = std::numeric_limits<float>::infinity();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // The groups follow the formats, and their edge rows sit on either side of a switch: 1234567
    // has exponent 6 and stays plain, while 12345678 has exponent 7 and is cut to seven digits as
    // 1.234568E+07. Carries are covered as well: 999.995 grows a digit to "1000.00", and 9.5
    // becomes "10".
    const std::vector<FormatCase> cases = {
        {"formatInt(0)", formatInt(0), "0"},
        {"formatInt(-42)", formatInt(-42), "-42"},
        {"formatInt(int64 min)", formatInt(std::numeric_limits<int64_t>::min()),
         "-9223372036854775808"},

        // Seven significant digits at most, trailing zeros dropped.
        {"formatGeneral(1.3333334f)", formatGeneral(1.3333334f), "1.333333"},
        {"formatGeneral(0.1f)", formatGeneral(0.1f), "0.1"},
        {"formatGeneral(2.5f)", formatGeneral(2.5f), "2.5"},
        {"formatGeneral(100f)", formatGeneral(100.0f), "100"},
        {"formatGeneral(-7.25f)", formatGeneral(-7.25f), "-7.25"},
        {"formatGeneral(0.6666667f)", formatGeneral(2.0f / 3.0f), "0.6666667"},
        {"formatGeneral(1.9999999f), stored as 1.99999988", formatGeneral(1.9999999f), "2"},
        // Plain decimal for exponents -4 to 6, the exponent form outside.
        {"formatGeneral(1234567f)", formatGeneral(1234567.0f), "1234567"},
        {"formatGeneral(12345678f)", formatGeneral(12345678.0f), "1.234568E+07"},
        // 0.0001f is stored as 9.99999975E-05; rounding carries it back to plain form.
        {"formatGeneral(0.0001f)", formatGeneral(0.0001f), "0.0001"},
        {"formatGeneral(0.00012345f)", formatGeneral(0.00012345f), "0.00012345"},
        {"formatGeneral(0.00001f)", formatGeneral(0.00001f), "1E-05"},
        {"formatGeneral(-1.5e-7f)", formatGeneral(-1.5e-7f), "-1.5E-07"},
        {"formatGeneral(3.4028235e38f)", formatGeneral(std::numeric_limits<float>::max()),
         "3.402823E+38"},
        {"formatGeneral(-0f)", formatGeneral(-0.0f), "0"},
        {"formatGeneral(NaN)", formatGeneral(nan), "NaN"},
        {"formatGeneral(inf)", formatGeneral(inf), "Infinity"},
        {"formatGeneral(-inf)", formatGeneral(-inf), "-Infinity"},

        // "0.00": halves away from zero on the value taken to 15 (double) or 7 (float) digits.
        {"formatFixed2(2.5)", formatFixed2(2.5), "2.50"},
        {"formatFixed2(7.125)", formatFixed2(7.125), "7.13"},
        {"formatFixed2(-7.125)", formatFixed2(-7.125), "-7.13"},
        {"formatFixed2(0.005)", formatFixed2(0.005), "0.01"},
        {"formatFixed2(1.005), stored a hair below", formatFixed2(1.005), "1.01"},
        {"formatFixed2(1.0049)", formatFixed2(1.0049), "1.00"},
        {"formatFixed2(2.675)", formatFixed2(2.675), "2.68"},
        {"formatFixed2(999.995)", formatFixed2(999.995), "1000.00"},
        {"formatFixed2(0.3333333)", formatFixed2(1.0 / 3.0), "0.33"},
        {"formatFixed2(0)", formatFixed2(0.0), "0.00"},
        {"formatFixed2(12)", formatFixed2(12), "12.00"},
        {"formatFixed2(-0.5)", formatFixed2(-0.5), "-0.50"},
        {"formatFixed2(-0.004) rounds to zero", formatFixed2(-0.004), "0.00"},
        {"formatFixed2(1e17)", formatFixed2(1e17), "100000000000000000.00"},
        // A float shows seven digits: 1.005f is stored as 1.00499999523..., read as 1.005.
        {"formatFixed2(1.005f)", formatFixed2(1.005f), "1.01"},
        {"formatFixed2(0.1f)", formatFixed2(0.1f), "0.10"},
        {"formatFixed2(12.345f)", formatFixed2(12.345f), "12.35"},
        {"formatFixed2(NaN)", formatFixed2(nan), "NaN"},
        {"formatFixed2(-inf)", formatFixed2(-inf), "-Infinity"},

        // "00": two integer digits at least, whole number, halves away from zero.
        {"formatTwoDigits(59.6)", formatTwoDigits(59.6), "60"},
        {"formatTwoDigits(5)", formatTwoDigits(5), "05"},
        {"formatTwoDigits(0.4)", formatTwoDigits(0.4), "00"},
        {"formatTwoDigits(0.5)", formatTwoDigits(0.5), "01"},
        {"formatTwoDigits(9.5)", formatTwoDigits(9.5), "10"},
        {"formatTwoDigits(123)", formatTwoDigits(123), "123"},
        {"formatTwoDigits(-3)", formatTwoDigits(-3), "-03"},
        {"formatTwoDigits(-2.5)", formatTwoDigits(-2.5), "-03"},
        {"formatTwoDigits(-0.4)", formatTwoDigits(-0.4), "00"},
        {"formatTwoDigits(59.6f)", formatTwoDigits(59.6f), "60"},
        {"formatTwoDigits(2.4999999f), seven digits say 2.5", formatTwoDigits(2.4999999f), "03"},
        {"formatTwoDigits(2.4999999)", formatTwoDigits(2.4999999), "02"},

        // Halves to the even neighbour.
        {"roundHalfEven(2.5)", formatInt(roundHalfEven(2.5)), "2"},
        {"roundHalfEven(3.5)", formatInt(roundHalfEven(3.5)), "4"},
        {"roundHalfEven(-2.5)", formatInt(roundHalfEven(-2.5)), "-2"},
        {"roundHalfEven(-3.5)", formatInt(roundHalfEven(-3.5)), "-4"},
        {"roundHalfEven(0.5)", formatInt(roundHalfEven(0.5)), "0"},
        {"roundHalfEven(2.5000001)", formatInt(roundHalfEven(2.5000001)), "3"},
        {"roundHalfEven(-0.4)", formatInt(roundHalfEven(-0.4)), "0"},
        {"roundHalfEven(-1.6)", formatInt(roundHalfEven(-1.6)), "-2"},
        {"roundHalfEven(NaN)", formatInt(roundHalfEven(std::nan(""))), "0"},
        {"roundHalfEven(1e300)", formatInt(roundHalfEven(1e300)), "9223372036854775807"},
    };
    // EXPECT_EQ does not stop the test, so one run reports every wrong row, each with its call.
    for (const FormatCase& c : cases)
        EXPECT_EQ(c.got, c.want) << c.call;
}

}  // namespace
}  // namespace engine

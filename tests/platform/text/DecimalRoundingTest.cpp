// The shared rounding rule: digits of the 18-significant-digit decimal form, rounded half away
// from zero.
#include "platform/text/DecimalRounding.h"

#include <charconv>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cmath>
#include <gtest/gtest.h>
#include <limits>
#include <random>
#include <string>

namespace {

using platform::roundDecimal;

std::string written(const platform::RoundedDecimal& r) {
    return (r.negative ? "-" : "") + r.whole + (r.fraction.empty() ? "" : "." + r.fraction);
}

struct Case {
    double value;
    int decimals;
    std::string expected;
};

void PrintTo(const Case& c, std::ostream* os) {
    *os << c.expected;
}

class RoundDecimal : public ::testing::TestWithParam<Case> {};

TEST_P(RoundDecimal, digits_of_the_18_digit_form_half_away_from_zero) {
    EXPECT_EQ(written(roundDecimal(GetParam().value, GetParam().decimals)), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, RoundDecimal,
    ::testing::Values(
        // half cents stored below the half: 1000.005 reads 1000.00500000000000 in 18 digits,
        // 2.675 and 1.005 stay below it there too
        Case{1000.005, 2, "1000.01"}, Case{2.675, 2, "2.67"}, Case{1.005, 2, "1.00"},
        Case{-0.005, 2, "-0.01"}, Case{0.125, 2, "0.13"}, Case{-0.125, 2, "-0.13"},
        // carries that add a digit
        Case{999.995, 2, "1000.00"}, Case{9.999, 2, "10.00"}, Case{0.5, 0, "1"},
        Case{0.005, 2, "0.01"},
        // to zero: no sign
        Case{-0.004, 2, "0.00"}, Case{-0.0, 2, "0.00"}, Case{0.0, 0, "0"}, Case{-1e-300, 2, "0.00"},
        // 16 integer digits and 2 decimals fill the 18; beyond them come zeros
        Case{1e15 + 0.5, 2, "1000000000000000.50"},
        Case{123456789012345678901.0, 1, "123456789012345684000.0"},
        Case{std::numeric_limits<double>::max(), 0, "179769313486231571" + std::string(291, '0')},
        // decimals held to 0..18
        Case{0.3, 18, "0.299999999999999989"}, Case{0.3, 40, "0.299999999999999989"},
        Case{2.5, -1, "3"}, Case{1e-18, 18, "0.000000000000000001"},
        Case{4.9e-19, 18, "0.000000000000000000"}));

// The decimal reference of the sweep: the value's 18-digit text read as an integer mantissa
// and a power of ten, then cut to cents with integer arithmetic. The text comes from
// std::to_chars (printf gives the same digits, checked on a sample, but is ten times slower).
struct EighteenDigits {
    char text[40];
    explicit EighteenDigits(double value) {
        *std::to_chars(text, text + sizeof text - 1, value, std::chars_format::scientific, 17).ptr =
            '\0';
    }
};

// "whole.cc" into `out`; returns its length.
int referenceCents(const char* text, char* out) {
    std::uint64_t mantissa = 0;
    const char* p = text;
    for (; *p != 'e'; ++p) {
        if (*p != '.')
            mantissa = mantissa * 10 + std::uint64_t(*p - '0');
    }
    const int exponent = std::atoi(p + 1);
    // value = mantissa * 10^(exponent - 17), so cents = mantissa / 10^(15 - exponent)
    std::uint64_t scale = 1;
    for (int k = 0; k < 15 - exponent; ++k)
        scale *= 10;
    std::uint64_t cents = mantissa / scale;
    if ((mantissa % scale) * 2 >= scale)
        ++cents;
    char* q = std::to_chars(out, out + 24, cents / 100).ptr;
    *q++ = '.';
    *q++ = char('0' + cents / 10 % 10);
    *q++ = char('0' + cents % 10);
    *q = '\0';
    return int(q - out);
}

// Every half cent k + 0.005 for k = 0, 0.01, ..., 100000, each the double nearest that decimal
// (as a NUMERIC column of the database arrives): the digits that the amount texts and Arredonda
// take agree with the decimal reference on all of them, including the 96 that lie just below
// their half in binary, which rounding the binary value writes a cent lower.
TEST(RoundDecimalSweep, every_half_cent_up_to_100000_follows_its_18_digit_text) {
    int differences = 0;
    for (std::int64_t k = 0; k <= 10'000'000; ++k) { // k in cents
        const double value = double(2 * k + 1) / 200.0;
        const EighteenDigits digits(value);
        if (k % 1000 == 0) {
            char printed[40];
            std::snprintf(printed, sizeof printed, "%.17e", value);
            ASSERT_STREQ(digits.text, printed);
        }
        char expected[32];
        const int length = referenceCents(digits.text, expected);
        const platform::RoundedDecimal r = roundDecimal(value, 2);
        const bool same =
            !r.negative && r.fraction.size() == 2 && int(r.whole.size()) == length - 3 &&
            r.whole.compare(0, r.whole.size(), expected, std::size_t(length - 3)) == 0 &&
            r.fraction.compare(0, 2, expected + length - 2, 2) == 0;
        if (!same && ++differences <= 10)
            ADD_FAILURE() << digits.text << " written " << written(r) << ", expected " << expected;
    }
    EXPECT_EQ(differences, 0);
}

// Values anywhere, not only half cents: every thousandth up to 10,000 and random values over
// twelve orders of magnitude. The short path taken far from a half must give the digits and the
// number that the 18-digit text gives.
TEST(RoundDecimalSweep, values_far_from_a_half_follow_their_18_digit_text_too) {
    std::mt19937_64 random(20261214);
    std::uniform_real_distribution<double> exponent(-3.0, 12.0);
    int differences = 0;
    for (std::int64_t k = 0; k < 2'000'000; ++k) {
        const double value = k < 1'000'000 ? double(k) / 1000.0 : std::pow(10.0, exponent(random));
        const EighteenDigits digits(value);
        char expected[32];
        const int length = referenceCents(digits.text, expected);
        const platform::RoundedDecimal r = roundDecimal(value, 2);
        double expectedValue = 0;
        std::from_chars(expected, expected + length, expectedValue);
        const bool same = written(r) == std::string(expected, std::size_t(length)) &&
                          platform::roundDecimalValue(value, 2) == expectedValue &&
                          platform::roundDecimalValue(-value, 2) == (expectedValue == 0 ? 0.0 : -expectedValue);
        if (!same && ++differences <= 10)
            ADD_FAILURE() << digits.text << " written " << written(r) << ", expected " << expected;
    }
    EXPECT_EQ(differences, 0);
}

} // namespace

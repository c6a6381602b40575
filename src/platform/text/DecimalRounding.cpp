#include "platform/text/DecimalRounding.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <string>

namespace platform {

namespace {

// Most amounts are nowhere near a half of their last decimal. There, scaling the binary value
// and rounding it gives what the 18-digit form gives: the scaled value errs by under 1e-6 below
// 1e9, and the 18-digit form moves it by less still. Only values close to a half, or too large
// for that bound, need the decimal digits. Returns false when the slow path must decide.
bool roundScaled(double magnitude, int decimals, std::uint64_t& scaled) {
    static constexpr double powers[] = {1e0, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8, 1e9};
    if (decimals > 9)
        return false;
    const double x = magnitude * powers[decimals];
    if (!(x < 1e9))
        return false;
    const double floor = std::floor(x);
    const double fraction = x - floor;
    if (std::fabs(fraction - 0.5) < 1e-6)
        return false;
    scaled = std::uint64_t(floor) + (fraction > 0.5 ? 1 : 0);
    return true;
}

std::uint64_t powerOfTen(int n) {
    std::uint64_t p = 1;
    while (n-- > 0)
        p *= 10;
    return p;
}

} // namespace

double roundDecimalValue(double value, int decimals) {
    decimals = std::clamp(decimals, 0, 18);
    std::uint64_t scaled = 0;
    if (roundScaled(std::fabs(value), decimals, scaled)) {
        // An integer below 2^53 divided by an exact power of ten: the nearest double to the
        // decimal, as reading its text would give.
        const double result = double(scaled) / double(powerOfTen(decimals));
        return scaled != 0 && std::signbit(value) ? -result : result;
    }
    const RoundedDecimal r = roundDecimal(value, decimals);
    std::string text = r.whole;
    if (!r.fraction.empty())
        text += '.' + r.fraction;
    double result = 0.0;
    std::from_chars(text.data(), text.data() + text.size(), result);
    return r.negative ? -result : result;
}

RoundedDecimal roundDecimal(double value, int decimals) {
    decimals = std::clamp(decimals, 0, 18);
    std::uint64_t scaled = 0;
    if (roundScaled(std::fabs(value), decimals, scaled)) {
        const std::uint64_t unit = powerOfTen(decimals);
        RoundedDecimal r;
        r.whole = std::to_string(scaled / unit);
        if (decimals > 0) {
            const std::string fraction = std::to_string(scaled % unit);
            r.fraction.assign(std::size_t(decimals) - fraction.size(), '0');
            r.fraction += fraction;
        }
        r.negative = scaled != 0 && std::signbit(value);
        return r;
    }

    // "d.ddddddddddddddddde±xx": 18 significant digits, correctly rounded. std::to_chars is
    // exact like printf and does not depend on the C locale.
    char text[32];
    const char* const end =
        std::to_chars(text, text + sizeof text, std::fabs(value), std::chars_format::scientific, 17)
            .ptr;
    // One more place in front for a carry out of the first digit.
    char buffer[20];
    char* digits = buffer + 1;
    int count = 0;
    const char* p = text;
    for (; p != end && *p != 'e'; ++p) {
        if (*p != '.')
            digits[count++] = *p;
    }
    int exponent = 0; // of the first digit
    if (p != end)
        std::from_chars(p + 1 + (p[1] == '+'), end, exponent);

    // Round half away from zero at the last decimal kept: the first dropped digit decides.
    const int keep = exponent + 1 + decimals;
    if (keep < 0) {
        count = 0; // even the first dropped digit is a leading zero
    } else if (keep < count) {
        const bool up = digits[keep] >= '5';
        count = keep;
        if (up) {
            int i = count - 1;
            while (i >= 0 && digits[i] == '9')
                digits[i--] = '0';
            if (i >= 0) {
                ++digits[i];
            } else {
                *--digits = '1';
                ++count;
                ++exponent;
            }
        }
    }

    // Digit i of `digits` stands for 10^(exponent - i).
    auto digitAt = [&](int i) { return i >= 0 && i < count ? digits[i] : '0'; };
    RoundedDecimal r;
    if (exponent >= 0) {
        r.whole.reserve(std::size_t(exponent) + 1);
        for (int i = 0; i <= exponent; ++i)
            r.whole += digitAt(i);
    } else {
        r.whole.push_back('0');
    }
    r.fraction.reserve(std::size_t(decimals));
    for (int j = 1; j <= decimals; ++j)
        r.fraction += digitAt(exponent + j);
    r.negative =
        std::signbit(value) && std::any_of(digits, digits + count, [](char d) { return d != '0'; });
    return r;
}

} // namespace platform

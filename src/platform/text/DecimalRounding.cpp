#include "platform/text/DecimalRounding.h"

#include <algorithm>
#include <charconv>
#include <cmath>

namespace platform {

RoundedDecimal roundDecimal(double value, int decimals) {
    decimals = std::clamp(decimals, 0, 18);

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

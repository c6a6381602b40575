#pragma once
// The one rounding rule for amounts: a double is taken in its decimal form of 18 significant
// digits (correctly rounded from the binary value) and that decimal is rounded half away from
// zero. Amount texts and numeric rounding both use it, so a figure written to a file and the
// same figure rounded in memory never differ by a cent. Working from 18 digits rather than the
// exact binary value makes a half cent stored just above or below the half (1000.005 is stored
// as 1000.00499999999999545...) round as the decimal it stands for.
#include <string>

namespace platform {

struct RoundedDecimal {
    // Set only when some kept digit is not zero: a value that rounds to zero has no sign.
    bool negative = false;
    // Integer digits without leading zeros, "0" when there are none. Digits past the 18
    // significant ones are zeros.
    std::string whole;
    // Exactly the requested number of decimals.
    std::string fraction;
};

// `value` rounded to `decimals` decimals (held to 0..18). `value` must be finite.
RoundedDecimal roundDecimal(double value, int decimals);

// The same rounding as a number: the double nearest the rounded decimal. A result of zero is +0.
double roundDecimalValue(double value, int decimals);

} // namespace platform

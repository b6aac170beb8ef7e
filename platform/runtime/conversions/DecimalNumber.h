#pragma once

#include "platform/runtime/conversions/RegionalSettings.h"

#include <optional>
#include <string>
#include <string_view>

namespace fk::vb {

enum class LeadingZero { No, Yes };
enum class NegativeParentheses { No, Yes };
enum class DigitGrouping { No, Yes };

// A number kept as its decimal digits, so that rounding works on the decimal value the user typed
// (2,675 rounds to 2,68) and never on a binary approximation of it.
// The value is (negative ? -1 : 1) * digits * 10^exponent; digits has no leading zeros and is empty
// for zero.
class DecimalNumber {
public:
    DecimalNumber() = default;

    // Reads a whole text by the number test: optional spaces around, an optional leading sign, digits
    // with thousands separators between groups of three, at most one decimal separator, an optional
    // exponent. Texts whose value is outside the double range are not numbers.
    static std::optional<DecimalNumber> parse(std::u16string_view text, const RegionalSettings& settings);
    // The double's 15-significant-digit decimal form (the form it is shown in).
    static DecimalNumber from_double(double value);

    bool is_zero() const { return m_digits.empty(); }
    bool is_negative() const { return m_negative && !is_zero(); }
    const std::string& digits() const { return m_digits; }
    int exponent() const { return m_exponent; }
    double to_double() const;

    // Rounded to a number of decimals, ties away from zero.
    DecimalNumber rounded(int decimals) const;
    DecimalNumber absolute() const;

    // The integer part's digits ("0" for zero), for a number already rounded to a whole number.
    std::string integer_digits() const;
    // Fixed notation with exactly `decimals` decimals after rounding; "-" in front of a negative
    // non-zero result, or parentheses around it.
    std::u16string to_fixed(int decimals, LeadingZero leading_zero, NegativeParentheses parentheses,
                            DigitGrouping grouping, const RegionalSettings& settings) const;

private:
    DecimalNumber(bool negative, std::string digits, int exponent);
    void normalise();

    bool m_negative = false;
    std::string m_digits;
    int m_exponent = 0;
};

} // namespace fk::vb

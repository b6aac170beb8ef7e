#pragma once

#include "platform/core/Result.h"
#include "platform/core/String.h"
#include "platform/runtime/conversions/DecimalNumber.h"
#include "platform/runtime/conversions/RegionalSettings.h"

#include <optional>

namespace fk::vb {

// The number test: the whole text reads as one number under the settings (see DecimalNumber::parse).
bool is_number(core::StringView text, const RegionalSettings& settings);
bool IsNumeric(core::StringView text);

// The number a text stands for, when it passes the number test.
std::optional<double> read_number(core::StringView text, const RegionalSettings& settings);

// The general text form of a double: no grouping, the regional decimal separator, "-" for negatives,
// up to 15 significant digits, exponent form ("1,5E+15", "1E-05") when the decimal exponent is
// below -4 or above 14.
core::String general_number_text(double value, const RegionalSettings& settings);

// FormatNumber: fixed decimals (a negative count means the settings' default), rounded half away
// from zero on the decimal value.
core::String FormatNumber(double value, int decimals = -1, LeadingZero leading_zero = LeadingZero::Yes,
                          NegativeParentheses parentheses = NegativeParentheses::No,
                          DigitGrouping grouping = DigitGrouping::Yes);
// The same for a text; a text that is not a number is a type mismatch.
core::Result<core::String> FormatNumber(core::StringView text, int decimals = -1,
                                        LeadingZero leading_zero = LeadingZero::Yes,
                                        NegativeParentheses parentheses = NegativeParentheses::No,
                                        DigitGrouping grouping = DigitGrouping::Yes);
core::String format_number(const DecimalNumber& value, int decimals, LeadingZero leading_zero,
                           NegativeParentheses parentheses, DigitGrouping grouping,
                           const RegionalSettings& settings);

// The named format "Standard": grouped thousands, two decimals, a leading zero, "-" for negatives.
core::String format_standard(const DecimalNumber& value, const RegionalSettings& settings);

// Val: the leading number of a text with "." as decimal point, whatever the settings. Blanks, tabs
// and line feeds are skipped anywhere; an optional sign, digits, one ".", an exponent (E or D) and
// the prefixes &H and &O are read; reading stops at the first other character. Overflow is an error.
core::Result<double> Val(core::StringView text);

// Str: the general form with "." as decimal point and a blank in front of a non-negative number.
core::String Str(double value);

} // namespace fk::vb

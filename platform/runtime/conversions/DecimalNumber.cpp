/*
 * Exact decimal numbers held as a sign, a string of significant digits and a power-of-ten
 * exponent, so that value = digits × 10^exponent. normalise strips leading zeros and moves
 * trailing zeros into the exponent, and zero is the empty digit string with exponent 0 and no
 * sign. parse reads locale text with optional thousands grouping, decimal separator and exponent,
 * and rejects anything outside the double range. from_double and to_double convert to and from
 * doubles through a textual round trip. rounded and to_fixed round half away from zero and lay out
 * fixed-point text with the settings' separators.
 */
#include "platform/runtime/conversions/DecimalNumber.h"

#include <charconv>
#include <cmath>
#include <limits>

namespace fk::vb {

namespace {

bool is_digit(char16_t c) {
    return c >= u'0' && c <= u'9';
}

// Exponents beyond this are far outside the double range; clamping keeps the arithmetic in int.
constexpr int ExponentLimit = 100000;

// Reads the integer part: plain digits, or groups split by the thousands separator where the first
// group has one to three digits and every later group exactly three.
bool read_integer_part(std::u16string_view text, size_t& pos, char16_t separator, std::string& digits) {
    // Counts digits in the current group and records whether any separator has been seen.
    size_t group = 0;
    bool grouped = false;
    while (pos < text.size()) {
        char16_t c = text[pos];
        if (is_digit(c)) {
            digits.push_back(static_cast<char>(c));
            ++group;
            ++pos;
        } else if (c == separator) {
            // A separator needs a non-empty group before it. That group may have at most three
            // digits if it is the first, and exactly three afterwards. With "." as separator,
            // "1.234.567" passes while "1234.567" fails.
            if (group == 0 || (grouped ? group != 3 : group > 3)) return false;
            // A separator must be followed by a digit, so a thousands separator never ends the
            // integer part.
            if (pos + 1 >= text.size() || !is_digit(text[pos + 1])) return false;
            grouped = true;
            group = 0;
            ++pos;
        } else {
            break;
        }
    }
    // After grouping the last group must have three digits, so "12.34" fails. Ungrouped digits
    // have no length limit.
    return !grouped || group == 3;
}

bool read_exponent(std::u16string_view text, size_t& pos, int& exponent) {
    // No exponent marker is success with the exponent left as it was.
    if (pos >= text.size() || (text[pos] != u'e' && text[pos] != u'E')) return true;
    ++pos;
    bool negative = false;
    if (pos < text.size() && (text[pos] == u'+' || text[pos] == u'-')) negative = text[pos++] == u'-';
    // An "e" needs at least one digit after its optional sign.
    if (pos >= text.size() || !is_digit(text[pos])) return false;
    long value = 0;
    while (pos < text.size() && is_digit(text[pos])) {
        // Accumulation stops once the value reaches the limit, while the remaining digits are
        // still consumed. "e999999" builds 999999 and is then clamped to 100000.
        if (value < ExponentLimit) value = value * 10 + (text[pos] - u'0');
        ++pos;
    }
    if (value > ExponentLimit) value = ExponentLimit;
    exponent = static_cast<int>(negative ? -value : value);
    return true;
}

} // namespace

DecimalNumber::DecimalNumber(bool negative, std::string digits, int exponent)
    : m_negative(negative), m_digits(std::move(digits)), m_exponent(exponent) {
    // Every constructed value goes through normalise, so the digit string never has leading or
    // trailing zeros.
    normalise();
}

void DecimalNumber::normalise() {
    size_t first = m_digits.find_first_not_of('0');
    // All zeros or no digits: canonical zero with no sign, so -0 and 0 compare alike.
    if (first == std::string::npos) {
        m_digits.clear();
        m_exponent = 0;
        m_negative = false;
        return;
    }
    m_digits.erase(0, first);
    size_t last = m_digits.find_last_not_of('0');
    // Trailing zeros move into the exponent: "00120" with exponent -3 becomes "12" with exponent
    // -2, still 0.12.
    m_exponent += static_cast<int>(m_digits.size() - 1 - last);
    m_digits.erase(last + 1);
}

std::optional<DecimalNumber> DecimalNumber::parse(std::u16string_view text,
                                                  const RegionalSettings& settings) {
    size_t begin = text.find_first_not_of(u' ');
    // Empty or space-only text is not a number. After trimming, text has at least one character,
    // so text[0] may be read.
    if (begin == std::u16string_view::npos) return std::nullopt;
    size_t end = text.find_last_not_of(u' ') + 1;
    text = text.substr(begin, end - begin);

    size_t pos = 0;
    bool negative = false;
    if (text[pos] == u'+' || text[pos] == u'-') negative = text[pos++] == u'-';

    std::string digits;
    // Grouping rules apply only before the decimal separator. Fraction digits are plain.
    if (!read_integer_part(text, pos, settings.thousands_separator, digits)) return std::nullopt;
    size_t integer_count = digits.size();
    if (pos < text.size() && text[pos] == settings.decimal_separator) {
        ++pos;
        while (pos < text.size() && is_digit(text[pos]))
            digits.push_back(static_cast<char>(text[pos++]));
    }
    // A sign, separator or exponent with no digits at all is rejected, while ".5" reads as 0.5.
    if (digits.empty()) return std::nullopt;
    int exponent = 0;
    if (!read_exponent(text, pos, exponent)) return std::nullopt;
    // Any character left over, such as letters or a second sign, rejects the whole text.
    if (pos != text.size()) return std::nullopt;

    int fraction_count = static_cast<int>(digits.size() - integer_count);
    if (fraction_count > ExponentLimit) return std::nullopt;
    // Fraction digits lower the exponent. "1.234,5e2" gives digits "12345", one fraction digit and
    // exponent 2 - 1 = 1, i.e. 123450.
    DecimalNumber number(negative, std::move(digits), exponent - fraction_count);
    // Out of the double range is not a number: the calculator and the variants work in doubles.
    if (!number.is_zero() && static_cast<long>(number.m_digits.size()) + number.m_exponent > 310)
        return std::nullopt;
    if (!std::isfinite(number.to_double())) return std::nullopt;
    return number;
}

DecimalNumber DecimalNumber::from_double(double value) {
    if (!std::isfinite(value) || value == 0) return DecimalNumber{};
    char buffer[64];
    // Scientific notation with 14 digits after the point gives 15 significant digits, such as
    // "1.23450000000000e+03" for 1234.5.
    auto result =
        std::to_chars(buffer, buffer + sizeof buffer, std::fabs(value), std::chars_format::scientific, 14);
    std::string_view text(buffer, result.ptr - buffer);
    size_t e = text.find('e');
    std::string digits;
    for (char c : text.substr(0, e))
        if (c != '.') digits.push_back(c);
    int exponent = 0;
    std::string_view exponent_text = text.substr(e + 1);
    if (!exponent_text.empty() && exponent_text[0] == '+') exponent_text.remove_prefix(1);
    std::from_chars(exponent_text.data(), exponent_text.data() + exponent_text.size(), exponent);
    // Dropping the point shifts the value by 10^14, hence exponent - 14. For 1234.5 that is 3 - 14
    // = -11, and normalise turns "123450000000000" into "12345" with exponent -1.
    return DecimalNumber(value < 0, std::move(digits), exponent - 14);
}

double DecimalNumber::to_double() const {
    if (is_zero()) return 0;
    std::string text = m_digits + "e" + std::to_string(m_exponent);
    double value = 0;
    auto result = std::from_chars(text.data(), text.data() + text.size(), value);
    // from_chars reports out_of_range for both underflow and overflow. The exponent's sign tells
    // them apart.
    if (result.ec == std::errc::result_out_of_range) {
        // Too small is zero; too large is outside the range.
        value = m_exponent < 0 ? 0 : std::numeric_limits<double>::infinity();
    }
    return m_negative ? -value : value;
}

DecimalNumber DecimalNumber::rounded(int decimals) const {
    // A value whose exponent is already at or above -decimals has no digits past the requested
    // place and is returned unchanged.
    if (is_zero() || m_exponent >= -decimals) return *this;
    size_t cut = static_cast<size_t>(-decimals - m_exponent);
    // When even the first dropped position lies before the stored digits, the dropped part starts
    // with a zero and the result is zero: 0.004 at one decimal.
    if (cut > m_digits.size()) return DecimalNumber{};
    std::string kept = m_digits.substr(0, m_digits.size() - cut);
    // Half away from zero on the magnitude. The carry runs through nines: 9.96 at one decimal
    // keeps "99", carries to "100" with exponent -1, and normalises to 10.
    if (m_digits[m_digits.size() - cut] >= '5') {
        size_t i = kept.size();
        while (i > 0 && kept[i - 1] == '9')
            kept[--i] = '0';
        if (i == 0)
            kept.insert(kept.begin(), '1');
        else
            ++kept[i - 1];
    }
    // A value that rounds to zero, like -0.04 at one decimal, comes back from normalise with no
    // sign.
    return DecimalNumber(m_negative, std::move(kept), -decimals);
}

DecimalNumber DecimalNumber::absolute() const {
    DecimalNumber copy = *this;
    copy.m_negative = false;
    return copy;
}

std::string DecimalNumber::integer_digits() const {
    if (is_zero()) return "0";
    // A non-negative exponent adds trailing zeros: "12" with exponent 2 gives "1200".
    if (m_exponent >= 0) return m_digits + std::string(static_cast<size_t>(m_exponent), '0');
    size_t fraction = static_cast<size_t>(-m_exponent);
    // A value smaller than one has no integer digits and gives "0". Otherwise the fraction digits
    // are cut, not rounded.
    if (fraction >= m_digits.size()) return "0";
    return m_digits.substr(0, m_digits.size() - fraction);
}

std::u16string DecimalNumber::to_fixed(int decimals, LeadingZero leading_zero,
                                       NegativeParentheses parentheses, DigitGrouping grouping,
                                       const RegionalSettings& settings) const {
    // A negative decimal count is treated as zero decimals.
    if (decimals < 0) decimals = 0;
    DecimalNumber value = rounded(decimals);
    std::string integer;
    std::string fraction;
    if (!value.is_zero()) {
        if (value.m_exponent >= 0) {
            integer = value.m_digits + std::string(static_cast<size_t>(value.m_exponent), '0');
        } else {
            size_t count = static_cast<size_t>(-value.m_exponent);
            if (value.m_digits.size() > count) {
                integer = value.m_digits.substr(0, value.m_digits.size() - count);
                fraction = value.m_digits.substr(value.m_digits.size() - count);
            } else {
                // Digits that lie wholly in the fraction get leading zeros: "5" with exponent -3
                // is fraction "005".
                fraction = std::string(count - value.m_digits.size(), '0') + value.m_digits;
            }
        }
    }
    // After rounding the fraction never exceeds decimals, so this only pads with zeros.
    fraction.resize(static_cast<size_t>(decimals), '0');
    // Without a leading zero 0.5 prints as ",5" (or ".5"). With no decimals at all "0" is kept so
    // the text is never empty.
    if (integer.empty() && (leading_zero == LeadingZero::Yes || decimals == 0)) integer = "0";

    std::u16string out;
    out.reserve(integer.size() + integer.size() / 3 + fraction.size() + 3);
    bool negative = value.is_negative();
    if (negative) out.push_back(parentheses == NegativeParentheses::Yes ? u'(' : u'-');
    for (size_t i = 0; i < integer.size(); ++i) {
        // A separator goes before each digit with a multiple of three digits after it: "1234567"
        // becomes "1.234.567" with "." as separator.
        if (grouping == DigitGrouping::Yes && i > 0 && (integer.size() - i) % 3 == 0)
            out.push_back(settings.thousands_separator);
        out.push_back(static_cast<char16_t>(integer[i]));
    }
    if (decimals > 0) {
        out.push_back(settings.decimal_separator);
        for (char c : fraction)
            out.push_back(static_cast<char16_t>(c));
    }
    // With parentheses a negative value is wrapped, e.g. "(1.234,50)". Otherwise it takes a
    // leading minus.
    if (negative && parentheses == NegativeParentheses::Yes) out.push_back(u')');
    return out;
}

} // namespace fk::vb

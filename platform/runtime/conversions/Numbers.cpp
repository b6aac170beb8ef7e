/*
 * Converts between texts and doubles. Locale-aware reads and fixed-decimal output go through
 * DecimalNumber, so the number test, reading and rounding work on decimal digits.
 * general_number_text builds its text from the 15-significant-digit decimal form of the double.
 * Val instead scans the text itself with ValReader, ignoring the settings and skipping blanks, and
 * converts with std::from_chars. Str reuses general_number_text with United States English
 * settings so that its decimal point is '.'. Functions without a settings argument take the
 * current process-wide settings.
 */
#include "platform/runtime/conversions/Numbers.h"

#include <charconv>
#include <cmath>
#include <cstdint>

namespace fk::vb {

bool is_number(core::StringView text, const RegionalSettings& settings) {
    return DecimalNumber::parse(text, settings).has_value();
}

bool IsNumeric(core::StringView text) {
    return is_number(text, current_regional_settings());
}

std::optional<double> read_number(core::StringView text, const RegionalSettings& settings) {
    auto number = DecimalNumber::parse(text, settings);
    if (!number) return std::nullopt;
    return number->to_double();
}

namespace {

void append_ascii(core::String& out, std::string_view text) {
    for (char c : text)
        out.push_back(static_cast<char16_t>(c));
}

} // namespace

core::String general_number_text(double value, const RegionalSettings& settings) {
    DecimalNumber number = DecimalNumber::from_double(value);
    if (number.is_zero()) return u"0";
    const std::string& digits = number.digits();
    // The power of ten of the first digit. Digits "15" with exponent -1 (1.5) give 2 - 1 - 1 = 0,
    // and digits "15" with exponent 2 (1500) give 3.
    int scientific_exponent = static_cast<int>(digits.size()) - 1 + number.exponent();

    core::String out;
    if (number.is_negative()) out.push_back(u'-');
    // For example, 1e15 (digits "1", exponent 15) gives 15 > 14, so "1E+15", and 0.00001 gives -5,
    // so "1E-05".
    if (scientific_exponent < -4 || scientific_exponent > 14) {
        out.push_back(static_cast<char16_t>(digits[0]));
        if (digits.size() > 1) {
            out.push_back(settings.decimal_separator);
            append_ascii(out, std::string_view(digits).substr(1));
        }
        out.push_back(u'E');
        out.push_back(scientific_exponent < 0 ? u'-' : u'+');
        int magnitude = std::abs(scientific_exponent);
        // The exponent always shows at least two digits.
        if (magnitude < 10) out.push_back(u'0');
        append_ascii(out, std::to_string(magnitude));
        return out;
    }
    // For example, 0.0012 is digits "12" with scientific exponent -3: "0", the separator, two
    // zeros, then "12", giving "0,0012" with a comma separator.
    if (scientific_exponent < 0) {
        out.push_back(u'0');
        out.push_back(settings.decimal_separator);
        out.append(static_cast<size_t>(-scientific_exponent - 1), u'0');
        append_ascii(out, digits);
        return out;
    }
    size_t integer_count = static_cast<size_t>(scientific_exponent) + 1;
    // Digits "15" with integer_count 4 (1500) get two trailing zeros. Digits "125" with
    // integer_count 2 (12.5) split into "12", the separator and "5".
    if (digits.size() <= integer_count) {
        append_ascii(out, digits);
        out.append(integer_count - digits.size(), u'0');
    } else {
        append_ascii(out, std::string_view(digits).substr(0, integer_count));
        out.push_back(settings.decimal_separator);
        append_ascii(out, std::string_view(digits).substr(integer_count));
    }
    return out;
}

core::String format_number(const DecimalNumber& value, int decimals, LeadingZero leading_zero,
                           NegativeParentheses parentheses, DigitGrouping grouping,
                           const RegionalSettings& settings) {
    // Any negative count selects the settings' default decimals, not only -1.
    if (decimals < 0) decimals = settings.default_decimals;
    return value.to_fixed(decimals, leading_zero, parentheses, grouping, settings);
}

core::String FormatNumber(double value, int decimals, LeadingZero leading_zero,
                          NegativeParentheses parentheses, DigitGrouping grouping) {
    return format_number(DecimalNumber::from_double(value), decimals, leading_zero, parentheses, grouping,
                         current_regional_settings());
}

core::Result<core::String> FormatNumber(core::StringView text, int decimals, LeadingZero leading_zero,
                                        NegativeParentheses parentheses, DigitGrouping grouping) {
    RegionalSettings settings = current_regional_settings();
    auto number = DecimalNumber::parse(text, settings);
    if (!number) return core::Error::from(core::CTL_E_TYPEMISMATCH);
    return format_number(*number, decimals, leading_zero, parentheses, grouping, settings);
}

core::String format_standard(const DecimalNumber& value, const RegionalSettings& settings) {
    return value.to_fixed(2, LeadingZero::Yes, NegativeParentheses::No, DigitGrouping::Yes, settings);
}

namespace {

bool is_val_blank(char16_t c) {
    return c == u' ' || c == u'\t' || c == u'\n' || c == u'\r';
}

// The characters Val looks at: everything but blanks, up to the end.
class ValReader {
public:
    // Blanks are skipped at construction and after every advance, so peek never sees a blank and
    // "1 2 3" reads as 123.
    explicit ValReader(core::StringView text) : m_text(text) { skip(); }
    bool at_end() const { return m_pos >= m_text.size(); }
    // The '\0' at the end matches no digit, sign, point or prefix, which stops every reading loop.
    char16_t peek() const { return at_end() ? u'\0' : m_text[m_pos]; }
    void advance() {
        ++m_pos;
        skip();
    }

private:
    void skip() {
        while (m_pos < m_text.size() && is_val_blank(m_text[m_pos]))
            ++m_pos;
    }
    core::StringView m_text;
    size_t m_pos = 0;
};

// Returns -1 when c is not a digit of base; for example, '8' in base 8 gives 8, which is not below
// 8, so -1.
int digit_value(char16_t c, int base) {
    int value = -1;
    if (c >= u'0' && c <= u'9')
        value = c - u'0';
    else if (c >= u'a' && c <= u'f')
        value = c - u'a' + 10;
    else if (c >= u'A' && c <= u'F')
        value = c - u'A' + 10;
    return value < base ? value : -1;
}

// "&H1F", "&O17": an integer literal, 16-bit when it fits four hex (six octal) digits, else 32-bit.
core::Result<double> read_radix(ValReader& reader, int base) {
    // The 64-bit accumulator is checked after each digit to stay at or below 0xFFFFFFFF, so the
    // next multiply cannot wrap it.
    uint64_t value = 0;
    int count = 0;
    for (int digit; (digit = digit_value(reader.peek(), base)) >= 0; reader.advance()) {
        value = value * static_cast<uint64_t>(base) + static_cast<uint64_t>(digit);
        if (value > 0xFFFFFFFFull) return core::Error::from(core::CTL_E_OVERFLOW);
        ++count;
    }
    // Hex takes 16 bits only with at most four digits: "&HFFFF" is reinterpreted as int16, giving
    // -1, while "&H0FFFF" has five digits and gives 65535. "&HFFFFFFFF" gives -1 as int32, and
    // "&H" with no digits gives 0.
    if (value <= 0xFFFF && (base == 16 ? count <= 4 : value <= 0177777))
        return static_cast<double>(static_cast<int16_t>(static_cast<uint16_t>(value)));
    return static_cast<double>(static_cast<int32_t>(static_cast<uint32_t>(value)));
}

} // namespace

core::Result<double> Val(core::StringView text) {
    ValReader reader(text);
    if (reader.peek() == u'&') {
        reader.advance();
        char16_t kind = reader.peek();
        if (kind == u'H' || kind == u'h') {
            reader.advance();
            return read_radix(reader, 16);
        }
        if (kind == u'O' || kind == u'o') {
            reader.advance();
            return read_radix(reader, 8);
        }
        // "&" followed by anything other than H or O reads as 0.
        return 0.0;
    }
    // ascii collects only what std::from_chars accepts; a '+' sign is dropped because from_chars
    // rejects a leading plus.
    std::string ascii;
    if (reader.peek() == u'-' || reader.peek() == u'+') {
        if (reader.peek() == u'-') ascii.push_back('-');
        reader.advance();
    }
    bool any_digit = false;
    auto read_digits = [&] {
        while (reader.peek() >= u'0' && reader.peek() <= u'9') {
            ascii.push_back(static_cast<char>(reader.peek()));
            any_digit = true;
            reader.advance();
        }
    };
    read_digits();
    // Digits may stand on either side of the point alone, as in ".5" or "5.".
    if (reader.peek() == u'.') {
        ascii.push_back('.');
        reader.advance();
        read_digits();
    }
    // Texts with no digit before the exponent, such as "-." or "abc", read as 0.
    if (!any_digit) return 0.0;
    char16_t e = reader.peek();
    // D is read as an exponent mark like E. An exponent without digits, as in "12e", is dropped,
    // so the text reads as 12.
    if (e == u'e' || e == u'E' || e == u'd' || e == u'D') {
        std::string exponent = "e";
        reader.advance();
        if (reader.peek() == u'-' || reader.peek() == u'+') {
            exponent.push_back(static_cast<char>(reader.peek()));
            reader.advance();
        }
        bool exponent_digits = false;
        while (reader.peek() >= u'0' && reader.peek() <= u'9') {
            exponent.push_back(static_cast<char>(reader.peek()));
            exponent_digits = true;
            reader.advance();
        }
        if (exponent_digits) ascii += exponent;
    }
    double value = 0;
    auto result = std::from_chars(ascii.data(), ascii.data() + ascii.size(), value);
    // On result_out_of_range, from_chars leaves value untouched, so the sign after 'e' decides the
    // result: "1e-400" gives 0, while "1e400" or a very long digit run without an exponent gives
    // an overflow.
    if (result.ec == std::errc::result_out_of_range) {
        // Underflow reads as zero; overflow is an error.
        size_t e_at = ascii.find('e');
        if (e_at != std::string::npos && ascii.find('-', e_at) != std::string::npos) return 0.0;
        return core::Error::from(core::CTL_E_OVERFLOW);
    }
    if (!std::isfinite(value)) return core::Error::from(core::CTL_E_OVERFLOW);
    return value;
}

core::String Str(double value) {
    RegionalSettings settings = RegionalSettings::united_states_english();
    core::String text = general_number_text(value, settings);
    // general_number_text always returns at least one character, so text[0] exists; 5 becomes "
    // 5", and -5 stays "-5".
    if (text[0] != u'-') text.insert(text.begin(), u' ');
    return text;
}

} // namespace fk::vb

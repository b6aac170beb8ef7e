/*
 * Formats a text, a double or a calendar date by one of a small set of patterns. classify sorts
 * the pattern into a kind once, and each Format overload dispatches on that kind. Date kinds go
 * through format_date. Number kinds go through format_decimal, which sends Standard to
 * format_standard, zero pictures to zero_picture and anything else to general_number_text. The
 * text overload parses its argument first and returns it unchanged when it is not a date or a
 * number, while the date overload converts to an OLE date for non-date patterns and reuses the
 * double overload.
 */
#include "platform/runtime/conversions/Format.h"

#include "platform/runtime/conversions/Numbers.h"
#include "platform/runtime/conversions/Text.h"

namespace fk::vb {

namespace {

// Invalid makes every Format overload fail with an invalid procedure call.
enum class PatternKind { General, Standard, GeneralNumber, ZeroPicture, Upper, Lower, Date, Invalid };

bool is_date_code(char16_t c) {
    return c == u'd' || c == u'm' || c == u'y' || c == u'D' || c == u'M' || c == u'Y';
}

PatternKind classify(core::StringView pattern) {
    // The empty test must come before the zero-picture test: find_first_not_of on an empty view
    // returns npos, so "" would otherwise count as a zero picture.
    if (pattern.empty()) return PatternKind::General;
    if (core::equals_ignoring_ascii_case(pattern, u"Standard")) return PatternKind::Standard;
    if (core::equals_ignoring_ascii_case(pattern, u"General Number")) return PatternKind::GeneralNumber;
    if (pattern == u">") return PatternKind::Upper;
    if (pattern == u"<") return PatternKind::Lower;
    // A pattern made only of '0', such as "000", is a zero picture, and its length later becomes
    // the pad width.
    if (pattern.find_first_not_of(u'0') == core::StringView::npos) return PatternKind::ZeroPicture;
    bool has_code = false;
    // Any character other than a date code or one of / - . and space makes the pattern invalid,
    // e.g. "dd:mm". A pattern of only separators, such as "//", has no code and is invalid too.
    for (char16_t c : pattern) {
        if (is_date_code(c))
            has_code = true;
        else if (c != u'/' && c != u'-' && c != u'.' && c != u' ')
            return PatternKind::Invalid;
    }
    return has_code ? PatternKind::Date : PatternKind::Invalid;
}

// Pads with zeros up to width but never truncates: day 7 with width 2 gives "07", and year 12345
// with width 4 stays "12345".
void append_number(core::String& out, int value, size_t width) {
    std::string digits = std::to_string(value);
    if (digits.size() < width) out.append(width - digits.size(), u'0');
    for (char c : digits)
        out.push_back(static_cast<char16_t>(c));
}

// Writes a date by the codes d, dd, m, mm, yy, yyyy; "/" is the settings' date separator.
core::Result<core::String> format_date(const CalendarDate& date, core::StringView pattern,
                                       const RegionalSettings& settings) {
    core::String out;
    size_t i = 0;
    while (i < pattern.size()) {
        char16_t c = pattern[i];
        if (!is_date_code(c)) {
            out.push_back(c == u'/' ? settings.date_separator : c);
            ++i;
            continue;
        }
        // OR-ing 0x20 folds D, M and Y to lower case, so a run may mix cases: "dD" is one day run
        // of length 2.
        char16_t code = c | 0x20;
        size_t run = 1;
        while (i + run < pattern.size() && (pattern[i + run] | 0x20) == code)
            ++run;
        i += run;
        // Runs that classify accepted but that have no meaning here, such as "ddd", a lone "y" or
        // "yyy", end the whole call with an invalid procedure call.
        if (code == u'd' && run <= 2)
            append_number(out, date.day, run);
        else if (code == u'm' && run <= 2)
            append_number(out, date.month, run);
        else if (code == u'y' && run == 2)
            append_number(out, date.year % 100, 2);
        else if (code == u'y' && run == 4)
            append_number(out, date.year, 4);
        else
            return core::Error::from(core::CTL_E_INVALIDPROCEDURECALL);
    }
    return out;
}

// Rounds half away from zero to a whole number, then zero-pads only the digits, so the sign is
// extra. For example, 2.5 with 3 places gives "003", and -2.5 gives "-003". -0.4 rounds to zero,
// which is never negative, so it gives "000".
core::String zero_picture(const DecimalNumber& number, size_t places) {
    DecimalNumber whole = number.rounded(0);
    std::string digits = whole.integer_digits();
    core::String out;
    if (whole.is_negative()) out.push_back(u'-');
    if (digits.size() < places) out.append(places - digits.size(), u'0');
    for (char c : digits)
        out.push_back(static_cast<char16_t>(c));
    return out;
}

core::Result<core::String> format_decimal(const DecimalNumber& number, PatternKind kind, size_t places,
                                          const RegionalSettings& settings) {
    switch (kind) {
    case PatternKind::Standard:
        return format_standard(number, settings);
    case PatternKind::ZeroPicture:
        return zero_picture(number, places);
    default:
        // GeneralNumber lands here and formats the double nearest to the decimal value.
        return general_number_text(number.to_double(), settings);
    }
}

} // namespace

core::Result<core::String> Format(core::StringView text, core::StringView pattern) {
    RegionalSettings settings = current_regional_settings();
    PatternKind kind = classify(pattern);
    switch (kind) {
    case PatternKind::Invalid:
        return core::Error::from(core::CTL_E_INVALIDPROCEDURECALL);
    case PatternKind::General:
        return core::String(text);
    case PatternKind::Upper:
        // The case patterns act on the text itself, whether or not it is a number.
        return UCase(text);
    case PatternKind::Lower:
        return LCase(text);
    case PatternKind::Date: {
        auto date = read_date(text, settings);
        if (!date) return core::String(text);
        return format_date(*date, pattern, settings);
    }
    // Standard, GeneralNumber and ZeroPicture; the pattern length matters only for ZeroPicture.
    default: {
        auto number = DecimalNumber::parse(text, settings);
        if (!number) return core::String(text);
        return format_decimal(*number, kind, pattern.size(), settings);
    }
    }
}

core::Result<core::String> Format(double value, core::StringView pattern) {
    RegionalSettings settings = current_regional_settings();
    PatternKind kind = classify(pattern);
    switch (kind) {
    case PatternKind::Invalid:
        return core::Error::from(core::CTL_E_INVALIDPROCEDURECALL);
    case PatternKind::Upper:
    case PatternKind::Lower:
    // For a number, the case patterns give the general text form unchanged.
    case PatternKind::General:
        return general_number_text(value, settings);
    case PatternKind::Date: {
        auto date = date_of_ole_date(value);
        // Unlike the text overload, a value outside the date range is an overflow error rather
        // than an echo of the input.
        if (!date) return core::Error::from(core::CTL_E_OVERFLOW);
        return format_date(*date, pattern, settings);
    }
    default:
        return format_decimal(DecimalNumber::from_double(value), kind, pattern.size(), settings);
    }
}

core::Result<core::String> Format(const CalendarDate& date, core::StringView pattern) {
    if (classify(pattern) == PatternKind::Date)
        return format_date(date, pattern, current_regional_settings());
    // Every other pattern, Invalid included, goes through the double overload, so "Standard"
    // formats the date's OLE date value.
    return Format(to_ole_date(date), pattern);
}

} // namespace fk::vb

/*
 * Supplies the default text conversions for numbers, dates and booleans, and keeps the set in use
 * behind a mutex-guarded shared pointer. Readers take a shared_ptr copy, so replacing the set
 * never frees functions a caller is still running. set_text_conversions merges a partial set into
 * the current one, and reset_text_conversions restores the defaults. Dates are whole days counted
 * through kDaysFrom1899To1970, with the time of day as a fraction of a day.
 */
#include "platform/automation/TextConversions.h"

#include "platform/core/String.h"

#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <memory>
#include <mutex>

namespace fk::com {

namespace {

std::u16string_view trim_spaces(std::u16string_view text) {
    // Only spaces and tabs are trimmed, not other whitespace.
    while (!text.empty() && (text.front() == u' ' || text.front() == u'\t'))
        text.remove_prefix(1);
    while (!text.empty() && (text.back() == u' ' || text.back() == u'\t'))
        text.remove_suffix(1);
    return text;
}

// ASCII-only copy; nullopt when the text holds anything else.
std::optional<std::string> ascii(std::u16string_view text) {
    std::string out;
    out.reserve(text.size());
    for (char16_t c : text) {
        if (c >= 0x80) return std::nullopt;
        out.push_back(char(c));
    }
    return out;
}

std::optional<double> parse_hex_or_octal(const std::string& s) {
    if (s.size() < 3 || s[0] != '&') return std::nullopt;
    // The letter after & picks the base: H for 16, O for 8. Any other letter means the text is not
    // in this form.
    int base = (s[1] == 'H' || s[1] == 'h') ? 16 : (s[1] == 'O' || s[1] == 'o') ? 8 : 0;
    if (base == 0) return std::nullopt;
    std::uint32_t value = 0;
    auto [end, ec] = std::from_chars(s.data() + 2, s.data() + s.size(), value, base);
    // Everything after the prefix must be digits of that base. A value too large for 32 bits fails
    // as out of range and gives nullopt.
    if (ec != std::errc() || end != s.data() + s.size()) return std::nullopt;
    // &HFFFF and shorter are 16-bit values; longer ones 32-bit, both signed.
    if (s.size() - 2 <= 4 && base == 16) return double(std::int16_t(std::uint16_t(value)));
    return double(std::int32_t(value));
}

std::optional<double> default_text_to_number(std::u16string_view text) {
    auto narrow = ascii(trim_spaces(text));
    if (!narrow || narrow->empty()) return std::nullopt;
    if (auto hex = parse_hex_or_octal(*narrow)) return hex;
    std::string_view s = *narrow;
    bool negative = false;
    // The sign is removed by hand because from_chars does not accept a leading plus.
    if (s.front() == '+' || s.front() == '-') {
        negative = s.front() == '-';
        s.remove_prefix(1);
    }
    // Requiring a digit or a point first keeps from_chars from reading words such as inf or nan.
    if (s.empty() || !(std::isdigit(static_cast<unsigned char>(s.front())) || s.front() == '.'))
        return std::nullopt;
    double value = 0;
    auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), value, std::chars_format::general);
    // An out-of-range result becomes an infinity with the text's sign.
    if (ec == std::errc::result_out_of_range) return negative ? -HUGE_VAL : HUGE_VAL;
    if (ec != std::errc() || end != s.data() + s.size()) return std::nullopt;
    return negative ? -value : value;
}

std::u16string default_number_to_text(double value, int significant_digits) {
    // Returning early also prints negative zero as plain 0.
    if (value == 0) return u"0";
    char buffer[64];
    // %G prints at most that many significant digits and switches to exponent form for very large
    // or small values; e.g. 1e20 with 15 digits prints 1E+20.
    std::snprintf(buffer, sizeof buffer, "%.*G", significant_digits, value);
    return core::from_utf8(buffer);
}

// Civil date from a day count relative to 1970-01-01 (proleptic Gregorian calendar).
void civil_from_days(long long z, int& y, unsigned& m, unsigned& d) {
    // Works with a year that starts in March, so the leap day falls at the end of the year, and in
    // 400-year eras. The m <= 2 step at the end moves January and February back into the civil
    // year.
    z += 719468;
    const long long era = (z >= 0 ? z : z - 146096) / 146097;
    const unsigned doe = unsigned(z - era * 146097);
    const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const long long yy = (long long)yoe + era * 400;
    const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const unsigned mp = (5 * doy + 2) / 153;
    d = doy - (153 * mp + 2) / 5 + 1;
    m = mp < 10 ? mp + 3 : mp - 9;
    y = int(yy + (m <= 2));
}

long long days_from_civil(int y, unsigned m, unsigned d) {
    y -= m <= 2;
    const long long era = (y >= 0 ? y : y - 399) / 400;
    const unsigned yoe = unsigned(y - era * 400);
    const unsigned doy = (153 * (m > 2 ? m - 3 : m + 9) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + (long long)doe - 719468;
}

constexpr long long kDaysFrom1899To1970 = 25569;

std::u16string default_date_to_text(DATE value) {
    double whole = std::trunc(value);
    double fraction = std::fabs(value - whole);
    // The fraction is rounded to whole seconds. fabs makes a negative value's time count forward,
    // e.g. -1.25 gives day -1 at 06:00:00.
    long long seconds = std::llround(fraction * 86400.0);
    // A fraction that rounds to a full day is held at 23:59:59 instead of rolling over to the next
    // date.
    if (seconds >= 86400) seconds = 86399;
    char buffer[64];
    std::string out;
    // A value with no whole days prints only the time, e.g. 0.5 gives 12:00:00; zero itself prints
    // only the date.
    if (whole != 0 || seconds == 0) {
        int y;
        unsigned m, d;
        civil_from_days((long long)whole - kDaysFrom1899To1970, y, m, d);
        std::snprintf(buffer, sizeof buffer, "%04d-%02u-%02u", y, m, d);
        out = buffer;
    }
    if (seconds != 0) {
        std::snprintf(buffer, sizeof buffer, "%02lld:%02lld:%02lld", seconds / 3600, seconds / 60 % 60,
                      seconds % 60);
        if (!out.empty()) out += ' ';
        out += buffer;
    }
    return core::from_utf8(out);
}

bool days_in_range(int y, unsigned m, unsigned d) {
    static constexpr unsigned lengths[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    // Years outside 100..9999 are refused, as are months and days out of range; February has a
    // 29th only in leap years.
    if (y < 100 || y > 9999 || m < 1 || m > 12 || d < 1) return false;
    bool leap = (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
    return d <= lengths[m - 1] + (m == 2 && leap ? 1 : 0);
}

std::optional<DATE> default_text_to_date(std::u16string_view text) {
    auto narrow = ascii(trim_spaces(text));
    if (!narrow || narrow->empty()) return std::nullopt;
    int y = 0, n = 0;
    unsigned mo = 0, d = 0, h = 0, mi = 0, s = 0;
    const char* c = narrow->c_str();
    double days = 0;
    bool has_date = false;
    // %n records how many characters the date used, so parsing continues at the time part.
    if (std::sscanf(c, "%d-%u-%u%n", &y, &mo, &d, &n) == 3) {
        if (!days_in_range(y, mo, d)) return std::nullopt;
        days = double(days_from_civil(y, mo, d) + kDaysFrom1899To1970);
        has_date = true;
        c += n;
        while (*c == ' ')
            ++c;
        // A date with nothing after it is returned as whole days.
        if (*c == '\0') return days;
    }
    n = 0;
    // n is set after the minutes and again after the seconds, so seconds are optional and c[n]
    // must be the end of the text. E.g. 12:30 gives (12·3600 + 30·60) / 86400 = 0.520833.
    int fields = std::sscanf(c, "%u:%u%n:%u%n", &h, &mi, &n, &s, &n);
    if (fields < 2 || c[n] != '\0' || h > 23 || mi > 59 || s > 59) return std::nullopt;
    double time = (h * 3600.0 + mi * 60.0 + s) / 86400.0;
    if (!has_date) return time;
    // The time is subtracted on negative days, which matches date_to_text reading a negative
    // value's fraction forward.
    return days >= 0 ? days + time : days - time;
}

std::u16string default_bool_to_text(bool value) {
    return value ? u"True" : u"False";
}

std::optional<bool> default_text_to_bool(std::u16string_view text) {
    text = trim_spaces(text);
    // Case is ignored for ASCII letters only, so true and FALSE also parse.
    if (core::equals_ignoring_ascii_case(text, u"True")) return true;
    if (core::equals_ignoring_ascii_case(text, u"False")) return false;
    return std::nullopt;
}

std::mutex g_mutex;
std::shared_ptr<const TextConversions> g_current;

} // namespace

TextConversions default_text_conversions() {
    return TextConversions{default_text_to_number, default_number_to_text, default_text_to_date,
                           default_date_to_text,   default_bool_to_text,   default_text_to_bool};
}

// Used by the coercions: the functions in use, without copying them for every call.
std::shared_ptr<const TextConversions> current_text_conversions() {
    std::lock_guard lock(g_mutex);
    // The set is created on first use, so callers that never install one still get the defaults.
    if (!g_current) g_current = std::make_shared<const TextConversions>(default_text_conversions());
    return g_current;
}

TextConversions text_conversions() {
    return *current_text_conversions();
}

void set_text_conversions(const TextConversions& conversions) {
    // The merge is done outside the lock on a copy. The new set then replaces the pointer in one
    // step under the lock.
    TextConversions merged = text_conversions();
    if (conversions.text_to_number) merged.text_to_number = conversions.text_to_number;
    if (conversions.number_to_text) merged.number_to_text = conversions.number_to_text;
    if (conversions.text_to_date) merged.text_to_date = conversions.text_to_date;
    if (conversions.date_to_text) merged.date_to_text = conversions.date_to_text;
    if (conversions.bool_to_text) merged.bool_to_text = conversions.bool_to_text;
    if (conversions.text_to_bool) merged.text_to_bool = conversions.text_to_bool;
    std::lock_guard lock(g_mutex);
    g_current = std::make_shared<const TextConversions>(std::move(merged));
}

void reset_text_conversions() {
    std::lock_guard lock(g_mutex);
    g_current = std::make_shared<const TextConversions>(default_text_conversions());
}

} // namespace fk::com

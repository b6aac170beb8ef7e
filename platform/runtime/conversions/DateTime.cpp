/*
 * Reads and writes short dates and times under regional settings, and converts between calendar
 * dates and OLE automation dates. Text is trimmed of spaces and split by split_fields into digit
 * fields, which read_date and read_time validate and map to day, month and year or to hour, minute
 * and second. Conversions go through a day count since 01/01/1970 in the proleptic Gregorian
 * calendar, which days_from_civil and civil_from_days compute both ways. OleEpoch places day zero
 * at 30/12/1899. Date() reads a replaceable clock that set_clock and reset_clock guard with a
 * mutex.
 */
#include "platform/runtime/conversions/DateTime.h"

#include <cmath>
#include <ctime>
#include <mutex>
#include <vector>

namespace fk::vb {

bool is_leap_year(int year) {
    // Years divisible by 4 are leap years, except century years not divisible by 400: 1900 is not
    // a leap year, 2000 is.
    return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

int days_in_month(int year, int month) {
    static constexpr int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    // An out-of-range month yields 0, so any day fails the day check in is_valid_date.
    if (month < 1 || month > 12) return 0;
    return month == 2 && is_leap_year(year) ? 29 : days[month - 1];
}

bool is_valid_date(const CalendarDate& date) {
    // Years are limited to 100-9999, so a date outside that range is rejected even if the calendar
    // has it.
    return date.year >= 100 && date.year <= 9999 && date.month >= 1 && date.month <= 12 && date.day >= 1 &&
           date.day <= days_in_month(date.year, date.month);
}

namespace {

// Only U+0020 spaces are trimmed. Text of nothing but spaces becomes empty.
core::StringView trim_spaces(core::StringView text) {
    size_t begin = text.find_first_not_of(u' ');
    if (begin == core::StringView::npos) return {};
    return text.substr(begin, text.find_last_not_of(u' ') + 1 - begin);
}

// A digit field's value and its number of digits. The width tells "03" from "3" and two-digit
// years from four-digit ones.
struct Field {
    int value = 0;
    int width = 0;
};

// Splits "12/3/2003" into digit fields at one separator used throughout; nothing on failure.
std::vector<Field> split_fields(core::StringView text, core::StringView separators, size_t max_fields) {
    // Starts with one empty field. Empty text therefore fails the final width check.
    std::vector<Field> fields(1);
    char16_t separator = 0;
    for (char16_t c : text) {
        if (c >= u'0' && c <= u'9') {
            Field& field = fields.back();
            // More than four digits in one field fails the whole split.
            if (++field.width > 4) return {};
            field.value = field.value * 10 + (c - u'0');
        } else if (separators.find(c) != core::StringView::npos && (separator == 0 || separator == c)) {
            separator = c;
            // A separator after an empty field (leading, or doubled) fails, as does a separator
            // once max_fields fields exist.
            if (fields.back().width == 0 || fields.size() == max_fields) return {};
            fields.emplace_back();
        } else {
            return {};
        }
    }
    // A trailing separator leaves an empty last field, which fails.
    if (fields.back().width == 0) return {};
    return fields;
}

std::mutex& clock_mutex() {
    static std::mutex mutex;
    return mutex;
}

Clock& clock_storage() {
    static Clock clock;
    return clock;
}

// Local date of the system clock. std::tm counts years from 1900 and months from 0.
CalendarDate system_today() {
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    return CalendarDate{local.tm_year + 1900, local.tm_mon + 1, local.tm_mday};
}

// Days since 01/01/1970 of a proleptic Gregorian date.
long days_from_civil(int year, int month, int day) {
    // Counting years from March puts the leap day at the end of the year. The arithmetic below can
    // then treat each 400-year era as 146097 days.
    year -= month <= 2;
    // Rounds the era toward negative infinity for years before 0.
    long era = (year >= 0 ? year : year - 399) / 400;
    long year_of_era = year - era * 400;
    // Maps March..February to 0..11 and gives the day of the year counted from 1 March.
    long day_of_year = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
    long day_of_era = year_of_era * 365 + year_of_era / 4 - year_of_era / 100 + day_of_year;
    // 719468 is the day count from 1 March of year 0 to 01/01/1970, so 1970-01-01 comes out as 0.
    return era * 146097 + day_of_era - 719468;
}

CalendarDate civil_from_days(long days) {
    // Shifts the count to start at 1 March of year 0, reversing the offset in days_from_civil.
    // Eras again round toward negative infinity.
    days += 719468;
    long era = (days >= 0 ? days : days - 146096) / 146097;
    long day_of_era = days - era * 146097;
    long year_of_era = (day_of_era - day_of_era / 1460 + day_of_era / 36524 - day_of_era / 146096) / 365;
    long day_of_year = day_of_era - (365 * year_of_era + year_of_era / 4 - year_of_era / 100);
    long mp = (5 * day_of_year + 2) / 153;
    int day = static_cast<int>(day_of_year - (153 * mp + 2) / 5 + 1);
    // mp counts months from March. Values 10 and 11 are January and February of the following
    // civil year, hence the year increment below.
    int month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    int year = static_cast<int>(year_of_era + era * 400 + (month <= 2));
    return CalendarDate{year, month, day};
}

// The day count of 30/12/1899, so OLE day 0 is that date and OLE 2.0 is 01/01/1900.
const long OleEpoch = days_from_civil(1899, 12, 30);

void append_padded(core::String& out, int value, int width) {
    std::string digits = std::to_string(value);
    // Pads with zeros up to width. Longer values are written whole, never cut.
    if (static_cast<int>(digits.size()) < width) out.append(static_cast<size_t>(width) - digits.size(), u'0');
    for (char c : digits)
        out.push_back(static_cast<char16_t>(c));
}

} // namespace

std::optional<CalendarDate> read_date(core::StringView text, const RegionalSettings& settings) {
    core::String separators = u"/-.";
    // The settings' own separator is accepted alongside "/", "-" and ".", while split_fields still
    // demands the same one throughout.
    separators.push_back(settings.date_separator);
    std::vector<Field> fields = split_fields(trim_spaces(text), separators, 3);
    // A single field, such as a bare run of digits, is no date.
    if (fields.size() < 2) return std::nullopt;
    const Field& first = fields[0];
    const Field& second = fields[1];
    if (first.width > 2 || second.width > 2) return std::nullopt;
    CalendarDate date;
    if (settings.date_order == DateOrder::DayMonthYear) {
        date.day = first.value;
        date.month = second.value;
    } else {
        date.month = first.value;
        date.day = second.value;
    }
    if (fields.size() == 3) {
        const Field& year = fields[2];
        if (year.width == 2)
            date.year = year.value < 30 ? 2000 + year.value : 1900 + year.value;
        else if (year.width == 4)
            date.year = year.value;
        else
            return std::nullopt;
    } else {
        // With only day and month given, the year comes from Date(), so the clock set by tests
        // applies.
        date.year = Date().year;
    }
    // Rejects days past the month's end, e.g. 31/02/2003 or 29/02/2003.
    if (!is_valid_date(date)) return std::nullopt;
    return date;
}

bool IsDate(core::StringView text) {
    return read_date(text, current_regional_settings()).has_value();
}

core::String short_date_text(const CalendarDate& date, const RegionalSettings& settings) {
    core::String out;
    bool day_first = settings.date_order == DateOrder::DayMonthYear;
    // Under day-month-year order 5 March 2003 becomes "05/03/2003", and under month-day-year
    // "03/05/2003". read_date reads either back.
    append_padded(out, day_first ? date.day : date.month, 2);
    out.push_back(settings.date_separator);
    append_padded(out, day_first ? date.month : date.day, 2);
    out.push_back(settings.date_separator);
    append_padded(out, date.year, 4);
    return out;
}

std::optional<TimeOfDay> read_time(core::StringView text, const RegionalSettings& settings) {
    core::String separators(1, settings.time_separator);
    std::vector<Field> fields = split_fields(trim_spaces(text), separators, 3);
    // Empty when the split failed, including for empty or space-only text.
    if (fields.empty()) return std::nullopt;
    for (const Field& field : fields)
        if (field.width > 2) return std::nullopt;
    TimeOfDay time;
    time.hour = fields[0].value;
    // Missing minutes and seconds stay 0, so "7" reads as 07:00:00.
    if (fields.size() > 1) time.minute = fields[1].value;
    if (fields.size() > 2) time.second = fields[2].value;
    if (time.hour > 23 || time.minute > 59 || time.second > 59) return std::nullopt;
    return time;
}

bool is_time(core::StringView text) {
    return read_time(text, current_regional_settings()).has_value();
}

CalendarDate Date() {
    Clock clock;
    {
        // The clock is copied under the lock and called after it is released. Date() therefore
        // never holds the mutex while user code runs, and a clock that calls set_clock cannot
        // deadlock.
        std::lock_guard lock(clock_mutex());
        clock = clock_storage();
    }
    return clock ? clock() : system_today();
}

void set_clock(Clock clock) {
    std::lock_guard lock(clock_mutex());
    clock_storage() = std::move(clock);
}

void reset_clock() {
    set_clock(nullptr);
}

int Weekday(const CalendarDate& date) {
    long days = days_from_civil(date.year, date.month, date.day);
    // 01/01/1970 was a Thursday (Sunday = 0 ... Thursday = 4).
    long weekday = ((days % 7) + 7 + 4) % 7;
    return static_cast<int>(weekday) + 1;
}

double to_ole_date(const CalendarDate& date, const TimeOfDay& time) {
    double days = static_cast<double>(days_from_civil(date.year, date.month, date.day) - OleEpoch);
    double fraction = (time.hour * 3600.0 + time.minute * 60.0 + time.second) / 86400.0;
    // Before the epoch the fraction still counts forward from midnight of the day.
    return days < 0 ? days - fraction : days + fraction;
}

std::optional<CalendarDate> date_of_ole_date(double value) {
    // The bound keeps the cast to long well in range. is_valid_date then limits the result to
    // years 100-9999.
    if (!std::isfinite(value) || std::fabs(value) > 3.0e6) return std::nullopt;
    // trunc goes toward zero, so -1.25 maps to day -1, 29/12/1899, matching to_ole_date.
    CalendarDate date = civil_from_days(static_cast<long>(std::trunc(value)) + OleEpoch);
    if (!is_valid_date(date)) return std::nullopt;
    return date;
}

TimeOfDay time_of_ole_date(double value) {
    if (!std::isfinite(value)) return {};
    // The absolute fraction gives the same time of day for negative dates: -1.25 reads as
    // 06:00:00.
    double fraction = std::fabs(value - std::trunc(value));
    long seconds = std::lround(fraction * 86400.0);
    // A fraction that rounds up to a whole day, such as 0.9999999, would give 86400 seconds. It is
    // held at 23:59:59 so the date part is not advanced.
    if (seconds >= 86400) seconds = 86399;
    return TimeOfDay{static_cast<int>(seconds / 3600), static_cast<int>(seconds / 60 % 60),
                     static_cast<int>(seconds % 60)};
}

} // namespace fk::vb

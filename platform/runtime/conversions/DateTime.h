#pragma once

#include "platform/core/Result.h"
#include "platform/core/String.h"
#include "platform/runtime/conversions/RegionalSettings.h"

#include <functional>
#include <optional>

namespace fk::vb {

struct CalendarDate {
    int year = 1899;
    int month = 12;
    int day = 30;
    bool operator==(const CalendarDate&) const = default;
};

struct TimeOfDay {
    int hour = 0;
    int minute = 0;
    int second = 0;
    bool operator==(const TimeOfDay&) const = default;
};

bool is_leap_year(int year);
int days_in_month(int year, int month);
bool is_valid_date(const CalendarDate& date);

// The date a text stands for. Accepted: spaces around; day, month and year in the settings' order,
// one or two digits for day and month, two or four digits for the year (two-digit years 00-29 are
// 2000-2029, 30-99 are 1930-1999; four-digit years 100-9999); the separators "/", "-" or ".", the
// same one throughout; or day and month alone, in the current year of the clock. The date must
// exist (31/02/2003 is no date). Nothing else reads as a date: no times, no month names, no runs of
// digits without separators.
std::optional<CalendarDate> read_date(core::StringView text, const RegionalSettings& settings);
bool IsDate(core::StringView text);

// The settings' short date with two-digit day and month and a four-digit year: "dd/mm/yyyy" under
// Brazilian settings, "mm/dd/yyyy" under United States settings. read_date accepts what this writes.
core::String short_date_text(const CalendarDate& date, const RegionalSettings& settings);

// A time of day: one or two digits each for hours (0-23), minutes and seconds (0-59), separated by
// the settings' time separator; "h", "h:mm" and "h:mm:ss" read, spaces around allowed.
std::optional<TimeOfDay> read_time(core::StringView text, const RegionalSettings& settings);
bool is_time(core::StringView text);

// Today, from the clock. The clock is the system's local date unless a test has set one.
CalendarDate Date();
using Clock = std::function<CalendarDate()>;
void set_clock(Clock clock);
void reset_clock();

// Weekday with Sunday as the first day: 1 = Sunday ... 7 = Saturday.
int Weekday(const CalendarDate& date);

// OLE automation dates: days since 30/12/1899, the time of day as the fraction.
double to_ole_date(const CalendarDate& date, const TimeOfDay& time = {});
std::optional<CalendarDate> date_of_ole_date(double value);
TimeOfDay time_of_ole_date(double value);

} // namespace fk::vb

#pragma once

#include <mutex>

namespace fk::vb {

// Order of day, month and year in a short date.
enum class DateOrder { DayMonthYear, MonthDayYear };

// The regional settings that numbers, dates and case rules follow. The platform never reads the
// machine's locale: the process-wide setting is read from the registry on first use (see
// read_regional_settings) and is changed afterwards only by set_regional_settings().
struct RegionalSettings {
    char16_t decimal_separator = u',';
    char16_t thousands_separator = u'.';
    char16_t date_separator = u'/';
    char16_t time_separator = u':';
    DateOrder date_order = DateOrder::DayMonthYear;
    // Decimals FormatNumber uses when the caller passes a negative count.
    int default_decimals = 2;

    static RegionalSettings brazilian_portuguese();
    static RegionalSettings united_states_english();

    bool operator==(const RegionalSettings&) const = default;
};

// The settings kept in the registry of formkit_home(), under `Control Panel\International`:
//   sDecimal, sThousand, sDate, sTime   one character each (strings)
//   iDate                               "0" month/day/year, "1" day/month/year (string or number)
//   iDigits                             default number of decimals, 0 to 9 (string or number)
// A value that is missing or not one of these forms keeps the Brazilian Portuguese default, and so
// does a decimal separator equal to the thousands separator (both keep theirs). Without a registry
// database (none is created for reading) every value is the default.
RegionalSettings read_regional_settings();

// The process-wide setting every conversion without an explicit settings argument uses: the
// registry's, read on the first call, unless set_regional_settings() came first.
RegionalSettings current_regional_settings();
void set_regional_settings(const RegionalSettings& settings);

// Installs a setting for the lifetime of the object and restores the previous one (tests).
class ScopedRegionalSettings {
public:
    explicit ScopedRegionalSettings(const RegionalSettings& settings);
    ~ScopedRegionalSettings();
    ScopedRegionalSettings(const ScopedRegionalSettings&) = delete;
    ScopedRegionalSettings& operator=(const ScopedRegionalSettings&) = delete;

private:
    RegionalSettings m_previous;
};

} // namespace fk::vb

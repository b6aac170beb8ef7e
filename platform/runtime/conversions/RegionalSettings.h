#pragma once

#include <mutex>

namespace fk::vb {

// Order of day, month and year in a short date.
enum class DateOrder { DayMonthYear, MonthDayYear };

// The regional settings that numbers, dates and case rules follow. The platform never reads the
// machine's locale: the process-wide setting starts as Brazilian Portuguese and is changed only by
// set_regional_settings().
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

// The process-wide setting every conversion without an explicit settings argument uses.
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

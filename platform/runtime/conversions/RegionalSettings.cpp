#include "platform/runtime/conversions/RegionalSettings.h"

namespace fk::vb {

RegionalSettings RegionalSettings::brazilian_portuguese() {
    return RegionalSettings{};
}

RegionalSettings RegionalSettings::united_states_english() {
    RegionalSettings settings;
    settings.decimal_separator = u'.';
    settings.thousands_separator = u',';
    settings.date_separator = u'/';
    settings.time_separator = u':';
    settings.date_order = DateOrder::MonthDayYear;
    settings.default_decimals = 2;
    return settings;
}

namespace {

std::mutex& settings_mutex() {
    static std::mutex mutex;
    return mutex;
}

RegionalSettings& settings_storage() {
    static RegionalSettings settings = RegionalSettings::brazilian_portuguese();
    return settings;
}

} // namespace

RegionalSettings current_regional_settings() {
    std::lock_guard lock(settings_mutex());
    return settings_storage();
}

void set_regional_settings(const RegionalSettings& settings) {
    std::lock_guard lock(settings_mutex());
    settings_storage() = settings;
}

ScopedRegionalSettings::ScopedRegionalSettings(const RegionalSettings& settings)
    : m_previous(current_regional_settings()) {
    set_regional_settings(settings);
}

ScopedRegionalSettings::~ScopedRegionalSettings() {
    set_regional_settings(m_previous);
}

} // namespace fk::vb

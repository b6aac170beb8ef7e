/*
 * Keeps the process-wide regional settings and reads them from the registry. A function-local
 * optional holds the settings under a function-local mutex. current_regional_settings fills it
 * from read_regional_settings on its first call, and set_regional_settings replaces it.
 * read_regional_settings starts from the Brazilian Portuguese defaults and overrides a field only
 * when its registry value passes one_character or small_number. ScopedRegionalSettings pairs two
 * set_regional_settings calls so that a setting lasts for one scope.
 */
#include "platform/runtime/conversions/RegionalSettings.h"

#include "platform/automation/FormkitHome.h"
#include "platform/automation/Registry.h"
#include "platform/core/String.h"

#include <filesystem>
#include <optional>
#include <variant>

namespace fk::vb {

RegionalSettings RegionalSettings::brazilian_portuguese() {
    // The struct's member defaults are the Brazilian values: ',' for decimals and '.' for
    // thousands.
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

// Empty until the first use reads the registry or a caller sets the settings.
std::optional<RegionalSettings>& settings_storage() {
    static std::optional<RegionalSettings> settings;
    return settings;
}

enum class SignsAllowed { No, Yes };

// A separator: one character, never a digit; a number separator is never a sign either.
std::optional<char16_t> one_character(const com::RegistryValue& value, SignsAllowed signs) {
    const auto* text = std::get_if<std::u16string>(&value);
    if (!text || text->size() != 1) return std::nullopt;
    char16_t c = (*text)[0];
    if (c >= u'0' && c <= u'9') return std::nullopt;
    if (signs == SignsAllowed::No && (c == u'-' || c == u'+')) return std::nullopt;
    return c;
}

// Accepts either a number no greater than max or a one-digit string. For example, "1" gives 1,
// "10" is rejected, and the number 12 with max 9 is rejected.
std::optional<int> small_number(const com::RegistryValue& value, int max) {
    int number = -1;
    if (const auto* n = std::get_if<std::uint32_t>(&value)) {
        if (*n <= std::uint32_t(max)) number = int(*n);
    } else if (const auto* text = std::get_if<std::u16string>(&value)) {
        if (text->size() == 1 && (*text)[0] >= u'0' && (*text)[0] <= u'9') number = (*text)[0] - u'0';
    }
    // This also rejects a digit string above max, such as "5" for iDate, whose max is 1.
    if (number < 0 || number > max) return std::nullopt;
    return number;
}

} // namespace

RegionalSettings read_regional_settings() {
    RegionalSettings settings = RegionalSettings::brazilian_portuguese();
    std::error_code error;
    // Without registry.db the process registry is never opened, so reading cannot create one.
    if (!std::filesystem::exists(com::formkit_home() / "registry.db", error)) return settings;
    auto registry = com::Registry::process_registry();
    if (!registry) return settings;
    auto values = registry.value()->values(com::kRegionalSettingsKey);
    if (!values) return settings;
    // read is a separate copy so that settings still holds the defaults for the separator check
    // after the loop.
    RegionalSettings read = settings;
    for (const auto& entry : *values) {
        // Names match ignoring ASCII case; when a name repeats, the last valid value wins.
        auto is = [&](std::u16string_view name) {
            return core::equals_ignoring_ascii_case(entry.name, name);
        };
        if (is(u"sDecimal")) {
            if (auto c = one_character(entry.value, SignsAllowed::No)) read.decimal_separator = *c;
        } else if (is(u"sThousand")) {
            if (auto c = one_character(entry.value, SignsAllowed::No)) read.thousands_separator = *c;
        } else if (is(u"sDate")) {
            if (auto c = one_character(entry.value, SignsAllowed::Yes)) read.date_separator = *c;
        } else if (is(u"sTime")) {
            if (auto c = one_character(entry.value, SignsAllowed::Yes)) read.time_separator = *c;
        } else if (is(u"iDate")) {
            if (auto order = small_number(entry.value, 1))
                read.date_order = *order == 0 ? DateOrder::MonthDayYear : DateOrder::DayMonthYear;
        } else if (is(u"iDigits")) {
            if (auto digits = small_number(entry.value, 9)) read.default_decimals = *digits;
        }
    }
    // This runs after the loop on the final values. A lone sDecimal "." collides with the default
    // thousands '.', so both revert to ',' and '.'.
    if (read.decimal_separator == read.thousands_separator) {
        read.decimal_separator = settings.decimal_separator;
        read.thousands_separator = settings.thousands_separator;
    }
    return read;
}

RegionalSettings current_regional_settings() {
    std::lock_guard lock(settings_mutex());
    auto& settings = settings_storage();
    // The lock is held during the registry read, so concurrent first calls read it only once.
    if (!settings) settings = read_regional_settings();
    return *settings;
}

void set_regional_settings(const RegionalSettings& settings) {
    std::lock_guard lock(settings_mutex());
    settings_storage() = settings;
}

ScopedRegionalSettings::ScopedRegionalSettings(const RegionalSettings& settings)
    : m_previous(current_regional_settings()) {
    set_regional_settings(settings);
}

// Restoring the saved value means nested scopes must end in reverse order of creation.
ScopedRegionalSettings::~ScopedRegionalSettings() {
    set_regional_settings(m_previous);
}

} // namespace fk::vb

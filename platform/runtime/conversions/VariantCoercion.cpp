/*
 * Connects the automation layer's Variant text conversions to the regional readers and writers.
 * Each coercion reads the current regional settings on every call, so a ScopedRegionalSettings
 * change takes effect at once, and every failure comes back as DISP_E_TYPEMISMATCH.
 * install_variant_conversions wraps the Result-returning coercions into the optional-returning
 * callbacks of com::TextConversions and registers them in one step.
 */
#include "platform/runtime/conversions/VariantCoercion.h"

#include "platform/automation/TextConversions.h"

#include "platform/runtime/conversions/DateTime.h"
#include "platform/runtime/conversions/DecimalNumber.h"
#include "platform/runtime/conversions/Numbers.h"
#include "platform/runtime/conversions/Text.h"

#include <cmath>

namespace fk::vb {

core::Result<double> coerce_text_to_double(core::StringView text) {
    RegionalSettings settings = current_regional_settings();
    if (auto number = DecimalNumber::parse(text, settings)) return number->to_double();
    return core::Error::from(core::DISP_E_TYPEMISMATCH);
}

core::String coerce_double_to_text(double value) {
    return general_number_text(value, current_regional_settings());
}

core::Result<bool> coerce_text_to_bool(core::StringView text) {
    core::String trimmed = Trim(text);
    // The words are tried first, after trimming and in any ASCII case, so " true " is true, while
    // "-1" or "0,0" fall through to the number reading.
    if (core::equals_ignoring_ascii_case(trimmed, u"True")) return true;
    if (core::equals_ignoring_ascii_case(trimmed, u"False")) return false;
    if (auto number = read_number(trimmed, current_regional_settings())) return *number != 0;
    return core::Error::from(core::DISP_E_TYPEMISMATCH);
}

core::String coerce_bool_to_text(bool value) {
    return value ? u"True" : u"False";
}

core::Result<double> coerce_text_to_date(core::StringView text) {
    RegionalSettings settings = current_regional_settings();
    // A date is tried before a time; a time alone is placed on the zero CalendarDate, so
    // coerce_date_to_text later writes "13:05" back as "13:05:00" with no date.
    if (auto date = read_date(text, settings)) return to_ole_date(*date);
    if (auto time = read_time(text, settings)) return to_ole_date(CalendarDate{}, *time);
    return core::Error::from(core::DISP_E_TYPEMISMATCH);
}

core::String coerce_date_to_text(double ole_date) {
    RegionalSettings settings = current_regional_settings();
    auto date = date_of_ole_date(ole_date);
    // A value with no calendar date, such as 1e12, is written as a plain number instead.
    if (!date) return general_number_text(ole_date, settings);
    TimeOfDay time = time_of_ole_date(ole_date);
    bool has_time = time != TimeOfDay{};
    core::String out;
    // The date is left out only when it is the zero CalendarDate and a time is present; a value
    // with neither still shows its date, so the text is never empty.
    if (*date != CalendarDate{} || !has_time) out = short_date_text(*date, settings);
    if (has_time) {
        if (!out.empty()) out.push_back(u' ');
        auto two = [&](int value) {
            out.push_back(static_cast<char16_t>(u'0' + value / 10));
            out.push_back(static_cast<char16_t>(u'0' + value % 10));
        };
        two(time.hour);
        out.push_back(settings.time_separator);
        two(time.minute);
        out.push_back(settings.time_separator);
        two(time.second);
    }
    return out;
}

void install_variant_conversions() {
    com::TextConversions conversions;
    conversions.text_to_number = [](core::StringView text) -> std::optional<double> {
        auto value = coerce_text_to_double(text);
        if (!value) return std::nullopt;
        return *value;
    };
    // The int argument of the callback is not used; the general number form always applies.
    conversions.number_to_text = [](double value, int) { return coerce_double_to_text(value); };
    conversions.text_to_date = [](core::StringView text) -> std::optional<double> {
        auto value = coerce_text_to_date(text);
        if (!value) return std::nullopt;
        return *value;
    };
    conversions.date_to_text = [](double value) { return coerce_date_to_text(value); };
    conversions.bool_to_text = [](bool value) { return coerce_bool_to_text(value); };
    conversions.text_to_bool = [](core::StringView text) -> std::optional<bool> {
        auto value = coerce_text_to_bool(text);
        if (!value) return std::nullopt;
        return *value;
    };
    com::set_text_conversions(conversions);
}

} // namespace fk::vb

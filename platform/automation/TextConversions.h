#pragma once

#include "platform/automation/Variant.h"

#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace fk::com {

// The seam through which Variant coercions turn text into numbers and dates and back. The regional
// settings install their own functions; until then the defaults use "." as decimal point and
// "yyyy-mm-dd hh:mm:ss" for dates. An empty function in the set keeps the current one.
struct TextConversions {
    // Text to number; nullopt when the text is not a number. Leading and trailing spaces are allowed.
    std::function<std::optional<double>(std::u16string_view)> text_to_number;
    // Number to text with at most `significant_digits` digits (15 for doubles, 7 for singles).
    std::function<std::u16string(double value, int significant_digits)> number_to_text;
    std::function<std::optional<DATE>(std::u16string_view)> text_to_date;
    std::function<std::u16string(DATE)> date_to_text;
    // Boolean to text ("True"/"False" by default) and back (nullopt when neither).
    std::function<std::u16string(bool)> bool_to_text;
    std::function<std::optional<bool>(std::u16string_view)> text_to_bool;
};

// Installs the given functions (empty members leave the current ones in place).
void set_text_conversions(const TextConversions& conversions);
// Puts the built-in defaults back.
void reset_text_conversions();
// The functions in use (all members set).
TextConversions text_conversions();
// The built-in defaults.
TextConversions default_text_conversions();

} // namespace fk::com

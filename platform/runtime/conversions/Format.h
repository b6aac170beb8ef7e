#pragma once

#include "platform/core/Result.h"
#include "platform/core/String.h"
#include "platform/runtime/conversions/DateTime.h"

namespace fk::vb {

// Format with the patterns the controls use:
//   "Standard"               a number with grouped thousands and two decimals
//   "General Number"         the general text form of the number
//   "0", "00", "0000" ...    the whole number rounded, zero padded to that many digits
//   ">", "<"                 the text in upper, lower case
//   "dd/mm/yyyy", "d/m/yy"…  a date from the day (d, dd), month (m, mm) and year (yy, yyyy) codes,
//                            where "/" stands for the settings' date separator
// A number pattern applied to a text that is not a number, or a date pattern applied to a text that
// is not a date, returns the text unchanged. Any other pattern is an invalid procedure call.
core::Result<core::String> Format(core::StringView text, core::StringView pattern);
core::Result<core::String> Format(double value, core::StringView pattern);
core::Result<core::String> Format(const CalendarDate& date, core::StringView pattern);

} // namespace fk::vb

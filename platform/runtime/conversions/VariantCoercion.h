#pragma once

#include "platform/core/Result.h"
#include "platform/core/String.h"

namespace fk::vb {

// The coercions the Variant type uses between text and numbers, booleans and dates, under the
// process-wide regional settings.

// A text by the number test (a number outside the double range fails it); otherwise
// DISP_E_TYPEMISMATCH.
core::Result<double> coerce_text_to_double(core::StringView text);
// The general text form (15 significant digits, the regional decimal separator).
core::String coerce_double_to_text(double value);

// "True"/"False" in any ASCII case, or a number (non-zero is true); otherwise a type mismatch.
core::Result<bool> coerce_text_to_bool(core::StringView text);
core::String coerce_bool_to_text(bool value);

// A text that reads as a date (see read_date) or, failing that, a time of day; to an OLE date.
core::Result<double> coerce_text_to_date(core::StringView text);
// The short date, followed by " hh:mm:ss" when the value has a time of day; a time alone when the
// date part is 30/12/1899.
core::String coerce_date_to_text(double ole_date);

// Makes every Variant coercion between text and numbers, Booleans and dates follow the regional
// settings (the platform's defaults use "." and ISO dates). Hosts call it once at start.
void install_variant_conversions();

} // namespace fk::vb

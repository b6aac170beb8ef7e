#pragma once

#include "platform/core/Result.h"
#include "platform/core/String.h"

#include <cstdint>
#include <optional>

namespace fk::vb {

// Positions and lengths count UTF-16 units, 1-based for Mid, as the automation strings hold them.
// A start below 1 or a negative length is an invalid procedure call.
core::Result<core::String> Mid(core::StringView text, int64_t start, std::optional<int64_t> length = {});
core::Result<core::String> Left(core::StringView text, int64_t length);
core::Result<core::String> Right(core::StringView text, int64_t length);

// Removes spaces (U+0020 only) at both ends, at the start, at the end.
core::String Trim(core::StringView text);
core::String LTrim(core::StringView text);
core::String RTrim(core::StringView text);

// Case mapping through ICU's Unicode case rules, accented letters included. Each code point maps to
// one code point (simple case mapping), so the length of the text never changes and a length limit
// set on a field still holds.
core::String UCase(core::StringView text);
core::String LCase(core::StringView text);

// Equality without regard to case, as a text compare and the keys of a collection match: both
// texts case-folded by ICU (full folding, so "Ação" equals "AÇÃO" and "Straße" equals "STRASSE").
bool equals_ignoring_case(core::StringView a, core::StringView b);

} // namespace fk::vb

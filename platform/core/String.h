#pragma once

#include "platform/core/Result.h"

#include <string>
#include <string_view>

namespace fk::core {

// Automation strings are UTF-16; the 8-bit "system code page" is UTF-8.
using String = std::u16string;
using StringView = std::u16string_view;

// UTF-16 to UTF-8. Unpaired surrogates become U+FFFD.
std::string to_utf8(StringView text);

// Strict UTF-8 to UTF-16: invalid input is an error naming the byte offset.
Result<String> from_utf8_strict(std::string_view text);

// Lenient UTF-8 to UTF-16: invalid sequences become U+FFFD. For literals and trusted text.
String from_utf8(std::string_view text);

// Byte offset of the first invalid UTF-8 sequence, or npos when the text is valid.
std::size_t first_invalid_utf8(std::string_view text);

// Case-insensitive comparison of ASCII letters only (identifiers, keys, ProgIDs).
bool equals_ignoring_ascii_case(StringView a, StringView b);
String to_ascii_lower(StringView text);

} // namespace fk::core

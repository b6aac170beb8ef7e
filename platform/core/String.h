#pragma once

#include "platform/core/Result.h"

#include <string>
#include <string_view>

namespace fk::core {

// Automation strings are UTF-16; the 8-bit "system code page" is UTF-8.
using String = std::u16string;
using StringView = std::u16string_view;

// UTF-16 code units and code points, decoded and encoded in one place.
inline constexpr bool is_high_surrogate(char16_t unit) {
    return unit >= 0xD800 && unit <= 0xDBFF;
}
inline constexpr bool is_low_surrogate(char16_t unit) {
    return unit >= 0xDC00 && unit <= 0xDFFF;
}
inline constexpr bool is_surrogate(char16_t unit) {
    return unit >= 0xD800 && unit <= 0xDFFF;
}
// True when text[i] and text[i + 1] are a surrogate pair.
inline constexpr bool is_pair_at(StringView text, std::size_t i) {
    return i + 1 < text.size() && is_high_surrogate(text[i]) && is_low_surrogate(text[i + 1]);
}
// The code point starting at text[i] and how many units it takes: 2 for a pair, else 1 (a lone
// surrogate stands for itself).
struct CodePoint {
    char32_t value;
    std::size_t units;
};
inline constexpr CodePoint code_point_at(StringView text, std::size_t i) {
    if (is_pair_at(text, i)) return {0x10000 + ((char32_t(text[i]) - 0xD800) << 10) + (text[i + 1] - 0xDC00), 2};
    return {text[i], 1};
}
// Appends a code point as one unit or a surrogate pair.
void append_utf16(String& out, char32_t cp);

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

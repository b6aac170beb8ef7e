#pragma once

// The key-string language of SendKeys: plain characters, "~" for Enter, the modifiers
// "+" (Shift), "^" (Ctrl) and "%" (Alt) applying to the next key or to a parenthesised group,
// and named keys in braces ("{TAB}", "{DEL}", "{RIGHT 3}", "{+}" for a literal plus).

#include "platform/core/Result.h"
#include "platform/core/String.h"

#include <cstdint>
#include <vector>

namespace fk::vb {

enum class KeyModifier : std::uint8_t { None = 0, Shift = 1, Ctrl = 2, Alt = 4 };

constexpr KeyModifier operator|(KeyModifier a, KeyModifier b) {
    return KeyModifier(std::uint8_t(a) | std::uint8_t(b));
}
constexpr bool has(KeyModifier set, KeyModifier flag) {
    return (std::uint8_t(set) & std::uint8_t(flag)) != 0;
}

// One synthetic key stroke: the virtual key, the character it types (0 for keys without one,
// such as the arrows) and the modifiers held down around it.
struct KeyStroke {
    std::uint16_t virtual_key = 0;
    char16_t character = 0;
    KeyModifier modifiers = KeyModifier::None;
    bool operator==(const KeyStroke&) const = default;
};

// Parses a SendKeys string. A malformed string (an unknown or unclosed brace, an unbalanced
// parenthesis, a modifier with nothing after it) is the runtime's error 5.
core::Result<std::vector<KeyStroke>> parse_key_sequence(core::StringView keys);

// The virtual key and implied Shift of a character on a US keyboard layout, as key strokes of
// typed text report it.
KeyStroke key_stroke_for_character(char16_t character);

} // namespace fk::vb

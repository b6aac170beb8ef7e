#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace fk::host {

// A key of the `key` command: a virtual key with its modifiers, or one character.
struct KeyStroke {
    std::uint32_t virtual_key = 0; // VK_* value; for a character, its key when it has one
    char32_t character = 0;        // non-zero for a single-character key
    bool shift = false;
    bool ctrl = false;
    bool alt = false;
};

// `Enter`, `Tab`, `Shift+Tab`, `Esc`, `Backspace`, `Delete`, arrows, `Home`, `End`, `F1`..`F12`,
// `Space`, `PageUp`, `PageDown`, `Insert`, modifiers `Shift+`, `Ctrl+`, `Alt+`, or one character.
std::optional<KeyStroke> parse_key_name(std::string_view name);

// The virtual key that types a character on a US keyboard, with whether Shift is needed; 0 when none.
std::uint32_t virtual_key_for(char32_t character, bool& shift);

// Decodes one UTF-8 code point at `pos`, advancing it; U+FFFD for a bad sequence.
char32_t next_code_point(std::string_view text, std::size_t& pos);

} // namespace fk::host

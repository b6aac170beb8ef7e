#pragma once

// The US keyboard layout the synthetic input and TranslateMessage share.

#include "platform/window/WinUser.h"

#include <array>

namespace fk::window {

using KeyState = std::array<win::BYTE, 256>;

// The character a key gives in a key state (Shift, Caps Lock, Ctrl); 0 for none.
char16_t char_for_key(win::UINT vk, const KeyState& state);
// The key and shift bits (1 Shift, 2 Ctrl, 4 Alt) that type a character, -1 when none does.
win::SHORT key_for_char(char16_t ch);
win::BYTE scan_code_of(win::UINT vk);
bool is_extended_key(win::UINT vk);
// Updates a key state from a key or mouse-button message (down bit 0x80, toggle bit 0x01).
void apply_to_key_state(KeyState& state, const win::MSG& msg);
// Whether apply_to_key_state changes anything for this message.
bool changes_key_state(const win::MSG& msg);
// Down, up, and the toggle flip for a key press.
void set_key(KeyState& state, win::UINT vk, bool down);

} // namespace fk::window

#pragma once

// Desktop-wide input state shared by the injection stream and the key-state functions.

#include "platform/window/Keyboard.h"
#include "platform/window/WindowManager.h"

namespace fk::window {

// The keys as injected (GetAsyncKeyState). Guarded by the window manager lock.
KeyState& async_key_state();
// The time stamp injected events get: the tick count plus the stream's waits.
win::DWORD input_time();
void advance_input_time(win::DWORD milliseconds);

} // namespace fk::window

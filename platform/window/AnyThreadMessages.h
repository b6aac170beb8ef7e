#pragma once

// Messages a window class answers on the sending thread. A SendMessage from another thread normally
// waits until the window's own thread runs it; a class may instead answer chosen messages at once
// on the sender's thread, for values that are safe to read from any thread (the capture window's
// user data, asked for by a status callback while the window's thread waits for that callback's
// thread to end).

#include "platform/window/WinUser.h"

#include <string_view>

namespace fk::window {

// Returns true with `result` set when it answered; false sends the message the usual way. Runs
// without the window manager's lock, possibly while the window is being destroyed.
using AnyThreadHandler = bool (*)(win::HWND, win::UINT, win::WPARAM, win::LPARAM, win::LRESULT* result);

// Installs the handler of a registered class (null removes it); false when there is no such class.
bool set_any_thread_handler(std::u16string_view class_name, AnyThreadHandler handler);

} // namespace fk::window

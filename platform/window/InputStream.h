#pragma once

// Synthetic keyboard and mouse input, fed to the desktop as if a person used it: key strokes go to
// the focus window of the foreground thread (the calling thread when no window is in the
// foreground), mouse events to the window under the pointer or the capture window. Events are
// queued on the receiving thread like real input; the thread sees them when it pumps
// (fk::win::pump_pending, GetMessage). Hot keys, the asynchronous key state, double clicks
// (CS_DBLCLKS, same button twice on the same window within the double-click time and 4 pixels)
// and the pointer position follow the stream.

#include "platform/core/WinTypes.h"

#include <functional>
#include <string_view>
#include <vector>

namespace fk::window {

enum class MouseButton { Left, Right, Middle };

class InputStream {
public:
    // Key strokes by virtual key; Shift/Ctrl/Alt are keys like any other (VK_SHIFT, VK_CONTROL,
    // VK_MENU), so "Ctrl+C" is key_down(VK_CONTROL), press('C'), key_up(VK_CONTROL).
    void key_down(win::UINT vk);
    void key_up(win::UINT vk);
    void press(win::UINT vk); // down then up
    // Types text: each character on a US layout key, with Shift around it when needed, "\r" and
    // "\n" as Enter, "\t" as Tab, "\b" as Backspace; any other character as a VK_PACKET stroke that
    // yields exactly that WM_CHAR.
    void type(std::u16string_view text);

    // Points are screen pixels.
    void move_to(win::POINT screen);
    void button_down(MouseButton button, win::POINT screen);
    void button_up(MouseButton button, win::POINT screen);
    void click(MouseButton button, win::POINT screen); // down then up
    void double_click(MouseButton button, win::POINT screen);
    // A point given in a window's client coordinates.
    static win::POINT screen_point(win::HWND hwnd, win::POINT client);

    // Moves the clock the events are stamped with forward, e.g. to keep two clicks apart.
    void wait(win::DWORD milliseconds);
};

// Watches the stream for presses, from any thread: `on_press` gets the virtual key of every key
// or mouse button that goes down (VK_LBUTTON, VK_RBUTTON ... for buttons), wherever it goes. It
// runs on the injecting thread with the desktop locked, so it must only take note. Returns the id
// for unwatch_presses.
int watch_presses(std::function<void(win::UINT vk)> on_press);
void unwatch_presses(int id);

// A key going down that reaches a form by another way than this stream (the runtime's own key
// delivery to a form without a window) is seen as a keyboard's would be: the press watchers get
// it, and a hot key registered for it (modifiers MOD_ALT, MOD_CONTROL, MOD_SHIFT) is posted as
// WM_HOTKEY. Returns true when a hot key took it: the key then goes nowhere else.
bool offer_key_down(win::UINT vk, win::UINT modifiers);

// The ids of the hot keys registered for a window, in registration order.
std::vector<int> hot_key_ids(win::HWND hwnd);

} // namespace fk::window

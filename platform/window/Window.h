#pragma once

#include "platform/window/WindowClass.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace fk::window {

class ThreadQueue;

// The window manager's record of one window. Guarded by the window manager's lock.
struct Window {
    win::HWND handle = nullptr;
    std::shared_ptr<WindowClass> window_class;
    std::shared_ptr<ThreadQueue> queue; // the owner thread's queue
    win::DWORD thread_id = 0;
    win::WNDPROC proc = nullptr;
    win::DWORD style = 0;
    win::DWORD ex_style = 0;
    win::HWND parent = nullptr;
    win::HWND owner = nullptr;
    std::vector<win::HWND> children; // z-order, topmost first
    win::RECT rect;                  // window rectangle in the parent's client coordinates
    win::RECT restore_rect;          // rectangle before minimising or maximising
    std::u16string text;
    win::LONG_PTR user_data = 0;
    win::LONG_PTR id = 0;
    win::HINSTANCE instance = nullptr;
    std::vector<std::uint8_t> extra;

    // Painting state: the bounding rectangle (client coordinates) of what needs painting.
    bool needs_paint = false;
    bool needs_erase = false;
    bool needs_frame = false; // the non-client area (frame, caption) needs drawing
    win::RECT update;

    // For top-level windows: the descendant that had the focus when the window was last active.
    win::HWND last_focus = nullptr;

    bool destroying = false;

    bool is_child() const { return (style & win::WS_CHILD) != 0; }
};

} // namespace fk::window

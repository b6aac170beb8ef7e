/*
 * Holds what registration records about a window class, shared by pointer between the class table
 * and each window created from it.
 */
#pragma once

#include "platform/window/AnyThreadMessages.h"
#include "platform/window/WinUser.h"

#include <string>
#include <vector>

namespace fk::window {

// A registered window class.
struct WindowClass {
    std::u16string name;
    win::ATOM atom = 0;
    win::UINT style = 0;
    win::WNDPROC proc = nullptr;
    int class_extra = 0;
    int window_extra = 0;
    win::HINSTANCE instance = nullptr;
    win::HICON icon = nullptr;
    win::HCURSOR cursor = nullptr;
    win::HBRUSH background = nullptr;
    std::u16string menu_name;
    // Live windows of this class; UnregisterClassW refuses while it is non-zero.
    int window_count = 0;
    AnyThreadHandler any_thread_handler = nullptr; // see AnyThreadMessages.h
};

} // namespace fk::window

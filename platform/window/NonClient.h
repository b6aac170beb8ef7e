#pragma once

#include "platform/window/WinUser.h"

namespace fk::window {

// The frame and caption a window of its styles has, drawn on its window DC.
void paint_non_client(win::HWND hwnd);
// Which part of the window a screen point is on (HTCLIENT, HTCAPTION, HTCLOSE, HTBORDER...).
win::LRESULT hit_test(win::HWND hwnd, win::POINT screen);
// The close box of a captioned window with a system menu, in window coordinates; empty if none.
win::RECT close_box(win::DWORD style, win::DWORD ex_style, const win::RECT& window_rect);

} // namespace fk::window

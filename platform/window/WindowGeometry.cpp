// Window rectangles, coordinate mapping, moving, sizing, z-order, showing and enabling.

#include "platform/window/Internal.h"

#include <algorithm>

namespace fk::window {

using namespace win;

namespace {

// Takes the window out of its sibling list and puts it back. HWND_TOP, HWND_TOPMOST and
// HWND_NOTOPMOST place it at the head of its band through top_insert_index, HWND_BOTTOM places it
// at the end, and any other handle places it right after that window. An insert_after that is not
// in the list puts the window first.
void move_in_z_order(WindowManager& wm, Window& w, HWND insert_after) {
    auto& list = wm.siblings(w);
    list.erase(std::remove(list.begin(), list.end(), w.handle), list.end());
    // The topmost flag changes before top_insert_index runs, so HWND_TOPMOST lands at index 0 and
    // HWND_NOTOPMOST lands after the run of topmost windows.
    if (insert_after == HWND_TOPMOST) w.ex_style |= WS_EX_TOPMOST;
    if (insert_after == HWND_NOTOPMOST) w.ex_style &= ~WS_EX_TOPMOST;
    if (insert_after == HWND_TOP || insert_after == HWND_TOPMOST || insert_after == HWND_NOTOPMOST) {
        list.insert(list.begin() + std::ptrdiff_t(top_insert_index(wm, w, list)), w.handle);
    } else if (insert_after == HWND_BOTTOM) {
        list.push_back(w.handle);
    } else {
        auto it = std::find(list.begin(), list.end(), insert_after);
        list.insert(it == list.end() ? list.begin() : it + 1, w.handle);
    }
}

// Applies a change that WM_WINDOWPOSCHANGING let through. Returns false for a vanished window.
bool apply_window_pos(WINDOWPOS& pos) {
    auto& wm = WindowManager::instance();
    Lock lock = wm.lock();
    Window* w = wm.find(pos.hwnd);
    if (!w) return false;
    bool was_visible = is_visible(wm, *w);
    RECT old_screen = screen_rect(wm, *w);
    if (!(pos.flags & SWP_NOMOVE)) {
        // A move keeps the size, because width and height are read from the old rectangle before
        // it is overwritten.
        w->rect = {pos.x, pos.y, pos.x + w->rect.width(), pos.y + w->rect.height()};
    }
    // Negative sizes clamp to zero, so a cx of -10 leaves right equal to left.
    if (!(pos.flags & SWP_NOSIZE))
        w->rect.right = w->rect.left + std::max(0, pos.cx),
        w->rect.bottom = w->rect.top + std::max(0, pos.cy);
    if (!(pos.flags & SWP_NOZORDER)) move_in_z_order(wm, *w, pos.hwndInsertAfter);
    if (pos.flags & SWP_SHOWWINDOW) w->style |= WS_VISIBLE;
    if (pos.flags & SWP_HIDEWINDOW) w->style &= ~WS_VISIBLE;
    // A change is anything that moves, sizes, reorders, shows, hides or reframes the window. Only
    // then, and unless SWP_NOREDRAW is set, is the old screen area invalidated (if it was visible)
    // and the window repainted where it now is.
    bool changed =
        (pos.flags & (SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER)) != (SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER) ||
        (pos.flags & (SWP_SHOWWINDOW | SWP_HIDEWINDOW | SWP_FRAMECHANGED));
    if (changed && !(pos.flags & SWP_NOREDRAW)) {
        if (was_visible) invalidate_screen_locked(wm, old_screen);
        if (is_visible(wm, *w)) invalidate_locked(wm, *w, nullptr, true, true);
        wake_painters(wm);
    }
    return true;
}

} // namespace

bool set_window_pos(HWND hwnd, HWND insert_after, int x, int y, int cx, int cy, UINT flags) {
    WINDOWPOS pos{hwnd, insert_after, x, y, cx, cy, flags};
    {
        LockedWindow w(hwnd);
        if (!w) return false;
        // Missing coordinates are filled from the current rectangle, so the WM_WINDOWPOSCHANGING
        // handler always sees a full position.
        if (pos.flags & SWP_NOMOVE) pos.x = w->rect.left, pos.y = w->rect.top;
        if (pos.flags & SWP_NOSIZE) pos.cx = w->rect.width(), pos.cy = w->rect.height();
        // Nothing that stays the same is reported as changed: a size set to the size it has sends no WM_SIZE.
        if (pos.x == w->rect.left && pos.y == w->rect.top) pos.flags |= SWP_NOMOVE;
        if (pos.cx == w->rect.width() && pos.cy == w->rect.height()) pos.flags |= SWP_NOSIZE;
        bool visible = (w->style & WS_VISIBLE) != 0;
        // Showing a visible window or hiding a hidden one is dropped from the flags, so that show
        // or hide is neither applied nor reported.
        if (visible) pos.flags &= ~SWP_SHOWWINDOW;
        if (!visible) pos.flags &= ~SWP_HIDEWINDOW;
    }
    if (!(pos.flags & SWP_NOSENDCHANGING)) {
        SendMessageW(hwnd, WM_WINDOWPOSCHANGING, 0, LPARAM(&pos));
        // The handler may have changed the rectangle; re-derive what stays.
        auto& wm = WindowManager::instance();
        Lock lock = wm.lock();
        Window* w = wm.find(hwnd);
        if (!w) return false;
        // If, after the handler ran, the requested position equals the window's current one, the
        // move is marked as not needed; the size is treated the same way.
        if (!(pos.flags & SWP_NOMOVE) && pos.x == w->rect.left && pos.y == w->rect.top)
            pos.flags |= SWP_NOMOVE;
        if (!(pos.flags & SWP_NOSIZE) && pos.cx == w->rect.width() && pos.cy == w->rect.height())
            pos.flags |= SWP_NOSIZE;
    }
    // flush_desktop runs after apply_window_pos has released the lock, and it runs even when the
    // window vanished.
    bool applied = apply_window_pos(pos);
    flush_desktop();
    if (!applied) return false;
    SendMessageW(hwnd, WM_WINDOWPOSCHANGED, 0, LPARAM(&pos));
    return true;
}

} // namespace fk::window

namespace fk::win {

using namespace fk::window;

namespace {

enum class RectKind { Window, Client };

// The desktop's window and client rectangles are both the screen.
BOOL get_rect(HWND hwnd, RECT* rect, RectKind kind) {
    if (!rect) return FALSE;
    LockedWindow w(hwnd, DesktopHandle::Accepted);
    // The desktop check comes before the validity check, because the desktop handle has no window
    // record.
    if (w.is_desktop()) {
        *rect = screen_bounds();
        return TRUE;
    }
    if (!w) return FALSE;
    *rect = kind == RectKind::Window ? screen_rect(w.wm(), *w) : client_rect(*w);
    return TRUE;
}

} // namespace

BOOL GetWindowRect(HWND hwnd, RECT* rect) {
    return get_rect(hwnd, rect, RectKind::Window);
}

BOOL GetClientRect(HWND hwnd, RECT* rect) {
    return get_rect(hwnd, rect, RectKind::Client);
}

BOOL ClientToScreen(HWND hwnd, POINT* point) {
    if (!point) return FALSE;
    LockedWindow w(hwnd, DesktopHandle::Accepted);
    // For the desktop, client and screen coordinates are the same, so the point is left unchanged.
    if (w.is_desktop()) return TRUE;
    if (!w) return FALSE;
    POINT o = client_origin(w.wm(), *w);
    point->x += o.x;
    point->y += o.y;
    return TRUE;
}

BOOL ScreenToClient(HWND hwnd, POINT* point) {
    if (!point) return FALSE;
    LockedWindow w(hwnd, DesktopHandle::Accepted);
    if (w.is_desktop()) return TRUE;
    if (!w) return FALSE;
    POINT o = client_origin(w.wm(), *w);
    point->x -= o.x;
    point->y -= o.y;
    return TRUE;
}

// A null from or to stands for the screen, with origin (0, 0). Points shift by the difference
// between the two client origins: with from at (100, 50) and to at (30, 20), dx is 70 and dy is
// 30, and the result carries 70 in the low word and 30 in the high word.
int MapWindowPoints(HWND from, HWND to, POINT* points, UINT count) {
    POINT a{0, 0}, b{0, 0};
    if (from && !ClientToScreen(from, &a)) return 0;
    if (to && !ClientToScreen(to, &b)) return 0;
    LONG dx = a.x - b.x, dy = a.y - b.y;
    for (UINT i = 0; points && i < count; ++i) {
        points[i].x += dx;
        points[i].y += dy;
    }
    return int(MAKELPARAM(WORD(dx), WORD(dy)));
}

// MoveWindow never changes z-order or activation; a repaint of FALSE adds SWP_NOREDRAW.
BOOL MoveWindow(HWND hwnd, int x, int y, int width, int height, BOOL repaint) {
    UINT flags = SWP_NOZORDER | SWP_NOACTIVATE | (repaint ? 0 : SWP_NOREDRAW);
    return set_window_pos(hwnd, nullptr, x, y, width, height, flags) ? TRUE : FALSE;
}

BOOL SetWindowPos(HWND hwnd, HWND insert_after, int x, int y, int cx, int cy, UINT flags) {
    // Both values are computed before set_window_pos changes WS_VISIBLE, so they record whether
    // visibility really changes.
    bool show = (flags & SWP_SHOWWINDOW) && !(GetWindowLongPtrW(hwnd, GWL_STYLE) & WS_VISIBLE);
    bool hide = (flags & SWP_HIDEWINDOW) && (GetWindowLongPtrW(hwnd, GWL_STYLE) & WS_VISIBLE);
    if (hide) release_input_from(hwnd);
    if (!set_window_pos(hwnd, insert_after, x, y, cx, cy, flags)) return FALSE;
    // Activation follows only a real show of a non-child window, and only when SWP_NOACTIVATE is
    // absent.
    if (show && !(flags & SWP_NOACTIVATE) && !(GetWindowLongPtrW(hwnd, GWL_STYLE) & WS_CHILD))
        SetActiveWindow(hwnd);
    return TRUE;
}

BOOL BringWindowToTop(HWND hwnd) {
    return set_window_pos(hwnd, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE) ? TRUE
                                                                                                : FALSE;
}

// Grows a client rectangle into a window rectangle by the frame_insets amounts. With WS_THICKFRAME
// and a full WS_CAPTION, {0, 0, 200, 100} becomes {-4, -23, 204, 104}.
BOOL AdjustWindowRectEx(RECT* rect, DWORD style, BOOL, DWORD ex_style) {
    if (!rect) return FALSE;
    RECT insets = frame_insets(style, ex_style);
    rect->left -= insets.left;
    rect->top -= insets.top;
    rect->right += insets.right;
    rect->bottom += insets.bottom;
    return TRUE;
}

BOOL ShowWindow(HWND hwnd, int command) {
    DWORD style = DWORD(GetWindowLongPtrW(hwnd, GWL_STYLE));
    if (!IsWindow(hwnd)) return FALSE;
    bool was_visible = (style & WS_VISIBLE) != 0;
    bool child = (style & WS_CHILD) != 0;
    if (command == SW_HIDE) {
        // Hiding a window that is already hidden returns FALSE and sends nothing.
        if (!was_visible) return FALSE;
        SendMessageW(hwnd, WM_SHOWWINDOW, FALSE, 0);
        release_input_from(hwnd);
        set_window_pos(hwnd, nullptr, 0, 0, 0, 0,
                       SWP_HIDEWINDOW | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
        return TRUE;
    }
    // Children, the no-activate show commands and windows with WS_EX_NOACTIVATE are not activated.
    bool activate = !child && command != SW_SHOWNA && command != SW_SHOWNOACTIVATE &&
                    command != SW_SHOWMINNOACTIVE &&
                    !(GetWindowLongPtrW(hwnd, GWL_EXSTYLE) & WS_EX_NOACTIVATE);
    RECT target{};
    bool resize = false;
    WPARAM size_kind = SIZE_RESTORED;
    {
        auto& wm = WindowManager::instance();
        Lock lock = wm.lock();
        Window* w = wm.find(hwnd);
        if (!w) return FALSE;
        bool zoomed = w->style & WS_MAXIMIZE, iconic = w->style & WS_MINIMIZE;
        if (command == SW_MAXIMIZE && !zoomed) {
            // The normal rectangle is saved only when leaving the normal state, so maximizing a
            // minimized window keeps the rectangle saved before it was minimized.
            if (!iconic) w->restore_rect = w->rect;
            w->style = (w->style & ~WS_MINIMIZE) | WS_MAXIMIZE;
            // A maximized child fills its parent's client area, which uses the same coordinates as
            // its own rectangle; a top-level window fills the screen.
            target = w->parent && wm.find(w->parent) ? client_rect(*wm.find(w->parent)) : screen_bounds();
            resize = true;
            size_kind = SIZE_MAXIMIZED;
        } else if ((command == SW_MINIMIZE || command == SW_SHOWMINIMIZED || command == SW_SHOWMINNOACTIVE) &&
                   !iconic) {
            if (!zoomed) w->restore_rect = w->rect;
            w->style = (w->style & ~WS_MAXIMIZE) | WS_MINIMIZE;
            RECT screen = screen_bounds();
            // A minimized window becomes a 160 by 24 strip at the bottom-left corner of the
            // screen.
            target = {0, screen.bottom - 24, 160, screen.bottom};
            resize = true;
            size_kind = SIZE_MINIMIZED;
            // SW_MINIMIZE never activates; the other minimize commands keep the activation decided
            // above.
            activate = activate && command != SW_MINIMIZE;
        } else if ((command == SW_RESTORE || command == SW_SHOWNORMAL) && (zoomed || iconic)) {
            w->style &= ~(WS_MAXIMIZE | WS_MINIMIZE);
            target = w->restore_rect;
            resize = true;
        }
    }
    // The window is made visible first, then resized, and activated last.
    if (!was_visible) {
        SendMessageW(hwnd, WM_SHOWWINDOW, TRUE, 0);
        set_window_pos(hwnd, nullptr, 0, 0, 0, 0,
                       SWP_SHOWWINDOW | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    }
    if (resize) {
        set_window_pos(hwnd, nullptr, target.left, target.top, target.width(), target.height(),
                       SWP_NOZORDER | SWP_NOACTIVATE);
        (void)size_kind;
    }
    if (activate && IsWindow(hwnd)) SetActiveWindow(hwnd);
    // The result is whether the window was visible before the call, not whether the call
    // succeeded.
    return was_visible ? TRUE : FALSE;
}

BOOL EnableWindow(HWND hwnd, BOOL enable) {
    bool was_disabled = false;
    {
        LockedWindow w(hwnd);
        if (!w) return FALSE;
        was_disabled = (w->style & WS_DISABLED) != 0;
        // When the state already matches the request, nothing changes and no WM_ENABLE is sent;
        // the result is still the previous disabled state.
        if (bool(enable) != was_disabled) return was_disabled ? TRUE : FALSE;
        if (enable)
            w->style &= ~WS_DISABLED;
        else
            w->style |= WS_DISABLED;
    }
    if (!enable) {
        HWND focus = GetFocus();
        // On disable, focus is taken from the window or any descendant that holds it, and the
        // capture is released, all before WM_ENABLE goes out.
        if (focus && (focus == hwnd || IsChild(hwnd, focus))) SetFocus(nullptr);
        if (GetCapture() == hwnd) ReleaseCapture();
    }
    SendMessageW(hwnd, WM_ENABLE, enable ? TRUE : FALSE, 0);
    return was_disabled ? TRUE : FALSE;
}

} // namespace fk::win

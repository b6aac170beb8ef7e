// Keyboard focus, activation, the foreground window and mouse capture.

#include "platform/window/Internal.h"

namespace fk::window {

using namespace win;

namespace {

// Climbs through parents only while the window is a child, so owners are never followed. It is
// true when root is hwnd itself or one of its ancestors.
bool in_subtree(WindowManager& wm, HWND root, HWND hwnd) {
    for (Window* w = wm.find(hwnd); w; w = w->is_child() && w->parent ? wm.find(w->parent) : nullptr)
        if (w->handle == root) return true;
    return false;
}

// The window to activate when `leaving` stops being active: its owner, else the topmost other
// visible, enabled top-level window of the thread.
HWND next_active(WindowManager& wm, HWND leaving) {
    // An unknown window gives thread 0, which no live window should match.
    Window* w = wm.find(leaving);
    DWORD thread = w ? w->thread_id : 0;
    auto usable = [&](Window* c) {
        return c && c->handle != leaving && !c->destroying && (c->style & WS_VISIBLE) &&
               !(c->style & WS_DISABLED) && c->thread_id == thread;
    };
    // The owner is preferred when it is usable.
    if (w && w->owner && usable(wm.find(w->owner))) return w->owner;
    for (HWND top : wm.top_levels())
        if (Window* c = wm.find(top); usable(c) && c->owner != leaving) return top;
    return nullptr;
}

} // namespace

// Decides under the lock what to change, then makes the changes after the lock ends, because
// ReleaseCapture, SetActiveWindow and SetFocus take the lock and send messages. Calls from any
// thread other than the window's own are ignored.
void release_input_from(HWND hwnd) {
    auto& wm = WindowManager::instance();
    HWND focus_to = nullptr;
    bool move_focus = false, deactivate = false, release_capture = false;
    HWND activate = nullptr;
    {
        Lock lock = wm.lock();
        Window* w = wm.find(hwnd);
        if (!w || w->thread_id != GetCurrentThreadId()) return;
        ThreadQueue& queue = *w->queue;
        release_capture = wm.capture && in_subtree(wm, hwnd, wm.capture);
        if (queue.focus && in_subtree(wm, hwnd, queue.focus)) {
            move_focus = true;
            if (w->is_child()) {
                Window* p = wm.find(w->parent);
                // Focus falls back to the parent unless the parent is being destroyed. A top-level
                // window leaves focus_to null, which clears the focus.
                focus_to = p && !p->destroying ? w->parent : nullptr;
            }
        }
        if (!w->is_child() && queue.active == hwnd) {
            deactivate = true;
            activate = next_active(wm, hwnd);
        }
    }
    if (release_capture) ReleaseCapture();
    if (deactivate) {
        SetActiveWindow(activate);
        // With nothing left to activate, the focus is cleared as well.
        if (!activate) SetFocus(nullptr);
    }
    if (move_focus) {
        HWND now = GetFocus();
        // Checks again after activation, which may already have moved the focus; it is moved only
        // if still inside hwnd's subtree and hwnd still exists.
        if (now && IsWindow(hwnd) && (now == hwnd || IsChild(hwnd, now))) SetFocus(focus_to);
    }
}

} // namespace fk::window

namespace fk::win {

using namespace fk::window;

HWND GetFocus() {
    auto& queue = current_queue();
    auto& wm = WindowManager::instance();
    Lock lock = wm.lock();
    return queue.focus;
}

// Refuses a missing window or one owned by another thread, with an error code. A window with a
// disabled or minimized ancestor is refused with no error code.
HWND SetFocus(HWND hwnd) {
    auto& queue = current_queue();
    auto& wm = WindowManager::instance();
    HWND top = nullptr;
    if (hwnd) {
        Lock lock = wm.lock();
        Window* w = wm.find(hwnd);
        if (!w) {
            SetLastError(ERROR_INVALID_WINDOW_HANDLE);
            return nullptr;
        }
        if (w->thread_id != queue.thread_id()) {
            SetLastError(ERROR_ACCESS_DENIED);
            return nullptr;
        }
        for (Window* a = w; a; a = a->is_child() && a->parent ? wm.find(a->parent) : nullptr)
            if (a->style & (WS_DISABLED | WS_MINIMIZE)) return nullptr;
        top = top_level_of(wm, hwnd);
    }
    HWND old;
    {
        Lock lock = wm.lock();
        old = queue.focus;
    }
    // Refocusing the current window sends no messages.
    if (old == hwnd) return old;
    // Focusing a window in an inactive top-level window activates it first. The default
    // WM_ACTIVATE answer may set the focus itself.
    if (top && top != GetActiveWindow()) {
        SetActiveWindow(top);
        // Activation may already have moved the focus here.
        Lock lock = wm.lock();
        if (queue.focus == hwnd) return old;
        old = queue.focus;
    }
    if (old && IsWindow(old)) {
        SendMessageW(old, WM_KILLFOCUS, WPARAM(hwnd), 0);
        Lock lock = wm.lock();
        // A WM_KILLFOCUS handler that moved the focus elsewhere has the last word.
        if (queue.focus != old) return old;
    }
    {
        Lock lock = wm.lock();
        // If the target was destroyed during the messages above, the focus stays where it is.
        if (hwnd && !wm.find(hwnd)) return old;
        queue.focus = hwnd;
        // The top-level window remembers this control so that activation can restore focus to it.
        if (hwnd)
            if (Window* t = wm.find(top_level_of(wm, hwnd))) t->last_focus = hwnd;
    }
    // WM_SETFOCUS is sent after the lock ends and carries the previous focus.
    if (hwnd) SendMessageW(hwnd, WM_SETFOCUS, WPARAM(old), 0);
    return old;
}

HWND GetActiveWindow() {
    auto& queue = current_queue();
    auto& wm = WindowManager::instance();
    Lock lock = wm.lock();
    return queue.active;
}

HWND SetActiveWindow(HWND hwnd) {
    auto& queue = current_queue();
    auto& wm = WindowManager::instance();
    HWND old;
    {
        Lock lock = wm.lock();
        if (hwnd) {
            // Activation always applies to the top-level window, so a child handle is replaced by
            // it.
            hwnd = top_level_of(wm, hwnd);
            Window* w = wm.find(hwnd);
            if (!w || w->thread_id != queue.thread_id()) {
                SetLastError(w ? ERROR_ACCESS_DENIED : ERROR_INVALID_WINDOW_HANDLE);
                return nullptr;
            }
        }
        old = queue.active;
        if (old == hwnd) return old;
        queue.active = hwnd;
        // The foreground follows the active window. Deactivating to null clears the foreground
        // only if the foreground was this thread's active window.
        if (hwnd || (wm.foreground && wm.foreground == old)) wm.foreground = hwnd;
    }
    if (old && IsWindow(old)) {
        SendMessageW(old, WM_NCACTIVATE, FALSE, 0);
        // The high word of wparam tells whether the window is minimized, and lparam names the
        // other window.
        SendMessageW(old, WM_ACTIVATE, MAKEWPARAM(WA_INACTIVE, WORD(IsIconic(old))), LPARAM(hwnd));
    }
    if (hwnd && IsWindow(hwnd)) {
        // SWP_NOACTIVATE raises the window without starting activation a second time.
        set_window_pos(hwnd, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
        SendMessageW(hwnd, WM_NCACTIVATE, TRUE, 0);
        SendMessageW(hwnd, WM_ACTIVATE, MAKEWPARAM(WA_ACTIVE, WORD(IsIconic(hwnd))), LPARAM(old));
    }
    return old;
}

HWND GetForegroundWindow() {
    auto& wm = WindowManager::instance();
    Lock lock = wm.lock();
    return wm.foreground;
}

BOOL SetForegroundWindow(HWND hwnd) {
    DWORD thread = GetWindowThreadProcessId(hwnd, nullptr);
    // An unknown window has no thread, so the call fails.
    if (!thread) return FALSE;
    if (thread == GetCurrentThreadId()) {
        SetActiveWindow(hwnd);
        return TRUE;
    }
    auto& wm = WindowManager::instance();
    Lock lock = wm.lock();
    // For another thread's window only the foreground is recorded; that thread's active window is
    // unchanged.
    wm.foreground = top_level_of(wm, hwnd);
    return TRUE;
}

HWND SetCapture(HWND hwnd) {
    auto& wm = WindowManager::instance();
    HWND old;
    {
        Lock lock = wm.lock();
        Window* w = wm.find(hwnd);
        // Only windows of the calling thread can take the capture.
        if (!w || w->thread_id != GetCurrentThreadId()) return nullptr;
        old = wm.capture;
        wm.capture = hwnd;
    }
    // Re-capturing with the same window sends no WM_CAPTURECHANGED.
    if (old && old != hwnd) SendMessageW(old, WM_CAPTURECHANGED, 0, LPARAM(hwnd));
    return old;
}

BOOL ReleaseCapture() {
    auto& wm = WindowManager::instance();
    HWND old;
    {
        Lock lock = wm.lock();
        old = wm.capture;
        wm.capture = nullptr;
    }
    if (old) SendMessageW(old, WM_CAPTURECHANGED, 0, 0);
    return TRUE;
}

HWND GetCapture() {
    auto& wm = WindowManager::instance();
    Lock lock = wm.lock();
    Window* w = wm.find(wm.capture);
    // The capture is stored once for all threads but reported only to the thread that owns the
    // capturing window.
    return w && w->thread_id == GetCurrentThreadId() ? wm.capture : nullptr;
}

} // namespace fk::win

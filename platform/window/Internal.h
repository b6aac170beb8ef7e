#pragma once

// Helpers shared by the window manager's source files.

#include "platform/window/WindowManager.h"

namespace fk::window {

// The desktop window: the one window handle the window table never issues (index 0), so that it
// too survives a trip through a 32-bit value.
inline constexpr std::uint64_t desktop_handle_value = core::handle_kind_bits(core::HandleKind::Window);
inline win::HWND desktop_handle() {
    return win::handle_cast<win::HWND>(desktop_handle_value);
}

win::RECT screen_bounds();

// Whether an accessor takes the desktop's handle, which names no entry of the window table.
enum class DesktopHandle { Invalid, Accepted };

// A window looked up under the window manager's lock, which it holds for its whole life. A handle
// that names no window sets ERROR_INVALID_WINDOW_HANDLE; the desktop's handle does too unless the
// caller accepts it, and then is_desktop() tells it apart (there is no Window object behind it).
class LockedWindow {
public:
    explicit LockedWindow(win::HWND hwnd, DesktopHandle desktop = DesktopHandle::Invalid);

    explicit operator bool() const { return m_window != nullptr; }
    bool is_desktop() const { return m_desktop; }
    Window* get() const { return m_window; }
    Window* operator->() const { return m_window; }
    Window& operator*() const { return *m_window; }
    WindowManager& wm() const { return m_wm; }

private:
    WindowManager& m_wm;
    Lock m_lock;
    Window* m_window = nullptr;
    bool m_desktop = false;
};

// Painting (lock held). `area` is in client coordinates; null means the whole client area.
void invalidate_locked(WindowManager& wm, Window& window, const win::RECT* area, bool erase, bool children);
// Marks everything visible on a part of the screen for repainting, and repaints the bare desktop there.
void invalidate_screen_locked(WindowManager& wm, const win::RECT& area);
// Fills the bare desktop uncovered since the last call (lock not held: it takes the graphics lock).
void flush_desktop();
// Wakes every thread that has something new to paint.
void wake_painters(WindowManager& wm);
// Finds the next window of a thread to paint (parents before children, bottom sibling first).
win::HWND next_window_to_paint(WindowManager& wm, win::DWORD thread_id, win::HWND filter);

// Focus and activation: called before a window (and its subtree) is hidden or destroyed, so that
// focus, activation and capture move away from it.
void release_input_from(win::HWND hwnd);

// Removes a window's queued messages and timers from its thread's queue.
void purge_queue(ThreadQueue& queue, win::HWND hwnd);

// Sends WM_WINDOWPOSCHANGING/CHANGED and applies the change (no lock held).
bool set_window_pos(win::HWND hwnd, win::HWND insert_after, int x, int y, int cx, int cy, win::UINT flags);

// Where the top of a z-order list is for a window: top-level windows that are not topmost go
// below the topmost ones (lock held).
std::size_t top_insert_index(WindowManager& wm, const Window& window, const std::vector<win::HWND>& list);

// UTF-8 text of the "A" functions.
std::u16string widen(const char* text);

} // namespace fk::window

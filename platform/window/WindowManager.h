#pragma once

#include "platform/core/HandleTable.h"
#include "platform/window/AtomTable.h"
#include "platform/window/ThreadQueue.h"
#include "platform/window/Window.h"

#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string_view>
#include <vector>

namespace fk::gdi {
class Surface;
}

namespace fk::window {

// While a screenshot composes one window alone, that window and its descendants of the same thread
// paint into `surface`, whose pixel (0, 0) stands for the screen point `origin`, not the desktop.
struct PaintRedirect {
    win::HWND root = nullptr;
    win::DWORD thread_id = 0;
    gdi::Surface* surface = nullptr;
    win::POINT origin;
};

struct HotKey {
    win::HWND hwnd = nullptr;
    win::DWORD thread_id = 0;
    int id = 0;
    win::UINT modifiers = 0; // without MOD_NOREPEAT
    win::UINT vk = 0;
    bool no_repeat = false;
};

using Lock = std::unique_lock<std::recursive_mutex>;

// The desktop's window state: the window table, classes, thread queues, hot keys, capture and the
// foreground window. One lock guards it all; it is never held while a window procedure runs.
class WindowManager {
public:
    static WindowManager& instance();

    Lock lock() { return Lock(m_mutex); }

    // Windows (lock held).
    Window* find(win::HWND hwnd);
    win::HWND insert(std::unique_ptr<Window> window);
    std::unique_ptr<Window> remove(win::HWND hwnd);
    std::vector<win::HWND>& top_levels() { return m_top_levels; }
    // The z-ordered list `window` sits in: its parent's children, or the top-level list.
    std::vector<win::HWND>& siblings(const Window& window);
    template <typename F>
    void for_each_window(F&& f) {
        m_windows.for_each([&](auto, std::unique_ptr<Window>& w) { f(*w); });
    }

    // Classes (lock held).
    std::shared_ptr<WindowClass> find_class(std::u16string_view name);
    std::shared_ptr<WindowClass> find_class(win::ATOM atom);
    win::ATOM add_class(std::shared_ptr<WindowClass> window_class); // 0 if the name exists
    bool remove_class(const std::shared_ptr<WindowClass>& window_class);

    // Threads (lock held).
    std::shared_ptr<ThreadQueue> queue_of(win::DWORD thread_id);
    void add_queue(const std::shared_ptr<ThreadQueue>& queue);
    void remove_thread(win::DWORD thread_id);

    AtomTable& atoms() { return m_atoms; }
    AtomTable& message_names() { return m_message_names; }
    std::vector<HotKey>& hot_keys() { return m_hot_keys; }

    // Desktop-wide input state (lock held).
    win::HWND foreground = nullptr;
    win::HWND capture = nullptr;
    win::POINT cursor;
    // Bare desktop uncovered by moves and hides, filled once the lock is released.
    win::RECT desktop_to_fill;
    std::optional<PaintRedirect> paint_redirect;

private:
    std::recursive_mutex m_mutex;
    core::HandleTable<std::unique_ptr<Window>> m_windows{core::HandleKind::Window};
    std::vector<win::HWND> m_top_levels; // topmost first
    std::vector<std::shared_ptr<WindowClass>> m_classes;
    win::ATOM m_next_class_atom = 0xC000;
    std::map<win::DWORD, std::weak_ptr<ThreadQueue>> m_queues;
    AtomTable m_atoms;
    AtomTable m_message_names;
    std::vector<HotKey> m_hot_keys;
};

// The calling thread's queue, created on first use (and shut down when the thread ends).
ThreadQueue& current_queue();
std::shared_ptr<ThreadQueue> current_queue_ptr();

// Frame thickness a window of these styles has around its client area.
win::RECT frame_insets(win::DWORD style, win::DWORD ex_style);

// Geometry helpers (lock held).
win::POINT client_origin(WindowManager& wm, const Window& window); // screen coordinates
win::RECT screen_rect(WindowManager& wm, const Window& window);    // window rectangle on screen
win::RECT client_rect(const Window& window);                       // (0, 0, width, height)
// The visible part of the client area on screen (empty when the window or an ancestor is hidden).
win::RECT visible_client_on_screen(WindowManager& wm, const Window& window);
bool is_visible(WindowManager& wm, const Window& window);
win::HWND top_level_of(WindowManager& wm, win::HWND hwnd);

win::RECT intersect(const win::RECT& a, const win::RECT& b);
win::RECT unite(const win::RECT& a, const win::RECT& b);
bool is_empty(const win::RECT& r);
bool contains(const win::RECT& r, win::POINT p);

// Calls a window procedure (lock not held). Returns 0 for an invalid window.
win::LRESULT call_window(win::HWND hwnd, win::UINT message, win::WPARAM wparam, win::LPARAM lparam);

} // namespace fk::window

/*
 * Keeps the process-wide window state behind one recursive lock. Windows live in a handle table
 * keyed by handle value, classes live in a list searched by name or atom, and thread queues are
 * weak pointers keyed by thread id. Each thread gets its queue on its first current_queue_ptr
 * call, through a thread-local holder; at thread exit the holder's destructor removes that
 * thread's windows and hot keys and shuts the queue down. The geometry helpers turn a window's
 * parent-relative rectangle into screen coordinates by walking up the parent chain, and
 * call_window reads a window procedure under the lock but calls it without the lock.
 */
#include "platform/window/WindowManager.h"

#include "platform/window/Internal.h"

#include "platform/core/String.h"
#include "platform/window/LastError.h"

#include <algorithm>
#include <atomic>

namespace fk::window {

using namespace win;

WindowManager& WindowManager::instance() {
    static WindowManager manager;
    return manager;
}

Window* WindowManager::find(HWND hwnd) {
    auto* slot = m_windows.get(handle_value(hwnd));
    return slot ? slot->get() : nullptr;
}

// The lock taken here is held for the object's whole lifetime. The desktop handle is accepted only
// when the caller asks for it; otherwise it is treated like an unknown handle, leaving the window
// null and setting ERROR_INVALID_WINDOW_HANDLE.
LockedWindow::LockedWindow(HWND hwnd, DesktopHandle desktop)
    : m_wm(WindowManager::instance()), m_lock(m_wm.lock()) {
    if (handle_value(hwnd) == desktop_handle_value && desktop == DesktopHandle::Accepted) {
        m_desktop = true;
        return;
    }
    m_window = m_wm.find(hwnd);
    if (!m_window) SetLastError(ERROR_INVALID_WINDOW_HANDLE);
}

HWND WindowManager::insert(std::unique_ptr<Window> window) {
    // A full table gives a null handle, and the passed window is destroyed along with its
    // unique_ptr.
    if (m_windows.full()) return nullptr;
    // The raw pointer is taken before the move, so the record can be told its own handle
    // afterwards.
    Window* raw = window.get();
    HWND hwnd = handle_cast<HWND>(m_windows.insert(std::move(window)));
    raw->handle = hwnd;
    return hwnd;
}

std::unique_ptr<Window> WindowManager::remove(HWND hwnd) {
    auto value = m_windows.remove(handle_value(hwnd));
    return value ? std::move(*value) : nullptr;
}

std::vector<HWND>& WindowManager::siblings(const Window& window) {
    // A parent that can no longer be found falls back to the top-level list.
    if (window.parent)
        if (Window* parent = find(window.parent)) return parent->children;
    return m_top_levels;
}

namespace {

// Compares case-insensitively for ASCII letters only: "Button" matches "BUTTON", but every other
// character must match exactly.
bool same_class_name(std::u16string_view a, std::u16string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        char16_t x = a[i], y = b[i];
        if (x >= u'a' && x <= u'z') x = char16_t(x - 32);
        if (y >= u'a' && y <= u'z') y = char16_t(y - 32);
        if (x != y) return false;
    }
    return true;
}

} // namespace

std::shared_ptr<WindowClass> WindowManager::find_class(std::u16string_view name) {
    for (auto& c : m_classes)
        if (same_class_name(c->name, name)) return c;
    return nullptr;
}

std::shared_ptr<WindowClass> WindowManager::find_class(ATOM atom) {
    for (auto& c : m_classes)
        if (c->atom == atom) return c;
    return nullptr;
}

ATOM WindowManager::add_class(std::shared_ptr<WindowClass> window_class) {
    if (find_class(window_class->name)) return 0;
    // Atoms are handed out from 0xC000 upward. When the 16-bit counter wraps to 0 it restarts at
    // 0xC000, so 0, the failure value of add_class, is never given out.
    window_class->atom = m_next_class_atom++;
    if (m_next_class_atom == 0) m_next_class_atom = 0xC000;
    m_classes.push_back(std::move(window_class));
    return m_classes.back()->atom;
}

bool WindowManager::remove_class(const std::shared_ptr<WindowClass>& window_class) {
    auto it = std::find(m_classes.begin(), m_classes.end(), window_class);
    if (it == m_classes.end()) return false;
    m_classes.erase(it);
    return true;
}

std::shared_ptr<ThreadQueue> WindowManager::queue_of(DWORD thread_id) {
    auto it = m_queues.find(thread_id);
    // The map holds weak pointers, so a queue that has already been released yields null.
    return it == m_queues.end() ? nullptr : it->second.lock();
}

void WindowManager::add_queue(const std::shared_ptr<ThreadQueue>& queue) {
    m_queues[queue->thread_id()] = queue;
}

// A thread that ends takes its windows with it. Their procedures are not called any more: the
// thread that ran them is gone.
void WindowManager::remove_thread(DWORD thread_id) {
    m_queues.erase(thread_id);
    std::vector<HWND> doomed;
    for_each_window([&](Window& w) {
        if (w.thread_id == thread_id) doomed.push_back(w.handle);
    });
    // Before anything is removed, the screen area of each visible non-child window of the thread
    // is invalidated, while the records still exist to compute it.
    for (HWND hwnd : doomed)
        if (Window* w = find(hwnd); w && !w->is_child() && is_visible(*this, *w))
            invalidate_screen_locked(*this, screen_rect(*this, *w));
    // Works as a stack: each removed window pushes its children, so descendants go too, whatever
    // their thread. A window met twice, once in its own right and once as a child, is skipped by
    // the find check after its first removal.
    while (!doomed.empty()) {
        HWND hwnd = doomed.back();
        doomed.pop_back();
        Window* w = find(hwnd);
        if (!w) continue;
        for (HWND child : w->children)
            doomed.push_back(child);
        auto& list = siblings(*w);
        list.erase(std::remove(list.begin(), list.end(), hwnd), list.end());
        if (w->window_class) --w->window_class->window_count;
        if (foreground == hwnd) foreground = nullptr;
        if (capture == hwnd) capture = nullptr;
        remove(hwnd);
    }
    // Also drops hot keys whose window no longer exists, which covers windows of other threads
    // that were removed as descendants.
    std::erase_if(m_hot_keys,
                  [&](const HotKey& k) { return k.thread_id == thread_id || (k.hwnd && !find(k.hwnd)); });
}

namespace {

struct QueueHolder {
    std::shared_ptr<ThreadQueue> queue;
    // Runs at thread exit because the holder is thread_local. flush_desktop and shut_down run only
    // after the lock is released.
    ~QueueHolder() {
        if (!queue) return;
        {
            auto& wm = WindowManager::instance();
            Lock lock = wm.lock();
            wm.remove_thread(queue->thread_id());
            wake_painters(wm);
        }
        flush_desktop();
        queue->shut_down();
    }
};

thread_local QueueHolder t_queue;
// Queue thread ids are drawn from this counter, starting at 1.
std::atomic<DWORD> g_next_thread_id{1};

} // namespace

std::shared_ptr<ThreadQueue> current_queue_ptr() {
    if (!t_queue.queue) {
        // The queue is built outside the lock and only registered under it.
        auto queue = std::make_shared<ThreadQueue>(g_next_thread_id.fetch_add(1));
        auto& wm = WindowManager::instance();
        Lock lock = wm.lock();
        wm.add_queue(queue);
        t_queue.queue = std::move(queue);
    }
    return t_queue.queue;
}

ThreadQueue& current_queue() {
    return *current_queue_ptr();
}

// Children and topmost windows go to index 0; other windows go after the run of topmost windows at
// the head. With the list [T1 topmost, T2 topmost, N], a normal window gets index 2.
std::size_t top_insert_index(WindowManager& wm, const Window& window, const std::vector<HWND>& list) {
    if (window.is_child() || (window.ex_style & WS_EX_TOPMOST)) return 0;
    std::size_t index = 0;
    while (index < list.size()) {
        Window* w = wm.find(list[index]);
        if (!w || !(w->ex_style & WS_EX_TOPMOST)) break;
        ++index;
    }
    return index;
}

// Classic frame metrics: a sizing frame of 4 pixels, a dialog frame of 3, a border of 1, a client
// edge of 2, a caption of 19 (15 for tool windows).
RECT frame_insets(DWORD style, DWORD ex_style) {
    int edge = 0;
    if (style & WS_THICKFRAME)
        edge = 4;
    else if ((style & WS_DLGFRAME) || (ex_style & WS_EX_DLGMODALFRAME))
        edge = 3;
    else if (style & WS_BORDER)
        edge = 1;
    // Edges add to the frame width: a sizing frame with WS_EX_CLIENTEDGE gives 6 on every side,
    // and a full caption then makes the top 25.
    if (ex_style & WS_EX_CLIENTEDGE) edge += 2;
    if (ex_style & WS_EX_STATICEDGE) edge += 1;
    RECT insets{edge, edge, edge, edge};
    // The caption is added only when both bits of WS_CAPTION are set.
    if ((style & WS_CAPTION) == WS_CAPTION) insets.top += (ex_style & WS_EX_TOOLWINDOW) ? 15 : 19;
    return insets;
}

// A window's rectangle is relative to its parent's client area, so the client origin adds the
// frame insets and then, recursively, the parent's client origin.
POINT client_origin(WindowManager& wm, const Window& window) {
    RECT insets = frame_insets(window.style, window.ex_style);
    POINT origin{window.rect.left + insets.left, window.rect.top + insets.top};
    if (window.parent)
        if (Window* parent = wm.find(window.parent)) {
            POINT p = client_origin(wm, *parent);
            origin.x += p.x;
            origin.y += p.y;
        }
    return origin;
}

RECT screen_rect(WindowManager& wm, const Window& window) {
    RECT r = window.rect;
    if (window.parent)
        if (Window* parent = wm.find(window.parent)) {
            POINT p = client_origin(wm, *parent);
            r = {r.left + p.x, r.top + p.y, r.right + p.x, r.bottom + p.y};
        }
    return r;
}

RECT client_rect(const Window& window) {
    RECT insets = frame_insets(window.style, window.ex_style);
    LONG w = std::max<LONG>(0, window.rect.width() - insets.left - insets.right);
    LONG h = std::max<LONG>(0, window.rect.height() - insets.top - insets.bottom);
    return {0, 0, w, h};
}

// A window is visible only when it and every ancestor up to a top-level window have WS_VISIBLE; a
// missing parent ends the walk as visible.
bool is_visible(WindowManager& wm, const Window& window) {
    const Window* w = &window;
    while (w) {
        if (!(w->style & WS_VISIBLE)) return false;
        if (!w->parent) return true;
        w = wm.find(w->parent);
    }
    return true;
}

RECT visible_client_on_screen(WindowManager& wm, const Window& window) {
    if (!is_visible(wm, window)) return {};
    POINT o = client_origin(wm, window);
    RECT c = client_rect(window);
    RECT r{o.x, o.y, o.x + c.right, o.y + c.bottom};
    // The rectangle is clipped to each ancestor's client area on screen, up to the top-level
    // window.
    for (Window* p = window.parent ? wm.find(window.parent) : nullptr; p;
         p = p->parent ? wm.find(p->parent) : nullptr) {
        POINT po = client_origin(wm, *p);
        RECT pc = client_rect(*p);
        r = intersect(r, {po.x, po.y, po.x + pc.right, po.y + pc.bottom});
    }
    return r;
}

HWND top_level_of(WindowManager& wm, HWND hwnd) {
    Window* w = wm.find(hwnd);
    // Climbs only while the window is a child, so a popup stops here; a missing parent stops at
    // the last window found. An unknown handle gives null.
    while (w && w->is_child() && w->parent) {
        Window* p = wm.find(w->parent);
        if (!p) break;
        w = p;
    }
    return w ? w->handle : nullptr;
}

RECT intersect(const RECT& a, const RECT& b) {
    RECT r{std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
           std::min(a.bottom, b.bottom)};
    // No overlap gives an all-zero rectangle.
    if (r.left >= r.right || r.top >= r.bottom) return {};
    return r;
}

RECT unite(const RECT& a, const RECT& b) {
    // An empty rectangle does not stretch the union.
    if (is_empty(a)) return b;
    if (is_empty(b)) return a;
    return {std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right),
            std::max(a.bottom, b.bottom)};
}

bool is_empty(const RECT& r) {
    return r.left >= r.right || r.top >= r.bottom;
}
bool contains(const RECT& r, POINT p) {
    // The rectangle is half-open: points on the right and bottom edges are outside.
    return p.x >= r.left && p.x < r.right && p.y >= r.top && p.y < r.bottom;
}

// The procedure is read under the lock and called after the lock is released; a null procedure
// falls through to DefWindowProcW.
LRESULT call_window(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) {
    WNDPROC proc = nullptr;
    {
        auto& wm = WindowManager::instance();
        Lock lock = wm.lock();
        Window* w = wm.find(hwnd);
        if (!w) return 0;
        proc = w->proc;
    }
    return proc ? proc(hwnd, message, wparam, lparam) : DefWindowProcW(hwnd, message, wparam, lparam);
}

} // namespace fk::window

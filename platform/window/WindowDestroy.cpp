// DestroyWindow: owned windows first, then WM_DESTROY top-down and WM_NCDESTROY bottom-up.

#include "platform/window/Internal.h"
#include "platform/window/Keyboard.h"

#include <algorithm>

namespace fk::window {

using namespace win;

namespace {

// Returns a copy of the child list taken under the lock, so callers can send messages while the
// list itself changes. An unknown handle gives an empty list.
std::vector<HWND> children_of(HWND hwnd) {
    auto& wm = WindowManager::instance();
    Lock lock = wm.lock();
    Window* w = wm.find(hwnd);
    return w ? w->children : std::vector<HWND>{};
}

// Only top-level windows of the calling thread count, since DestroyWindow refuses windows of other
// threads. Windows already marked destroying are left out, so a re-entrant destroy does not visit
// them twice.
std::vector<HWND> owned_by(HWND hwnd) {
    auto& wm = WindowManager::instance();
    Lock lock = wm.lock();
    std::vector<HWND> owned;
    DWORD thread = GetCurrentThreadId();
    for (HWND top : wm.top_levels())
        if (Window* w = wm.find(top); w && w->owner == hwnd && w->thread_id == thread && !w->destroying)
            owned.push_back(top);
    return owned;
}

void mark_destroying(HWND hwnd) {
    auto& wm = WindowManager::instance();
    Lock lock = wm.lock();
    if (Window* w = wm.find(hwnd)) w->destroying = true;
}

// Sends WM_DESTROY to a parent before any of its children, depth first. Each child is marked
// destroying first, so a DestroyWindow call on it from a handler returns TRUE at once.
void send_destroy(HWND hwnd) {
    SendMessageW(hwnd, WM_DESTROY, 0, 0);
    for (HWND child : children_of(hwnd)) {
        if (!IsWindow(child)) continue;
        mark_destroying(child);
        send_destroy(child);
    }
}

// Drops the window's record once its procedure has seen WM_NCDESTROY.
void free_window(HWND hwnd) {
    auto& wm = WindowManager::instance();
    std::shared_ptr<ThreadQueue> queue;
    std::unique_ptr<Window> record;
    {
        // The record and the queue pointer are moved out under the lock. The record is destroyed
        // when the function returns, and the shared queue pointer keeps the queue alive for
        // purge_queue, which runs with only the queue's own mutex held.
        Lock lock = wm.lock();
        Window* w = wm.find(hwnd);
        if (!w) return;
        auto& list = wm.siblings(*w);
        list.erase(std::remove(list.begin(), list.end(), hwnd), list.end());
        for (HWND top : wm.top_levels())
            if (Window* t = wm.find(top); t && t->owner == hwnd) t->owner = nullptr;
        --w->window_class->window_count;
        std::erase_if(wm.hot_keys(), [&](const HotKey& k) { return k.hwnd == hwnd; });
        if (wm.capture == hwnd) wm.capture = nullptr;
        if (wm.foreground == hwnd) wm.foreground = nullptr;
        if (w->queue->focus == hwnd) w->queue->focus = nullptr;
        if (w->queue->active == hwnd) w->queue->active = nullptr;
        queue = w->queue;
        record = wm.remove(hwnd);
    }
    purge_queue(*queue, hwnd);
}

// Children are freed before their parent, so the parent's children list, which is each child's
// sibling list, still exists when free_window erases the child from it.
void send_ncdestroy(HWND hwnd) {
    for (HWND child : children_of(hwnd))
        if (IsWindow(child)) send_ncdestroy(child);
    SendMessageW(hwnd, WM_NCDESTROY, 0, 0);
    free_window(hwnd);
}

} // namespace

void purge_queue(ThreadQueue& queue, HWND hwnd) {
    std::lock_guard lock(queue.mutex());
    // Key and button messages stay, as messages for no window: the thread's key state must still
    // see a key released after its window went (Alt after Alt+F4), or the key stays down.
    for (Posted& p : queue.posted())
        if (p.msg.hwnd == hwnd && changes_key_state(p.msg)) p.msg.hwnd = nullptr;
    // Runs after the retargeting above, so key and button messages now addressed to no window
    // survive; every other posted message for the window goes, and so do its timers.
    std::erase_if(queue.posted(), [&](const Posted& p) { return p.msg.hwnd == hwnd; });
    std::erase_if(queue.timers(), [&](const Timer& t) { return t.hwnd == hwnd; });
}

} // namespace fk::window

namespace fk::win {

using namespace fk::window;

BOOL DestroyWindow(HWND hwnd) {
    auto& wm = WindowManager::instance();
    HWND parent = nullptr;
    DWORD ex_style = 0;
    {
        Lock lock = wm.lock();
        Window* w = wm.find(hwnd);
        if (!w) {
            SetLastError(ERROR_INVALID_WINDOW_HANDLE);
            return FALSE;
        }
        if (w->thread_id != GetCurrentThreadId()) {
            SetLastError(ERROR_ACCESS_DENIED);
            return FALSE;
        }
        // A second call while destruction is under way, for example from a WM_DESTROY handler,
        // returns TRUE and does nothing.
        if (w->destroying) return TRUE;
        w->destroying = true;
        parent = w->is_child() ? w->parent : nullptr;
        ex_style = w->ex_style;
    }
    if (parent && !(ex_style & WS_EX_NOPARENTNOTIFY) && IsWindow(parent))
        SendMessageW(parent, WM_PARENTNOTIFY, MAKEWPARAM(WM_DESTROY, WORD(GetDlgCtrlID(hwnd))), LPARAM(hwnd));
    // Owned windows go, each through a full recursive DestroyWindow, before this window gets
    // WM_DESTROY.
    for (HWND owned : owned_by(hwnd))
        DestroyWindow(owned);
    release_input_from(hwnd);
    if (IsWindowVisible(hwnd))
        set_window_pos(hwnd, nullptr, 0, 0, 0, 0,
                       SWP_HIDEWINDOW | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    // If the window vanished while it was being hidden, no destroy messages are sent.
    if (!IsWindow(hwnd)) return TRUE;
    send_destroy(hwnd);
    // WM_NCDESTROY and the freeing follow only if the WM_DESTROY handlers left the window in the
    // table.
    if (IsWindow(hwnd)) send_ncdestroy(hwnd);
    return TRUE;
}

} // namespace fk::win

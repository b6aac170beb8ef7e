// Sending, posting, retrieving and dispatching messages; the pump DoEvents uses.

#include "platform/window/Internal.h"
#include "platform/window/Keyboard.h"

#include <algorithm>
#include <atomic>
#include <set>

namespace fk::window {

using namespace win;

namespace {

// The -1 filter of GetMessageW and PeekMessageW matches only messages posted with no window, such
// as those from PostThreadMessageW.
const HWND k_thread_only = reinterpret_cast<HWND>(std::intptr_t(-1));

// The call is pushed while it runs, so ReplyMessage and InSendMessage see the innermost send,
// including nested ones.
void run_sent(ThreadQueue& queue, const std::shared_ptr<SentCall>& call) {
    queue.calls_in_progress.push_back(call);
    LRESULT result = call_window(call->hwnd, call->message, call->wparam, call->lparam);
    queue.calls_in_progress.pop_back();
    complete_call(*call, result);
}

// Runs every cross-thread send waiting for this thread. True if any ran.
bool process_sent(ThreadQueue& queue) {
    // Each call is taken under the queue mutex but run with the mutex released, so the handler can
    // itself post or send.
    bool any = false;
    for (;;) {
        std::shared_ptr<SentCall> call;
        {
            std::lock_guard lock(queue.mutex());
            call = queue.take_sent();
        }
        if (!call) return any;
        run_sent(queue, call);
        any = true;
    }
}

// A range of 0, 0 means no filter.
bool in_range(UINT message, UINT min, UINT max) {
    return (min == 0 && max == 0) || (message >= min && message <= max);
}

// A window filter also matches the filter's child windows, found by walking up the parent chain: a
// button's messages match its dialog's handle.
bool window_matches(WindowManager& wm, HWND filter, HWND hwnd) {
    if (!filter) return true;
    if (filter == k_thread_only) return hwnd == nullptr;
    if (hwnd == filter) return true;
    for (Window* w = wm.find(hwnd); w && w->is_child() && w->parent; w = wm.find(w->parent))
        if (w->parent == filter) return true;
    return false;
}

// Limits of one look into the queue.
struct PeekLimits {
    std::uint64_t before_sequence = UINT64_MAX; // only posted messages that arrived earlier
    const std::set<HWND>* skip_paint = nullptr; // windows not to offer WM_PAINT for again
    // Timers due by this point are offered; unset means now.
    std::optional<Clock::time_point> timers_due_by;
};

// Called only on removal, so GetMessageTime, GetMessagePos and the thread's key state follow
// messages as they are taken, not as they are queued.
void note_retrieved(ThreadQueue& queue, const MSG& msg) {
    queue.last_message_time = msg.time;
    queue.last_message_pos = msg.pt;
    apply_to_key_state(queue.key_state, msg);
}

// Takes the window manager lock before the queue mutex, as queue_status does. Messages for
// destroyed windows are dropped during the scan, whatever the filter.
bool peek_posted(WindowManager& wm, ThreadQueue& queue, MSG* out, HWND filter, UINT min, UINT max, UINT flags,
                 const PeekLimits& limits) {
    Lock wlock = wm.lock();
    std::lock_guard qlock(queue.mutex());
    auto& posted = queue.posted();
    for (auto it = posted.begin(); it != posted.end();) {
        if (it->msg.hwnd && !wm.find(it->msg.hwnd)) {
            // Input for a window that is gone (the key-up of Alt+F4) still moves the thread's key
            // state, or the key would stay down for the next window.
            apply_to_key_state(queue.key_state, it->msg);
            it = posted.erase(it);
            continue;
        }
        // The sequence bound lets pump_pending ignore anything posted after it started.
        if (it->sequence < limits.before_sequence && in_range(it->msg.message, min, max) &&
            window_matches(wm, filter, it->msg.hwnd)) {
            *out = it->msg;
            if (flags & PM_REMOVE) {
                // *out was copied first, since erase invalidates it.
                posted.erase(it);
                note_retrieved(queue, *out);
            }
            return true;
        }
        ++it;
    }
    // WM_QUIT comes only after every posted message the filter allows.
    if (auto code = queue.quit_code(); code && in_range(WM_QUIT, min, max)) {
        *out = MSG{nullptr, WM_QUIT, WPARAM(*code), 0, GetTickCount(), wm.cursor};
        if (flags & PM_REMOVE) queue.clear_quit();
        return true;
    }
    return false;
}

// The first due timer in list order wins. Removing it reschedules from now, so a late timer fires
// once rather than once per missed period; peeking without PM_REMOVE leaves it due. lParam carries
// the callback for DispatchMessageW.
bool peek_timer(ThreadQueue& queue, MSG* out, HWND filter, UINT flags, const PeekLimits& limits) {
    std::lock_guard qlock(queue.mutex());
    auto now = Clock::now();
    auto due_by = limits.timers_due_by.value_or(now);
    for (Timer& timer : queue.timers()) {
        if (timer.due > due_by) continue;
        if (filter && filter != timer.hwnd) continue;
        *out =
            MSG{timer.hwnd, WM_TIMER, timer.id, reinterpret_cast<LPARAM>(timer.callback), GetTickCount(), {}};
        if (flags & PM_REMOVE) timer.due = now + std::chrono::milliseconds(timer.elapse_ms);
        return true;
    }
    return false;
}

// Sent calls run first, then posted messages and WM_QUIT, then WM_PAINT, then timers. WM_PAINT
// comes from the windows' invalid state rather than from the queue, so PM_REMOVE does not take it
// away. skip_paint keeps a pump from getting WM_PAINT again for the same window.
bool peek(ThreadQueue& queue, MSG* out, HWND filter, UINT min, UINT max, UINT flags,
          const PeekLimits& limits = {}) {
    process_sent(queue);
    auto& wm = WindowManager::instance();
    if (peek_posted(wm, queue, out, filter, min, max, flags, limits)) return true;
    if (in_range(WM_PAINT, min, max)) {
        Lock wlock = wm.lock();
        HWND hwnd = next_window_to_paint(wm, queue.thread_id(), filter == k_thread_only ? nullptr : filter);
        if (hwnd && !(limits.skip_paint && limits.skip_paint->count(hwnd))) {
            *out = MSG{hwnd, WM_PAINT, 0, 0, GetTickCount(), wm.cursor};
            return true;
        }
    }
    if (in_range(WM_TIMER, min, max) && filter != k_thread_only &&
        peek_timer(queue, out, filter, flags, limits))
        return true;
    return false;
}

std::uint64_t wake_count(ThreadQueue& queue) {
    std::lock_guard lock(queue.mutex());
    return queue.wake_count();
}

void wait_for_change(ThreadQueue& queue, std::uint64_t seen, std::optional<Clock::time_point> deadline) {
    std::unique_lock lock(queue.mutex());
    auto timer = queue.next_timer_due();
    // The deadline is pulled in to the next timer, so a waiting GetMessageW wakes when a timer
    // falls due.
    if (timer && (!deadline || *timer < *deadline)) deadline = timer;
    queue.wait(lock, seen, deadline);
}

bool valid_filter(HWND hwnd) {
    return !hwnd || hwnd == k_thread_only || IsWindow(hwnd);
}

// Keys, moves, client and non-client buttons, and WM_HOTKEY have their own bits; anything else
// counts as a posted message.
UINT status_bit(const MSG& msg) {
    if (msg.message >= WM_KEYFIRST && msg.message <= WM_KEYLAST) return QS_KEY;
    if (msg.message == WM_MOUSEMOVE || msg.message == WM_NCMOUSEMOVE) return QS_MOUSEMOVE;
    if ((msg.message >= WM_MOUSEFIRST && msg.message <= WM_MOUSELAST) ||
        (msg.message >= WM_NCLBUTTONDOWN && msg.message <= WM_NCMBUTTONDBLCLK))
        return QS_MOUSEBUTTON;
    if (msg.message == WM_HOTKEY) return QS_HOTKEY;
    return QS_POSTMESSAGE | QS_ALLPOSTMESSAGE;
}

UINT queue_status(ThreadQueue& queue) {
    UINT status = 0;
    auto& wm = WindowManager::instance();
    Lock wlock = wm.lock();
    // Same lock order as peek_posted: the window manager lock, then the queue mutex.
    if (next_window_to_paint(wm, queue.thread_id(), nullptr)) status |= QS_PAINT;
    std::lock_guard qlock(queue.mutex());
    for (const Posted& p : queue.posted())
        status |= status_bit(p.msg);
    if (queue.quit_code()) status |= QS_POSTMESSAGE | QS_ALLPOSTMESSAGE;
    if (queue.has_sent()) status |= QS_SENDMESSAGE;
    auto now = Clock::now();
    for (const Timer& t : queue.timers())
        if (t.due <= now) status |= QS_TIMER;
    return status;
}

// The call is queued on the target thread. This thread then waits on its own queue and runs sends
// aimed at it meanwhile, so two threads sending to each other both make progress. Returns 0 when
// the target refuses the call.
LRESULT send_to_other_thread(const std::shared_ptr<ThreadQueue>& target, HWND hwnd, UINT message,
                             WPARAM wparam, LPARAM lparam) {
    auto me = current_queue_ptr();
    auto call = std::make_shared<SentCall>();
    call->hwnd = hwnd;
    call->message = message;
    call->wparam = wparam;
    call->lparam = lparam;
    call->sender = me;
    if (!target->send(call)) return 0;
    std::unique_lock lock(me->mutex());
    for (;;) {
        if (call->done) return call->result;
        if (auto incoming = me->take_sent()) {
            lock.unlock();
            run_sent(*me, incoming);
            lock.lock();
            continue;
        }
        me->wait(lock, me->wake_count(), std::nullopt);
    }
}

// A copy, so broadcasts run without the lock that SendMessageW takes for each window.
std::vector<HWND> top_levels_snapshot() {
    auto& wm = WindowManager::instance();
    Lock lock = wm.lock();
    return wm.top_levels();
}

} // namespace

} // namespace fk::window

namespace fk::win {

using namespace fk::window;

DWORD GetCurrentThreadId() {
    return current_queue().thread_id();
}

DWORD GetWindowThreadProcessId(HWND hwnd, DWORD* process_id) {
    // Every window reports process 1; an unknown window gives thread 0.
    if (process_id) *process_id = 1;
    auto& wm = WindowManager::instance();
    Lock lock = wm.lock();
    Window* w = wm.find(hwnd);
    return w ? w->thread_id : 0;
}

DWORD GetTickCount() {
    using namespace std::chrono;
    // Milliseconds of the steady clock, cut to 32 bits, so the value wraps.
    return DWORD(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

LRESULT SendMessageW(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) {
    // A broadcast sends to a copy of the top-level list and answers 0.
    if (hwnd == HWND_BROADCAST) {
        for (HWND top : top_levels_snapshot())
            SendMessageW(top, message, wparam, lparam);
        return 0;
    }
    std::shared_ptr<ThreadQueue> target;
    fk::window::AnyThreadHandler any_thread = nullptr;
    {
        // The desktop has no window procedure: a message sent to it is answered with 0.
        LockedWindow w(hwnd, DesktopHandle::Accepted);
        if (!w) return 0;
        target = w->queue;
        if (w->window_class) any_thread = w->window_class->any_thread_handler;
    }
    // On the same thread the procedure is called directly. Otherwise the class's any-thread
    // handler may answer from this thread, and only when it declines does the call cross to the
    // owning thread.
    if (target.get() == &current_queue()) return call_window(hwnd, message, wparam, lparam);
    if (LRESULT answer = 0; any_thread && any_thread(hwnd, message, wparam, lparam, &answer)) return answer;
    return send_to_other_thread(target, hwnd, message, wparam, lparam);
}

BOOL PostMessageW(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) {
    // A null window posts to the calling thread as a thread message.
    if (!hwnd) return PostThreadMessageW(GetCurrentThreadId(), message, wparam, lparam);
    if (hwnd == HWND_BROADCAST) {
        for (HWND top : top_levels_snapshot())
            PostMessageW(top, message, wparam, lparam);
        return TRUE;
    }
    std::shared_ptr<ThreadQueue> target;
    POINT cursor;
    {
        LockedWindow w(hwnd);
        if (!w) return FALSE;
        auto& wm = w.wm();
        target = w->queue;
        cursor = wm.cursor;
    }
    // Stamped with GetTickCount and the current pointer, not with the injected input time.
    return target->post(MSG{hwnd, message, wparam, lparam, GetTickCount(), cursor}) ? TRUE : FALSE;
}

BOOL PostThreadMessageW(DWORD thread_id, UINT message, WPARAM wparam, LPARAM lparam) {
    std::shared_ptr<ThreadQueue> target;
    POINT cursor;
    {
        auto& wm = WindowManager::instance();
        Lock lock = wm.lock();
        target = wm.queue_of(thread_id);
        cursor = wm.cursor;
    }
    // A missing queue for the id and a queue that refuses the post both fail with
    // ERROR_INVALID_THREAD_ID.
    if (!target || !target->post(MSG{nullptr, message, wparam, lparam, GetTickCount(), cursor})) {
        SetLastError(ERROR_INVALID_THREAD_ID);
        return FALSE;
    }
    return TRUE;
}

BOOL ReplyMessage(LRESULT result) {
    auto& queue = current_queue();
    // Completes the innermost send being handled; outside a send there is nothing to answer.
    if (queue.calls_in_progress.empty()) return FALSE;
    complete_call(*queue.calls_in_progress.back(), result);
    return TRUE;
}

BOOL InSendMessage() {
    return current_queue().calls_in_progress.empty() ? FALSE : TRUE;
}

BOOL GetMessageW(MSG* msg, HWND hwnd, UINT filter_min, UINT filter_max) {
    // A bad filter returns -1, while WM_QUIT returns FALSE.
    if (!msg || !valid_filter(hwnd)) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return -1;
    }
    auto& queue = current_queue();
    // Looks for a message; if nothing matched, it sleeps until the queue changes or a timer falls
    // due, then looks again.
    for (;;) {
        std::uint64_t seen = wake_count(queue);
        if (peek(queue, msg, hwnd, filter_min, filter_max, PM_REMOVE))
            return msg->message == WM_QUIT ? FALSE : TRUE;
        wait_for_change(queue, seen, std::nullopt);
    }
}

BOOL PeekMessageW(MSG* msg, HWND hwnd, UINT filter_min, UINT filter_max, UINT remove) {
    if (!msg || !valid_filter(hwnd)) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return FALSE;
    }
    return peek(current_queue(), msg, hwnd, filter_min, filter_max, remove) ? TRUE : FALSE;
}

BOOL TranslateMessage(const MSG* msg) {
    if (!msg) return FALSE;
    UINT m = msg->message;
    // Key-ups return TRUE without posting anything.
    if (m != WM_KEYDOWN && m != WM_SYSKEYDOWN) return (m == WM_KEYUP || m == WM_SYSKEYUP) ? TRUE : FALSE;
    auto& queue = current_queue();
    // The character comes from the thread key state, which was updated when this key-down was
    // removed, so a Shift held at that point counts. VK_PACKET brings its character in lPrivate.
    char16_t ch =
        msg->wParam == VK_PACKET ? char16_t(msg->lPrivate) : char_for_key(UINT(msg->wParam), queue.key_state);
    if (ch) {
        MSG out = *msg;
        out.message = (m == WM_SYSKEYDOWN) ? WM_SYSCHAR : WM_CHAR;
        out.wParam = ch;
        out.lPrivate = 0;
        // Posted at the front, so the WM_CHAR is retrieved next, ahead of messages already
        // waiting.
        queue.post_front(out);
    }
    return TRUE;
}

LRESULT DispatchMessageW(const MSG* msg) {
    if (!msg) return 0;
    auto& queue = current_queue();
    // A timer message with a callback runs the callback instead of a window procedure, and only
    // while that timer is still registered with that callback.
    if (msg->message == WM_TIMER && msg->lParam) {
        TIMERPROC callback = nullptr;
        {
            std::lock_guard lock(queue.mutex());
            for (const Timer& t : queue.timers())
                if (t.hwnd == msg->hwnd && t.id == msg->wParam &&
                    reinterpret_cast<LPARAM>(t.callback) == msg->lParam)
                    callback = t.callback;
        }
        if (callback) callback(msg->hwnd, WM_TIMER, msg->wParam, GetTickCount());
        return 0;
    }
    if (!msg->hwnd) return 0;
    WNDPROC proc = nullptr;
    {
        LockedWindow w(msg->hwnd);
        if (!w) return 0;
        // A window of another thread is not dispatched.
        if (w->thread_id != queue.thread_id()) {
            SetLastError(ERROR_WINDOW_OF_OTHER_THREAD);
            return 0;
        }
        proc = w->proc;
    }
    // Windows without a procedure get DefWindowProcW.
    return proc ? proc(msg->hwnd, msg->message, msg->wParam, msg->lParam)
                : DefWindowProcW(msg->hwnd, msg->message, msg->wParam, msg->lParam);
}

void PostQuitMessage(int exit_code) {
    current_queue().post_quit(exit_code);
}

DWORD MsgWaitForMultipleObjects(DWORD count, const HANDLE*, BOOL, DWORD milliseconds, DWORD wake_mask) {
    // Only the message wait is supported, so any nonzero handle count fails.
    if (count != 0) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return WAIT_FAILED;
    }
    auto& queue = current_queue();
    std::optional<Clock::time_point> deadline;
    if (milliseconds != INFINITE) deadline = Clock::now() + std::chrono::milliseconds(milliseconds);
    for (;;) {
        std::uint64_t seen = wake_count(queue);
        bool ran = process_sent(queue);
        // Sends that ran count for QS_SENDMESSAGE; otherwise any pending kind in the mask ends the
        // wait.
        if ((ran && (wake_mask & QS_SENDMESSAGE)) || (queue_status(queue) & wake_mask)) return WAIT_OBJECT_0;
        if (deadline && Clock::now() >= *deadline) return WAIT_TIMEOUT;
        wait_for_change(queue, seen, deadline);
    }
}

BOOL WaitMessage() {
    return MsgWaitForMultipleObjects(0, nullptr, FALSE, INFINITE, QS_ALLINPUT) == WAIT_OBJECT_0;
}

DWORD GetQueueStatus(UINT flags) {
    auto& queue = current_queue();
    UINT status = queue_status(queue) & flags;
    // The same bits go in both halves: pending keys with flags QS_KEY give QS_KEY | QS_KEY << 16.
    return (status << 16) | status;
}

LONG GetMessageTime() {
    return LONG(current_queue().last_message_time);
}

DWORD GetMessagePos() {
    POINT p = current_queue().last_message_pos;
    // x goes in the low word and y in the high; negative coordinates wrap into 16 bits.
    return DWORD(WORD(p.x)) | (DWORD(WORD(p.y)) << 16);
}

// Handles only what was pending at the start: posted messages older than the sequence snapshot,
// each window's WM_PAINT once, and timers due at the start. A handler that posts more does not
// keep the pump running. WM_QUIT is posted again for the caller's own loop. Returns the number of
// messages dispatched.
std::size_t pump_pending() {
    auto& queue = current_queue();
    PeekLimits limits;
    std::set<HWND> painted;
    {
        std::lock_guard lock(queue.mutex());
        limits.before_sequence = queue.next_sequence();
    }
    limits.skip_paint = &painted;
    limits.timers_due_by = Clock::now();
    std::size_t count = 0;
    MSG msg;
    while (peek(queue, &msg, nullptr, 0, 0, PM_REMOVE, limits)) {
        if (msg.message == WM_QUIT) {
            PostQuitMessage(int(msg.wParam));
            break;
        }
        if (msg.message == WM_PAINT) painted.insert(msg.hwnd);
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
        ++count;
    }
    return count;
}

UINT_PTR SetTimer(HWND hwnd, UINT_PTR id, UINT elapse_ms, TIMERPROC callback) {
    std::shared_ptr<ThreadQueue> queue = current_queue_ptr();
    if (hwnd) {
        LockedWindow w(hwnd);
        if (!w) return 0;
        if (w->thread_id != queue->thread_id()) {
            SetLastError(ERROR_ACCESS_DENIED);
            return 0;
        }
    }
    // An interval of 0 becomes 10 ms.
    elapse_ms = std::clamp<UINT>(elapse_ms, 10, 0x7FFFFFFF);
    std::lock_guard lock(queue->mutex());
    auto& timers = queue->timers();
    // Windowless timers get a new id from 0x7FF1 upward, whatever id was passed.
    if (!hwnd) {
        static std::atomic<UINT_PTR> next_id{0x7FF0};
        id = ++next_id;
    }
    auto due = Clock::now() + std::chrono::milliseconds(elapse_ms);
    auto it = std::find_if(timers.begin(), timers.end(),
                           [&](const Timer& t) { return t.hwnd == hwnd && t.id == id; });
    // A timer with the same window and id is replaced and restarts its period.
    if (it != timers.end())
        *it = Timer{hwnd, id, elapse_ms, callback, due};
    else
        timers.push_back(Timer{hwnd, id, elapse_ms, callback, due});
    // A window timer with id 0 reports 1.
    return hwnd ? (id ? id : 1) : id;
}

// Only the calling thread's timers are searched.
BOOL KillTimer(HWND hwnd, UINT_PTR id) {
    auto& queue = current_queue();
    std::lock_guard lock(queue.mutex());
    auto& timers = queue.timers();
    auto it = std::find_if(timers.begin(), timers.end(),
                           [&](const Timer& t) { return t.hwnd == hwnd && t.id == id; });
    if (it == timers.end()) return FALSE;
    timers.erase(it);
    return TRUE;
}

} // namespace fk::win

namespace fk::window {

// Returns false when no class has that name; a later call replaces the handler.
bool set_any_thread_handler(std::u16string_view class_name, AnyThreadHandler handler) {
    auto& wm = WindowManager::instance();
    Lock lock = wm.lock();
    auto window_class = wm.find_class(class_name);
    if (!window_class) return false;
    window_class->any_thread_handler = handler;
    return true;
}

} // namespace fk::window

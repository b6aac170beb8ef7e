/*
 * Keeps one process-wide log that a shared window procedure fills with every message it receives,
 * plus helpers that register that procedure's class and create top-level and child windows with
 * it. logging_proc appends each message to the MessageLog singleton first. It then looks up a
 * handler registered for that message number and returns the handler's answer if it gives one,
 * falling back to DefWindowProcW otherwise. Tests filter the log by message number and window, and
 * destroy_all_windows resets both log and handlers between cases.
 */
#pragma once

// A window class whose procedure records the messages it receives, for tests of message order.

#include "platform/window/WinUser.h"

#include <algorithm>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace fk::window::test {

using namespace fk::win;

// One message exactly as the window procedure received it, together with its target window.
struct Logged {
    HWND hwnd;
    UINT message;
    WPARAM wparam;
    LPARAM lparam;
};

class MessageLog {
public:
    // A function-local static, so every caller in the process shares the same entries and handler
    // table.
    static MessageLog& instance() {
        static MessageLog log;
        return log;
    }
    void add(const Logged& entry) {
        std::lock_guard lock(m_mutex);
        m_entries.push_back(entry);
    }
    // Returns a copy taken under the lock, so callers can iterate while the procedure keeps
    // appending.
    std::vector<Logged> entries() {
        std::lock_guard lock(m_mutex);
        return m_entries;
    }
    void clear() {
        std::lock_guard lock(m_mutex);
        m_entries.clear();
    }
    // The messages among `wanted` in the order they arrived, with their windows.
    std::vector<std::pair<HWND, UINT>> sequence(std::vector<UINT> wanted) {
        // Filters one snapshot in arrival order; an empty wanted list yields an empty result.
        std::vector<std::pair<HWND, UINT>> out;
        for (const Logged& e : entries())
            if (std::find(wanted.begin(), wanted.end(), e.message) != wanted.end())
                out.emplace_back(e.hwnd, e.message);
        return out;
    }
    // Narrows sequence to one window and keeps only the message numbers, still in arrival order.
    std::vector<UINT> messages_of(HWND hwnd, std::vector<UINT> wanted) {
        std::vector<UINT> out;
        for (auto& [h, m] : sequence(wanted))
            if (h == hwnd) out.push_back(m);
        return out;
    }

    // Per-window reactions, run before the default handling; return a value to answer the message.
    using Handler = std::function<std::optional<LRESULT>(HWND, UINT, WPARAM, LPARAM)>;
    // Keyed by message number only, so a handler applies to every window using logging_proc; a
    // second call for the same message replaces the first.
    void on(UINT message, Handler handler) {
        std::lock_guard lock(m_mutex);
        m_handlers[message] = std::move(handler);
    }
    // Returns a copy, so the handler runs outside the lock and may post, send or pump messages
    // that reenter logging_proc without blocking on m_mutex.
    Handler handler(UINT message) {
        std::lock_guard lock(m_mutex);
        auto it = m_handlers.find(message);
        return it == m_handlers.end() ? Handler{} : it->second;
    }
    // Unlike clear, this also drops the handlers, so one test's reactions cannot answer messages
    // in the next.
    void reset() {
        std::lock_guard lock(m_mutex);
        m_entries.clear();
        m_handlers.clear();
    }

private:
    std::mutex m_mutex;
    std::vector<Logged> m_entries;
    std::map<UINT, Handler> m_handlers;
};

// The message is logged before its handler runs, so it is recorded even when the handler answers
// it, and any messages the handler causes appear after it.
inline LRESULT logging_proc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) {
    auto& log = MessageLog::instance();
    log.add({hwnd, message, wparam, lparam});
    if (auto handler = log.handler(message))
        if (auto answer = handler(hwnd, message, wparam, lparam)) return *answer;
    return DefWindowProcW(hwnd, message, wparam, lparam);
}

// Registers the logging class once per process.
inline const char16_t* logging_class(UINT style = CS_DBLCLKS) {
    // The lambda runs only on the first call, so the style passed then is the one registered and
    // later arguments are ignored; a failed registration is not retried.
    static const bool registered = [&] {
        WNDCLASSW wc;
        wc.style = style;
        wc.lpfnWndProc = logging_proc;
        wc.lpszClassName = u"FkTestLogging";
        return RegisterClassW(&wc) != 0;
    }();
    (void)registered;
    return u"FkTestLogging";
}

inline HWND make_top(DWORD style = WS_OVERLAPPEDWINDOW, RECT r = {100, 100, 400, 300}, HWND owner = nullptr) {
    return CreateWindowExW(0, logging_class(), u"top", style, r.left, r.top, r.width(), r.height(), owner,
                           nullptr, nullptr, nullptr);
}

inline HWND make_child(HWND parent, RECT r, DWORD style = WS_CHILD | WS_VISIBLE, int id = 0) {
    return CreateWindowExW(0, logging_class(), u"child", style, r.left, r.top, r.width(), r.height(), parent,
                           reinterpret_cast<HMENU>(static_cast<std::intptr_t>(id)), nullptr, nullptr);
}

// Destroys what a test left behind and clears the log.
inline void destroy_all_windows() {
    // Collects the windows first and destroys them afterwards, so destruction does not change the
    // set being enumerated.
    std::vector<HWND> tops;
    EnumThreadWindows(
        GetCurrentThreadId(),
        [](HWND h, LPARAM p) {
            reinterpret_cast<std::vector<HWND>*>(p)->push_back(h);
            return TRUE;
        },
        LPARAM(&tops));
    for (HWND h : tops)
        if (IsWindow(h)) DestroyWindow(h);
    // Runs the messages that destruction queued before the reset, so they do not show up in the
    // next test's log.
    pump_pending();
    MessageLog::instance().reset();
}

} // namespace fk::window::test

#pragma once

#include "platform/window/WinUser.h"

#include <array>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

namespace fk::window {

class ThreadQueue;

// A SendMessage from one thread to a window of another, waiting in the receiver's queue.
struct SentCall {
    win::HWND hwnd = nullptr;
    win::UINT message = 0;
    win::WPARAM wparam = 0;
    win::LPARAM lparam = 0;
    std::shared_ptr<ThreadQueue> sender;
    // Guarded by the sender's queue lock.
    win::LRESULT result = 0;
    bool done = false;
};

struct Timer {
    win::HWND hwnd = nullptr;
    win::UINT_PTR id = 0;
    win::UINT elapse_ms = 0;
    win::TIMERPROC callback = nullptr;
    std::chrono::steady_clock::time_point due;
};

using Clock = std::chrono::steady_clock;

// A posted or input message with its arrival number (0 for messages that must come next).
struct Posted {
    win::MSG msg;
    std::uint64_t sequence = 0;
};

// One thread's message queue: posted and input messages in arrival order, incoming cross-thread
// sends, the quit flag and timers. Everything but the fields marked otherwise is guarded by mutex().
// Other threads only post, send and complete sends; the rest is used by the owner thread.
class ThreadQueue {
public:
    explicit ThreadQueue(win::DWORD thread_id) : m_thread_id(thread_id) {}

    win::DWORD thread_id() const { return m_thread_id; }
    std::mutex& mutex() { return m_mutex; }

    // From any thread. False once the owner thread has ended.
    bool post(const win::MSG& msg);
    bool post_front(const win::MSG& msg);
    bool send(std::shared_ptr<SentCall> call);
    void post_quit(int code);
    // Marks a call this thread sent as done (from the thread that ran it).
    void finish_call(SentCall& call, win::LRESULT result);
    // Wakes the owner (something it may want to look at changed: paint, timers).
    void wake();

    // Owner thread, lock held by the caller.
    std::deque<Posted>& posted() { return m_posted; }
    // The arrival number the next posted message will get.
    std::uint64_t next_sequence() const { return m_next_sequence; }
    std::shared_ptr<SentCall> take_sent();
    bool has_sent() const { return !m_sent.empty(); }
    std::optional<int> quit_code() const { return m_quit; }
    void clear_quit() { m_quit.reset(); }
    std::uint64_t wake_count() const { return m_wake_count; }
    std::vector<Timer>& timers() { return m_timers; }
    std::optional<Clock::time_point> next_timer_due() const;
    // Waits until woken after `seen` or until `deadline`.
    void wait(std::unique_lock<std::mutex>& lock, std::uint64_t seen,
              std::optional<Clock::time_point> deadline);
    std::condition_variable& condition() { return m_condition; }

    // Called once when the owner thread ends: every waiting sender is released with 0.
    void shut_down();
    bool alive() const { return m_alive; }

    // Owner thread only, no lock: the key state as of the messages retrieved, the calls being
    // processed, the time and position of the last message retrieved.
    std::array<win::BYTE, 256> key_state{};
    std::vector<std::shared_ptr<SentCall>> calls_in_progress;
    win::DWORD last_message_time = 0;
    win::POINT last_message_pos;
    // Guarded by the window manager lock.
    win::HWND focus = nullptr;
    win::HWND active = nullptr;

private:
    void wake_locked() {
        ++m_wake_count;
        m_condition.notify_all();
    }

    const win::DWORD m_thread_id;
    std::mutex m_mutex;
    std::condition_variable m_condition;
    std::deque<Posted> m_posted;
    std::uint64_t m_next_sequence = 1;
    std::deque<std::shared_ptr<SentCall>> m_sent;
    std::optional<int> m_quit;
    std::vector<Timer> m_timers;
    std::uint64_t m_wake_count = 0;
    bool m_alive = true;
};

// Completes a sent call: stores the result and wakes the sender.
void complete_call(SentCall& call, win::LRESULT result);

} // namespace fk::window

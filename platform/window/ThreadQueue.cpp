/*
 * Implements the per-thread queue. Other threads post, push to the front, send, quit or wake under
 * the mutex, and each of these bumps a wake counter and notifies the condition. The owner thread
 * drains the queues and waits for that counter to change. Sent calls complete through the sender's
 * queue, so their result and done flag live under the sender's mutex. Shut-down refuses further
 * posts and releases every queued and in-progress sender with 0.
 */
#include "platform/window/ThreadQueue.h"

namespace fk::window {

bool ThreadQueue::post(const win::MSG& msg) {
    std::lock_guard lock(m_mutex);
    if (!m_alive) return false;
    // Numbering starts at 1, so no posted message gets the 0 that post_front uses.
    m_posted.push_back(Posted{msg, m_next_sequence++});
    wake_locked();
    return true;
}

bool ThreadQueue::post_front(const win::MSG& msg) {
    std::lock_guard lock(m_mutex);
    if (!m_alive) return false;
    m_posted.push_front(Posted{msg, 0});
    wake_locked();
    return true;
}

bool ThreadQueue::send(std::shared_ptr<SentCall> call) {
    std::lock_guard lock(m_mutex);
    if (!m_alive) return false;
    m_sent.push_back(std::move(call));
    wake_locked();
    return true;
}

void ThreadQueue::post_quit(int code) {
    std::lock_guard lock(m_mutex);
    // A later quit replaces the earlier code.
    m_quit = code;
    wake_locked();
}

void ThreadQueue::wake() {
    std::lock_guard lock(m_mutex);
    wake_locked();
}

// Returns null when nothing was sent; the caller holds the lock.
std::shared_ptr<SentCall> ThreadQueue::take_sent() {
    if (m_sent.empty()) return nullptr;
    auto call = std::move(m_sent.front());
    m_sent.pop_front();
    return call;
}

std::optional<Clock::time_point> ThreadQueue::next_timer_due() const {
    std::optional<Clock::time_point> next;
    for (const Timer& timer : m_timers)
        if (!next || timer.due < *next) next = timer.due;
    return next;
}

void ThreadQueue::wait(std::unique_lock<std::mutex>& lock, std::uint64_t seen,
                       std::optional<Clock::time_point> deadline) {
    // Comparing against a count read before unlocking means a wake that happens just before
    // waiting is not lost, and spurious wakeups simply wait again.
    auto woken = [&] { return m_wake_count != seen; };
    if (deadline)
        m_condition.wait_until(lock, *deadline, woken);
    else
        m_condition.wait(lock, woken);
}

void ThreadQueue::shut_down() {
    std::deque<std::shared_ptr<SentCall>> pending;
    {
        std::lock_guard lock(m_mutex);
        m_alive = false;
        // Calls are taken out under this lock but completed after it is released, because
        // completing locks the sender's queue; this way two queue locks are never held together.
        pending.swap(m_sent);
        m_posted.clear();
        m_timers.clear();
    }
    for (auto& call : pending)
        complete_call(*call, 0);
    for (auto& call : calls_in_progress)
        complete_call(*call, 0);
    calls_in_progress.clear();
}

void ThreadQueue::finish_call(SentCall& call, win::LRESULT result) {
    std::lock_guard lock(m_mutex);
    // A call completed a second time keeps its first result.
    if (call.done) return;
    call.result = result;
    call.done = true;
    wake_locked();
}

void complete_call(SentCall& call, win::LRESULT result) {
    call.sender->finish_call(call, result);
}

} // namespace fk::window

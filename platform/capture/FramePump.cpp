/*
 * Runs a capture driver on its own thread, turning each ready frame into a shared frame that is
 * kept as the latest, counted and handed to every subscriber. The latest frame, the counters and
 * the subscriber table share one mutex. The condition variable wakes waiters when a frame arrives
 * or the thread ends. Callers start the pump, may subscribe or wait for frames, and stop it; the
 * destructor also stops it.
 */
#include "platform/capture/FramePump.h"

#include "platform/capture/Vfw.h"
#include "platform/window/WinUser.h"

#include <chrono>
#include <vector>

namespace fk::capture {

namespace {

// Runs messages other threads sent to this thread's windows, without taking posted ones.
void answer_sent_messages() {
    win::MSG msg;
    win::PeekMessageW(&msg, reinterpret_cast<win::HWND>(-1), win::WM_APP + 0x3FFF, win::WM_APP + 0x3FFF,
                      win::PM_NOREMOVE);
}

constexpr int kWaitSliceMs = 5;

} // namespace

FramePump::FramePump(CaptureDriver& driver, FramePumpEvents events) : m_driver(driver), m_events(std::move(events)) {}

FramePump::~FramePump() {
    stop();
}

core::Status FramePump::start(Mode mode) {
    // The mode is stored even when the thread already runs, and the loop reads it for each frame,
    // so a second start switches between overlay and live without restarting the driver.
    m_mode = mode;
    if (m_thread.joinable()) return {};
    if (auto status = m_driver.start(); !status) return status;
    m_thread_done = false;
    m_thread = std::jthread([this](std::stop_token stop) { run(stop); });
    return {};
}

void FramePump::stop() {
    if (!m_thread.joinable()) return;
    m_thread.request_stop();
    // The frame thread may be inside the status callback, sending to the window: keep answering.
    while (!m_thread_done.load()) {
        answer_sent_messages();
        std::unique_lock lock(m_mutex);
        // Waits in short slices instead of joining at once, so sent messages are answered between
        // them; the join below only collects a thread that has finished.
        m_arrived.wait_for(lock, std::chrono::milliseconds(kWaitSliceMs), [&] { return m_thread_done.load(); });
    }
    if (m_thread.joinable()) m_thread.join();
}

void FramePump::run(std::stop_token stop) {
    auto const started = std::chrono::steady_clock::now();
    {
        std::lock_guard lock(m_mutex);
        m_counters.elapsed_ms = 0;
    }
    if (m_events.status) {
        if (m_mode == Mode::Overlay) m_events.status(win::IDS_CAP_STAT_OVERLAY_MODE, "Overlay window");
        else m_events.status(win::IDS_CAP_STAT_LIVE_MODE, "Live window");
    }
    bool lost = false;
    while (!stop.stop_requested()) {
        FrameResult result = m_driver.next_frame(20);
        // A timeout only loops back so the stop request is checked again; any other failure ends
        // the thread.
        if (result.status == FrameStatus::Timeout) continue;
        if (result.status != FrameStatus::Ready) {
            lost = result.status == FrameStatus::Lost || m_driver.lost();
            break;
        }
        auto frame = std::make_shared<const Frame>(std::move(result.frame));
        {
            std::lock_guard lock(m_mutex);
            m_counters.elapsed_ms = std::uint32_t(std::chrono::duration_cast<std::chrono::milliseconds>(
                                                      std::chrono::steady_clock::now() - started)
                                                      .count());
        }
        if (m_mode == Mode::Overlay && m_events.overlay) m_events.overlay(*frame);
        deliver(std::move(frame));
    }
    m_driver.stop();
    if (lost) {
        if (m_events.status) m_events.status(win::IDS_CAP_STAT_DRIVER_LOST, "The capture device went away");
        if (m_events.lost) m_events.lost();
    } else if (m_events.status) {
        m_events.status(win::IDS_CAP_STAT_STOPPED, "");
    }
    // The done flag is set last, so stop does not return before the driver has stopped and the
    // final status and lost events have run.
    std::lock_guard lock(m_mutex);
    m_thread_done = true;
    m_arrived.notify_all();
}

void FramePump::deliver(std::shared_ptr<const Frame> frame) {
    std::vector<FrameSubscriber> subscribers;
    {
        std::lock_guard lock(m_mutex);
        // A gap in driver frame numbers counts as drops: after frame 10, frame 14 adds 3; a
        // repeated or lower number adds none.
        if (m_have_number && frame->number > m_last_number + 1) m_counters.dropped += frame->number - m_last_number - 1;
        m_have_number = true;
        m_last_number = frame->number;
        ++m_counters.frames;
        m_latest = frame;
        for (auto& [id, subscriber] : m_subscribers)
            subscribers.push_back(subscriber);
        m_arrived.notify_all();
    }
    // Subscribers are copied under the lock and called outside it, so a subscriber may subscribe,
    // unsubscribe or read the latest frame without deadlocking on the mutex.
    for (auto& subscriber : subscribers)
        subscriber(frame);
}

void FramePump::note_frame(std::shared_ptr<const Frame> frame) {
    // Frames handed in from outside the thread take the same path, so they are counted and
    // delivered like frames from the driver.
    deliver(std::move(frame));
}

std::shared_ptr<const Frame> FramePump::latest() const {
    std::lock_guard lock(m_mutex);
    return m_latest;
}

FrameCounters FramePump::counters() const {
    std::lock_guard lock(m_mutex);
    return m_counters;
}

// after is a count of delivered frames, not a driver frame number. The result is the newest frame
// once the count passes it, or null on timeout or when the thread has ended; even a zero timeout
// waits one slice.
std::shared_ptr<const Frame> FramePump::wait_for_frame_after(std::uint32_t after, int timeout_ms) {
    auto const deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
    for (;;) {
        {
            std::unique_lock lock(m_mutex);
            m_arrived.wait_for(lock, std::chrono::milliseconds(kWaitSliceMs),
                               [&] { return m_counters.frames > after || m_thread_done.load(); });
            if (m_counters.frames > after) return m_latest;
            if (m_thread_done.load()) return nullptr;
        }
        if (std::chrono::steady_clock::now() >= deadline) return nullptr;
        answer_sent_messages();
    }
}

int FramePump::subscribe(FrameSubscriber subscriber) {
    std::lock_guard lock(m_mutex);
    int const id = m_next_subscriber++;
    m_subscribers.emplace(id, std::move(subscriber));
    return id;
}

void FramePump::unsubscribe(int id) {
    std::lock_guard lock(m_mutex);
    m_subscribers.erase(id);
}

bool FramePump::has_subscribers() const {
    std::lock_guard lock(m_mutex);
    return !m_subscribers.empty();
}

} // namespace fk::capture

#pragma once

// The capture component's frame thread: it takes frames from the driver while something wants
// them (preview, overlay, a subscriber such as a recorder), keeps the latest one for the window's
// thread, counts frames and drops, hands every frame to the subscribers, and tells the window when
// the device went away. The window's thread starts and stops it; stopping joins the thread while
// still answering messages other threads send to the window, so a status callback that sends to
// the window cannot deadlock a disconnect.

#include "platform/capture/CaptureDriver.h"
#include "platform/core/WinTypes.h"

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <thread>

namespace fk::capture {

using FrameSubscriber = std::function<void(const std::shared_ptr<const Frame>&)>;

// What the frame thread reports (set by the window, called on the frame thread).
struct FramePumpEvents {
    std::function<void(int status_id, const char* text)> status;
    std::function<void(const Frame&)> overlay; // draws a frame straight into the window
    std::function<void()> lost;                // the device went away (after the status)
};

struct FrameCounters {
    std::uint32_t frames = 0;  // frames taken from the driver since connecting
    std::uint32_t dropped = 0; // frames the driver numbered but never delivered
    std::uint32_t elapsed_ms = 0;
};

class FramePump {
public:
    FramePump(CaptureDriver& driver, FramePumpEvents events);
    ~FramePump();
    FramePump(const FramePump&) = delete;
    FramePump& operator=(const FramePump&) = delete;

    enum class Mode { Preview, Overlay, SubscribersOnly };
    // Starts the thread (or changes its mode).
    core::Status start(Mode mode);
    // Stops and joins the thread. Safe to call when it is not running, and re-entrantly.
    void stop();
    bool running() const { return m_thread.joinable(); }

    std::shared_ptr<const Frame> latest() const;
    // Waits (answering sent messages) for a frame delivered after `after` frames were counted.
    std::shared_ptr<const Frame> wait_for_frame_after(std::uint32_t after, int timeout_ms);
    FrameCounters counters() const;
    // A frame taken by the window's thread while no thread runs (a single grab).
    void note_frame(std::shared_ptr<const Frame> frame);

    int subscribe(FrameSubscriber subscriber);
    void unsubscribe(int id);
    bool has_subscribers() const;

private:
    void run(std::stop_token stop);
    void deliver(std::shared_ptr<const Frame> frame);

    CaptureDriver& m_driver;
    FramePumpEvents m_events;
    std::jthread m_thread;
    std::atomic<Mode> m_mode{Mode::Preview};

    mutable std::mutex m_mutex; // guards the fields below
    std::condition_variable m_arrived;
    std::shared_ptr<const Frame> m_latest;
    FrameCounters m_counters;
    bool m_have_number = false;
    std::uint32_t m_last_number = 0;
    std::map<int, FrameSubscriber> m_subscribers;
    int m_next_subscriber = 1;
    std::atomic<bool> m_thread_done{true};
};

} // namespace fk::capture

#pragma once

// One streaming capture into an AVI file. The window's thread makes it, hands it the frames of
// its frame thread (offer) and asks it to end; the recorder's own thread lays the frames on the
// timeline of the requested frame interval, writes an empty chunk for each slot no frame came for,
// interleaves the driver's sound, checkpoints the file, and ends on request, at the time limit,
// on a write error, or when no frame comes at all. It reports the begin notice when the first
// frame is written and progress while it runs; the window reports the end notice once it has let
// go of the recorder.

#include "platform/capture/AudioSource.h"
#include "platform/capture/Frame.h"
#include "platform/capture/avi/AviWriter.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

namespace fk::capture {

struct RecordingSettings {
    std::uint32_t interval_us = 66667;          // one frame slot
    std::optional<std::uint32_t> time_limit_s;  // ends the capture when reached
    std::uint32_t percent_drop_for_error = 10;  // more dropped slots than this are reported
    avi::VideoCodec codec = avi::VideoCodec::Uncompressed;
    // How long to wait for the first frame before giving up.
    std::chrono::milliseconds first_frame_timeout{5000};
};

// Why a capture ended; Abort and the failures drop what is still queued, the others write it.
enum class RecordingEnd { None, Stop, Abort, TimeLimit, AbortKey, Mouse, WriteError, DeviceLost, NoFrames };

struct RecordingCounters {
    std::uint32_t slots = 0;   // frame slots written, dropped ones included
    std::uint32_t dropped = 0; // slots without a frame
    std::uint32_t elapsed_ms = 0;
    std::uint32_t wave_samples = 0;
    bool begun = false; // the first frame is written
};

class Recorder {
public:
    struct Events {
        std::function<void(int id, const char* text)> status; // recorder's thread
        std::function<void()> finished;                        // recorder's thread, the file closed
    };

    Recorder(RecordingSettings settings, std::unique_ptr<avi::AviWriter> writer, std::unique_ptr<AudioSource> audio,
             Events events);
    ~Recorder();
    Recorder(const Recorder&) = delete;
    Recorder& operator=(const Recorder&) = delete;

    void start();
    // A frame from the frame thread.
    void offer(std::shared_ptr<const Frame> frame);
    // Asks the capture to end (any thread, also with the desktop locked); the first reason counts.
    void request_end(RecordingEnd reason);
    bool finished() const { return m_finished.load(); }
    // Waits for the thread (which ends soon after request_end), answering messages sent to this
    // thread's windows meanwhile.
    void join();

    RecordingCounters counters() const;
    RecordingEnd end_reason() const { return m_end.load(); }
    // The status text of the capture's error, empty when there was none, and its status id.
    std::string error_text() const;
    int error_id() const;

private:
    using Clock = std::chrono::steady_clock;
    struct Arrival {
        std::shared_ptr<const Frame> frame;
        Clock::time_point at;
    };

    void run();
    bool write_frame(const Frame& frame);
    bool write_dropped(std::uint64_t up_to_slot);
    bool write_audio();
    bool check(const avi::Status& status);
    void set_error(int id, std::string text);
    std::uint32_t elapsed_ms(Clock::time_point now) const;

    RecordingSettings m_settings;
    std::unique_ptr<avi::AviWriter> m_writer;
    std::unique_ptr<AudioSource> m_audio;
    Events m_events;
    std::thread m_thread;

    mutable std::mutex m_mutex; // guards the fields below
    std::condition_variable m_wake;
    std::deque<Arrival> m_queue;
    RecordingCounters m_counters;
    std::string m_error_text;
    int m_error_id = 0;

    std::atomic<RecordingEnd> m_end{RecordingEnd::None};
    std::atomic<bool> m_finished{false};

    // The recorder's thread only.
    Clock::time_point m_origin;
    std::uint64_t m_next_slot = 0;
};

} // namespace fk::capture

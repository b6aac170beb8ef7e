/*
 * Runs one capture on its own thread. offer queues frames with their arrival time under the mutex,
 * and run takes them in batches, turns each arrival time into a slot number counted from the first
 * frame, fills skipped slots with empty chunks, and writes sound, checkpoints and progress between
 * batches. request_end only sets the atomic end reason, which run reads at least once per 10 ms
 * slice; that reason also decides whether frames still queued get written. Counters and error text
 * are shared under the mutex, while m_origin and m_next_slot belong to run alone.
 */
#include "platform/capture/Recorder.h"

#include "platform/capture/Vfw.h"
#include "platform/core/String.h"
#include "platform/window/WinUser.h"

#include <cstdio>

namespace fk::capture {

namespace {

// This is the longest wait for a frame before the loop goes on with its timed work, so it also
// bounds how late a request_end is seen.
constexpr auto kSlice = std::chrono::milliseconds(10);
constexpr auto kCheckpointEvery = std::chrono::milliseconds(1000);
constexpr auto kProgressEvery = std::chrono::milliseconds(1000);

// Runs messages other threads sent to this thread's windows, without taking posted ones.
void answer_sent_messages() {
    win::MSG msg;
    // PeekMessageW runs pending sent messages before it looks at the queue; the one-message filter
    // with PM_NOREMOVE leaves posted messages where they are.
    win::PeekMessageW(&msg, reinterpret_cast<win::HWND>(-1), win::WM_APP + 0x3FFF, win::WM_APP + 0x3FFF,
                      win::PM_NOREMOVE);
}

// These four ends write the frames still queued; Abort and the failures drop them.
bool keeps_queued_frames(RecordingEnd end) {
    return end == RecordingEnd::Stop || end == RecordingEnd::TimeLimit || end == RecordingEnd::AbortKey ||
           end == RecordingEnd::Mouse;
}

} // namespace

Recorder::Recorder(RecordingSettings settings, std::unique_ptr<avi::AviWriter> writer,
                   std::unique_ptr<AudioSource> audio, Events events)
    : m_settings(settings), m_writer(std::move(writer)), m_audio(std::move(audio)), m_events(std::move(events)) {
    // Every slot calculation divides by the interval, so zero becomes one microsecond.
    if (m_settings.interval_us == 0) m_settings.interval_us = 1;
}

Recorder::~Recorder() {
    // This has no effect when an end is already set, so the earlier reason stays in end_reason.
    request_end(RecordingEnd::Abort);
    if (m_thread.joinable()) m_thread.join();
}

void Recorder::start() {
    // Only run sets m_finished, so join never returns for a recorder that was not started.
    m_thread = std::thread([this] { run(); });
}

void Recorder::offer(std::shared_ptr<const Frame> frame) {
    // The time is taken before the lock, so waiting for run to release it does not push the frame
    // into a later slot.
    auto const now = Clock::now();
    std::lock_guard lock(m_mutex);
    // After an end that drops frames, new frames are refused. After a keeping end they still
    // queue, for the final pass in run.
    if (m_end.load() != RecordingEnd::None && !keeps_queued_frames(m_end.load())) return;
    m_queue.push_back({std::move(frame), now});
    m_wake.notify_all();
}

void Recorder::request_end(RecordingEnd reason) {
    RecordingEnd expected = RecordingEnd::None;
    m_end.compare_exchange_strong(expected, reason);
    // No lock here: the caller may hold the desktop lock; the thread looks at m_end every slice.
}

void Recorder::join() {
    // This polls instead of blocking in join. A callback on the recorder's thread that sends to a
    // window of the joining thread is answered here, instead of waiting on a thread stuck in join.
    while (!m_finished.load()) {
        answer_sent_messages();
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    if (m_thread.joinable()) m_thread.join();
}

RecordingCounters Recorder::counters() const {
    std::lock_guard lock(m_mutex);
    return m_counters;
}

std::string Recorder::error_text() const {
    std::lock_guard lock(m_mutex);
    return m_error_text;
}

int Recorder::error_id() const {
    std::lock_guard lock(m_mutex);
    return m_error_id;
}

void Recorder::set_error(int id, std::string text) {
    {
        std::lock_guard lock(m_mutex);
        // Only the first error is kept. Later ones neither replace it nor reach the status
        // callback.
        if (m_error_id) return;
        m_error_id = id;
        m_error_text = text;
    }
    // The callback runs after the lock is released, so it can call counters or error_text without
    // locking the mutex twice.
    if (m_events.status) m_events.status(id, text.c_str());
}

std::uint32_t Recorder::elapsed_ms(Clock::time_point now) const {
    return std::uint32_t(std::chrono::duration_cast<std::chrono::milliseconds>(now - m_origin).count());
}

bool Recorder::check(const avi::Status& status) {
    if (status) return true;
    set_error(win::IDS_CAP_STAT_WRITE_ERROR, "Error writing the capture file: " + core::to_utf8(status.error().description));
    // Every write failure passes through here. It records the error and sets WriteError unless
    // another reason came first, and that ends the run loop.
    request_end(RecordingEnd::WriteError);
    return false;
}

bool Recorder::write_frame(const Frame& frame) {
    // The camera's JPEG is copied through only when the file is Mjpeg and the frame carries one;
    // otherwise the decoded bits are written.
    avi::Status status = frame.jpeg.empty() || m_settings.codec != avi::VideoCodec::Mjpeg
                             ? m_writer->write_frame({frame.bits, std::uint32_t(frame.width), std::uint32_t(frame.height)})
                             : m_writer->write_compressed_frame(frame.jpeg);
    // Only these two codes mean the frame itself was refused. Any other failure stays in status
    // and ends the capture through check.
    if (!status && (status.error().code == core::E_INVALIDARG || status.error().code == avi::AVI_E_INVALID_DATA)) {
        // A frame the file cannot take (a broken camera JPEG): its slot stays empty.
        status = m_writer->write_dropped_frame();
        if (status) {
            std::lock_guard lock(m_mutex);
            ++m_counters.dropped;
        }
    }
    if (!check(status)) return false;
    ++m_next_slot;
    std::lock_guard lock(m_mutex);
    m_counters.slots = std::uint32_t(m_next_slot);
    return true;
}

bool Recorder::write_dropped(std::uint64_t up_to_slot) {
    // This writes empty chunks from m_next_slot up to but not including up_to_slot. With 3 and 6
    // it writes slots 3, 4 and 5 and counts three drops; if up_to_slot is not above m_next_slot,
    // it writes nothing.
    while (m_next_slot < up_to_slot) {
        if (!check(m_writer->write_dropped_frame())) return false;
        ++m_next_slot;
        std::lock_guard lock(m_mutex);
        m_counters.slots = std::uint32_t(m_next_slot);
        ++m_counters.dropped;
    }
    return true;
}

bool Recorder::write_audio() {
    if (!m_audio) return true;
    auto samples = m_audio->read();
    if (!samples) {
        // The sound went away: the video goes on alone.
        m_audio->stop();
        m_audio.reset();
        return true;
    }
    if (samples->empty()) return true;
    if (!check(m_writer->write_audio(*samples))) return false;
    std::lock_guard lock(m_mutex);
    // Bytes become sample frames by dividing by the block alignment, taken as at least 1. With a
    // block of 4, 4410 bytes count as 1102.
    m_counters.wave_samples += std::uint32_t(samples->size() / std::max<std::uint16_t>(1, m_audio->format().block_align()));
    return true;
}

void Recorder::run() {
    auto const interval = std::chrono::microseconds(m_settings.interval_us);
    auto const slot_of = [&](Clock::time_point at) {
        // The nearest slot to a moment; frames come a little after they are due.
        auto const us = std::chrono::duration_cast<std::chrono::microseconds>(at - m_origin).count();
        // With 66667 us slots, a frame 40000 us after the origin gives (40000 + 33333) / 66667 =
        // 1, and one at 30000 us gives 0.
        return std::uint64_t(std::max<long long>(0, (us + interval.count() / 2) / interval.count()));
    };
    // The limit is rounded down: 10 s at 66667 us gives 149, so slots 0 to 148 are written.
    std::optional<std::uint64_t> const slot_limit =
        m_settings.time_limit_s
            ? std::optional<std::uint64_t>(std::uint64_t(*m_settings.time_limit_s) * 1000000 / m_settings.interval_us)
            : std::nullopt;

    // The first frame starts the clock.
    std::optional<Arrival> first;
    {
        auto const deadline = Clock::now() + m_settings.first_frame_timeout;
        std::unique_lock lock(m_mutex);
        while (m_queue.empty() && m_end.load() == RecordingEnd::None && Clock::now() < deadline)
            m_wake.wait_for(lock, kSlice);
        // A frame that arrives alongside an end that drops frames is not used, so that capture has
        // no first frame.
        if (!m_queue.empty() && (m_end.load() == RecordingEnd::None || keeps_queued_frames(m_end.load()))) {
            first = std::move(m_queue.front());
            m_queue.pop_front();
        }
    }
    if (!first) {
        // NoFrames is set only when nobody asked for an end; an early request leaves no error.
        if (m_end.load() == RecordingEnd::None) {
            request_end(RecordingEnd::NoFrames);
            set_error(win::IDS_CAP_STAT_NO_FRAMES, "The capture driver gave no frames.");
        }
    } else {
        // Slot 0 is the first frame's arrival, and the sound source starts from that same moment.
        m_origin = first->at;
        if (m_audio && !m_audio->start(m_origin)) m_audio.reset();
        // If this write fails, check has set WriteError, so the loop below does not run and begun
        // stays false.
        if (write_frame(*first->frame)) {
            {
                std::lock_guard lock(m_mutex);
                m_counters.begun = true;
            }
            if (m_events.status) m_events.status(win::IDS_CAP_BEGIN, "Capture Start");
        }
    }

    auto last_checkpoint = Clock::now();
    auto last_progress = Clock::now();
    while (first && m_end.load() == RecordingEnd::None) {
        std::deque<Arrival> arrivals;
        {
            std::unique_lock lock(m_mutex);
            // The wait lasts at most one slice, so dropped slots, sound and progress keep moving
            // while no frames come.
            if (m_queue.empty()) m_wake.wait_for(lock, kSlice);
            // The queue is emptied under the lock but written outside it, so offer never waits for
            // the disk.
            arrivals.swap(m_queue);
        }
        for (auto& arrival : arrivals) {
            std::uint64_t slot = slot_of(arrival.at);
            // A frame a little late for its slot takes the next one; one further behind comes from
            // a source faster than the capture and is left out.
            if (slot + 1 < m_next_slot) continue;
            slot = std::max(slot, m_next_slot);
            if (slot_limit && slot >= *slot_limit) break;
            if (!write_dropped(slot) || !write_frame(*arrival.frame)) break;
        }
        auto const now = Clock::now();
        // Slots whose time is over without a frame are dropped now, so the file keeps up with the clock.
        auto const passed = std::uint64_t(std::chrono::duration_cast<std::chrono::microseconds>(now - m_origin).count() /
                                          interval.count());
        // One slot is left open for a late frame. At 250 ms with 66667 us slots, passed is 3, and
        // empties go up to slot 1 while slot 2 stays open.
        std::uint64_t fill_to = passed > 0 ? passed - 1 : 0;
        if (slot_limit) fill_to = std::min(fill_to, *slot_limit);
        if (!write_dropped(fill_to) || !write_audio()) break;
        {
            std::lock_guard lock(m_mutex);
            m_counters.elapsed_ms = elapsed_ms(now);
        }
        // The capture ends once the written slots reach the limit or the clock is a full slot past
        // it.
        if (slot_limit && (m_next_slot >= *slot_limit || passed >= *slot_limit + 1)) {
            request_end(RecordingEnd::TimeLimit);
            break;
        }
        if (now - last_checkpoint >= kCheckpointEvery) {
            if (!check(m_writer->checkpoint())) break;
            last_checkpoint = now;
        }
        if (now - last_progress >= kProgressEvery) {
            last_progress = now;
            auto const c = counters();
            char text[128];
            std::snprintf(text, sizeof text, "Captured %u frames (%u dropped) %u.%03u sec.", c.slots, c.dropped,
                          c.elapsed_ms / 1000, c.elapsed_ms % 1000);
            if (m_events.status) m_events.status(win::IDS_CAP_STAT_CAPTURE_PROGRESS, text);
        }
    }

    // Ending: a stop keeps what came in and fills the timeline up to now (or to the limit).
    RecordingEnd const end = m_end.load();
    // The final pass runs only for ends that keep frames, and only while the writer is still open.
    if (first && keeps_queued_frames(end) && m_writer->is_open()) {
        std::deque<Arrival> arrivals;
        {
            std::lock_guard lock(m_mutex);
            arrivals.swap(m_queue);
        }
        bool ok = true;
        for (auto& arrival : arrivals) {
            std::uint64_t slot = slot_of(arrival.at);
            if (slot + 1 < m_next_slot) continue;
            slot = std::max(slot, m_next_slot);
            if (slot_limit && slot >= *slot_limit) break;
            if (!(ok = write_dropped(slot) && write_frame(*arrival.frame))) break;
        }
        auto const now = Clock::now();
        // Unlike the loop, this fills every slot whose time has fully passed, because no late
        // frame can still come.
        std::uint64_t fill_to = std::uint64_t(
            std::chrono::duration_cast<std::chrono::microseconds>(now - m_origin).count() / interval.count());
        if (slot_limit) fill_to = std::min(fill_to, *slot_limit);
        if (ok && write_dropped(fill_to)) write_audio();
    }
    if (m_audio) m_audio->stop();
    if (first) {
        std::lock_guard lock(m_mutex);
        // The reported length comes from the slots written, not from the clock: 150 slots of 66667
        // us give 10000 ms.
        m_counters.elapsed_ms = std::uint32_t(std::uint64_t(m_next_slot) * m_settings.interval_us / 1000);
    }
    auto const closed = m_writer->close();
    if (!closed) check(closed);
    auto const c = counters();
    // The comparison uses whole numbers. With 10 percent and 100 slots, 11 drops are reported and
    // 10 are not; an earlier error keeps its place.
    if (c.slots > 0 && std::uint64_t(c.dropped) * 100 > std::uint64_t(m_settings.percent_drop_for_error) * c.slots) {
        char text[160];
        std::snprintf(text, sizeof text, "%u of %u frames (%.1f%%) were dropped during the capture.", c.dropped,
                      c.slots, 100.0 * c.dropped / c.slots);
        set_error(win::IDS_CAP_STAT_FRAMES_DROPPED, text);
    }
    // This is set before the callback runs, so a callback that checks finished() already sees
    // true.
    m_finished = true;
    if (m_events.finished) m_events.finished();
}

} // namespace fk::capture

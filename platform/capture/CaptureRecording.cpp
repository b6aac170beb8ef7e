// The capture window's recording: streaming captures into the capture file, their ends (stop,
// abort, abort key and hot key, mouse buttons, time limit, errors), the confirmation box,
// preallocation and single-frame files.

#include "platform/automation/FormkitHome.h"
#include "platform/capture/CaptureWindow.h"
#include "platform/capture/avi/OutputFile.h"
#include "platform/window/InputStream.h"
#include "platform/window/WinUser.h"
#include "platform/window/widgets/MessageBox.h"

#include <thread>

namespace fk::capture {

using namespace fk::win;

namespace {

// Posted by the recorder's thread when the file is closed (wParam: the recording's generation).
constexpr UINT WM_CAP_PRIVATE_RECORDING_DONE = WM_USER + 0x301;
// Posted to ask for the user's OK on the window's thread after WM_CAP_SEQUENCE answered.
constexpr UINT WM_CAP_PRIVATE_CONFIRM = WM_USER + 0x302;

constexpr DWORD kDefaultMicroSecPerFrame = 66667;

} // namespace

std::optional<LRESULT> CaptureWindow::handle_recording(UINT message, WPARAM wparam, LPARAM lparam) {
    switch (message) {
    case WM_CAP_SEQUENCE:
        return sequence();
    case WM_CAP_STOP:
    case WM_CAP_ABORT: {
        RecordingEnd const reason = message == WM_CAP_STOP ? RecordingEnd::Stop : RecordingEnd::Abort;
        if (m_pending_capture) {
            m_pending_cancelled = true;
            return TRUE;
        }
        if (!m_recorder) return FALSE;
        m_recorder->request_end(reason);
        return TRUE;
    }
    case WM_HOTKEY:
        // A hot key the caller registered for this window ends the capture like the abort key.
        if (m_recorder) m_recorder->request_end(RecordingEnd::AbortKey);
        return 0;
    case WM_CAP_PRIVATE_RECORDING_DONE:
        if (m_recorder && wparam == m_recording_generation && m_recorder->finished())
            finish_recording(RecordingEnd::Stop);
        return 0;
    case WM_CAP_PRIVATE_CONFIRM: {
        if (!m_pending_capture) return 0;
        bool const ok = confirm_capture() && !m_pending_cancelled && connected();
        CAPTUREPARMS const parms = *m_pending_capture;
        m_pending_capture.reset();
        if (!ok || !begin_recording(parms)) end_without_recording();
        return 0;
    }
    case WM_CAP_FILE_SET_CAPTURE_FILE:
        if (!lparam || !*reinterpret_cast<const char*>(lparam)) return FALSE;
        m_capture_file = reinterpret_cast<const char*>(lparam);
        return TRUE;
    case WM_CAP_FILE_ALLOCATE:
        return allocate_capture_file(lparam);
    case WM_CAP_SINGLE_FRAME_OPEN:
        return single_frame_open();
    case WM_CAP_SINGLE_FRAME:
        return single_frame();
    case WM_CAP_SINGLE_FRAME_CLOSE:
        return single_frame_close();
    case WM_CAP_SET_VIDEOFORMAT:
    case WM_CAP_DLG_VIDEOFORMAT:
        // The frame size stays as it is while a file is being written. (Parameters may change: a
        // capture works with those it started with.)
        if (m_recorder || m_single_frame || m_pending_capture) return FALSE;
        return std::nullopt;
    default:
        return std::nullopt;
    }
}

std::filesystem::path CaptureWindow::capture_path() const {
    return com::map_dos_path(m_capture_file);
}

avi::VideoFormat CaptureWindow::recording_format(const CAPTUREPARMS& parms) const {
    FrameSize const size = m_driver->size();
    avi::VideoFormat format;
    format.width = std::uint32_t(size.width);
    format.height = std::uint32_t(size.height);
    format.codec = m_compression.codec == CompressionChoice::Codec::Mjpeg ? avi::VideoCodec::Mjpeg
                                                                          : avi::VideoCodec::Uncompressed;
    format.jpeg_quality = m_compression.quality;
    format.frame_rate = avi::FrameRate::from_microseconds(
        parms.dwRequestMicroSecPerFrame ? parms.dwRequestMicroSecPerFrame : kDefaultMicroSecPerFrame);
    return format;
}

namespace {

// The folder of the file exists (the file itself may not).
bool folder_exists(const std::filesystem::path& path) {
    std::error_code error;
    auto const folder = path.parent_path();
    return folder.empty() || std::filesystem::is_directory(folder, error);
}

} // namespace

LRESULT CaptureWindow::sequence() {
    if (m_recorder || m_pending_capture || m_single_frame) return FALSE; // one capture at a time
    CAPTUREPARMS const parms = m_parms;
    if (!connected() || !folder_exists(capture_path())) {
        release_hot_keys();
        return FALSE;
    }
    if (parms.fMakeUserHitOKToCapture && parms.fYield) {
        // The answer comes now; the question, on this thread, once the caller's message returned.
        m_pending_capture = parms;
        m_pending_cancelled = false;
        PostMessageW(m_hwnd, WM_CAP_PRIVATE_CONFIRM, 0, 0);
        return TRUE;
    }
    if (parms.fMakeUserHitOKToCapture && !confirm_capture()) {
        end_without_recording();
        return FALSE;
    }
    if (!begin_recording(parms)) {
        release_hot_keys();
        return FALSE;
    }
    if (parms.fYield) return TRUE;
    // Without yield the caller waits for the end, while this thread's messages go on.
    unsigned const generation = m_recording_generation;
    while (m_recorder && m_recording_generation == generation) {
        MSG msg;
        if (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
            if (msg.message == WM_QUIT) {
                PostQuitMessage(int(msg.wParam));
                finish_recording(RecordingEnd::Stop);
                break;
            }
            TranslateMessage(&msg);
            DispatchMessageW(&msg);
        } else {
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
    }
    return TRUE;
}

bool CaptureWindow::confirm_capture() {
    std::string const text = "Select OK to start capture of video sequence to " + m_capture_file + ".";
    return MessageBoxA(m_hwnd, text.c_str(), "Capture", MB_OKCANCEL | MB_ICONINFORMATION) == IDOK;
}

bool CaptureWindow::begin_recording(const CAPTUREPARMS& parms) {
    if (!connected()) return false;
    std::unique_ptr<AudioSource> audio = parms.fCaptureAudio ? m_driver->open_audio() : nullptr;
    std::optional<avi::AudioFormat> audio_format;
    if (audio) {
        PcmFormat const pcm = audio->format();
        audio_format = avi::AudioFormat{pcm.samples_per_second, pcm.bits_per_sample, pcm.channels};
    }
    avi::VideoFormat const video = recording_format(parms);
    auto writer = avi::AviWriter::create(capture_path(), video, audio_format);
    if (!writer) return false;

    RecordingSettings settings;
    // The slot length is the interval asked for; the file's rate may be its whole-number form.
    settings.interval_us = parms.dwRequestMicroSecPerFrame ? parms.dwRequestMicroSecPerFrame : kDefaultMicroSecPerFrame;
    if (parms.fLimitEnabled) settings.time_limit_s = parms.wTimeLimit;
    settings.percent_drop_for_error = parms.wPercentDropForError;
    settings.codec = video.codec;
    unsigned const generation = ++m_recording_generation;
    Recorder::Events events;
    events.status = [this](int id, const char* text) { report_status(id, text); };
    events.finished = [hwnd = m_hwnd, generation] {
        PostMessageW(hwnd, WM_CAP_PRIVATE_RECORDING_DONE, WPARAM(generation), 0);
    };
    auto recorder = std::make_shared<Recorder>(settings, writer.release_value(), std::move(audio), std::move(events));
    m_recorder = recorder;
    m_last_error = 0;
    m_capturing = true;
    m_recording_subscription =
        subscribe_frames([recorder](const std::shared_ptr<const Frame>& frame) { recorder->offer(frame); });
    if (!m_recording_subscription || !m_pump->running()) {
        if (m_recording_subscription) unsubscribe_frames(m_recording_subscription);
        m_recording_subscription = 0;
        m_recorder.reset();
        m_capturing = false;
        recorder->request_end(RecordingEnd::Abort);
        recorder->start(); // closes the empty file
        recorder->join();
        return false;
    }
    // The abort key and the mouse buttons, pressed anywhere.
    UINT const abort_vk = parms.vKeyAbort & 0xFF;
    bool const left = parms.fAbortLeftMouse, right = parms.fAbortRightMouse;
    m_press_watch = window::watch_presses([recorder, abort_vk, left, right](UINT vk) {
        if (abort_vk && vk == abort_vk) recorder->request_end(RecordingEnd::AbortKey);
        else if ((left && vk == VK_LBUTTON) || (right && vk == VK_RBUTTON)) recorder->request_end(RecordingEnd::Mouse);
    });
    recorder->start();
    return true;
}

void CaptureWindow::finish_recording(RecordingEnd reason) {
    if (!m_recorder) return;
    auto recorder = std::move(m_recorder);
    ++m_recording_generation; // a done notice still on its way finds nothing to do
    recorder->request_end(reason);
    if (m_press_watch) window::unwatch_presses(m_press_watch);
    m_press_watch = 0;
    recorder->join();
    if (m_recording_subscription) unsubscribe_frames(m_recording_subscription);
    m_recording_subscription = 0;
    m_last_recording = recorder->counters();
    m_last_error = recorder->error_id();
    m_capturing = false;
    release_hot_keys();
    report_status(IDS_CAP_END, "Capture End");
}

void CaptureWindow::end_without_recording() {
    release_hot_keys();
    report_status(IDS_CAP_END, "Capture End");
}

// A hot key registered for this window serves one capture: it goes when the capture ends, with
// the global atom reference its caller added for it (the atom is the hot key's id), so the key
// reaches other windows again and nothing piles up from capture to capture.
void CaptureWindow::release_hot_keys() {
    for (int const id : window::hot_key_ids(m_hwnd)) {
        UnregisterHotKey(m_hwnd, id);
        if (id >= 0xC000 && id <= 0xFFFF) {
            char16_t name[256];
            if (GlobalGetAtomNameW(ATOM(id), name, 256) > 0) GlobalDeleteAtom(ATOM(id));
        }
    }
}

void CaptureWindow::fill_recording_status(CAPSTATUS& out) const {
    RecordingCounters const counters = m_recorder ? m_recorder->counters() : m_last_recording;
    if (m_recorder || m_last_recording.slots) {
        out.dwCurrentVideoFrame = counters.slots;
        out.dwCurrentVideoFramesDropped = counters.dropped;
        out.dwCurrentTimeElapsedMS = counters.elapsed_ms;
        out.dwCurrentWaveSamplesRecorded = counters.wave_samples;
    }
    out.dwReturn = DWORD(m_recorder ? m_recorder->error_id() : m_last_error);
}

bool CaptureWindow::allocate_capture_file(LPARAM bytes) {
    if (m_recorder || m_single_frame || bytes <= 0) return FALSE;
    auto const path = capture_path();
    if (!folder_exists(path)) return FALSE;
    return avi::allocate_file(path, std::uint64_t(bytes)).has_value();
}

// ---- Single frames ------------------------------------------------------------------------------

bool CaptureWindow::single_frame_open() {
    if (!connected() || m_recorder || m_single_frame || m_pending_capture) return false;
    if (!folder_exists(capture_path())) return false;
    auto writer = avi::AviWriter::create(capture_path(), recording_format(m_parms));
    if (!writer) return false;
    m_single_frame = writer.release_value();
    return true;
}

bool CaptureWindow::single_frame() {
    if (!m_single_frame || !connected() || !grab_frame() || !m_current) return false;
    avi::Status const status =
        m_current->jpeg.empty() || m_compression.codec != CompressionChoice::Codec::Mjpeg
            ? m_single_frame->write_frame({m_current->bits, std::uint32_t(m_current->width),
                                           std::uint32_t(m_current->height)})
            : m_single_frame->write_compressed_frame(m_current->jpeg);
    return status.has_value() && m_single_frame->checkpoint().has_value();
}

bool CaptureWindow::single_frame_close() {
    if (!m_single_frame) return false;
    auto writer = std::move(m_single_frame);
    return writer->close().has_value();
}

} // namespace fk::capture

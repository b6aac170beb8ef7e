#pragma once

// The state behind one capture window and its answers to the WM_CAP_* messages. Everything here
// runs on the window's thread except what is marked: the user data and the status callback are
// read from any thread, and frames come from the frame pump's thread.

#include "platform/capture/CaptureDriver.h"
#include "platform/capture/DriverList.h"
#include "platform/capture/FramePump.h"
#include "platform/capture/Recorder.h"
#include "platform/capture/Vfw.h"

#include <atomic>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

namespace fk::capture {

// The compression the video compression dialog chose, kept for recording.
struct CompressionChoice {
    enum class Codec { Uncompressed, Mjpeg } codec = Codec::Uncompressed;
    int quality = 75; // 1 to 100, for MJPEG
};

// Ids of the component's dialogs' controls.
inline constexpr int IDC_VIDEOFORMAT_SIZE = 101;       // combo box: "320 x 240", ...
inline constexpr int IDC_COMPRESSION_CODEC = 111;      // combo box: "Full Frames (Uncompressed)", "MJPEG"
inline constexpr int IDC_COMPRESSION_QUALITY = 112;    // edit: 1 to 100

class CaptureWindow : public std::enable_shared_from_this<CaptureWindow> {
public:
    explicit CaptureWindow(win::HWND hwnd);
    ~CaptureWindow();

    // The state of a capture window (any thread); null for any other window.
    static std::shared_ptr<CaptureWindow> from(win::HWND hwnd);

    win::LRESULT handle(win::UINT message, win::WPARAM wparam, win::LPARAM lparam);
    // Answers on the sender's thread (user data only).
    static bool answer_any_thread(win::HWND, win::UINT, win::WPARAM, win::LPARAM, win::LRESULT* result);

    // For the recorder: frames as they arrive (on the frame thread) while subscribed; the stream
    // runs while anyone is subscribed. Window's thread.
    int subscribe_frames(FrameSubscriber subscriber);
    void unsubscribe_frames(int id);
    void set_capturing(bool capturing) { m_capturing = capturing; }
    // The status callback, called from any thread.
    void report_status(int id, const char* text);

    const std::string& capture_file() const { return m_capture_file; }
    const win::CAPTUREPARMS& capture_parms() const { return m_parms; }
    CompressionChoice compression() const { return m_compression; }
    CaptureDriver* driver() const { return m_driver.get(); }

    // Called once on WM_NCDESTROY: stops every thread and forgets the window.
    void destroy();

private:
    // A driver is connected and usable (not gone, not being stopped).
    bool connected() const { return m_driver && !m_driver->lost() && !m_stopping; }
    bool connect(std::size_t index);
    bool disconnect();
    void update_stream();
    bool set_preview(bool on);
    bool set_overlay(bool on);
    bool grab_frame();
    bool copy_to_clipboard();
    bool save_dib(const char* path);
    bool get_caps(win::WPARAM size, win::LPARAM record);
    bool get_status(win::WPARAM size, win::LPARAM record);
    win::LRESULT get_video_format(win::WPARAM size, win::LPARAM buffer);
    bool set_video_format(win::WPARAM size, win::LPARAM buffer);
    bool change_size(FrameSize size);
    bool format_dialog();
    bool compression_dialog();
    void take_latest();
    void paint();
    void paint_frame(win::HDC dc, const Frame& frame, bool scale, win::POINT scroll);
    void on_device_lost();

    // Recording (CaptureRecording.cpp): the recording messages, or nothing for any other.
    std::optional<win::LRESULT> handle_recording(win::UINT message, win::WPARAM wparam, win::LPARAM lparam);
    win::LRESULT sequence();
    bool confirm_capture();
    bool begin_recording(const win::CAPTUREPARMS& parms);
    // Window's thread: ends the capture (when still running), waits for it, lets go of its
    // subscription, watch and hot keys, and reports the end notice.
    void finish_recording(RecordingEnd reason);
    void end_without_recording(); // a capture that never began: the end notice alone
    void release_hot_keys();
    std::filesystem::path capture_path() const;
    avi::VideoFormat recording_format(const win::CAPTUREPARMS& parms) const;
    bool allocate_capture_file(win::LPARAM bytes);
    bool single_frame_open();
    bool single_frame();
    bool single_frame_close();
    void fill_recording_status(win::CAPSTATUS& out) const;

    win::HWND m_hwnd;
    std::atomic<win::LPARAM> m_user_data{0};
    std::atomic<win::CAPSTATUSCALLBACKA> m_status_callback{nullptr};

    std::unique_ptr<CaptureDriver> m_driver;
    std::size_t m_driver_index = 0;
    std::unique_ptr<FramePump> m_pump;
    std::shared_ptr<const Frame> m_current; // the frame shown, copied and saved
    bool m_preview = false;
    bool m_overlay = false;
    // Read by the frame thread when it draws the overlay.
    std::atomic<bool> m_scale{false};
    std::atomic<win::LONG> m_scroll_x{0};
    std::atomic<win::LONG> m_scroll_y{0};
    win::UINT m_preview_rate = 66;
    std::atomic<bool> m_capturing{false};

    win::CAPTUREPARMS m_parms;
    std::string m_capture_file = "C:\\CAPTURE.AVI";
    CompressionChoice m_compression;
    bool m_destroyed = false;

    std::shared_ptr<Recorder> m_recorder;
    unsigned m_recording_generation = 0;
    int m_recording_subscription = 0;
    int m_press_watch = 0;
    std::optional<win::CAPTUREPARMS> m_pending_capture; // waiting for the user's OK
    bool m_pending_cancelled = false;
    RecordingCounters m_last_recording;
    int m_last_error = 0;
    std::unique_ptr<avi::AviWriter> m_single_frame;
    // Set while the frame thread is being joined: messages sent meanwhile find no usable driver.
    bool m_stopping = false;
};

// Registers the capture window class (once; thread-safe).
void register_capture_window_class();

} // namespace fk::capture

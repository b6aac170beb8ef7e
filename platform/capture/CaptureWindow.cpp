/*
 * Implements the capture window: the window procedure keeps one shared CaptureWindow per HWND in a
 * process-wide map, created at WM_NCCREATE and removed at WM_NCDESTROY, and passes each message to
 * handle. handle first offers the message to handle_recording, then deals with connection,
 * preview, overlay, grabs, records and painting itself. connect opens a driver and builds a
 * FramePump over it. The pump's thread feeds subscribers, draws overlay frames straight into the
 * window, and posts a private message when the device is lost, which the window thread then
 * handles. In this file every m_pump->stop() call is wrapped in m_stopping, and connect and
 * disconnect refuse to run while it is set.
 */
#include "platform/capture/CaptureWindow.h"

#include "platform/automation/FormkitHome.h"
#include "platform/capture/DibFile.h"
#include "platform/clipboard/Clipboard.h"
#include "platform/clipboard/ClipboardConversions.h"
#include "platform/gdi/Gdi.h"
#include "platform/window/AnyThreadMessages.h"
#include "platform/window/WinUser.h"

#include <chrono>
#include <cstring>
#include <filesystem>
#include <map>
#include <mutex>

namespace fk::capture {

using namespace fk::win;

namespace {

// Timer id. While preview runs, each tick pulls the pump's latest frame into the window, every
// m_preview_rate milliseconds.
constexpr UINT_PTR kPreviewTimer = 1;
// Posted by the frame thread when the device went away.
constexpr UINT WM_CAP_PRIVATE_DEVICE_LOST = WM_USER + 0x300;
// How long one grab waits for a frame. It applies both when a stream is running and when the
// driver is run for a single frame on the window's thread.
constexpr int kGrabTimeoutMs = 3000;

// Guards the map, because from is also reached through answer_any_thread, which can run on a
// thread other than the window's.
std::mutex g_windows_mutex;
std::map<HWND, std::shared_ptr<CaptureWindow>>& windows() {
    static std::map<HWND, std::shared_ptr<CaptureWindow>> map;
    return map;
}

// Messages that arrive before WM_NCCREATE, or after the entry is erased, find no state and go to
// DefWindowProcW.
LRESULT capture_window_proc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) {
    if (message == WM_NCCREATE) {
        std::lock_guard lock(g_windows_mutex);
        windows()[hwnd] = std::make_shared<CaptureWindow>(hwnd);
    }
    auto state = CaptureWindow::from(hwnd);
    if (!state) return DefWindowProcW(hwnd, message, wparam, lparam);
    // destroy disconnects before the entry is erased. The local shared_ptr keeps the object alive
    // until this call returns, even after the map lets go of it.
    if (message == WM_NCDESTROY) {
        state->destroy();
        std::lock_guard lock(g_windows_mutex);
        windows().erase(hwnd);
        return DefWindowProcW(hwnd, message, wparam, lparam);
    }
    return state->handle(message, wparam, lparam);
}

// These are the sequence settings a new window starts with. They hold until
// WM_CAP_SET_SEQUENCE_SETUP copies new ones over them.
CAPTUREPARMS default_capture_parms() {
    CAPTUREPARMS parms;
    parms.dwRequestMicroSecPerFrame = 66667; // 15 frames a second
    parms.wPercentDropForError = 10;
    parms.dwIndexSize = 32768;
    parms.wNumVideoRequested = 5;
    parms.wNumAudioRequested = 4;
    parms.vKeyAbort = 0; // no abort key unless the caller names one
    parms.fAbortLeftMouse = TRUE;
    parms.fAbortRightMouse = TRUE;
    return parms;
}

} // namespace

// call_once makes registration happen once per process, even when windows are created from several
// threads. It also hands answer_any_thread to the window layer for this class.
void register_capture_window_class() {
    static std::once_flag once;
    std::call_once(once, [] {
        WNDCLASSW wc;
        wc.style = CS_HREDRAW | CS_VREDRAW;
        wc.lpfnWndProc = capture_window_proc;
        wc.lpszClassName = CAPTURE_WINDOW_CLASS;
        RegisterClassW(&wc);
        window::set_any_thread_handler(CAPTURE_WINDOW_CLASS, &CaptureWindow::answer_any_thread);
    });
}

CaptureWindow::CaptureWindow(HWND hwnd) : m_hwnd(hwnd), m_parms(default_capture_parms()) {}

CaptureWindow::~CaptureWindow() = default;

// Returns a copy of the shared_ptr taken under the lock, so the caller keeps the state alive even
// if the window is erased meanwhile.
std::shared_ptr<CaptureWindow> CaptureWindow::from(HWND hwnd) {
    std::lock_guard lock(g_windows_mutex);
    auto it = windows().find(hwnd);
    return it == windows().end() ? nullptr : it->second;
}

// Answers only WM_CAP_GET_USER_DATA, and only for a known window. m_user_data is atomic, so it can
// be read here without the window's thread.
bool CaptureWindow::answer_any_thread(HWND hwnd, UINT message, WPARAM, LPARAM, LRESULT* result) {
    if (message != WM_CAP_GET_USER_DATA) return false;
    auto state = from(hwnd);
    if (!state) return false;
    *result = state->m_user_data.load();
    return true;
}

// Called from the pump's and the recorder's threads through their event lambdas, so the callback
// is loaded atomically on each call.
void CaptureWindow::report_status(int id, const char* text) {
    if (auto callback = m_status_callback.load()) callback(m_hwnd, id, text);
}

// Safe to call twice: the second call returns at the m_destroyed check.
void CaptureWindow::destroy() {
    if (m_destroyed) return;
    disconnect();
    m_destroyed = true;
}

// Returns 0 when there is no driver, and begin_recording treats 0 as failure. update_stream starts
// the pump in SubscribersOnly mode when neither preview nor overlay is on.
int CaptureWindow::subscribe_frames(FrameSubscriber subscriber) {
    if (!connected()) return 0;
    int const id = m_pump->subscribe(std::move(subscriber));
    update_stream();
    return id;
}

// update_stream stops the pump when this subscriber was the last reason for it to run.
void CaptureWindow::unsubscribe_frames(int id) {
    if (!m_pump) return;
    m_pump->unsubscribe(id);
    update_stream();
}

// ---- Connection ---------------------------------------------------------------------------------

bool CaptureWindow::connect(std::size_t index) {
    // Refused while a pump stop is under way. An index out of range fails before the current
    // driver is touched.
    if (m_stopping) return false;
    auto const drivers = installed_drivers();
    if (index >= drivers.size()) return false;
    // Connecting replaces the driver: the old one lets go of its device first.
    disconnect();
    // If opening fails, the window stays disconnected, because disconnect has already run.
    auto driver = open_driver(drivers[index]);
    if (!driver) return false;
    m_driver = driver.release_value();
    m_driver_index = index;
    FramePumpEvents events;
    events.status = [this](int id, const char* text) { report_status(id, text); };
    // Runs on the frame thread, which is why scale and scroll are read from atomics rather than
    // from the window's thread.
    events.overlay = [this](const Frame& frame) {
        // The overlay goes straight into the window, without its thread.
        if (HDC dc = GetDC(m_hwnd)) {
            paint_frame(dc, frame, m_scale.load(), POINT{m_scroll_x.load(), m_scroll_y.load()});
            ReleaseDC(m_hwnd, dc);
        }
    };
    // Captures only the HWND and posts a message, so the real handling in on_device_lost runs on
    // the window's thread.
    events.lost = [hwnd = m_hwnd] { PostMessageW(hwnd, WM_CAP_PRIVATE_DEVICE_LOST, 0, 0); };
    // The pump holds a reference to *m_driver, so it must be destroyed before the driver;
    // disconnect keeps that order.
    m_pump = std::make_unique<FramePump>(*m_driver, std::move(events));
    InvalidateRect(m_hwnd, nullptr, TRUE);
    return true;
}

// The order matters. The recording ends and unsubscribes while the pump still exists, then the
// pending confirmation and the single-frame file are dropped, then the pump stops, and the pump is
// destroyed before the driver. Returns false when no driver is connected.
bool CaptureWindow::disconnect() {
    if (!m_driver || m_stopping) return false;
    // A capture keeps what it has and ends before its driver goes.
    finish_recording(RecordingEnd::Stop);
    // A WM_CAP_PRIVATE_CONFIRM still queued then finds nothing pending and returns.
    m_pending_capture.reset();
    if (m_single_frame) single_frame_close();
    KillTimer(m_hwnd, kPreviewTimer);
    m_stopping = true;
    m_pump->stop();
    m_stopping = false;
    m_pump.reset();
    m_driver.reset();
    m_preview = m_overlay = false;
    m_current.reset();
    InvalidateRect(m_hwnd, nullptr, TRUE);
    return true;
}

// Unlike disconnect, this keeps the driver and the pump. It only asks the recorder to end; the
// recorder's done notice later reaches finish_recording.
void CaptureWindow::on_device_lost() {
    if (!m_pump) return;
    if (m_recorder) m_recorder->request_end(RecordingEnd::DeviceLost);
    KillTimer(m_hwnd, kPreviewTimer);
    m_stopping = true;
    m_pump->stop();
    m_stopping = false;
    m_preview = m_overlay = false;
    InvalidateRect(m_hwnd, nullptr, TRUE);
}

// Runs the frame thread while preview, overlay or a subscriber wants frames.
void CaptureWindow::update_stream() {
    // The mode is chosen with overlay first, then preview, then subscribers only. For example,
    // with overlay on and a recording subscribed, the pump runs in Overlay mode. The result of
    // start is ignored; callers check running() instead.
    if (!m_pump) return;
    bool const wanted = m_preview || m_overlay || m_pump->has_subscribers();
    if (!wanted) {
        m_stopping = true;
        m_pump->stop();
        m_stopping = false;
        return;
    }
    auto const mode = m_overlay ? FramePump::Mode::Overlay
                      : m_preview ? FramePump::Mode::Preview
                                  : FramePump::Mode::SubscribersOnly;
    (void)m_pump->start(mode);
}

// Turning preview on clears overlay. If the pump does not start, the preview flag is rolled back
// and false is returned.
bool CaptureWindow::set_preview(bool on) {
    if (!connected()) return false;
    if (on) {
        m_overlay = false;
        m_preview = true;
        update_stream();
        if (!m_pump->running()) {
            m_preview = false;
            return false;
        }
        SetTimer(m_hwnd, kPreviewTimer, m_preview_rate, nullptr);
    } else {
        m_preview = false;
        KillTimer(m_hwnd, kPreviewTimer);
        update_stream();
    }
    return true;
}

// Needs a driver that reports overlay. When turning overlay off, update_stream either restarts the
// pump in subscriber mode or stops it, since preview was already cleared when overlay went on.
// take_latest then keeps the last overlay frame as the shown frame.
bool CaptureWindow::set_overlay(bool on) {
    if (!connected() || !m_driver->caps().overlay) return false;
    if (on) {
        m_preview = false;
        KillTimer(m_hwnd, kPreviewTimer);
        m_overlay = true;
        // A running stream switches to drawing straight into the window.
        m_stopping = true;
        m_pump->stop();
        m_stopping = false;
        update_stream();
        if (!m_pump->running()) {
            m_overlay = false;
            return false;
        }
    } else {
        m_overlay = false;
        update_stream();
        take_latest();
    }
    return true;
}

// ---- Frames -------------------------------------------------------------------------------------

void CaptureWindow::take_latest() {
    // The pointers are compared, so timer ticks that bring no new frame cause no repaint.
    if (!m_pump) return;
    auto latest = m_pump->latest();
    if (latest && latest != m_current) {
        m_current = std::move(latest);
        InvalidateRect(m_hwnd, nullptr, FALSE);
    }
}

// With a stream running, this waits for a frame after the pump's current count, so the result is
// newer than the call. Without one, the driver is polled in 50 ms steps until the 3000 ms
// deadline, about 60 polls, and Lost or Failed ends the loop at once.
bool CaptureWindow::grab_frame() {
    if (!connected()) return false;
    std::shared_ptr<const Frame> frame;
    if (m_pump->running()) {
        frame = m_pump->wait_for_frame_after(m_pump->counters().frames, kGrabTimeoutMs);
    } else {
        // No stream: run the driver for one frame on this thread.
        if (!m_driver->start()) return false;
        auto const deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kGrabTimeoutMs);
        FrameResult result;
        do {
            result = m_driver->next_frame(50);
        } while (result.status == FrameStatus::Timeout && std::chrono::steady_clock::now() < deadline);
        // The driver is stopped on every path out of the loop, timeouts included.
        m_driver->stop();
        if (result.status == FrameStatus::Ready) {
            frame = std::make_shared<const Frame>(std::move(result.frame));
            m_pump->note_frame(frame);
        }
    }
    if (!frame) return false;
    m_current = std::move(frame);
    InvalidateRect(m_hwnd, nullptr, FALSE);
    return true;
}

// Both a DIB and a bitmap are offered. If the bitmap cannot be made or the clipboard cannot be
// opened, both handles are released here.
bool CaptureWindow::copy_to_clipboard() {
    if (!connected() || !m_current) return false;
    HGLOBAL dib = packed_dib(*m_current);
    if (!dib) return false;
    HBITMAP bitmap = bitmap_from_dib(dib);
    if (!bitmap || !OpenClipboard(m_hwnd)) {
        if (bitmap) DeleteObject(reinterpret_cast<HGDIOBJ>(bitmap));
        GlobalFree(dib);
        return false;
    }
    EmptyClipboard();
    bool const ok = SetClipboardData(CF_DIB, dib) && SetClipboardData(CF_BITMAP, bitmap);
    CloseClipboard();
    return ok;
}

bool CaptureWindow::save_dib(const char* path) {
    if (!connected() || !m_current || !path || !*path) return false;
    return write_dib_file(com::map_dos_path(path), *m_current).has_value();
}

// ---- Records ------------------------------------------------------------------------------------

bool CaptureWindow::get_caps(WPARAM size, LPARAM record) {
    // The size check rejects caller buffers shorter than the record. Exactly sizeof(CAPDRIVERCAPS)
    // bytes are written.
    if (!connected() || size < sizeof(CAPDRIVERCAPS) || !record) return false;
    DriverCaps const caps = m_driver->caps();
    CAPDRIVERCAPS out;
    out.wDeviceIndex = UINT(m_driver_index);
    out.fHasOverlay = caps.overlay;
    out.fHasDlgVideoSource = caps.source_dialog;
    out.fHasDlgVideoFormat = caps.format_dialog;
    out.fHasDlgVideoDisplay = caps.display_dialog;
    out.fCaptureInitialized = TRUE;
    std::memcpy(reinterpret_cast<void*>(record), &out, sizeof out);
    return true;
}

// The frame counters come from the pump first. fill_recording_status then overwrites them with a
// recording's counters while one runs, or after one that recorded slots, and sets dwReturn.
bool CaptureWindow::get_status(WPARAM size, LPARAM record) {
    if (!connected() || size < sizeof(CAPSTATUS) || !record) return false;
    FrameSize const image = m_driver->size();
    FrameCounters const counters = m_pump->counters();
    CAPSTATUS out;
    out.uiImageWidth = UINT(image.width);
    out.uiImageHeight = UINT(image.height);
    out.fLiveWindow = m_preview;
    out.fOverlayWindow = m_overlay;
    out.fScale = m_scale.load();
    out.ptScroll = POINT{m_scroll_x.load(), m_scroll_y.load()};
    out.fUsingDefaultPalette = TRUE;
    std::error_code error;
    out.fCapFileExists = std::filesystem::exists(com::map_dos_path(m_capture_file), error);
    // In overlay the frame shown is the frame thread's latest.
    auto const shown = m_overlay ? m_pump->latest() : m_current;
    out.dwCurrentVideoFrame = shown ? shown->number : 0;
    out.dwCurrentVideoFramesDropped = counters.dropped;
    out.dwCurrentTimeElapsedMS = counters.elapsed_ms;
    out.fCapturingNow = m_capturing.load();
    out.wNumVideoAllocated = m_pump->running() ? 4 : 0;
    fill_recording_status(out);
    std::memcpy(reinterpret_cast<void*>(record), &out, sizeof out);
    return true;
}

// Two-call protocol: a zero size or a null buffer returns the size needed,
// sizeof(BITMAPINFOHEADER). A buffer that is too small returns 0; otherwise the 24-bit header is
// copied and its size returned.
LRESULT CaptureWindow::get_video_format(WPARAM size, LPARAM buffer) {
    if (!connected()) return 0;
    constexpr auto needed = sizeof(BITMAPINFOHEADER);
    if (size == 0 || buffer == 0) return LRESULT(needed);
    if (size < needed) return 0;
    FrameSize const image = m_driver->size();
    BITMAPINFOHEADER const header = rgb24_header(image.width, image.height);
    std::memcpy(reinterpret_cast<void*>(buffer), &header, needed);
    return LRESULT(needed);
}

bool CaptureWindow::set_video_format(WPARAM size, LPARAM buffer) {
    if (!connected() || size < sizeof(BITMAPINFOHEADER) || !buffer) return false;
    BITMAPINFOHEADER header;
    std::memcpy(&header, reinterpret_cast<const void*>(buffer), sizeof header);
    // Only 24-bit bottom-up RGB is delivered; the image size field is recomputed from the rest.
    if (header.biSize < sizeof(BITMAPINFOHEADER) || header.biPlanes != 1 || header.biBitCount != 24 ||
        header.biCompression != BI_RGB || header.biWidth <= 0 || header.biHeight <= 0)
        return false;
    // Only width and height are used. For example, a 320x240 24-bit BI_RGB header becomes
    // change_size({320, 240}); a negative, top-down height is rejected above.
    return change_size({header.biWidth, header.biHeight});
}

// If the size is already current, this returns true without touching the stream. A running stream
// is stopped because set_size must not run during one. The shown frame is dropped because its size
// no longer fits, and the stream restarts even when set_size failed, at the old size.
bool CaptureWindow::change_size(FrameSize size) {
    if (!connected()) return false;
    if (m_driver->size() == size) return true;
    bool const streaming = m_pump->running();
    if (streaming) {
        m_stopping = true;
        m_pump->stop();
        m_stopping = false;
    }
    bool const changed = m_driver->set_size(size).has_value();
    if (changed) m_current.reset();
    if (streaming) update_stream();
    InvalidateRect(m_hwnd, nullptr, TRUE);
    return changed;
}

// ---- Painting -----------------------------------------------------------------------------------

void CaptureWindow::paint_frame(HDC dc, const Frame& frame, bool scale, POINT scroll) {
    RECT client{};
    GetClientRect(m_hwnd, &client);
    BITMAPINFO info{};
    info.bmiHeader = frame.header();
    HBRUSH black = reinterpret_cast<HBRUSH>(GetStockObject(BLACK_BRUSH));
    if (scale) {
        SetStretchBltMode(dc, COLORONCOLOR);
        StretchDIBits(dc, 0, 0, client.right, client.bottom, 0, 0, frame.width, frame.height, frame.bits.data(),
                      &info, DIB_RGB_COLORS, SRCCOPY);
        return;
    }
    StretchDIBits(dc, -scroll.x, -scroll.y, frame.width, frame.height, 0, 0, frame.width, frame.height,
                  frame.bits.data(), &info, DIB_RGB_COLORS, SRCCOPY);
    // Example: a 320x240 frame, scroll (20,0) and a 400x300 client. The image ends at x=300, so x
    // 300..400 and y 240..300 are filled black.
    RECT right{frame.width - scroll.x, 0, client.right, client.bottom};
    RECT below{0, frame.height - scroll.y, client.right, client.bottom};
    if (right.left < right.right) FillRect(dc, &right, black);
    if (below.top < below.bottom) FillRect(dc, &below, black);
}

void CaptureWindow::paint() {
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(m_hwnd, &ps);
    if (!dc) return;
    // In overlay the frame thread draws without updating m_current, so the pump's latest frame is
    // the one repainted.
    std::shared_ptr<const Frame> frame = m_overlay && m_pump ? m_pump->latest() : m_current;
    if (frame) {
        paint_frame(dc, *frame, m_scale.load(), POINT{m_scroll_x.load(), m_scroll_y.load()});
    } else {
        RECT client{};
        GetClientRect(m_hwnd, &client);
        FillRect(dc, &client, reinterpret_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
    }
    EndPaint(m_hwnd, &ps);
}

// ---- Messages -----------------------------------------------------------------------------------

LRESULT CaptureWindow::handle(UINT message, WPARAM wparam, LPARAM lparam) {
    // handle_recording returns a value only for messages it decides. std::nullopt falls through,
    // for example WM_CAP_SET_VIDEOFORMAT when no capture or single-frame file is active.
    if (auto answer = handle_recording(message, wparam, lparam)) return *answer;
    switch (message) {
    case WM_CAP_SET_CALLBACK_STATUS:
        m_status_callback = reinterpret_cast<CAPSTATUSCALLBACKA>(lparam);
        return TRUE;
    case WM_CAP_GET_USER_DATA:
        return m_user_data.load();
    case WM_CAP_SET_USER_DATA:
        m_user_data = lparam;
        return TRUE;
    case WM_CAP_DRIVER_CONNECT:
        return connect(std::size_t(wparam));
    case WM_CAP_DRIVER_DISCONNECT:
        return disconnect();
    case WM_CAP_DRIVER_GET_CAPS:
        return get_caps(wparam, lparam);
    case WM_CAP_FILE_SET_CAPTURE_FILE:
        if (!lparam) return FALSE;
        m_capture_file = reinterpret_cast<const char*>(lparam);
        return TRUE;
    case WM_CAP_FILE_GET_CAPTURE_FILE: {
        auto* out = reinterpret_cast<char*>(lparam);
        if (!out || wparam == 0) return FALSE;
        // wparam is the buffer size including the terminator. For example, wparam 5 and the name
        // "capture.avi" copy "capt" followed by 0.
        std::size_t const n = std::min<std::size_t>(wparam - 1, m_capture_file.size());
        std::memcpy(out, m_capture_file.data(), n);
        out[n] = 0;
        return TRUE;
    }
    case WM_CAP_FILE_SAVEDIB:
        return save_dib(reinterpret_cast<const char*>(lparam));
    case WM_CAP_EDIT_COPY:
        return copy_to_clipboard();
    case WM_CAP_DLG_VIDEOFORMAT:
        return connected() && m_driver->caps().format_dialog && format_dialog();
    case WM_CAP_DLG_VIDEOSOURCE:
        return connected() && m_driver->caps().source_dialog && m_driver->show_source_dialog(m_hwnd);
    case WM_CAP_DLG_VIDEODISPLAY:
        return FALSE; // no driver here has a display dialog
    case WM_CAP_DLG_VIDEOCOMPRESSION:
        return compression_dialog();
    case WM_CAP_GET_VIDEOFORMAT:
        return get_video_format(wparam, lparam);
    case WM_CAP_SET_VIDEOFORMAT:
        return set_video_format(wparam, lparam);
    case WM_CAP_SET_PREVIEW:
        return set_preview(wparam != 0);
    case WM_CAP_SET_OVERLAY:
        return set_overlay(wparam != 0);
    case WM_CAP_SET_PREVIEWRATE:
        // The rate is clamped to at least 1 ms. The timer is reset only while preview runs;
        // otherwise the new rate applies at the next set_preview(true).
        m_preview_rate = std::max<UINT>(1, UINT(wparam));
        if (m_preview) SetTimer(m_hwnd, kPreviewTimer, m_preview_rate, nullptr);
        return TRUE;
    case WM_CAP_SET_SCALE:
        m_scale = wparam != 0;
        InvalidateRect(m_hwnd, nullptr, FALSE);
        return TRUE;
    case WM_CAP_GET_STATUS:
        return get_status(wparam, lparam);
    case WM_CAP_SET_SCROLL: {
        auto const* point = reinterpret_cast<const POINT*>(lparam);
        if (!connected() || !point) return FALSE;
        // Negative offsets are clamped to 0, so an image is never drawn to the right of or below
        // the client origin.
        m_scroll_x = std::max<LONG>(0, point->x);
        m_scroll_y = std::max<LONG>(0, point->y);
        InvalidateRect(m_hwnd, nullptr, FALSE);
        return TRUE;
    }
    case WM_CAP_GRAB_FRAME:
        // After a successful grab, preview and overlay stop so the grabbed frame stays on screen.
        // WM_CAP_GRAB_FRAME_NOSTOP leaves them running.
        if (!grab_frame()) return FALSE;
        set_preview(false);
        if (m_overlay) set_overlay(false);
        return TRUE;
    case WM_CAP_GRAB_FRAME_NOSTOP:
        return grab_frame();
    case WM_CAP_SET_SEQUENCE_SETUP:
        // Copies exactly sizeof(CAPTUREPARMS) bytes: larger buffers are accepted and shorter ones
        // rejected. A capture works from the copy that sequence takes.
        if (wparam < sizeof(CAPTUREPARMS) || !lparam) return FALSE;
        std::memcpy(&m_parms, reinterpret_cast<const void*>(lparam), sizeof m_parms);
        return TRUE;
    case WM_CAP_GET_SEQUENCE_SETUP:
        if (wparam < sizeof(CAPTUREPARMS) || !lparam) return FALSE;
        std::memcpy(reinterpret_cast<void*>(lparam), &m_parms, sizeof m_parms);
        return TRUE;
    case WM_CAP_SEQUENCE_NOFILE:
        return FALSE; // recording without a file is not offered
    case WM_PALETTECHANGED:
        // Frames are true colour: nothing to realise, but another window's palette change repaints.
        if (HWND(wparam) != m_hwnd) InvalidateRect(m_hwnd, nullptr, FALSE);
        return 0;
    case WM_CAP_PRIVATE_DEVICE_LOST:
        on_device_lost();
        return 0;
    case WM_TIMER:
        // Ticks that arrive after preview was turned off are ignored.
        if (wparam == kPreviewTimer && m_preview) take_latest();
        return 0;
    case WM_ERASEBKGND:
        return 1; // painting covers the whole client area
    case WM_PAINT:
        paint();
        return 0;
    case WM_DESTROY:
        // Disconnects early; the later destroy at WM_NCDESTROY calls disconnect again, which
        // returns at once with no driver.
        disconnect();
        return 0;
    default:
        return DefWindowProcW(m_hwnd, message, wparam, lparam);
    }
}

} // namespace fk::capture

namespace fk::win {

// Registers the class before creating the window, so callers need no setup step. The id is passed
// in the HMENU slot.
HWND capCreateCaptureWindowA(const char* window_name, DWORD style, int x, int y, int width, int height, HWND parent,
                             int id) {
    capture::register_capture_window_class();
    return CreateWindowExA(0, "FormkitCaptureWindow", window_name ? window_name : "", style, x, y, width, height,
                           parent, reinterpret_cast<HMENU>(static_cast<std::intptr_t>(id)), nullptr, nullptr);
}

// Fails only for an index out of range. Each field is truncated to size-1 and terminated, and a
// null buffer or a size of 0 or less skips it. For example, size 8 and the name "Camera device"
// give "Camera " followed by 0.
BOOL capGetDriverDescriptionA(UINT driver_index, char* name, int name_size, char* version, int version_size) {
    auto const drivers = capture::installed_drivers();
    if (driver_index >= drivers.size()) return FALSE;
    auto const copy = [](const std::string& text, char* out, int size) {
        if (!out || size <= 0) return;
        std::size_t const n = std::min<std::size_t>(std::size_t(size) - 1, text.size());
        std::memcpy(out, text.data(), n);
        out[n] = 0;
    };
    copy(drivers[driver_index].name, name, name_size);
    copy(drivers[driver_index].version, version, version_size);
    return TRUE;
}

} // namespace fk::win

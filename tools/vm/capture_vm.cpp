// capture_vm: the capture component against a real kernel driver (vivid), run in the virtual
// machine by capture_vm_test.py. One run does every step and writes what it saw to OUTDIR/report.txt
// as "key: value" lines the host checks:
//   - the driver list (capGetDriverDescriptionA);
//   - the device's own pixel formats (a plain VIDIOC_ENUM_FMT) and the one the driver negotiated;
//   - the format dialog's sizes, picking 640 x 480 in it;
//   - the source dialog's controls, typing a brightness into it;
//   - preview in a visible capture window, frames grabbed to OUTDIR/frame_N.bmp by
//     WM_CAP_FILE_SAVEDIB, a screenshot of the previewing window (OUTDIR/preview.png);
//   - a 2 s recording at 15 frames a second to OUTDIR/record.avi with sound from the ALSA capture
//     device picked in the source dialog (snd-dummy's), counting the 300/301 status notices;
//   - vivid's "Disconnect" button pressed mid-preview (from another file handle, as an unplugged
//     camera would be): the status callback's 503, then the answers of later messages.
//   capture_vm OUTDIR

#include "platform/capture/AlsaSource.h"
#include "platform/capture/CaptureWindow.h"
#include "platform/capture/V4l2Driver.h"
#include "platform/capture/Vfw.h"
#include "platform/core/String.h"
#include "platform/window/Screenshot.h"
#include "platform/window/WinUser.h"
#include "platform/window/widgets/Dialog.h"
#include "platform/window/widgets/UiAgent.h"

#include <linux/videodev2.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <functional>
#include <string>
#include <sys/ioctl.h>
#include <thread>
#include <unistd.h>
#include <vector>

using namespace fk::win;

namespace {

using Clock = std::chrono::steady_clock;

// Null until main opens the report; if the file cannot open, report still prints to the console.
FILE* g_report = nullptr;

// One line to the report and to the console.
void report(const char* format, ...) {
    // vsnprintf cuts a line longer than 2047 bytes.
    char line[2048];
    va_list args;
    va_start(args, format);
    std::vsnprintf(line, sizeof line, format, args);
    va_end(args);
    // Flushing after each line keeps the report complete up to the last finished step if the
    // program stops partway.
    std::printf("%s\n", line);
    std::fflush(stdout);
    if (g_report) {
        std::fprintf(g_report, "%s\n", line);
        std::fflush(g_report);
    }
}

// Turns the four bytes, low byte first, into text, with bit 31 masked off the last byte and
// trailing space padding dropped. For example 0x56595559 gives "YUYV"; the same code with bit 31
// set gives "YUYV-BE".
std::string fourcc(std::uint32_t code) {
    std::string text;
    for (int i = 0; i < 4; ++i)
        text += char((code >> (8 * i)) & (i == 3 ? 0x7F : 0xFF));
    while (!text.empty() && text.back() == ' ')
        text.pop_back();
    // Bit 31 marks the big-endian variant of a format.
    return code & (1u << 31) ? text + "-BE" : text;
}

std::string utf8(std::u16string_view text) {
    return fk::core::to_utf8(text);
}

long elapsed_ms(Clock::time_point since) {
    return long(std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - since).count());
}

// Polls done, dispatching pending messages and sleeping 2 ms between checks, until it holds or the
// deadline passes; returns false on timeout. Given a done that never holds, it serves as a timed
// message pump that lets the window paint or posted messages arrive.
bool pump_until(const std::function<bool()>& done, int timeout_ms) {
    auto const deadline = Clock::now() + std::chrono::milliseconds(timeout_ms);
    while (!done()) {
        if (Clock::now() > deadline) return false;
        pump_pending();
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return true;
}

// The device node itself, opened without libv4l2: what the hardware offers, and vivid's buttons.
class RawNode {
public:
    // O_NONBLOCK keeps the open from waiting on the device. On failure the descriptor stays -1,
    // which valid() reports.
    explicit RawNode(const char* path) : m_fd(::open(path, O_RDWR | O_NONBLOCK | O_CLOEXEC)) {}
    ~RawNode() {
        if (m_fd >= 0) ::close(m_fd);
    }
    RawNode(const RawNode&) = delete;
    RawNode& operator=(const RawNode&) = delete;
    bool valid() const { return m_fd >= 0; }

    // Asks for capture formats by index from 0; the first index the driver refuses ends the list.
    std::vector<std::string> formats() const {
        std::vector<std::string> list;
        for (std::uint32_t index = 0;; ++index) {
            v4l2_fmtdesc desc{};
            desc.index = index;
            desc.type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
            if (::ioctl(m_fd, VIDIOC_ENUM_FMT, &desc)) break;
            list.push_back(fourcc(desc.pixelformat));
        }
        return list;
    }
    // The name of the current input, or "?" if either query fails.
    std::string input_name() const {
        int index = 0;
        if (::ioctl(m_fd, VIDIOC_G_INPUT, &index)) return "?";
        v4l2_input input{};
        input.index = std::uint32_t(index);
        if (::ioctl(m_fd, VIDIOC_ENUMINPUT, &input)) return "?";
        return reinterpret_cast<const char*>(input.name);
    }
    // Presses the button control of that name; the errno, 0 when pressed, ENOENT when there is none.
    int press(const char* name) const {
        v4l2_queryctrl query{};
        // V4L2_CTRL_FLAG_NEXT_CTRL with id 0 asks for the first control. OR-ing it into each
        // returned id asks for the next one, until QUERYCTRL fails and the loop ends with ENOENT.
        query.id = V4L2_CTRL_FLAG_NEXT_CTRL;
        while (::ioctl(m_fd, VIDIOC_QUERYCTRL, &query) == 0) {
            if (query.type == V4L2_CTRL_TYPE_BUTTON && !std::strcmp(reinterpret_cast<const char*>(query.name), name)) {
                v4l2_control control{};
                control.id = query.id;
                // Writing 1 to a button control presses it.
                control.value = 1;
                return ::ioctl(m_fd, VIDIOC_S_CTRL, &control) ? errno : 0;
            }
            query.id |= V4L2_CTRL_FLAG_NEXT_CTRL;
        }
        return ENOENT;
    }

private:
    int m_fd;
};

// Answers each dialog with a scripted action and counts them.
class ScriptedAgent final : public UiAgent {
public:
    explicit ScriptedAgent(std::function<void(ModalWindow&)> answer) : m_answer(std::move(answer)) {}
    // Counts each dialog and keeps its caption, runs the script, and closes the dialog if the
    // script left it open, so the request that opened it can return.
    void modal_opened(ModalWindow& window) override {
        ++opened;
        caption = utf8(window.caption());
        if (m_answer) m_answer(window);
        if (window.is_open()) (void)window.close();
    }
    // The after-loss step reads opened to see whether the dialog requests opened any dialog.
    int opened = 0;
    std::string caption;

private:
    std::function<void(ModalWindow&)> m_answer;
};

// A combo box's items joined with "; ", each read into a 128-unit buffer.
std::string combo_items(HWND dialog, int id) {
    std::string items;
    auto const count = SendDlgItemMessage(dialog, id, CB_GETCOUNT, 0, 0);
    for (LRESULT i = 0; i < count; ++i) {
        char16_t text[128] = {};
        SendDlgItemMessage(dialog, id, CB_GETLBTEXT, WPARAM(i), LPARAM(text));
        items += (i ? "; " : "") + utf8(text);
    }
    return items;
}

// The dialog's labels in creation order: a static text followed by the control it names.
std::vector<std::pair<std::string, int>> dialog_rows(HWND dialog) {
    std::vector<std::pair<std::string, int>> rows;
    std::string label;
    for (HWND child = GetWindow(dialog, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
        char16_t class_name[64] = {};
        GetClassNameW(child, class_name, 64);
        char16_t text[256] = {};
        GetWindowTextW(child, text, 256);
        int const id = GetDlgCtrlID(child);
        std::u16string_view const cls = class_name;
        // Both spellings of the static class name count as labels.
        if (cls == u"Static" || cls == u"STATIC") {
            label = utf8(text);
            continue;
        }
        // Only controls at or above IDC_V4L2_FIRST_CONTROL become rows. A label before a skipped
        // control is kept and names the next row, unless another label replaces it first.
        if (id < fk::capture::IDC_V4L2_FIRST_CONTROL) continue;
        // Check boxes carry their own label.
        rows.emplace_back(label.empty() ? utf8(text) : label, id);
        label.clear();
    }
    return rows;
}

// Set by status_callback and polled from the main loop through pump_until; atomics because the
// loss is reported from the frame thread.
std::atomic<int> g_lost_callbacks{0};
std::atomic<int> g_live_callbacks{0};
std::atomic<int> g_begin_callbacks{0};
std::atomic<int> g_end_callbacks{0};
std::atomic<Clock::rep> g_lost_at{0}; // when the frame thread reported the loss

// Counts the status notices the run checks, and stamps the driver-lost one. The stamp is a
// steady_clock tick count, because the atomic holds the clock's raw rep rather than a time_point.
LRESULT status_callback(HWND, int id, const char*) {
    if (id == IDS_CAP_STAT_DRIVER_LOST) {
        g_lost_at = Clock::now().time_since_epoch().count();
        ++g_lost_callbacks;
    }
    if (id == IDS_CAP_STAT_LIVE_MODE) ++g_live_callbacks;
    if (id == IDS_CAP_BEGIN) ++g_begin_callbacks;
    if (id == IDS_CAP_END) ++g_end_callbacks;
    return TRUE;
}

// The parent only hosts the capture window, so default handling suffices.
LRESULT parent_proc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) {
    return DefWindowProcW(hwnd, message, wparam, lparam);
}

// Passes the structure's size with the request. answered, when given, receives whether the window
// handled it, which the after-loss step reports.
CAPSTATUS status_of(HWND window, BOOL* answered = nullptr) {
    CAPSTATUS status{};
    BOOL const ok = BOOL(SendMessageW(window, WM_CAP_GET_STATUS, sizeof status, LPARAM(&status)));
    if (answered) *answered = ok;
    return status;
}

// Steps run in a fixed order on one capture window. A failed check is counted and the run goes on;
// only a missing window, a failed connect or a driver that is not V4L2 end it early with 1.
int run(const std::filesystem::path& out) {
    auto const started = Clock::now();
    int failures = 0;

    // The drivers, as an application lists them.
    char name[256];
    char version[21];
    UINT count = 0;
    // Asks by index from 0 until the call fails, so count ends as the number of drivers.
    for (; capGetDriverDescriptionA(count, name, sizeof name, version, sizeof version); ++count)
        report("driver %u: %s | %s", count, name, version);
    report("drivers: %u", count);

    {
        // The raw handle lives only in this block and is closed before the capture window
        // connects.
        RawNode node("/dev/video0");
        if (node.valid()) {
            std::string list;
            for (auto const& f : node.formats())
                list += (list.empty() ? "" : " ") + f;
            report("device formats: %s", list.c_str());
            report("device input: %s", node.input_name().c_str());
        }
    }

    WNDCLASSW wc{};
    wc.lpfnWndProc = parent_proc;
    wc.lpszClassName = u"CaptureVmParent";
    RegisterClassW(&wc);
    // A visible popup parent puts the child capture window on screen for preview and the
    // screenshot.
    HWND parent = CreateWindowExW(0, u"CaptureVmParent", u"capture_vm", WS_POPUP | WS_VISIBLE, 0, 0, 640, 480,
                                  nullptr, nullptr, nullptr, nullptr);
    HWND window = capCreateCaptureWindowA("vivid", WS_CHILD | WS_VISIBLE, 0, 0, 640, 480, parent, 1);
    if (!window) {
        report("capture window: none (error %u)", GetLastError());
        return 1;
    }
    // The callback is set before connecting, so notices from the connection onward reach it.
    SendMessageW(window, WM_CAP_SET_CALLBACK_STATUS, 0, LPARAM(&status_callback));

    auto const connecting = Clock::now();
    BOOL const connected = BOOL(SendMessageW(window, WM_CAP_DRIVER_CONNECT, 0, 0));
    report("connect: %d (%ld ms)", connected, elapsed_ms(connecting));
    if (!connected) {
        DestroyWindow(parent);
        return 1;
    }
    // The window's own state gives the driver object, which answers what the messages do not:
    // pixel format, frame intervals, controls and audio device.
    auto state = fk::capture::CaptureWindow::from(window);
    auto* driver = state ? dynamic_cast<fk::capture::V4l2Driver*>(state->driver()) : nullptr;
    if (!driver) {
        report("driver 0 is not a V4L2 device");
        DestroyWindow(parent);
        return 1;
    }
    report("negotiated format: %s", fourcc(driver->pixel_format()).c_str());
    CAPSTATUS status = status_of(window);
    report("size at connect: %ux%u", status.uiImageWidth, status.uiImageHeight);

    CAPDRIVERCAPS caps{};
    SendMessageW(window, WM_CAP_DRIVER_GET_CAPS, sizeof caps, LPARAM(&caps));
    report("caps: overlay %d, source dialog %d, format dialog %d, display dialog %d", caps.fHasOverlay,
           caps.fHasDlgVideoSource, caps.fHasDlgVideoFormat, caps.fHasDlgVideoDisplay);

    // The format dialog: its sizes, and 640 x 480 picked.
    {
        std::string sizes;
        // Reads the size list, picks 640 x 480, and presses OK only if that pick succeeded;
        // otherwise modal_opened closes the dialog.
        ScriptedAgent agent([&](ModalWindow& dialog) {
            sizes = combo_items(dialog.hwnd(), fk::capture::IDC_VIDEOFORMAT_SIZE);
            if (dialog.pick(fk::capture::IDC_VIDEOFORMAT_SIZE, u"640 x 480")) (void)dialog.press(u"OK");
        });
        ScopedUiAgent scope(agent);
        BOOL const ok = BOOL(SendMessageW(window, WM_CAP_DLG_VIDEOFORMAT, 0, 0));
        report("format dialog: %s", agent.caption.c_str());
        report("format dialog sizes: %s", sizes.c_str());
        status = status_of(window);
        report("format dialog answer: %d, size now %ux%u", ok, status.uiImageWidth, status.uiImageHeight);
    }
    // The intervals the driver offers at the size now in effect, after the dialog.
    for (auto [numerator, denominator] : driver->frame_intervals())
        report("frame interval at this size: %u/%u", numerator, denominator);

    // Preview in the visible window.
    SendMessageW(window, WM_CAP_SET_SCALE, TRUE, 0);
    // Preview on the scaled window every 30 ms.
    SendMessageW(window, WM_CAP_SET_PREVIEWRATE, 30, 0);
    auto const previewing = Clock::now();
    BOOL const preview = BOOL(SendMessageW(window, WM_CAP_SET_PREVIEW, TRUE, 0));
    // Preview counts as started once the frame counter reaches 2, within 20 s.
    bool const first = pump_until([&] { return status_of(window).dwCurrentVideoFrame >= 2; }, 20000);
    report("preview: %d, first frames shown: %d (%ld ms)", preview, first, elapsed_ms(previewing));
    if (!preview || !first) ++failures;

    // Frames to bitmap files while preview goes on.
    auto const grabbing = Clock::now();
    for (int i = 0; i < 3; ++i) {
        auto const grab_started = Clock::now();
        // Grabs one frame into the window's buffer without stopping preview; the save below writes
        // that buffer and is skipped when the grab failed.
        BOOL const grabbed = BOOL(SendMessageW(window, WM_CAP_GRAB_FRAME_NOSTOP, 0, 0));
        long const grab_ms = elapsed_ms(grab_started);
        status = status_of(window);
        std::string const path = (out / ("frame_" + std::to_string(i) + ".bmp")).string();
        auto const save_started = Clock::now();
        BOOL const saved = grabbed && SendMessageW(window, WM_CAP_FILE_SAVEDIB, 0, LPARAM(path.c_str()));
        report("grab %d: grabbed %d, number %u, %ux%u, dropped %u, saved %d", i, grabbed, status.dwCurrentVideoFrame,
               status.uiImageWidth, status.uiImageHeight, status.dwCurrentVideoFramesDropped, saved);
        long const save_ms = elapsed_ms(save_started);
        failures += !saved;
        auto const pump_started = Clock::now();
        pump_pending(); // the preview paints what came meanwhile
        report("grab %d times: grab %ld ms, save %ld ms, pump %ld ms", i, grab_ms, save_ms, elapsed_ms(pump_started));
    }
    report("grab time: %ld ms", elapsed_ms(grabbing));
    report("preview live: %d, live callbacks: %d", status.fLiveWindow, g_live_callbacks.load());

    // The previewing window as it paints itself.
    pump_until([] { return false; }, 200);
    auto const shot = fk::window::screenshot_window(window, (out / "preview.png").string());
    report("screenshot: %s", shot ? "preview.png" : utf8(shot.error().description).c_str());

    // The source dialog: the device's controls, and Brightness typed in.
    {
        std::vector<std::pair<std::string, int>> rows;
        ScriptedAgent agent([&](ModalWindow& dialog) {
            rows = dialog_rows(dialog.hwnd());
            for (auto const& [label, id] : rows)
                if (label.rfind("Brightness", 0) == 0) {
                    SendDlgItemMessage(dialog.hwnd(), id, EM_SETSEL, 0, -1);
                    (void)dialog.type(id, u"200");
                }
            (void)dialog.press(u"OK");
        });
        ScopedUiAgent scope(agent);
        BOOL const ok = BOOL(SendMessageW(window, WM_CAP_DLG_VIDEOSOURCE, 0, 0));
        report("source dialog: %s", agent.caption.c_str());
        for (auto const& [label, id] : rows)
            report("source control %d: %s", id, label.c_str());
        report("source dialog answer: %d", ok);
        // The driver's control list shows whether the typed value reached the device.
        for (auto const& control : driver->controls())
            if (control.name == "Brightness") report("brightness now: %d", control.value);
    }
    // A frame after the brightness change, still previewing.
    {
        // The device's queue holds frames it made before the change: take more than it holds.
        for (int i = 0; i < 6; ++i)
            SendMessageW(window, WM_CAP_GRAB_FRAME_NOSTOP, 0, 0);
        std::string const path = (out / "frame_bright.bmp").string();
        BOOL const saved = BOOL(SendMessageW(window, WM_CAP_FILE_SAVEDIB, 0, LPARAM(path.c_str())));
        report("bright frame saved: %d", saved);
    }

    // A recording at 15 frames a second for 2 s, with sound from the ALSA capture device
    // picked in the source dialog's "Sound:" list (snd-dummy's, or else snd-aloop's).
    // 320 x 240 or vivid's nearest size.
    {
        // Preview stops before the format change. The current format is read first so that only
        // width, height and image size change; the image size is cleared so no size for the old
        // dimensions is sent.
        SendMessageW(window, WM_CAP_SET_PREVIEW, FALSE, 0);
        BITMAPINFOHEADER format{};
        SendMessageW(window, WM_CAP_GET_VIDEOFORMAT, sizeof format, LPARAM(&format));
        // vivid's webcam input has no 320 x 240: its nearest is 320 x 180.
        BOOL sized = FALSE;
        // 320 x 240 is tried first; the first size the window accepts ends the loop.
        for (LONG height : {240, 180}) {
            format.biWidth = 320;
            format.biHeight = height;
            format.biSizeImage = 0;
            sized = BOOL(SendMessageW(window, WM_CAP_SET_VIDEOFORMAT, sizeof format, LPARAM(&format)));
            if (sized) break;
        }
        status = status_of(window);
        report("record size: %d, %ux%u", sized, status.uiImageWidth, status.uiImageHeight);

        std::string sound;
        ScriptedAgent agent([&](ModalWindow& dialog) {
            HWND const box = GetDlgItem(dialog.hwnd(), fk::capture::IDC_V4L2_AUDIO);
            sound = combo_items(dialog.hwnd(), fk::capture::IDC_V4L2_AUDIO);
            LRESULT pick = -1;
            // Looks for the dummy card first and the loopback card second; CB_FINDSTRING from -1
            // searches from the first item. If neither is listed, the selection is left as it was.
            for (const char16_t* card : {u"plughw:CARD=Dummy", u"plughw:CARD=Loopback"}) {
                pick = SendMessageW(box, CB_FINDSTRING, WPARAM(-1), LPARAM(card));
                if (pick >= 0) break;
            }
            if (pick >= 0) SendMessageW(box, CB_SETCURSEL, WPARAM(pick), 0);
            (void)dialog.press(u"OK");
        });
        {
            ScopedUiAgent scope(agent);
            SendMessageW(window, WM_CAP_DLG_VIDEOSOURCE, 0, 0);
        }
        report("sound devices: %s", sound.c_str());
        report("record sound device: %s", driver->audio_device().c_str());

        CAPTUREPARMS parms{};
        SendMessageW(window, WM_CAP_GET_SEQUENCE_SETUP, sizeof parms, LPARAM(&parms));
        // 66667 microseconds a frame gives 15 frames a second (1,000,000 / 66,667 ≈ 15).
        parms.dwRequestMicroSecPerFrame = 66667;
        // No confirmation, no yielding, and no abort key or mouse button, so only the 2-second
        // limit ends the recording.
        parms.fMakeUserHitOKToCapture = FALSE;
        parms.fYield = FALSE;
        // Audio is recorded only when the source dialog left a sound device selected.
        parms.fCaptureAudio = !driver->audio_device().empty();
        parms.vKeyAbort = 0;
        parms.fAbortLeftMouse = FALSE;
        parms.fAbortRightMouse = FALSE;
        parms.fLimitEnabled = TRUE;
        parms.wTimeLimit = 2;
        SendMessageW(window, WM_CAP_SET_SEQUENCE_SETUP, sizeof parms, LPARAM(&parms));
        std::string const file = (out / "record.avi").string();
        SendMessageW(window, WM_CAP_FILE_SET_CAPTURE_FILE, 0, LPARAM(file.c_str()));
        auto const recording = Clock::now();
        BOOL const recorded = BOOL(SendMessageW(window, WM_CAP_SEQUENCE, 0, 0));
        // The end notice marks the end of the recording, within 20 s; a further 100 ms of pumping
        // lets the final status settle before it is read.
        bool const ended = pump_until([] { return g_end_callbacks.load() > 0; }, 20000);
        pump_until([] { return false; }, 100);
        status = status_of(window);
        report("record: %d, ended %d (%ld ms), frames %u, dropped %u, audio %d", recorded, ended,
               elapsed_ms(recording), status.dwCurrentVideoFrame, status.dwCurrentVideoFramesDropped,
               parms.fCaptureAudio);
        report("record callbacks: %d begin, %d end", g_begin_callbacks.load(), g_end_callbacks.load());
        if (!recorded || !ended) ++failures;
        // Preview restarts so that the disconnect below happens mid-preview.
        SendMessageW(window, WM_CAP_SET_PREVIEW, TRUE, 0);
        pump_until([] { return false; }, 200);
    }

    // The camera goes away mid-preview.
    int pressed = ENODEV;
    {
        // A second handle on the same node, apart from the driver's own, presses vivid's
        // Disconnect button; if the open fails, errno is reported instead.
        RawNode node("/dev/video0");
        pressed = node.valid() ? node.press("Disconnect") : errno;
    }
    auto const lost_at = Clock::now();
    report("disconnect pressed: %s", pressed ? std::strerror(pressed) : "yes");
    bool const lost = pump_until([&] { return g_lost_callbacks.load() > 0; }, 15000);
    // Time from the press to the callback's stamp: g_lost_at's tick count is rebuilt into a
    // time_point on the same steady clock. -1 when no loss was reported within 15 s.
    long const reported_ms = lost ? long(std::chrono::duration_cast<std::chrono::milliseconds>(
                                            Clock::time_point(Clock::duration(g_lost_at.load())) - lost_at)
                                            .count())
                                  : -1;
    report("driver lost callback: %d (%ld ms after the press)", lost, reported_ms);
    // The window takes the news by a posted message: let it arrive.
    pump_until([] { return false; }, 300);
    if (!lost) ++failures;

    // Starts TRUE and is overwritten with whether GET_STATUS was handled.
    BOOL answered = TRUE;
    status = status_of(window, &answered);
    report("after loss GET_STATUS: %d", answered);
    // Each message's raw answer after the loss is reported for the host to judge; none is counted
    // as a failure here.
    report("after loss GRAB_FRAME_NOSTOP: %d", int(SendMessageW(window, WM_CAP_GRAB_FRAME_NOSTOP, 0, 0)));
    std::string const late = (out / "late.bmp").string();
    report("after loss FILE_SAVEDIB: %d", int(SendMessageW(window, WM_CAP_FILE_SAVEDIB, 0, LPARAM(late.c_str()))));
    report("after loss SET_PREVIEW: %d", int(SendMessageW(window, WM_CAP_SET_PREVIEW, TRUE, 0)));
    report("after loss EDIT_COPY: %d", int(SendMessageW(window, WM_CAP_EDIT_COPY, 0, 0)));
    BITMAPINFOHEADER header{};
    report("after loss SET_VIDEOFORMAT: %d",
           int(SendMessageW(window, WM_CAP_SET_VIDEOFORMAT, sizeof header, LPARAM(&header))));
    {
        // With no script, any dialog that opens is closed at once; opened tells whether the
        // requests got that far.
        ScriptedAgent agent(nullptr);
        ScopedUiAgent scope(agent);
        report("after loss DLG_VIDEOFORMAT: %d", int(SendMessageW(window, WM_CAP_DLG_VIDEOFORMAT, 0, 0)));
        report("after loss DLG_VIDEOSOURCE: %d", int(SendMessageW(window, WM_CAP_DLG_VIDEOSOURCE, 0, 0)));
        report("after loss dialogs opened: %d", agent.opened);
    }
    // The driver list again, from index 0, after the device has gone.
    count = 0;
    for (; capGetDriverDescriptionA(count, name, sizeof name, version, sizeof version); ++count)
        report("after loss driver %u: %s | %s", count, name, version);
    report("after loss DRIVER_DISCONNECT: %d", int(SendMessageW(window, WM_CAP_DRIVER_DISCONNECT, 0, 0)));
    report("after disconnect SET_PREVIEW: %d", int(SendMessageW(window, WM_CAP_SET_PREVIEW, TRUE, 0)));

    // Destroying the parent also destroys the child capture window, which IsWindow then confirms.
    DestroyWindow(parent);
    report("window destroyed: %d", !IsWindow(window));
    report("total: %ld ms, failures %d", elapsed_ms(started), failures);
    // 1 if any counted step failed.
    return failures ? 1 : 0;
}

} // namespace

// Exit 2 on wrong usage, otherwise the result of run. The output directory, and the FORMKIT_HOME
// directory when that variable is set, are created before anything runs.
int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: capture_vm OUTDIR\n");
        return 2;
    }
    std::filesystem::path const out = argv[1];
    std::filesystem::create_directories(out);
    if (const char* home = std::getenv("FORMKIT_HOME")) std::filesystem::create_directories(home);
    g_report = std::fopen((out / "report.txt").c_str(), "w");
    int const result = run(out);
    // The exit line is written before the file closes, so it is the report's last line.
    report("exit: %d", result);
    if (g_report) std::fclose(g_report);
    return result;
}

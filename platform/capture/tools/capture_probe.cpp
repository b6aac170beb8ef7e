// capture_probe: drives the capture component from the command line, for machines with real (or
// virtual) V4L2 devices.
//   capture_probe list
//   capture_probe grab DRIVER FRAMES OUTDIR [--size WxH] [--control NAME=VALUE] [--after N]
// "grab" connects driver DRIVER, starts preview, grabs FRAMES frames into OUTDIR/frame_NNN.bmp and
// prints each frame's number and the status; --control sets a device control (by its name, as the
// source dialog lists it) after N frames (default 1).

#include "platform/capture/CaptureWindow.h"
#include "platform/capture/V4l2Driver.h"
#include "platform/capture/Vfw.h"
#include "platform/window/WinUser.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

using namespace fk::win;

namespace {

// Walks driver indices from 0 up and stops at the first index capGetDriverDescriptionA rejects, so
// index ends as the count of printed drivers; each line is index, description and version
// separated by tabs.
int list() {
    char name[256];
    char version[21];
    UINT index = 0;
    for (; capGetDriverDescriptionA(index, name, sizeof name, version, sizeof version); ++index)
        std::printf("%u\t%s\t%s\n", index, name, version);
    // Zero here means even index 0 was rejected.
    if (index == 0) std::printf("no capture drivers\n");
    return 0;
}

// Splits the assignment at its first '=' and reads the value with atoi, so a non-numeric value
// sets 0. Returns false when there is no '=', the window has no CaptureWindow state, its driver is
// not a V4l2Driver, no control has exactly that name, or the driver refuses the value.
bool set_named_control(HWND window, const std::string& assignment) {
    auto const equals = assignment.find('=');
    if (equals == std::string::npos) return false;
    std::string const name = assignment.substr(0, equals);
    int const value = std::atoi(assignment.c_str() + equals + 1);
    auto state = fk::capture::CaptureWindow::from(window);
    // Only a V4l2Driver exposes named controls; any other driver makes the cast yield null.
    auto* driver = state ? dynamic_cast<fk::capture::V4l2Driver*>(state->driver()) : nullptr;
    if (!driver) return false;
    // Only the first control whose name matches is set.
    for (auto const& control : driver->controls())
        if (control.name == name) {
            bool const ok = driver->set_control(control.id, value).has_value();
            std::printf("control %s = %d: %s\n", name.c_str(), value, ok ? "set" : "refused");
            return ok;
        }
    std::printf("no control named %s\n", name.c_str());
    return false;
}

// Returns 2 for too few arguments, which main turns into the usage text; 1 when the window or
// connection fails or any frame fails to grab or save; 0 otherwise.
int grab(int argc, char** argv) {
    if (argc < 5) return 2;
    // atoi turns a non-numeric DRIVER into index 0.
    WPARAM const driver = WPARAM(std::atoi(argv[2]));
    int const frames = std::atoi(argv[3]);
    std::filesystem::path const out_dir = argv[4];
    std::string control;
    int after = 1;
    int width = 0;
    int height = 0;
    // Options are read as name/value pairs starting at argv[5]; an unknown name silently consumes
    // its value, and a last option with no value is ignored because of i + 1 < argc.
    for (int i = 5; i + 1 < argc; i += 2) {
        if (!std::strcmp(argv[i], "--control")) control = argv[i + 1];
        else if (!std::strcmp(argv[i], "--after")) after = std::atoi(argv[i + 1]);
        else if (!std::strcmp(argv[i], "--size")) std::sscanf(argv[i + 1], "%dx%d", &width, &height);
    }
    // The output directory must exist before frames are saved into it; the throwing overload
    // raises std::filesystem::filesystem_error if it cannot be created.
    std::filesystem::create_directories(out_dir);
    // The window's 320 by 240 size is only its own; the capture size is set separately through
    // --size.
    HWND window = capCreateCaptureWindowA("capture_probe", WS_POPUP, 0, 0, 320, 240, nullptr, 0);
    if (!window) {
        std::fprintf(stderr, "no capture window (error %u)\n", GetLastError());
        return 1;
    }
    // Format and preview messages need a connected driver, so a failed connect destroys the window
    // and ends grab.
    if (!SendMessageW(window, WM_CAP_DRIVER_CONNECT, driver, 0)) {
        std::fprintf(stderr, "driver %u did not connect\n", unsigned(driver));
        DestroyWindow(window);
        return 1;
    }
    if (width > 0 && height > 0) {
        BITMAPINFOHEADER header;
        // Reads the current format and changes only width and height, keeping the driver's other
        // fields; a refused size is reported and capture goes on at the previous size.
        SendMessageW(window, WM_CAP_GET_VIDEOFORMAT, sizeof header, LPARAM(&header));
        header.biWidth = width;
        header.biHeight = height;
        if (!SendMessageW(window, WM_CAP_SET_VIDEOFORMAT, sizeof header, LPARAM(&header)))
            std::fprintf(stderr, "size %dx%d refused\n", width, height);
    }
    // A preview interval of 33 ms is about 30 frames per second.
    SendMessageW(window, WM_CAP_SET_PREVIEWRATE, 33, 0);
    // A refused preview is reported but does not stop grabbing.
    if (!SendMessageW(window, WM_CAP_SET_PREVIEW, TRUE, 0)) std::fprintf(stderr, "preview refused\n");
    int failures = 0;
    for (int i = 0; i < frames; ++i) {
        // The control is set once, just before frame index after is grabbed: with after = 1, frame
        // 0 uses the old setting and frames 1 onward the new one. When after is negative or not
        // below FRAMES, the control is never set; its result does not affect the exit code.
        if (!control.empty() && i == after) set_named_control(window, control);
        CAPSTATUS status;
        // A failed grab or status read stops the loop at once, counting one failure, and the
        // remaining frames are not attempted.
        if (!SendMessageW(window, WM_CAP_GRAB_FRAME_NOSTOP, 0, 0) ||
            !SendMessageW(window, WM_CAP_GET_STATUS, sizeof status, LPARAM(&status))) {
            std::printf("frame %d: no frame\n", i);
            ++failures;
            break;
        }
        char name[32];
        // Three digits, zero-padded: frame 7 becomes frame_007.bmp, frame 1000 becomes
        // frame_1000.bmp.
        std::snprintf(name, sizeof name, "frame_%03d.bmp", i);
        std::string const path = (out_dir / name).string();
        // Saves the frame just grabbed; a failed save is counted but the loop continues.
        BOOL const saved = BOOL(SendMessageW(window, WM_CAP_FILE_SAVEDIB, 0, LPARAM(path.c_str())));
        std::printf("frame %d: number %u, %ux%u, dropped %u, elapsed %u ms, %s\n", i, status.dwCurrentVideoFrame,
                    status.uiImageWidth, status.uiImageHeight, status.dwCurrentVideoFramesDropped,
                    status.dwCurrentTimeElapsedMS, saved ? path.c_str() : "not saved");
        failures += !saved;
        pump_pending();
    }
    // Teardown runs in reverse order of setup: preview off, disconnect the driver, then destroy
    // the window.
    SendMessageW(window, WM_CAP_SET_PREVIEW, FALSE, 0);
    SendMessageW(window, WM_CAP_DRIVER_DISCONNECT, 0, 0);
    DestroyWindow(window);
    return failures ? 1 : 0;
}

} // namespace

int main(int argc, char** argv) {
    // With no command or an unknown one, control falls through to the usage text and exit code 2.
    if (argc >= 2 && !std::strcmp(argv[1], "list")) return list();
    if (argc >= 2 && !std::strcmp(argv[1], "grab")) {
        int const result = grab(argc, argv);
        // Only grab's code 2 (too few arguments) falls through to the usage text; other codes are
        // returned as they are.
        if (result != 2) return result;
    }
    std::fprintf(stderr,
                 "usage: capture_probe list\n"
                 "       capture_probe grab DRIVER FRAMES OUTDIR [--size WxH] [--control NAME=VALUE] [--after N]\n");
    return 2;
}

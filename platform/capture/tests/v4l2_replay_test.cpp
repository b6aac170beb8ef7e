// The V4L2 driver against replayed devices: which nodes become drivers, formats, sizes and frame
// intervals, controls and the source dialog, YUYV and motion-JPEG frames, and a device that goes away
// while it streams.

#include "platform/capture/CaptureWindow.h"
#include "platform/capture/AlsaSource.h"
#include "platform/capture/V4l2Driver.h"
#include "platform/capture/avi/RiffReader.h"
#include "platform/capture/avi/tests/AviTestSupport.h"
#include "platform/capture/tests/CaptureTestSupport.h"
#include "platform/capture/tests/ReplayDevice.h"
#include "platform/clipboard/Clipboard.h"
#include "platform/window/widgets/Dialog.h"
#include "platform/window/widgets/tests/RecordingAgent.h"

#include <jpeglib.h>

#include <atomic>
#include <fstream>
#include <cstdio>

namespace fk::capture::testing {
namespace {

using window::testing::RecordingAgent;

// Colours are packed as 0xRRGGBB. Both frame builders compare against these values exactly, and
// yuyv_frame treats any value that is neither red nor blue as green.
constexpr std::uint32_t kRed = 0xFF0000;
constexpr std::uint32_t kBlue = 0x0000FF;
constexpr std::uint32_t kGreen = 0x00FF00;

// The picture every replayed frame shows: the top half red on the left and blue on the right, the
// bottom half green.
std::uint32_t picture(int x, int y, FrameSize size) {
    // Worked example for 320x240: rows 120 to 239 are green; above them, x 0 to 159 is red and x
    // 160 to 319 is blue. The frame tests sample at x 10 and 300 and at y 10 and 230, well away
    // from both boundaries, so blurring at the edges from JPEG or chroma sharing cannot affect
    // them.
    if (y >= size.height / 2) return kGreen;
    return x < size.width / 2 ? kRed : kBlue;
}

// Builds a packed YUYV frame in which every two pixels take four bytes. For 320x240 that is 160
// pairs × 4 = 640 bytes a row and 153600 bytes in all. The loop steps x by two, so it assumes an
// even width.
std::vector<std::uint8_t> yuyv_frame(FrameSize size) {
    // BT.601 studio-range values of the three colours.
    auto yuv = [](std::uint32_t c) -> std::array<int, 3> {
        // Each triple is {Y, U, V}. The fallback triple is green's, so any colour that does not
        // match the two checks is encoded as green.
        if (c == kRed) return {81, 90, 240};
        if (c == kBlue) return {41, 240, 110};
        return {145, 54, 34};
    };
    std::vector<std::uint8_t> data;
    for (int y = 0; y < size.height; ++y)
        for (int x = 0; x < size.width; x += 2) {
            auto const a = yuv(picture(x, y, size));
            auto const b = yuv(picture(x + 1, y, size));
            // Byte order is Y0 U Y1 V. Chroma comes only from the left pixel, and the right
            // pixel's U and V are dropped. This is exact here because the red/blue split at 160
            // falls on an even column, so no pair straddles two colours.
            data.insert(data.end(), {std::uint8_t(a[0]), std::uint8_t(a[1]), std::uint8_t(b[0]), std::uint8_t(a[2])});
        }
    return data;
}

// Compresses the same picture with libjpeg into a memory buffer. jpeg_mem_dest allocates that
// buffer, and out and out_size become valid after jpeg_finish_compress. The bytes are copied into
// a vector and the buffer is freed here.
std::vector<std::uint8_t> jpeg_frame(FrameSize size) {
    jpeg_compress_struct info{};
    jpeg_error_mgr error{};
    // With libjpeg's standard error manager, a fatal error exits the process rather than
    // returning. A failure while building this frame therefore ends the whole test run.
    info.err = jpeg_std_error(&error);
    jpeg_create_compress(&info);
    unsigned char* out = nullptr;
    unsigned long out_size = 0;
    jpeg_mem_dest(&info, &out, &out_size);
    info.image_width = JDIMENSION(size.width);
    info.image_height = JDIMENSION(size.height);
    info.input_components = 3;
    info.in_color_space = JCS_RGB;
    // jpeg_set_defaults picks its settings from in_color_space, so it must run after the colour
    // space and component count are set. Quality 95 with baseline forced keeps the colours within
    // the tolerance that near() allows.
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, 95, TRUE);
    jpeg_start_compress(&info, TRUE);
    std::vector<std::uint8_t> row(std::size_t(size.width) * 3);
    // jpeg_write_scanlines advances next_scanline by the number of rows it accepted. Each pass
    // therefore fills and writes exactly one row, and the loop stops after image_height rows.
    while (info.next_scanline < info.image_height) {
        for (int x = 0; x < size.width; ++x) {
            std::uint32_t const c = picture(x, int(info.next_scanline), size);
            // The row buffer holds R, G, B in that order, taken from the 0xRRGGBB value, to match
            // JCS_RGB with three components.
            row[std::size_t(x) * 3] = std::uint8_t(c >> 16);
            row[std::size_t(x) * 3 + 1] = std::uint8_t(c >> 8);
            row[std::size_t(x) * 3 + 2] = std::uint8_t(c);
        }
        JSAMPROW pointer = row.data();
        jpeg_write_scanlines(&info, &pointer, 1);
    }
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    std::vector<std::uint8_t> data(out, out + out_size);
    std::free(out);
    return data;
}

// Every node starts with one 320x240 YUYV payload and five controls. Hue carries
// V4L2_CTRL_FLAG_DISABLED, so it is the one that controls() leaves out. The dialog test expects to
// show 128 and 40, which are the eighth numbers in these entries, and 900 is clamped to contrast's
// 100, the fifth.
std::shared_ptr<ReplayNode> camera(const std::string& card = "Replay Camera") {
    auto node = std::make_shared<ReplayNode>();
    node->card = card;
    node->payloads = {yuyv_frame({320, 240})};
    node->controls = {
        {V4L2_CID_BRIGHTNESS, "Brightness", V4L2_CTRL_TYPE_INTEGER, 0, 255, 1, 128, 128, {}, 0},
        {V4L2_CID_CONTRAST, "Contrast", V4L2_CTRL_TYPE_INTEGER, 0, 100, 1, 50, 40, {}, 0},
        {V4L2_CID_AUTO_WHITE_BALANCE, "White Balance, Automatic", V4L2_CTRL_TYPE_BOOLEAN, 0, 1, 1, 1, 0, {}, 0},
        {V4L2_CID_POWER_LINE_FREQUENCY, "Power Line Frequency", V4L2_CTRL_TYPE_MENU, 0, 2, 1, 0, 0,
         {"Disabled", "50 Hz", "60 Hz"}, 0},
        {V4L2_CID_HUE, "Hue", V4L2_CTRL_TYPE_INTEGER, -180, 180, 1, 0, 0, {}, V4L2_CTRL_FLAG_DISABLED},
    };
    return node;
}

// Tests change the node's formats, payloads and timing before registering it.
class V4l2Test : public CaptureTest {
protected:
    // Registers a factory, so each open of the path builds a new ReplayDevice over the same shared
    // node. Values, open_devices and the loss flags therefore carry across reconnects, and the
    // test can inspect them.
    void add_node(const std::string& path, std::shared_ptr<ReplayNode> node) {
        // The lambda holds its own shared_ptr, so the node outlives the test's local copy for as
        // long as the provider keeps the factory.
        provider.add(path, [node]() -> core::Result<std::unique_ptr<V4l2Device>> {
            return std::unique_ptr<V4l2Device>(std::make_unique<ReplayDevice>(node));
        });
    }
};

// Returns "name / version" for a driver index, or "none" when capGetDriverDescriptionA fails.
// Tests use "none" to check where the driver list ends.
std::string description(UINT index) {
    char name[256];
    char version[21];
    if (!capGetDriverDescriptionA(index, name, sizeof name, version, sizeof version)) return "none";
    return std::string(name) + " / " + version;
}

// The metadata node and the output node lack video-capture capability and are left out. The two
// cameras keep their path order, and the test pattern comes after them.
TEST_F(V4l2Test, CaptureNodesComeFirstInDeviceOrderThenTheTestPattern) {
    auto metadata = camera("Metadata");
    metadata->device_caps = V4L2_CAP_META_CAPTURE | V4L2_CAP_STREAMING;
    auto output = camera("Output");
    output->device_caps = V4L2_CAP_VIDEO_OUTPUT | V4L2_CAP_STREAMING;
    add_node("/dev/video0", metadata);
    add_node("/dev/video1", camera("First Camera"));
    add_node("/dev/video2", output);
    add_node("/dev/video3", camera("Second Camera"));
    EXPECT_EQ(description(0), "First Camera / Version 6.1.4");
    EXPECT_EQ(description(1), "Second Camera / Version 6.1.4");
    EXPECT_EQ(description(2), "Formkit test pattern / Version 1.0");
    EXPECT_EQ(description(3), "none");
    // The registry may reorder them and pick single devices.
    configure_drivers({u"testpattern", u"/dev/video3", u"/dev/video0"});
    EXPECT_EQ(description(0), "Formkit test pattern / Version 1.0");
    EXPECT_EQ(description(1), "Second Camera / Version 6.1.4");
    EXPECT_EQ(description(2), "none");
}

TEST_F(V4l2Test, FormatsSizesAndIntervalsComeFromTheDevice) {
    auto node = camera();
    // The node offers MJPEG first, yet the driver reports YUYV, so the offer order does not decide
    // the format chosen.
    node->formats = {V4L2_PIX_FMT_MJPEG, V4L2_PIX_FMT_YUYV};
    add_node("/dev/video0", node);
    auto driver = V4l2Driver::open(provider, "/dev/video0");
    ASSERT_TRUE(driver);
    EXPECT_EQ(driver.value()->pixel_format(), V4L2_PIX_FMT_YUYV); // converted here, no decoding
    EXPECT_EQ(driver.value()->offered_sizes(), (std::vector<FrameSize>{{160, 120}, {320, 240}, {640, 480}}));
    EXPECT_EQ(driver.value()->size(), (FrameSize{320, 240}));
    EXPECT_EQ(driver.value()->frame_intervals(),
              (std::vector<std::pair<std::uint32_t, std::uint32_t>>{{1, 30}, {1, 15}}));
    EXPECT_FALSE(driver.value()->caps().overlay);
    EXPECT_TRUE(driver.value()->caps().format_dialog);
    driver = {core::Error::from(core::E_FAIL)}; // closes the device

    // Through the window: a size the device has, then one it would adjust.
    HWND window = make_capture_window();
    ASSERT_TRUE(SendMessageW(window, WM_CAP_DRIVER_CONNECT, 0, 0));
    BITMAPINFOHEADER header;
    ASSERT_TRUE(SendMessageW(window, WM_CAP_GET_VIDEOFORMAT, sizeof header, LPARAM(&header)));
    header.biWidth = 640;
    header.biHeight = 480;
    // 640x480 is one of the offered sizes, so it is accepted.
    EXPECT_TRUE(SendMessageW(window, WM_CAP_SET_VIDEOFORMAT, sizeof header, LPARAM(&header)));
    header.biWidth = 100;
    header.biHeight = 100;
    // 100x100 is refused outright rather than adjusted. The status check that follows still
    // reports 640x480, so a refused request leaves the earlier size in place.
    EXPECT_FALSE(SendMessageW(window, WM_CAP_SET_VIDEOFORMAT, sizeof header, LPARAM(&header)));
    CAPSTATUS status;
    ASSERT_TRUE(SendMessageW(window, WM_CAP_GET_STATUS, sizeof status, LPARAM(&status)));
    EXPECT_EQ(status.uiImageWidth, 640u);
    EXPECT_EQ(status.uiImageHeight, 480u);
    EXPECT_FALSE(SendMessageW(window, WM_CAP_SET_OVERLAY, TRUE, 0)); // cameras have no overlay
}

TEST_F(V4l2Test, SourceDialogListsAndSetsTheControls) {
    auto node = camera();
    add_node("/dev/video0", node);
    HWND window = make_capture_window();
    ASSERT_TRUE(SendMessageW(window, WM_CAP_DRIVER_CONNECT, 0, 0));
    auto* driver = dynamic_cast<V4l2Driver*>(CaptureWindow::from(window)->driver());
    ASSERT_TRUE(driver);
    auto const controls = driver->controls();
    // The control at index 3 is the power-line menu, with its three entries.
    ASSERT_EQ(controls.size(), 4u); // the disabled one is left out
    EXPECT_EQ(controls[0].name, "Brightness");
    EXPECT_EQ(controls[3].menu.size(), 3u);
    // The dialog's fields follow the controls' order.
    int const brightness = IDC_V4L2_FIRST_CONTROL;
    int const contrast = IDC_V4L2_FIRST_CONTROL + 1;
    int const white_balance = IDC_V4L2_FIRST_CONTROL + 2;
    int const power_line = IDC_V4L2_FIRST_CONTROL + 3;
    RecordingAgent agent([&](ModalWindow& dialog) {
        EXPECT_EQ(GetDlgItemText(dialog.hwnd(), brightness), u"128");
        EXPECT_EQ(GetDlgItemText(dialog.hwnd(), contrast), u"40");
        // Selecting all the text first makes the typing replace "128" instead of adding to it.
        SendDlgItemMessage(dialog.hwnd(), brightness, EM_SETSEL, 0, -1);
        EXPECT_TRUE(dialog.type(brightness, u"200"));
        SendDlgItemMessage(dialog.hwnd(), contrast, EM_SETSEL, 0, -1);
        EXPECT_TRUE(dialog.type(contrast, u"900")); // brought into range: 100
        EXPECT_TRUE(dialog.set_check(white_balance, true));
        EXPECT_TRUE(dialog.pick(power_line, u"50 Hz"));
        EXPECT_TRUE(dialog.press(u"OK"));
    });
    {
        ScopedUiAgent scope(agent);
        // The agent drives the modal dialog while this send blocks. The scope limits the agent to
        // this one dialog.
        EXPECT_TRUE(SendMessageW(window, WM_CAP_DLG_VIDEOSOURCE, 0, 0));
    }
    ASSERT_EQ(agent.seen.size(), 1u);
    // The dialog caption is the node's card name.
    EXPECT_EQ(agent.seen[0].caption, u"Replay Camera");
    std::lock_guard lock(node->mutex);
    // Expected values: 200 as typed, 100 as 900 clamped to the maximum, 1 for the checked box, and
    // 1 as the menu index of "50 Hz".
    EXPECT_EQ(node->controls[0].value, 200);
    EXPECT_EQ(node->controls[1].value, 100);
    EXPECT_EQ(node->controls[2].value, 1);
    EXPECT_EQ(node->controls[3].value, 1);
}

struct PayloadCase {
    const char* name;
    std::uint32_t format;
};

void PrintTo(const PayloadCase& c, std::ostream* out) { *out << c.name; }

class V4l2Frames : public V4l2Test, public ::testing::WithParamInterface<PayloadCase> {};

// Reads one pixel from a packed DIB whose 24-bit rows follow the header directly. Rows are padded
// to four bytes and stored bottom-up, so y_from_top maps to row biHeight-1-y. Width 320 gives a
// 960-byte stride; width 161 gives (483+3)&~3 = 484. Pixels are stored B, G, R, and the result is
// 0xRRGGBB.
std::uint32_t dib_pixel(const std::uint8_t* dib, int x, int y_from_top) {
    auto const* header = reinterpret_cast<const BITMAPINFOHEADER*>(dib);
    std::size_t const stride = (std::size_t(header->biWidth) * 3 + 3) & ~std::size_t(3);
    const std::uint8_t* p = dib + sizeof(BITMAPINFOHEADER) + stride * std::size_t(header->biHeight - 1 - y_from_top) +
                            std::size_t(x) * 3;
    return std::uint32_t(p[2]) << 16 | std::uint32_t(p[1]) << 8 | p[0];
}

// Allows each channel to differ by up to 12 to absorb rounding from YUV conversion and JPEG.
// Example: 0xF50A08 is near 0xFF0000, with differences of 10, 10 and 8.
bool near(std::uint32_t a, std::uint32_t b) {
    for (int shift : {0, 8, 16})
        if (std::abs(int((a >> shift) & 0xFF) - int((b >> shift) & 0xFF)) > 12) return false;
    return true;
}

TEST_P(V4l2Frames, ArriveAsTwentyFourBitFramesTopRowFirst) {
    auto node = camera();
    node->formats = {GetParam().format};
    node->format = GetParam().format;
    // Each case offers only its own format, so the driver cannot choose the other path.
    node->payloads = {GetParam().format == V4L2_PIX_FMT_MJPEG ? jpeg_frame({320, 240}) : yuyv_frame({320, 240})};
    add_node("/dev/video0", node);
    HWND window = make_capture_window();
    ASSERT_TRUE(SendMessageW(window, WM_CAP_DRIVER_CONNECT, 0, 0));
    // The same check runs with preview off and then on, so frames must come out the same way in
    // both modes.
    for (bool preview : {false, true}) {
        ASSERT_TRUE(SendMessageW(window, WM_CAP_SET_PREVIEW, preview, 0));
        ASSERT_TRUE(SendMessageW(window, WM_CAP_GRAB_FRAME_NOSTOP, 0, 0));
        ASSERT_TRUE(SendMessageW(window, WM_CAP_EDIT_COPY, 0, 0));
        ASSERT_TRUE(OpenClipboard(nullptr));
        auto* dib = static_cast<HGLOBAL>(GetClipboardData(CF_DIB));
        ASSERT_TRUE(dib);
        auto const* bytes = static_cast<const std::uint8_t*>(GlobalLock(dib));
        EXPECT_EQ(reinterpret_cast<const BITMAPINFOHEADER*>(bytes)->biBitCount, 24);
        for (auto [x, y] : {std::pair{10, 10}, {300, 10}, {10, 230}, {300, 230}})
            EXPECT_TRUE(near(dib_pixel(bytes, x, y), picture(x, y, {320, 240})))
                << std::hex << dib_pixel(bytes, x, y) << " at " << std::dec << x << "," << y;
        // Unlocking and closing the clipboard before the next pass leaves it free for the next
        // copy.
        GlobalUnlock(dib);
        CloseClipboard();
    }
    CAPSTATUS status;
    ASSERT_TRUE(SendMessageW(window, WM_CAP_GET_STATUS, sizeof status, LPARAM(&status)));
    EXPECT_GT(status.dwCurrentVideoFrame, 0u); // the device's sequence number
    EXPECT_TRUE(SendMessageW(window, WM_CAP_DRIVER_DISCONNECT, 0, 0));
    std::lock_guard lock(node->mutex);
    // After disconnecting, no device opened on the node may remain open.
    EXPECT_EQ(node->open_devices, 0);
}

INSTANTIATE_TEST_SUITE_P(Formats, V4l2Frames,
                         ::testing::Values(PayloadCase{"Yuyv", V4L2_PIX_FMT_YUYV}, PayloadCase{"Mjpeg", V4L2_PIX_FMT_MJPEG}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(V4l2Test, ADamagedJpegFrameIsSkipped) {
    auto node = camera();
    node->formats = {V4L2_PIX_FMT_MJPEG};
    node->format = V4L2_PIX_FMT_MJPEG;
    std::vector<std::uint8_t> damaged = jpeg_frame({320, 240});
    // Keeping only the first third cuts off the scan data and the end marker.
    damaged.resize(damaged.size() / 3);
    // The first two payloads cannot be decoded, so the grab has to pass over them.
    node->payloads = {{0xFF, 0xD8, 0x00, 0x01}, damaged, jpeg_frame({320, 240})};
    add_node("/dev/video0", node);
    HWND window = make_capture_window();
    ASSERT_TRUE(SendMessageW(window, WM_CAP_DRIVER_CONNECT, 0, 0));
    ASSERT_TRUE(SendMessageW(window, WM_CAP_GRAB_FRAME_NOSTOP, 0, 0));
    CAPSTATUS status;
    ASSERT_TRUE(SendMessageW(window, WM_CAP_GET_STATUS, sizeof status, LPARAM(&status)));
    EXPECT_EQ(status.dwCurrentVideoFrame % 3, 2u); // only the whole picture came through
}

// These are globals, reset at the start of each test that counts with them.
std::atomic<int> g_lost_reports{0};
std::atomic<int> g_live_reports{0};

// The status callback counts only the loss and live-mode reports and ignores every other ID.
LRESULT count_status(HWND, int id, const char*) {
    if (id == IDS_CAP_STAT_DRIVER_LOST) ++g_lost_reports;
    if (id == IDS_CAP_STAT_LIVE_MODE) ++g_live_reports;
    return TRUE;
}

TEST_F(V4l2Test, ADeviceThatGoesAwayStopsPreviewAndLaterMessagesAnswerFalse) {
    g_lost_reports = 0;
    g_live_reports = 0;
    auto node = camera();
    node->lose_after = 5;
    add_node("/dev/video0", node);
    HWND window = make_capture_window();
    ASSERT_TRUE(SendMessageW(window, WM_CAP_DRIVER_CONNECT, 0, 0));
    ASSERT_TRUE(SendMessageW(window, WM_CAP_SET_CALLBACK_STATUS, 0, LPARAM(&count_status)));
    // The preview rate is in milliseconds, so frames are pulled every 5 ms and the loss comes
    // quickly.
    ASSERT_TRUE(SendMessageW(window, WM_CAP_SET_PREVIEWRATE, 5, 0));
    ASSERT_TRUE(SendMessageW(window, WM_CAP_SET_PREVIEW, TRUE, 0));
    ASSERT_TRUE(pump_until([] { return g_lost_reports.load() == 1; }));
    pump_for(50); // the window hears of it
    // Live mode is reported once, when preview starts, and nothing restarts it after the loss.
    EXPECT_EQ(g_live_reports.load(), 1);
    CAPSTATUS status;
    EXPECT_FALSE(SendMessageW(window, WM_CAP_GET_STATUS, sizeof status, LPARAM(&status)));
    // Once the device is lost, even the dialogs refuse to open.
    for (UINT message : {WM_CAP_SET_PREVIEW, WM_CAP_GRAB_FRAME_NOSTOP, WM_CAP_DLG_VIDEOSOURCE, WM_CAP_DLG_VIDEOFORMAT})
        EXPECT_FALSE(SendMessageW(window, message, TRUE, 0)) << message;
    // Disconnect still succeeds and releases the device, which the open_devices check confirms.
    EXPECT_TRUE(SendMessageW(window, WM_CAP_DRIVER_DISCONNECT, 0, 0));
    {
        std::lock_guard lock(node->mutex);
        EXPECT_EQ(node->open_devices, 0);
    }
    // A grab without preview meets the gone device the same way.
    node->lost = false;
    node->dequeued = 0;
    node->lose_after = 0;
    ASSERT_TRUE(SendMessageW(window, WM_CAP_DRIVER_CONNECT, 0, 0));
    EXPECT_FALSE(SendMessageW(window, WM_CAP_GRAB_FRAME_NOSTOP, 0, 0));
    EXPECT_FALSE(SendMessageW(window, WM_CAP_GET_STATUS, sizeof status, LPARAM(&status)));
    DestroyWindow(window);
}

// ---- Recording -----------------------------------------------------------------------------------

std::atomic<int> g_begins{0};
std::atomic<int> g_ends{0};

// Counts only the begin and end reports of a capture.
LRESULT count_recording(HWND, int id, const char*) {
    if (id == IDS_CAP_BEGIN) ++g_begins;
    if (id == IDS_CAP_END) ++g_ends;
    return TRUE;
}

TEST_F(V4l2Test, AMotionJpegCamerasFramesAreRecordedAsTheyCame) {
    auto node = camera();
    node->formats = {V4L2_PIX_FMT_MJPEG};
    node->format = V4L2_PIX_FMT_MJPEG;
    std::vector<std::uint8_t> const jpeg = jpeg_frame({320, 240});
    node->payloads = {jpeg};
    // The device delivers a frame every 20 ms, but the capture asks for 50000 µs per frame. Over
    // the one-second limit that gives 20 frames, which matches the nb_frames and FrameCount
    // checks.
    node->frame_interval_ms = 20;
    add_node("/dev/video0", node);
    HWND window = make_capture_window();
    ASSERT_TRUE(SendMessageW(window, WM_CAP_DRIVER_CONNECT, 0, 0));
    RecordingAgent agent([](ModalWindow& dialog) {
        EXPECT_TRUE(dialog.pick(IDC_COMPRESSION_CODEC, u"MJPEG"));
        EXPECT_TRUE(dialog.press(u"OK"));
    });
    {
        ScopedUiAgent scope(agent);
        ASSERT_TRUE(SendMessageW(window, WM_CAP_DLG_VIDEOCOMPRESSION, 0, 0));
    }
    // The counters are cleared after the compression dialog and before the callback is installed,
    // so only this capture is counted.
    g_begins = g_ends = 0;
    ASSERT_TRUE(SendMessageW(window, WM_CAP_SET_CALLBACK_STATUS, 0, LPARAM(&count_recording)));
    CAPTUREPARMS parms;
    ASSERT_TRUE(SendMessageW(window, WM_CAP_GET_SEQUENCE_SETUP, sizeof parms, LPARAM(&parms)));
    parms.dwRequestMicroSecPerFrame = 50000;
    parms.fYield = TRUE;
    // Mouse abort is turned off so that stray clicks during the run cannot end the capture.
    parms.fAbortLeftMouse = parms.fAbortRightMouse = FALSE;
    parms.fLimitEnabled = TRUE;
    parms.wTimeLimit = 1;
    ASSERT_TRUE(SendMessageW(window, WM_CAP_SET_SEQUENCE_SETUP, sizeof parms, LPARAM(&parms)));
    ASSERT_TRUE(SendMessageW(window, WM_CAP_SEQUENCE, 0, 0));
    // Waits up to 10000 ms for the capture to end.
    ASSERT_TRUE(pump_until([] { return g_ends.load() > 0; }, 10000));
    EXPECT_EQ(g_begins.load(), 1);
    EXPECT_EQ(g_ends.load(), 1);

    // The capture is written to CAPTURE.AVI on drive_c under the test home.
    auto const path = m_home / "drive_c" / "CAPTURE.AVI";
    auto info = avi::read_avi(path);
    ASSERT_TRUE(info.has_value()) << core::to_utf8(info.error().description);
    ASSERT_TRUE(info->idx1);
    std::ifstream file(path, std::ios::binary);
    int stored = 0;
    for (const avi::IndexEntry& entry : *info->idx1) {
        // Entries of size zero carry no picture and are skipped. Every other entry must hold the
        // camera's JPEG byte for byte, with at least 15 of them.
        if (entry.size == 0) continue;
        std::vector<std::uint8_t> bytes(entry.size);
        // Adding 8 skips the chunk header, which is a four-byte ID and a four-byte size.
        file.seekg(std::streamoff(entry.offset + 8));
        file.read(reinterpret_cast<char*>(bytes.data()), std::streamsize(bytes.size()));
        EXPECT_EQ(bytes, jpeg) << "chunk at " << entry.offset;
        ++stored;
    }
    EXPECT_GE(stored, 15);
    auto probe = avi::test::ffprobe(path);
    ASSERT_TRUE(probe.ok) << probe.errors;
    EXPECT_EQ(probe.stream("video")->codec_name, "mjpeg");
    EXPECT_EQ(probe.stream("video")->fields.at("nb_frames"), "20");
    // An empty string means decoding the whole file reported no errors.
    EXPECT_EQ(avi::test::ffmpeg_decode_errors(path), "");
}

TEST_F(V4l2Test, ACameraThatGoesAwayEndsTheCaptureAndKeepsItsFile) {
    auto node = camera();
    node->frame_interval_ms = 10;
    // No time limit is set here, so losing the device is the only thing that ends this capture.
    node->lose_after = 40;
    add_node("/dev/video0", node);
    HWND window = make_capture_window();
    ASSERT_TRUE(SendMessageW(window, WM_CAP_DRIVER_CONNECT, 0, 0));
    g_begins = g_ends = 0;
    ASSERT_TRUE(SendMessageW(window, WM_CAP_SET_CALLBACK_STATUS, 0, LPARAM(&count_recording)));
    CAPTUREPARMS parms;
    ASSERT_TRUE(SendMessageW(window, WM_CAP_GET_SEQUENCE_SETUP, sizeof parms, LPARAM(&parms)));
    parms.dwRequestMicroSecPerFrame = 50000;
    parms.fYield = TRUE;
    parms.fAbortLeftMouse = parms.fAbortRightMouse = FALSE;
    ASSERT_TRUE(SendMessageW(window, WM_CAP_SET_SEQUENCE_SETUP, sizeof parms, LPARAM(&parms)));
    ASSERT_TRUE(SendMessageW(window, WM_CAP_SEQUENCE, 0, 0));
    ASSERT_TRUE(pump_until([] { return g_ends.load() > 0; }, 10000));
    // The extra pumping leaves time for a second end report, which would show up in the count.
    pump_for(50);
    EXPECT_EQ(g_begins.load(), 1);
    EXPECT_EQ(g_ends.load(), 1);
    auto const path = m_home / "drive_c" / "CAPTURE.AVI";
    auto info = avi::read_avi(path);
    ASSERT_TRUE(info.has_value()) << core::to_utf8(info.error().description);
    // At least one chunk must have been kept in stream 0 before the loss.
    EXPECT_GE(info->chunk_count(0), 1u);
    auto probe = avi::test::ffprobe(path);
    ASSERT_TRUE(probe.ok) << probe.errors;
    EXPECT_EQ(avi::test::ffmpeg_decode_errors(path), "");
}

TEST_F(V4l2Test, TheSoundDevicePickedInTheSourceDialogIsRecorded) {
    // ALSA's "null" PCM records silence on any machine; a real capture device works the same way.
    auto const devices = alsa_capture_devices();
    auto const null_device = std::find_if(devices.begin(), devices.end(), [](const AlsaDevice& d) { return d.name == "null"; });
    if (null_device == devices.end()) GTEST_SKIP() << "ALSA lists no null capture device here";
    // The dialog's list puts "(None)" first, so a device at list index 2 is picked as item 3.
    int const item = int(null_device - devices.begin()) + 1; // after "(None)"
    auto node = camera();
    node->frame_interval_ms = 20;
    add_node("/dev/video0", node);
    HWND window = make_capture_window();
    ASSERT_TRUE(SendMessageW(window, WM_CAP_DRIVER_CONNECT, 0, 0));
    RecordingAgent agent([item](ModalWindow& dialog) {
        EXPECT_TRUE(dialog.pick(IDC_V4L2_AUDIO, item));
        EXPECT_TRUE(dialog.press(u"OK"));
    });
    {
        ScopedUiAgent scope(agent);
        ASSERT_TRUE(SendMessageW(window, WM_CAP_DLG_VIDEOSOURCE, 0, 0));
    }
    // The driver keeps the chosen device's name after the dialog closes.
    EXPECT_EQ(dynamic_cast<V4l2Driver*>(CaptureWindow::from(window)->driver())->audio_device(), "null");
    g_begins = g_ends = 0;
    ASSERT_TRUE(SendMessageW(window, WM_CAP_SET_CALLBACK_STATUS, 0, LPARAM(&count_recording)));
    CAPTUREPARMS parms;
    ASSERT_TRUE(SendMessageW(window, WM_CAP_GET_SEQUENCE_SETUP, sizeof parms, LPARAM(&parms)));
    parms.dwRequestMicroSecPerFrame = 50000;
    parms.fYield = TRUE;
    // Audio recording is switched on so that the picked device is actually used for the one-second
    // capture.
    parms.fCaptureAudio = TRUE;
    parms.fAbortLeftMouse = parms.fAbortRightMouse = FALSE;
    parms.fLimitEnabled = TRUE;
    parms.wTimeLimit = 1;
    ASSERT_TRUE(SendMessageW(window, WM_CAP_SET_SEQUENCE_SETUP, sizeof parms, LPARAM(&parms)));
    ASSERT_TRUE(SendMessageW(window, WM_CAP_SEQUENCE, 0, 0));
    ASSERT_TRUE(pump_until([] { return g_ends.load() > 0; }, 10000));
    auto const path = m_home / "drive_c" / "CAPTURE.AVI";
    auto probe = avi::test::ffprobe(path);
    ASSERT_TRUE(probe.ok) << probe.errors;
    const auto* audio = probe.stream("audio");
    ASSERT_NE(audio, nullptr);
    EXPECT_EQ(audio->codec_name, "pcm_s16le");
    // The stream is 16-bit little-endian PCM at 22050 Hz.
    EXPECT_EQ(audio->fields.at("sample_rate"), "22050");
    auto tracks = avi::test::mediainfo(path);
    // The audio length must be within 0.2 s of the one-second limit, and the video must hold 1 s /
    // 50 ms = 20 frames.
    EXPECT_NEAR(std::atof(tracks["Audio"]["Duration"].c_str()), 1.0, 0.2);
    EXPECT_EQ(tracks["Video"]["FrameCount"], "20");
}

} // namespace
} // namespace fk::capture::testing

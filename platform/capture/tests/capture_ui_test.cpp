// The capture window on screen and its dialogs, worked through the UI agent.

#include "platform/capture/CaptureWindow.h"
#include "platform/capture/FrameNumberCode.h"
#include "platform/capture/TestPatternDriver.h"
#include "platform/capture/tests/CaptureTestSupport.h"
#include "platform/window/Screenshot.h"
#include "platform/window/widgets/Dialog.h"
#include "platform/window/widgets/tests/RecordingAgent.h"

#include <sstream>

namespace fk::capture::testing {
namespace {

using window::testing::RecordingAgent;

// Callers poll this from inside pump_until, so a refused get is reported as a test failure without
// ending the wait early.
CAPSTATUS status_of(HWND window) {
    CAPSTATUS status;
    EXPECT_TRUE(SendMessageW(window, WM_CAP_GET_STATUS, sizeof status, LPARAM(&status)));
    return status;
}

// ---- Screenshots --------------------------------------------------------------------------------

// PIL's reading of a screenshot: size, the frame number in the top rows (of a `width`-wide image
// at the window's origin), and the colours at the given points.
std::string read_png(const std::string& png, int image_width, int image_height,
                     std::initializer_list<POINT> points) {
    // Python's y is the middle row of the band holding the frame number: for h = 240 it is max(4,
    // 15) // 2 = 7, for h = 360 it is 11. Each of the 32 bits is read at the centre column of one
    // of 32 equal strips, first bit most significant. For w = 480, strip 0 spans columns 0 to 14
    // and is sampled at 7. A bit is 1 when the RGB sum is above 384. The decoding uses the width
    // and height passed in, not the file's own size.
    std::string snippet =
        "import sys; from PIL import Image; i = Image.open(sys.argv[1]); assert i.format == 'PNG'; "
        "p = i.convert('RGB'); w = " +
        std::to_string(image_width) + "; h = " + std::to_string(image_height) +
        "; y = max(4, h // 16) // 2; n = 0\n"
        "for c in range(32): n = n * 2 + (1 if sum(p.getpixel(((c * w // 32 + (c + 1) * w // 32 - 1) // 2, "
        "y))) > 384 else 0)\n"
        "print(*i.size, n, *['%06x' % (p.getpixel(xy)[0] << 16 | p.getpixel(xy)[1] << 8 | p.getpixel(xy)[2]) "
        "for xy in [";
    // Each point becomes a tuple with a trailing comma inside a Python list literal. No points
    // gives an empty list, and the output then holds only the size and the number.
    for (POINT p : points)
        snippet += "(" + std::to_string(p.x) + "," + std::to_string(p.y) + "),";
    snippet += "]])";
    // The snippet opens the file named by sys.argv[1], and its printed line is returned for the
    // caller to parse with a stream.
    return python(snippet, png);
}

// A 480 x 360 window with scaling on stretches each 320 x 240 frame by 1.5 in both directions.
TEST_F(CaptureTest, ScreenshotOfScaledPreviewShowsTheWholeFrame) {
    HWND window = make_capture_window(480, 360); // 1.5 times the 320 x 240 frame
    ASSERT_TRUE(SendMessageW(window, WM_CAP_DRIVER_CONNECT, 0, 0));
    ASSERT_TRUE(SendMessageW(window, WM_CAP_SET_SCALE, TRUE, 0));
    // A preview rate of 20 ms gives the three frames waited for below within a short pump.
    ASSERT_TRUE(SendMessageW(window, WM_CAP_SET_PREVIEWRATE, 20, 0));
    ASSERT_TRUE(SendMessageW(window, WM_CAP_SET_PREVIEW, TRUE, 0));
    ASSERT_TRUE(pump_until([&] { return status_of(window).dwCurrentVideoFrame >= 3; }));
    // Preview stops before the number is read and the window is shot. Otherwise a later frame
    // could reach the screen between the two, and the decoded number would not match.
    ASSERT_TRUE(SendMessageW(window, WM_CAP_SET_PREVIEW, FALSE, 0));
    pump_for(50);
    std::uint32_t const number = status_of(window).dwCurrentVideoFrame;
    std::string const png = path_in_home("scaled.png");
    ASSERT_TRUE(window::screenshot_window(window, png));
    // The bars of the bottom row, scaled by 1.5: column x of the screenshot shows column x / 1.5.
    std::string const output = read_png(png, 480, 360, {{15, 355}, {240, 355}, {465, 355}});
    std::istringstream in(output);
    int width = 0;
    int height = 0;
    std::uint32_t decoded = 0;
    in >> width >> height >> decoded;
    EXPECT_EQ(width, 480) << output;
    EXPECT_EQ(height, 360);
    EXPECT_EQ(decoded, number);
    for (int x : {15, 240, 465}) {
        std::string hex;
        in >> hex;
        // The bottom row is sampled, below the number band, so only the bars show there. Screen
        // columns 15, 240 and 465 map to frame columns 10, 160 and 310.
        EXPECT_EQ(std::stoul(hex, nullptr, 16),
                  TestPatternDriver::bar_colour(x * 2 / 3, 320, number, TestPattern::MovingBars))
            << "x " << x;
    }
    // A copy stays in the system temp directory under a fixed name, and each run overwrites the
    // last.
    std::filesystem::copy_file(png, std::filesystem::temp_directory_path() / "capture_preview_scaled.png",
                               std::filesystem::copy_options::overwrite_existing);
}

TEST_F(CaptureTest, ScreenshotAtAScrollPositionShowsTheFrameOneToOne) {
    HWND window = make_capture_window(200, 150);
    ASSERT_TRUE(SendMessageW(window, WM_CAP_DRIVER_CONNECT, 0, 0));
    BITMAPINFOHEADER header;
    // The current header is read first so that bit depth and the other fields stay valid. Only the
    // size is then changed to 640 x 480.
    SendMessageW(window, WM_CAP_GET_VIDEOFORMAT, sizeof header, LPARAM(&header));
    header.biWidth = 640;
    header.biHeight = 480;
    ASSERT_TRUE(SendMessageW(window, WM_CAP_SET_VIDEOFORMAT, sizeof header, LPARAM(&header)));
    // 300 + 200 = 500 is within the 640 columns, and 330 + 150 = 480 reaches exactly the last
    // frame row. The window therefore shows the frame's bottom-right area with nothing past its
    // edge.
    POINT scroll{300, 330};
    ASSERT_TRUE(SendMessageW(window, WM_CAP_SET_SCROLL, 0, LPARAM(&scroll)));
    ASSERT_TRUE(SendMessageW(window, WM_CAP_SET_PREVIEWRATE, 20, 0));
    ASSERT_TRUE(SendMessageW(window, WM_CAP_SET_PREVIEW, TRUE, 0));
    ASSERT_TRUE(pump_until([&] { return status_of(window).dwCurrentVideoFrame >= 3; }));
    ASSERT_TRUE(SendMessageW(window, WM_CAP_SET_PREVIEW, FALSE, 0));
    pump_for(50);
    CAPSTATUS const status = status_of(window);
    EXPECT_EQ(status.ptScroll.x, 300);
    // Scaling was never turned on, so the frame is drawn one to one and the scroll offset applies.
    EXPECT_FALSE(status.fScale);
    std::string const png = path_in_home("scroll.png");
    ASSERT_TRUE(window::screenshot_window(window, png));
    // Screen column x shows frame column x + 300, row y frame row y + 330 (bars only down there).
    std::string const output = read_png(png, 200, 150, {{0, 0}, {100, 75}, {199, 149}});
    std::istringstream in(output);
    int width = 0;
    int height = 0;
    // The number band sits in the frame's top rows, which are scrolled out of view, so the decoded
    // value means nothing here.
    std::uint32_t ignored = 0;
    in >> width >> height >> ignored;
    EXPECT_EQ(width, 200) << output;
    EXPECT_EQ(height, 150);
    for (int x : {0, 100, 199}) {
        std::string hex;
        in >> hex;
        EXPECT_EQ(
            std::stoul(hex, nullptr, 16),
            TestPatternDriver::bar_colour(x + 300, 640, status.dwCurrentVideoFrame, TestPattern::MovingBars))
            << "x " << x;
    }
    std::filesystem::copy_file(png, std::filesystem::temp_directory_path() / "capture_preview_scroll.png",
                               std::filesystem::copy_options::overwrite_existing);
}

TEST_F(CaptureTest, OverlayDrawsStraightIntoTheWindow) {
    HWND window = make_capture_window(320, 240);
    ASSERT_TRUE(SendMessageW(window, WM_CAP_DRIVER_CONNECT, 0, 0));
    // The window is exactly the frame's 320 x 240, so the overlay fills it without scaling.
    ASSERT_TRUE(SendMessageW(window, WM_CAP_SET_OVERLAY, TRUE, 0));
    ASSERT_TRUE(pump_until([&] { return status_of(window).dwCurrentVideoFrame >= 3; }));
    EXPECT_TRUE(status_of(window).fOverlayWindow);
    ASSERT_TRUE(SendMessageW(window, WM_CAP_SET_OVERLAY, FALSE, 0));
    std::uint32_t const shown = status_of(window).dwCurrentVideoFrame;
    std::string const png = path_in_home("overlay.png");
    ASSERT_TRUE(window::screenshot_window(window, png));
    // No sample points are passed: only the size and the frame number are checked.
    std::string const output = read_png(png, 320, 240, {});
    std::istringstream in(output);
    int width = 0;
    int height = 0;
    std::uint32_t number = 0;
    in >> width >> height >> number;
    EXPECT_EQ(width, 320) << output;
    EXPECT_EQ(number, shown); // the last frame drawn stays in the window
}

// ---- Dialogs ------------------------------------------------------------------------------------

// Selects the whole text of an edit field and types over it, as a user would.
bool replace_text(ModalWindow& dialog, int id, std::u16string_view text) {
    // Selecting from 0 to -1 covers the whole text, so the typed value replaces the old one
    // instead of being added to it.
    SendDlgItemMessage(dialog.hwnd(), id, EM_SETSEL, 0, -1);
    return dialog.type(id, text).has_value();
}

TEST_F(CaptureTest, FormatDialogChangesTheSizeAndCancelKeepsIt) {
    HWND window = make_capture_window();
    ASSERT_TRUE(SendMessageW(window, WM_CAP_DRIVER_CONNECT, 0, 0));
    ASSERT_TRUE(SendMessageW(window, WM_CAP_SET_PREVIEW, TRUE, 0));
    {
        // The agent runs while the dialog is open inside the SendMessageW below. It checks that
        // the size list offers 9 entries, picks one and confirms.
        RecordingAgent agent([](ModalWindow& dialog) {
            EXPECT_EQ(SendDlgItemMessage(dialog.hwnd(), IDC_VIDEOFORMAT_SIZE, CB_GETCOUNT, 0, 0), 9);
            EXPECT_TRUE(dialog.pick(IDC_VIDEOFORMAT_SIZE, u"640 x 480"));
            EXPECT_TRUE(dialog.press(u"OK"));
        });
        // The agent handles modal windows only while this scope lives. The first block ends it
        // before the second agent is installed.
        ScopedUiAgent scope(agent);
        EXPECT_TRUE(SendMessageW(window, WM_CAP_DLG_VIDEOFORMAT, 0, 0));
        ASSERT_EQ(agent.seen.size(), 1u);
        EXPECT_EQ(agent.seen[0].kind, ModalKind::Dialog);
        EXPECT_EQ(agent.seen[0].caption, u"Video Format");
    }
    CAPSTATUS status = status_of(window);
    EXPECT_EQ(status.uiImageWidth, 640u);
    EXPECT_EQ(status.uiImageHeight, 480u);
    EXPECT_TRUE(status.fLiveWindow); // preview went on at the new size
    // A grab at the new size must still work after the format change made during preview.
    ASSERT_TRUE(SendMessageW(window, WM_CAP_GRAB_FRAME_NOSTOP, 0, 0));
    {
        RecordingAgent agent([](ModalWindow& dialog) {
            EXPECT_TRUE(dialog.pick(IDC_VIDEOFORMAT_SIZE, u"160 x 120"));
            EXPECT_TRUE(dialog.press(u"Cancel"));
        });
        ScopedUiAgent scope(agent);
        // Cancel makes the dialog message answer FALSE, and the size chosen in the list is not
        // applied.
        EXPECT_FALSE(SendMessageW(window, WM_CAP_DLG_VIDEOFORMAT, 0, 0));
    }
    EXPECT_EQ(status_of(window).uiImageWidth, 640u);
}

TEST_F(CaptureTest, SourceDialogChoosesPatternAndRate) {
    HWND window = make_capture_window();
    ASSERT_TRUE(SendMessageW(window, WM_CAP_DRIVER_CONNECT, 0, 0));
    RecordingAgent agent([](ModalWindow& dialog) {
        // The rate field shows the driver's default of 30 before anything is changed.
        EXPECT_EQ(GetDlgItemText(dialog.hwnd(), IDC_TESTPATTERN_RATE), u"30");
        EXPECT_TRUE(dialog.pick(IDC_TESTPATTERN_PATTERN, u"Still colour bars"));
        EXPECT_TRUE(replace_text(dialog, IDC_TESTPATTERN_RATE, u"5"));
        EXPECT_TRUE(dialog.pick(IDC_TESTPATTERN_AUDIO, u"44100 Hz"));
        EXPECT_TRUE(dialog.press(u"OK"));
    });
    {
        ScopedUiAgent scope(agent);
        EXPECT_TRUE(SendMessageW(window, WM_CAP_DLG_VIDEOSOURCE, 0, 0));
    }
    ASSERT_EQ(agent.seen.size(), 1u);
    EXPECT_EQ(agent.seen[0].caption, u"Test Pattern Source");
    auto* driver = dynamic_cast<TestPatternDriver*>(CaptureWindow::from(window)->driver());
    ASSERT_TRUE(driver);
    EXPECT_EQ(driver->pattern(), TestPattern::StillBars);
    EXPECT_EQ(driver->frame_rate(), 5);
    EXPECT_EQ(driver->audio_rate(), 44100);
    // A rate of 5 while preview asks every 20 ms: frames come 200 ms apart.
    ASSERT_TRUE(SendMessageW(window, WM_CAP_SET_PREVIEWRATE, 20, 0));
    ASSERT_TRUE(SendMessageW(window, WM_CAP_SET_PREVIEW, TRUE, 0));
    // Timing starts only after preview is on. Two grabs must span at least one 200 ms frame
    // interval, and the test asks for 150 ms to allow for timer slack.
    auto const started = std::chrono::steady_clock::now();
    ASSERT_TRUE(SendMessageW(window, WM_CAP_GRAB_FRAME_NOSTOP, 0, 0));
    ASSERT_TRUE(SendMessageW(window, WM_CAP_GRAB_FRAME_NOSTOP, 0, 0));
    EXPECT_GE(std::chrono::steady_clock::now() - started, std::chrono::milliseconds(150));
}

TEST_F(CaptureTest, SourceDialogRefusesARateOutOfRange) {
    HWND window = make_capture_window();
    ASSERT_TRUE(SendMessageW(window, WM_CAP_DRIVER_CONNECT, 0, 0));
    int boxes = 0;
    RecordingAgent agent([&](ModalWindow& modal) {
        // The refusal shows a message box, and the agent is called for it as a modal window of its
        // own. Only the dialog branch below types and presses.
        if (modal.kind() == ModalKind::MessageBox) {
            ++boxes;
            EXPECT_TRUE(modal.answer_default());
            return;
        }
        EXPECT_TRUE(replace_text(modal, IDC_TESTPATTERN_RATE, u"99"));
        EXPECT_TRUE(modal.press(u"OK"));
        // OK with 99 does not close the dialog. After the box is answered, the dialog is still
        // open and is left through Cancel.
        EXPECT_TRUE(modal.is_open());
        EXPECT_TRUE(modal.press(u"Cancel"));
    });
    ScopedUiAgent scope(agent);
    EXPECT_FALSE(SendMessageW(window, WM_CAP_DLG_VIDEOSOURCE, 0, 0));
    EXPECT_EQ(boxes, 1);
    // The refused rate never reaches the driver, which keeps its default of 30.
    EXPECT_EQ(dynamic_cast<TestPatternDriver*>(CaptureWindow::from(window)->driver())->frame_rate(), 30);
}

TEST_F(CaptureTest, CompressionDialogStoresTheChoice) {
    HWND window = make_capture_window();
    auto state = CaptureWindow::from(window);
    // A new window starts uncompressed, before any dialog.
    EXPECT_EQ(state->compression().codec, CompressionChoice::Codec::Uncompressed);
    RecordingAgent agent([](ModalWindow& dialog) {
        EXPECT_TRUE(dialog.pick(IDC_COMPRESSION_CODEC, u"MJPEG"));
        EXPECT_TRUE(replace_text(dialog, IDC_COMPRESSION_QUALITY, u"55"));
        EXPECT_TRUE(dialog.press(u"OK"));
    });
    {
        ScopedUiAgent scope(agent);
        // No driver is needed to choose a compressor.
        EXPECT_TRUE(SendMessageW(window, WM_CAP_DLG_VIDEOCOMPRESSION, 0, 0));
    }
    EXPECT_EQ(agent.seen[0].caption, u"Video Compression");
    EXPECT_EQ(state->compression().codec, CompressionChoice::Codec::Mjpeg);
    EXPECT_EQ(state->compression().quality, 55);
    RecordingAgent cancel([](ModalWindow& dialog) {
        EXPECT_TRUE(dialog.pick(IDC_COMPRESSION_CODEC, u"Full Frames (Uncompressed)"));
        // Closing the dialog instead of pressing OK discards the codec picked in the list. The
        // message then answers FALSE and the earlier MJPEG choice stays.
        EXPECT_TRUE(dialog.close());
    });
    // This scope lasts to the end of the test, covering the second dialog.
    ScopedUiAgent scope(cancel);
    EXPECT_FALSE(SendMessageW(window, WM_CAP_DLG_VIDEOCOMPRESSION, 0, 0));
    EXPECT_EQ(state->compression().codec, CompressionChoice::Codec::Mjpeg);
}

} // namespace
} // namespace fk::capture::testing

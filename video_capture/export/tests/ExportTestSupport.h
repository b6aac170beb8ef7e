#pragma once

// Shared by the frame export tests: a site that records what the export raises, a capture window on
// the test-pattern driver, and JPEG files decoded by djpeg.

#include "platform/capture/FrameNumberCode.h"
#include "platform/capture/TestPatternDriver.h"
#include "platform/capture/tests/CaptureTestSupport.h"
#include "video_capture/export/FrameExport.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace lumora::testing {

using namespace fk::win;

// The control's side, recorded: every ProcessFrame (with whether the output file existed then) and
// every FireError.
class RecordingSite : public FrameExportSite {
public:
    struct ErrorEvent {
        SCODE scode;
        std::string description;
    };

    HWND window = nullptr;
    std::filesystem::path watched_file; // the file whose existence ProcessFrame notes
    std::function<void(HDC)> on_process_frame;

    int process_frames = 0;
    std::vector<bool> file_existed_at_process_frame;
    std::vector<ErrorEvent> errors;

    HWND control_window() override { return window; }
    std::u16string application_name() override { return u"Lumora"; }
    void fire_process_frame(long hdc) override {
        ++process_frames;
        file_existed_at_process_frame.push_back(!watched_file.empty() && std::filesystem::exists(watched_file));
        if (on_process_frame) on_process_frame(reinterpret_cast<HDC>(std::intptr_t(hdc)));
    }
    void fire_error(SCODE scode, const char* description) override { errors.push_back({scode, description}); }
};

// An RGB image decoded by djpeg, rows top first.
struct DecodedImage {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgb;

    const std::uint8_t* pixel(int x, int y) const { return rgb.data() + (std::size_t(y) * width + x) * 3; }
    int brightness(int x, int y) const {
        const std::uint8_t* p = pixel(x, y);
        return (p[0] + p[1] + p[2]) / 3;
    }
};

// Decodes with djpeg (libjpeg-turbo-progs) into a binary PPM; empty when djpeg refuses the file.
inline std::optional<DecodedImage> decode_with_djpeg(const std::filesystem::path& jpeg) {
    std::string const command = "djpeg -pnm '" + jpeg.string() + "' 2>/dev/null";
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return std::nullopt;
    std::vector<std::uint8_t> bytes;
    std::uint8_t buffer[65536];
    while (std::size_t n = fread(buffer, 1, sizeof buffer, pipe))
        bytes.insert(bytes.end(), buffer, buffer + n);
    if (pclose(pipe) != 0) return std::nullopt;
    // "P6\n<width> <height>\n255\n" then the pixels.
    DecodedImage image;
    int max_value = 0;
    int consumed = 0;
    std::string const head(bytes.begin(), bytes.begin() + std::min<std::size_t>(bytes.size(), 64));
    if (std::sscanf(head.c_str(), "P6 %d %d %d%n", &image.width, &image.height, &max_value, &consumed) != 3 ||
        max_value != 255)
        return std::nullopt;
    std::size_t const offset = std::size_t(consumed) + 1;
    std::size_t const size = std::size_t(image.width) * image.height * 3;
    if (bytes.size() < offset + size) return std::nullopt;
    image.rgb.assign(bytes.begin() + offset, bytes.begin() + offset + size);
    return image;
}

inline std::optional<std::uint32_t> frame_number_of(const DecodedImage& image) {
    return fk::capture::decode_frame_code(image.width, image.height,
                                          [&](int x, int y) { return image.brightness(x, y); });
}

class ExportTest : public fk::capture::testing::CaptureTest {
protected:
    // A connected capture window on the test pattern, of the given frame size; the site's control
    // window is its parent.
    HWND connect(int width = 320, int height = 240) {
        HWND capture = make_capture_window(width, height);
        EXPECT_TRUE(capture);
        EXPECT_TRUE(SendMessageW(capture, WM_CAP_DRIVER_CONNECT, 0, 0));
        if (width != 320 || height != 240) {
            BITMAPINFOHEADER header{};
            header.biSize = sizeof header;
            header.biWidth = width;
            header.biHeight = height;
            header.biPlanes = 1;
            header.biBitCount = 24;
            EXPECT_TRUE(SendMessageW(capture, WM_CAP_SET_VIDEOFORMAT, sizeof header, LPARAM(&header)));
        }
        site.window = m_parent;
        return capture;
    }

    // The number of the frame the capture window last grabbed.
    static std::uint32_t current_frame(HWND capture) {
        CAPSTATUS status;
        EXPECT_TRUE(SendMessageW(capture, WM_CAP_GET_STATUS, sizeof status, LPARAM(&status)));
        return status.dwCurrentVideoFrame;
    }

    std::filesystem::path drive_c() const { return m_home / "drive_c"; }

    RecordingSite site;
};

// Whether a decoded pixel is within `tolerance` of an 0xRRGGBB colour in every channel.
inline ::testing::AssertionResult near_colour(const DecodedImage& image, int x, int y, std::uint32_t rrggbb,
                                              int tolerance = 40) {
    const std::uint8_t* p = image.pixel(x, y);
    int const want[3] = {int(rrggbb >> 16 & 0xFF), int(rrggbb >> 8 & 0xFF), int(rrggbb & 0xFF)};
    for (int c = 0; c < 3; ++c)
        if (std::abs(p[c] - want[c]) > tolerance)
            return ::testing::AssertionFailure() << "pixel (" << x << ", " << y << ") is " << int(p[0]) << ","
                                                 << int(p[1]) << "," << int(p[2]) << ", expected " << want[0] << ","
                                                 << want[1] << "," << want[2];
    return ::testing::AssertionSuccess();
}

} // namespace lumora::testing

// Frame export of the Lumora control, on a real capture window running the test-pattern driver;
// JPEG files are read back with djpeg.

#include "video_capture/export/tests/ExportTestSupport.h"

#include "platform/automation/StdPicture.h"
#include "platform/clipboard/Clipboard.h"

#include <gtest/gtest.h>

#include <csignal>
#include <fstream>
#include <iterator>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace lumora::testing {
namespace {

using fk::capture::TestPattern;
using fk::capture::TestPatternDriver;

// Checks the bars of the bottom row (bars only) at the middle of each bar, where JPEG's smoothing
// does not reach: red stays red and blue stays blue.
void expect_bars(const DecodedImage& image, std::uint32_t number) {
    int const y = image.height - 1;
    int checked = 0;
    for (int x = 6; x < image.width - 6; ++x) {
        std::uint32_t const colour = TestPatternDriver::bar_colour(x, image.width, number, TestPattern::MovingBars);
        if (TestPatternDriver::bar_colour(x - 6, image.width, number, TestPattern::MovingBars) != colour ||
            TestPatternDriver::bar_colour(x + 6, image.width, number, TestPattern::MovingBars) != colour)
            continue;
        EXPECT_TRUE(near_colour(image, x, y, colour));
        ++checked;
    }
    EXPECT_GT(checked, 0);
}

TEST_F(ExportTest, SaveFrameJpgWritesTheFrameTopRowFirstInItsColours) {
    HWND capture = connect();
    site.watched_file = drive_c() / "frame.jpg";
    ASSERT_EQ(SaveFrameJPG(capture, site, "c:\\frame.jpg", 90), TRUE);

    EXPECT_EQ(site.process_frames, 1);
    EXPECT_EQ(site.file_existed_at_process_frame, std::vector<bool>{false});
    EXPECT_TRUE(site.errors.empty());
    auto image = decode_with_djpeg(site.watched_file);
    ASSERT_TRUE(image);
    EXPECT_EQ(image->width, 320);
    EXPECT_EQ(image->height, 240);
    // The number cells sit in the top rows: read back, they are the grabbed frame's number.
    std::uint32_t const number = current_frame(capture);
    EXPECT_EQ(frame_number_of(*image), number);
    expect_bars(*image, number);
    // Nothing else is left in the folder (no temporary file).
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(drive_c()), {}), 1);
}

TEST_F(ExportTest, WhatTheHostDrawsInProcessFrameIsInTheJpeg) {
    HWND capture = connect();
    site.on_process_frame = [](HDC dc) {
        RECT const box{100, 120, 160, 170};
        HBRUSH orange = CreateSolidBrush(RGB(255, 128, 0));
        FillRect(dc, &box, orange);
        DeleteObject(reinterpret_cast<HGDIOBJ>(orange));
    };
    ASSERT_EQ(SaveFrameJPG(capture, site, "c:\\drawn.jpg", 95), TRUE);
    auto image = decode_with_djpeg(drive_c() / "drawn.jpg");
    ASSERT_TRUE(image);
    EXPECT_TRUE(near_colour(*image, 130, 145, 0xFF8000, 24));
    EXPECT_TRUE(near_colour(*image, 104, 124, 0xFF8000, 24));
    EXPECT_TRUE(near_colour(*image, 155, 165, 0xFF8000, 24));
    EXPECT_EQ(frame_number_of(*image), current_frame(capture));
}

TEST_F(ExportTest, OnlySaveFrameJpgRaisesProcessFrame) {
    HWND capture = connect();
    EXPECT_EQ(CopyFrame(capture), TRUE);
    EXPECT_EQ(SaveFrame(capture, "c:\\frame.bmp"), TRUE);
    EXPECT_TRUE(std::filesystem::exists(drive_c() / "frame.bmp"));
    EXPECT_TRUE(GrabFrame(capture, site));
    EXPECT_EQ(site.process_frames, 0);
    ASSERT_EQ(SaveFrameJPG(capture, site, "c:\\a.jpg", 75), TRUE);
    ASSERT_EQ(SaveFrameJPG(capture, site, "c:\\b.jpg", 75), TRUE);
    EXPECT_EQ(site.process_frames, 2);
}

TEST_F(ExportTest, AFrame161PixelsWideIsEncodedWhole) {
    HWND capture = connect(161, 120);
    ASSERT_EQ(SaveFrameJPG(capture, site, "c:\\narrow.jpg", 90), TRUE);
    auto image = decode_with_djpeg(drive_c() / "narrow.jpg");
    ASSERT_TRUE(image);
    EXPECT_EQ(image->width, 161);
    EXPECT_EQ(image->height, 120);
    std::uint32_t const number = current_frame(capture);
    EXPECT_EQ(frame_number_of(*image), number);
    expect_bars(*image, number);
}

// The file is written under a temporary name first: a name near the file system's limit still works,
// and an earlier file of that name is replaced.
TEST_F(ExportTest, ALongFileNameIsSavedAndReplacesAnEarlierFile) {
    HWND capture = connect();
    std::string const name = std::string(240, 'n') + ".jpg";
    std::ofstream(drive_c() / name) << "earlier";
    ASSERT_EQ(SaveFrameJPG(capture, site, "c:\\" + name, 75), TRUE);
    auto image = decode_with_djpeg(drive_c() / name);
    ASSERT_TRUE(image);
    EXPECT_EQ(frame_number_of(*image), current_frame(capture));
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(drive_c()), {}), 1);
}

TEST_F(ExportTest, AMissingFolderFiresTheErrorAndFails) {
    HWND capture = connect();
    EXPECT_EQ(SaveFrameJPG(capture, site, "c:\\missing\\frame.jpg", 75), FALSE);
    ASSERT_EQ(site.errors.size(), 1u);
    EXPECT_EQ(std::uint32_t(site.errors[0].scode), 0x800A0005u);
    EXPECT_EQ(site.errors[0].description, "Error while creating out file");
    EXPECT_FALSE(std::filesystem::exists(drive_c() / "missing"));
}

TEST_F(ExportTest, WithoutAConnectedCaptureWindowNothingIsExported) {
    site.window = nullptr;
    EXPECT_EQ(CopyFrame(nullptr), FALSE);
    EXPECT_EQ(SaveFrame(nullptr, "c:\\frame.bmp"), FALSE);
    EXPECT_EQ(SaveFrameJPG(nullptr, site, "c:\\frame.jpg", 75), FALSE);
    auto picture = fk::com::StdPicture::from(GrabFrame(nullptr, site).get());
    ASSERT_TRUE(picture);
    EXPECT_EQ(picture->type(), fk::com::PICTYPE_NONE);

    // A capture window with no driver connected has no frame either.
    HWND capture = make_capture_window();
    site.window = m_parent;
    EXPECT_EQ(CopyFrame(capture), FALSE);
    EXPECT_EQ(SaveFrameJPG(capture, site, "c:\\frame.jpg", 75), FALSE);
    picture = fk::com::StdPicture::from(GrabFrame(capture, site).get());
    ASSERT_TRUE(picture);
    EXPECT_EQ(picture->type(), fk::com::PICTYPE_NONE);

    EXPECT_EQ(site.process_frames, 0);
    EXPECT_TRUE(site.errors.empty());
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(drive_c()), {}), 0);
}

// The number carried by a bitmap's pixels.
std::optional<std::uint32_t> frame_number_of_bitmap(HBITMAP bitmap) {
    BITMAP bm;
    if (!GetObjectA(reinterpret_cast<HGDIOBJ>(bitmap), sizeof bm, &bm)) return std::nullopt;
    BITMAPINFO info{};
    info.bmiHeader = {sizeof(BITMAPINFOHEADER), bm.bmWidth, bm.bmHeight, 1, 24, BI_RGB, 0, 0, 0, 0, 0};
    std::size_t const stride = (std::size_t(bm.bmWidth) * 3 + 3) & ~std::size_t(3);
    std::vector<std::uint8_t> bits(stride * bm.bmHeight);
    HDC screen = GetDC(nullptr);
    int const lines = GetDIBits(screen, bitmap, 0, UINT(bm.bmHeight), bits.data(), &info, DIB_RGB_COLORS);
    ReleaseDC(nullptr, screen);
    if (lines != bm.bmHeight) return std::nullopt;
    return fk::capture::decode_frame_code(bm.bmWidth, bm.bmHeight, [&](int x, int y) {
        const std::uint8_t* p = bits.data() + stride * (bm.bmHeight - 1 - y) + x * 3;
        return (p[0] + p[1] + p[2]) / 3;
    });
}

TEST_F(ExportTest, AGrabbedPictureKeepsItsImageWhenTheClipboardChanges) {
    HWND capture = connect();
    auto picture = fk::com::StdPicture::from(GrabFrame(capture, site).get());
    ASSERT_TRUE(picture);
    ASSERT_EQ(picture->type(), fk::com::PICTYPE_BITMAP);
    EXPECT_EQ(picture->pixel_size().cx, 320);
    EXPECT_EQ(picture->pixel_size().cy, 240);
    std::uint32_t const grabbed = current_frame(capture);
    EXPECT_NE(picture->bitmap(), nullptr);

    // A later frame replaces the clipboard's bitmap, which the clipboard deletes.
    ASSERT_EQ(CopyFrame(capture), TRUE);
    ASSERT_EQ(CopyFrame(capture), TRUE);
    ASSERT_NE(current_frame(capture), grabbed);
    ASSERT_TRUE(OpenClipboard(nullptr));
    EXPECT_NE(static_cast<HBITMAP>(GetClipboardData(CF_BITMAP)), picture->bitmap());
    CloseClipboard();

    EXPECT_EQ(frame_number_of_bitmap(picture->bitmap()), grabbed);
    EXPECT_EQ(site.process_frames, 0);
}

std::string contents_of(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// A full disk (a file size limit, its signal ignored so that writes fail with EFBIG) in a child
// process: the save fails, the earlier file is kept, nothing partial stays, and the process lives.
TEST_F(ExportTest, AFullDiskFailsTheSaveAndTheProcessLives) {
    std::filesystem::path const target = drive_c() / "frame.jpg";
    std::ofstream(target) << "earlier";
    pid_t const child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        HWND capture = connect(640, 480);
        std::signal(SIGXFSZ, SIG_IGN);
        rlimit const limit{2048, 2048};
        setrlimit(RLIMIT_FSIZE, &limit);
        int failures = 0;
        if (SaveFrameJPG(capture, site, "c:\\frame.jpg", 100) != FALSE) failures |= 1;
        if (contents_of(target) != "earlier") failures |= 2;
        if (std::distance(std::filesystem::directory_iterator(drive_c()), {}) != 1) failures |= 4;
        if (site.process_frames != 1) failures |= 8;
        _exit(failures);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status)) << "the child ended with signal " << WTERMSIG(status);
    EXPECT_EQ(WEXITSTATUS(status), 0) << "1: not FALSE, 2: earlier file changed, 4: files left, 8: events";
    EXPECT_EQ(contents_of(target), "earlier");
}

} // namespace
} // namespace lumora::testing

// Screenshots of windows and of the desktop, decoded by an independent reader (Python's PIL).

#include "platform/gdi/Desktop.h"
#include "platform/gdi/Gdi.h"
#include "platform/window/Screenshot.h"
#include "platform/window/WinUser.h"
#include "platform/window/tests/MessageLog.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <unistd.h>

using namespace fk::win;
using fk::window::screenshot_desktop;
using fk::window::screenshot_window;
using fk::window::test::destroy_all_windows;
using fk::window::test::logging_proc;

namespace {

std::string temp_png(const std::string& name) {
    return (std::filesystem::temp_directory_path() /
            ("fk_screenshot_" + std::to_string(::getpid()) + "_" + name + ".png"))
        .string();
}

// "W H" and then "R G B" for each point asked, as PIL decodes the file.
std::string decoded(const std::string& png, std::initializer_list<POINT> points) {
    std::string script = "from PIL import Image; import sys; i = Image.open(sys.argv[1]); i.load(); "
                         "assert i.format == 'PNG'; p = i.convert('RGB'); "
                         "print(*i.size, *[c for xy in zip(*[iter(map(int, sys.argv[2:]))] * 2) "
                         "for c in p.getpixel(xy)])";
    std::string command = "/usr/bin/python3 -c \"" + script + "\" " + png;
    for (POINT p : points)
        command += " " + std::to_string(p.x) + " " + std::to_string(p.y);
    std::string output;
    if (FILE* pipe = popen((command + " 2>&1").c_str(), "r")) {
        char buffer[256];
        while (fgets(buffer, sizeof buffer, pipe))
            output += buffer;
        pclose(pipe);
    }
    while (!output.empty() && output.back() == '\n')
        output.pop_back();
    return output;
}

class Screenshot : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        for (auto [name, colour] :
             {std::pair{u"FkShotRed", RGB(255, 0, 0)}, std::pair{u"FkShotBlue", RGB(0, 0, 255)},
              std::pair{u"FkShotGreen", RGB(0, 255, 0)}}) {
            WNDCLASSW wc;
            wc.lpfnWndProc = logging_proc;
            wc.hbrBackground = CreateSolidBrush(colour);
            wc.lpszClassName = name;
            RegisterClassW(&wc); // a second registration (a repeated run) fails harmlessly
        }
    }
    void TearDown() override {
        destroy_all_windows();
        for (const auto& path : m_files)
            std::filesystem::remove(path);
    }
    HWND make(const char16_t* cls, DWORD style, RECT r, HWND parent = nullptr) {
        return CreateWindowExW(0, cls, u"", style, r.left, r.top, r.width(), r.height(), parent, nullptr,
                               nullptr, nullptr);
    }
    std::string file(const std::string& name) {
        m_files.push_back(temp_png(name));
        std::filesystem::remove(m_files.back());
        return m_files.back();
    }
    static COLORREF at(int x, int y) {
        auto lock = fk::gdi::lock_graphics();
        return fk::gdi::colorref_of(fk::gdi::desktop_surface().pixel(x, y));
    }

private:
    std::vector<std::string> m_files;
};

// Two overlapping windows: each screenshot holds the whole window in its own colours, also where
// the other covers it on the desktop; the desktop screenshot shows the one above.
TEST_F(Screenshot, EachOfTwoOverlappingWindowsIsCapturedWhole) {
    HWND red = make(u"FkShotRed", WS_POPUP | WS_VISIBLE, {50, 50, 150, 130});
    make(u"FkShotGreen", WS_CHILD | WS_VISIBLE, {60, 40, 90, 70}, red); // partly under the blue window
    HWND blue = make(u"FkShotBlue", WS_POPUP | WS_VISIBLE, {100, 80, 200, 180});
    pump_pending();
    ASSERT_EQ(at(120, 100), RGB(0, 0, 255)) << "blue lies above red there";
    ASSERT_EQ(at(115, 95), RGB(0, 0, 255)) << "and above red's green child";

    std::string const red_png = file("red"), blue_png = file("blue"), desktop_png = file("desktop");
    ASSERT_TRUE(screenshot_window(red, red_png));
    ASSERT_TRUE(screenshot_window(blue, blue_png));
    ASSERT_TRUE(screenshot_desktop(desktop_png));
    // Points in each image's own coordinates: (70, 50) of red is the screen's (120, 100), inside
    // the green child; (55, 35) is red's own colour under the blue window.
    EXPECT_EQ(decoded(red_png, {{70, 50}, {55, 35}, {5, 5}, {99, 79}}),
              "100 80 0 255 0 255 0 0 255 0 0 255 0 0");
    EXPECT_EQ(decoded(blue_png, {{20, 20}, {0, 0}, {99, 99}}), "100 100 0 0 255 0 0 255 0 0 255");
    auto const screen = fk::gdi::screen_metrics();
    EXPECT_EQ(decoded(desktop_png, {{120, 100}, {60, 60}, {115, 95}}), std::to_string(screen.width) + " " +
                                                                           std::to_string(screen.height) +
                                                                           " 0 0 255 255 0 0 0 0 255");
    // Capturing a window alone leaves the desktop as it was.
    EXPECT_EQ(at(120, 100), RGB(0, 0, 255));
    EXPECT_EQ(at(60, 60), RGB(255, 0, 0));
}

// The frame and caption of a window, and a window partly off the screen, are captured too.
TEST_F(Screenshot, FrameCaptionAndTheOffScreenPartAreCaptured) {
    HWND framed = make(u"FkShotGreen", WS_OVERLAPPEDWINDOW | WS_VISIBLE, {-40, 10, 160, 150});
    make(u"FkShotRed", WS_POPUP | WS_VISIBLE, {0, 0, 300, 300}); // covers it all
    pump_pending();
    RECT window{}, client{};
    GetWindowRect(framed, &window);
    GetClientRect(framed, &client);
    POINT origin{0, 0};
    ClientToScreen(framed, &origin);
    std::string const png = file("framed");
    ASSERT_TRUE(screenshot_window(framed, png));
    // The client area's left column lies off the screen; the caption sits above the client area.
    LONG const cx = origin.x - window.left, cy = origin.y - window.top;
    COLORREF const caption =
        GetSysColor(GetActiveWindow() == framed ? COLOR_ACTIVECAPTION : COLOR_INACTIVECAPTION);
    std::string const expected =
        std::to_string(window.right - window.left) + " " + std::to_string(window.bottom - window.top) +
        " 0 255 0 0 255 0 " + std::to_string(GetRValue(caption)) + " " + std::to_string(GetGValue(caption)) +
        " " + std::to_string(GetBValue(caption));
    EXPECT_EQ(decoded(png, {{cx, cy + client.bottom - 1}, {cx + client.right - 1, cy}, {cx + 30, cy - 8}}),
              expected);
}

TEST_F(Screenshot, InvalidAndHiddenWindowsFailWithoutWritingAFile) {
    HWND hidden = make(u"FkShotRed", WS_POPUP, {10, 10, 50, 50});
    HWND parent = make(u"FkShotRed", WS_POPUP, {10, 10, 50, 50});
    HWND child = make(u"FkShotBlue", WS_CHILD | WS_VISIBLE, {0, 0, 10, 10}, parent);
    HWND gone = make(u"FkShotRed", WS_POPUP | WS_VISIBLE, {10, 10, 50, 50});
    DestroyWindow(gone);
    std::string const png = file("refused");
    for (HWND hwnd : {hidden, child, gone, HWND(nullptr)}) {
        auto const shot = screenshot_window(hwnd, png);
        EXPECT_FALSE(shot);
        EXPECT_FALSE(std::filesystem::exists(png));
    }
    EXPECT_FALSE(screenshot_desktop(png, {10, 10, 10, 20})) << "an empty area";
    EXPECT_FALSE(std::filesystem::exists(png));
}

} // namespace

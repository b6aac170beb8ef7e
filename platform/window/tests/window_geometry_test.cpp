/*
 * Checks window geometry and stacking. It covers rectangles in screen pixels through a frame, a
 * caption and nested children, and which of WM_MOVE and WM_SIZE a MoveWindow sends. It also covers
 * a resize nested in WM_SIZE, ShowWindow's return value with maximise and restore, hit testing by
 * point, and topmost order. Windows come from make_top and make_child, and the singleton
 * MessageLog records their messages and lets a test add handlers.
 */
#include "platform/window/WinUser.h"
#include "platform/window/tests/MessageLog.h"

#include <gtest/gtest.h>

using namespace fk::win;
using fk::window::test::destroy_all_windows;
using fk::window::test::make_child;
using fk::window::test::make_top;
using fk::window::test::MessageLog;

namespace {

class WindowGeometry : public ::testing::Test {
protected:
    void SetUp() override { MessageLog::instance().reset(); }
    void TearDown() override { destroy_all_windows(); }
    MessageLog& log = MessageLog::instance();
};

TEST_F(WindowGeometry, RectanglesAreInScreenPixelsThroughFramesAndParents) {
    // A sizing frame of 4 pixels and a 19-pixel caption.
    HWND form = make_top(WS_OVERLAPPEDWINDOW | WS_VISIBLE, {100, 50, 500, 350});
    RECT r;
    ASSERT_TRUE(GetWindowRect(form, &r));
    EXPECT_EQ(r, (RECT{100, 50, 500, 350}));
    ASSERT_TRUE(GetClientRect(form, &r));
    // The client is 400 wide less two 4-pixel frames, giving 392, and 300 high less 4 + 19 + 4,
    // giving 273.
    EXPECT_EQ(r, (RECT{0, 0, 392, 273}));
    HWND frame = make_child(form, {10, 20, 110, 70});
    HWND text = make_child(frame, {3, 4, 53, 24});
    ASSERT_TRUE(GetWindowRect(text, &r));
    // The screen left adds form's 100, its frame of 4, frame's 10 and text's 3, giving 117. The
    // top adds 50, 23 for frame and caption, 20 and 4, giving 97. The text is 50 by 20.
    EXPECT_EQ(r, (RECT{100 + 4 + 10 + 3, 50 + 23 + 20 + 4, 100 + 4 + 10 + 3 + 50, 50 + 23 + 20 + 4 + 20}));
    POINT p{1, 2};
    ASSERT_TRUE(ClientToScreen(text, &p));
    EXPECT_EQ(p, (POINT{r.left + 1, r.top + 2}));
    ASSERT_TRUE(ScreenToClient(form, &p));
    // In form's client coordinates the screen point (118, 99) becomes (14, 26): the two child
    // offsets plus the point.
    EXPECT_EQ(p, (POINT{10 + 3 + 1, 20 + 4 + 2}));
    POINT q{0, 0};
    MapWindowPoints(text, frame, &q, 1);
    EXPECT_EQ(q, (POINT{3, 4}));
    RECT want{0, 0, 392, 273};
    AdjustWindowRectEx(&want, WS_OVERLAPPEDWINDOW, FALSE, 0);
    // Adjusting reverses the client computation: it grows 4 pixels on three sides and 23 on top.
    EXPECT_EQ(want, (RECT{-4, -23, 396, 277}));
    RECT screen;
    GetWindowRect(GetDesktopWindow(), &screen);
    EXPECT_GT(screen.right, 0);
}

TEST_F(WindowGeometry, MoveWindowReportsOnlyWhatChanged) {
    HWND top = make_top(WS_POPUP | WS_VISIBLE, {0, 0, 200, 200});
    HWND child = make_child(top, {10, 10, 60, 40});
    log.clear();
    // The child starts at (10, 10), 50 by 30, so only x changes here.
    MoveWindow(child, 20, 10, 50, 30, TRUE); // moved only
    EXPECT_EQ(log.messages_of(child, {WM_MOVE, WM_SIZE}), (std::vector<UINT>{WM_MOVE}));
    log.clear();
    MoveWindow(child, 20, 10, 70, 30, TRUE); // sized only
    EXPECT_EQ(log.messages_of(child, {WM_MOVE, WM_SIZE}), (std::vector<UINT>{WM_SIZE}));
    auto entries = log.entries();
    auto size = std::find_if(entries.begin(), entries.end(), [](auto& e) { return e.message == WM_SIZE; });
    // WM_SIZE carries the new client width in the low word of lParam and the height in the high
    // word.
    EXPECT_EQ(LOWORD(size->lparam), 70);
    EXPECT_EQ(HIWORD(size->lparam), 30);
    log.clear();
    MoveWindow(child, 20, 10, 70, 30, TRUE); // nothing changed
    EXPECT_TRUE(log.messages_of(child, {WM_MOVE, WM_SIZE}).empty());
    // An unchanged move still sends the position-changing pair; only WM_MOVE and WM_SIZE are left
    // out.
    EXPECT_EQ(log.messages_of(child, {WM_WINDOWPOSCHANGING, WM_WINDOWPOSCHANGED}).size(), 2u);
}

// A control that fixes its own height in its resize handling gets a second, nested resize, and the
// inner one finds the height right.
TEST_F(WindowGeometry, SizeChangedFromInsideWmSizeNestsOnce) {
    HWND top = make_top(WS_POPUP | WS_VISIBLE, {0, 0, 300, 300});
    HWND control = make_child(top, {0, 0, 100, 100});
    std::vector<int> heights;
    log.on(WM_SIZE, [&](HWND h, UINT, WPARAM, LPARAM l) -> std::optional<LRESULT> {
        // Resizes of top are ignored. Each return pushes -1, so the nesting shows in heights.
        if (h != control) return 0;
        heights.push_back(HIWORD(l));
        RECT r;
        GetWindowRect(h, &r);
        if (r.height() != 19) SetWindowPos(h, nullptr, 0, 0, r.width(), 19, SWP_NOMOVE | SWP_NOZORDER);
        heights.push_back(-1);
        return 0;
    });
    MoveWindow(control, 0, 0, 120, 50, TRUE);
    // The outer call logs 50 and sets the height to 19. The nested WM_SIZE logs 19, finds the
    // height right and returns first, and then the outer call returns.
    EXPECT_EQ(heights, (std::vector<int>{50, 19, -1, -1}));
    RECT r;
    GetWindowRect(control, &r);
    EXPECT_EQ(r.height(), 19);
}

TEST_F(WindowGeometry, ShowWindowReturnsThePreviousVisibility) {
    HWND top = make_top(WS_OVERLAPPEDWINDOW);
    HWND child = make_child(top, {0, 0, 10, 10});
    EXPECT_FALSE(IsWindowVisible(child)); // its parent is hidden
    EXPECT_FALSE(ShowWindow(top, SW_SHOW));
    EXPECT_TRUE(IsWindowVisible(child));
    // top was already visible, so the return is TRUE and no second WM_SHOWWINDOW is sent.
    EXPECT_TRUE(ShowWindow(top, SW_SHOW));
    EXPECT_EQ(log.messages_of(top, {WM_SHOWWINDOW}).size(), 1u);
    EXPECT_TRUE(ShowWindow(child, SW_HIDE));
    EXPECT_FALSE(ShowWindow(child, SW_HIDE));
    // Maximising fills the desktop window's rectangle; SW_RESTORE then brings back the earlier
    // rectangle, {100, 100, 400, 300}.
    EXPECT_TRUE(ShowWindow(top, SW_MAXIMIZE));
    EXPECT_TRUE(IsZoomed(top));
    RECT r, screen;
    GetWindowRect(top, &r);
    GetWindowRect(GetDesktopWindow(), &screen);
    EXPECT_EQ(r, screen);
    ShowWindow(top, SW_RESTORE);
    GetWindowRect(top, &r);
    EXPECT_EQ(r, (RECT{100, 100, 400, 300}));
}

TEST_F(WindowGeometry, WindowFromPointFindsTheDeepestVisibleEnabledWindow) {
    HWND top = make_top(WS_POPUP | WS_VISIBLE, {100, 100, 300, 300});
    HWND panel = make_child(top, {10, 10, 110, 110});
    HWND button = make_child(panel, {5, 5, 25, 25});
    HWND hidden = make_child(panel, {50, 50, 90, 90}, WS_CHILD);
    // (116, 116) lies in the button, which spans screen 115 to 135 because a plain popup has no
    // frame.
    EXPECT_EQ(WindowFromPoint({100 + 10 + 6, 100 + 10 + 6}), button);
    EXPECT_EQ(WindowFromPoint({100 + 10 + 60, 100 + 10 + 60}), panel); // over the hidden one
    EXPECT_EQ(WindowFromPoint({100 + 150, 100 + 150}), top);
    // No window made here covers (5, 5).
    EXPECT_EQ(WindowFromPoint({5, 5}), nullptr);
    EnableWindow(button, FALSE);
    // The disabled button is passed over, and its parent is found instead.
    EXPECT_EQ(WindowFromPoint({100 + 10 + 6, 100 + 10 + 6}), panel);
    // ChildWindowFromPoint takes the panel's client coordinates and counts hidden and disabled
    // children.
    EXPECT_EQ(ChildWindowFromPoint(panel, {6, 6}), button); // all children count here
    EXPECT_EQ(ChildWindowFromPoint(panel, {60, 60}), hidden);
    EXPECT_EQ(ChildWindowFromPointEx(panel, {60, 60}, CWP_SKIPINVISIBLE), panel);
    // A point outside the panel gives null, not the panel.
    EXPECT_EQ(ChildWindowFromPoint(panel, {500, 500}), nullptr);
}

} // namespace

namespace {

TEST_F(WindowGeometry, TopmostWindowsStayAboveActivatedOnes) {
    // Topmost and non-activating, so the form created next is activated while drop stays first in
    // z-order.
    HWND drop = CreateWindowExW(WS_EX_TOPMOST | WS_EX_NOACTIVATE, fk::window::test::logging_class(), u"",
                                WS_POPUP | WS_VISIBLE, 0, 0, 50, 50, nullptr, nullptr, nullptr, nullptr);
    HWND form = make_top(WS_OVERLAPPEDWINDOW | WS_VISIBLE);
    EXPECT_EQ(GetActiveWindow(), form);
    EXPECT_EQ(GetTopWindow(nullptr), drop);
    EXPECT_EQ(GetWindow(drop, GW_HWNDNEXT), form);
    // Once drop loses its topmost flag, BringWindowToTop can lift form above it.
    SetWindowPos(drop, HWND_NOTOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    BringWindowToTop(form);
    EXPECT_EQ(GetTopWindow(nullptr), form);
}

} // namespace

/*
 * Checks how windows paint onto the desktop surface: the order of WM_PAINT and WM_ERASEBKGND
 * between parents and children, erasing with the class brush, and repaints after moving, hiding
 * and invalidating. It also covers drawing through BeginPaint and GetDC, caption colours that
 * follow activation, and handles that survive a round trip through a 32-bit value. Three classes
 * share logging_proc and differ only in background brush, so the colour of a desktop pixel shows
 * which window painted there. Each case resets log and handlers first and destroys every window
 * afterwards.
 */
#include "platform/gdi/Desktop.h"
#include "platform/gdi/Gdi.h"
#include "platform/window/WinUser.h"
#include "platform/window/tests/MessageLog.h"

#include <gtest/gtest.h>

using namespace fk::win;
using fk::window::test::destroy_all_windows;
using fk::window::test::logging_proc;
using fk::window::test::MessageLog;

namespace {

// Windows whose classes erase in a colour of their own, recording their messages.
class Painting : public ::testing::Test {
protected:
    // Runs once before the suite's first case, so the three classes exist for every test.
    static void SetUpTestSuite() {
        for (auto [name, colour] : {std::pair{u"FkRed", RGB(255, 0, 0)}, std::pair{u"FkBlue", RGB(0, 0, 255)},
                                    std::pair{u"FkGreen", RGB(0, 255, 0)}}) {
            WNDCLASSW wc;
            wc.lpfnWndProc = logging_proc;
            wc.hbrBackground = CreateSolidBrush(colour);
            wc.lpszClassName = name;
            RegisterClassW(&wc);
        }
    }
    void SetUp() override { MessageLog::instance().reset(); }
    void TearDown() override { destroy_all_windows(); }
    HWND make(const char16_t* cls, DWORD style, RECT r, HWND parent = nullptr) {
        return CreateWindowExW(0, cls, u"", style, r.left, r.top, r.width(), r.height(), parent, nullptr,
                               nullptr, nullptr);
    }
    // Reads a desktop pixel under the graphics lock and converts it to a COLORREF for comparison
    // with RGB values.
    static COLORREF at(int x, int y) {
        auto lock = fk::gdi::lock_graphics();
        return fk::gdi::colorref_of(fk::gdi::desktop_surface().pixel(x, y));
    }
    MessageLog& log = MessageLog::instance();
};

TEST_F(Painting, ParentsPaintBeforeChildrenAndEraseWithTheClassBrush) {
    HWND top = make(u"FkRed", WS_POPUP | WS_VISIBLE, {50, 50, 150, 130});
    HWND child = make(u"FkBlue", WS_CHILD | WS_VISIBLE, {10, 10, 30, 30}, top);
    pump_pending();
    // The parent paints before its child, so the child's colour ends up on top.
    EXPECT_EQ(log.sequence({WM_PAINT}),
              (std::vector<std::pair<HWND, UINT>>{{top, WM_PAINT}, {child, WM_PAINT}}));
    // The child spans client 10 to 29 inside a parent at 50, so screen 60 to 79 is blue and 80 is
    // red again.
    EXPECT_EQ(at(55, 55), RGB(255, 0, 0));
    EXPECT_EQ(at(65, 65), RGB(0, 0, 255));
    EXPECT_EQ(at(79, 79), RGB(0, 0, 255));
    EXPECT_EQ(at(80, 80), RGB(255, 0, 0)); // right and bottom are exclusive

    // Moving the child repaints the place it left and the place it went.
    MoveWindow(child, 40, 10, 20, 20, TRUE);
    pump_pending();
    // The child now spans screen 90 to 109 horizontally, so its old spot at 65 is red again and 95
    // is blue.
    EXPECT_EQ(at(65, 65), RGB(255, 0, 0));
    EXPECT_EQ(at(95, 65), RGB(0, 0, 255));

    // Invalidating the parent repaints the child over it again.
    log.clear();
    InvalidateRect(top, nullptr, TRUE);
    pump_pending();
    // Each window's WM_ERASEBKGND is logged after its WM_PAINT, arriving while that paint is
    // handled, and the child follows the parent.
    EXPECT_EQ(log.sequence({WM_PAINT, WM_ERASEBKGND}),
              (std::vector<std::pair<HWND, UINT>>{
                  {top, WM_PAINT}, {top, WM_ERASEBKGND}, {child, WM_PAINT}, {child, WM_ERASEBKGND}}));
    EXPECT_EQ(at(95, 65), RGB(0, 0, 255));
}

TEST_F(Painting, InvalidateWithoutEraseAndUpdateWindow) {
    HWND top = make(u"FkRed", WS_POPUP | WS_VISIBLE, {0, 0, 40, 40});
    pump_pending();
    log.clear();
    RECT part{0, 0, 10, 10};
    // FALSE asks for no erase, so the later paint sends no WM_ERASEBKGND.
    InvalidateRect(top, &part, FALSE);
    RECT update;
    EXPECT_TRUE(GetUpdateRect(top, &update, FALSE));
    // The update rectangle is exactly the invalidated part.
    EXPECT_EQ(update, part);
    UpdateWindow(top); // paints now, without waiting for the loop
    EXPECT_EQ(log.messages_of(top, {WM_PAINT, WM_ERASEBKGND}), (std::vector<UINT>{WM_PAINT}));
    EXPECT_FALSE(GetUpdateRect(top, &update, FALSE));
    MSG msg;
    // UpdateWindow validated the window, so no WM_PAINT is left to retrieve.
    EXPECT_FALSE(PeekMessageW(&msg, nullptr, WM_PAINT, WM_PAINT, PM_NOREMOVE));
}

TEST_F(Painting, AWindowBelowRepaintingLeavesTheOneAboveOnTop) {
    HWND below = make(u"FkRed", WS_POPUP | WS_VISIBLE, {200, 200, 300, 300});
    HWND above = make(u"FkGreen", WS_POPUP | WS_VISIBLE, {250, 250, 350, 350});
    pump_pending();
    // The window created later is on top where the two overlap, from 250 to 299.
    EXPECT_EQ(at(260, 260), RGB(0, 255, 0));
    InvalidateRect(below, nullptr, TRUE);
    pump_pending();
    // Repainting the lower window does not draw over the part covered by the upper one.
    EXPECT_EQ(at(260, 260), RGB(0, 255, 0));
    EXPECT_EQ(at(210, 210), RGB(255, 0, 0));
    // Hiding the upper window uncovers the lower one.
    ShowWindow(above, SW_HIDE);
    pump_pending();
    EXPECT_EQ(at(260, 260), RGB(255, 0, 0));
    // Where no window remains, the desktop shows the COLOR_BACKGROUND system colour.
    EXPECT_EQ(at(340, 340), GetSysColor(COLOR_BACKGROUND));
}

TEST_F(Painting, PaintingHandlersDrawThroughTheirDc) {
    HWND top = make(u"FkRed", WS_POPUP | WS_VISIBLE, {400, 400, 440, 440});
    // SetPixel coordinates are client-relative, so 3,4 lands at screen 403,404; x 100 is past the
    // 40-pixel width.
    log.on(WM_PAINT, [](HWND h, UINT, WPARAM, LPARAM) -> std::optional<LRESULT> {
        PAINTSTRUCT ps;
        HDC dc = BeginPaint(h, &ps);
        SetPixel(dc, 3, 4, RGB(1, 2, 3));
        SetPixel(dc, 100, 4, RGB(1, 2, 3)); // outside the window: clipped
        EndPaint(h, &ps);
        return 0;
    });
    pump_pending();
    EXPECT_EQ(at(403, 404), RGB(1, 2, 3));
    EXPECT_NE(at(500, 404), RGB(1, 2, 3));
    HDC dc = GetDC(top);
    ASSERT_NE(dc, nullptr);
    // GetDC reads the same pixel back in client coordinates, and ReleaseDC returns 1 once the DC
    // is released.
    EXPECT_EQ(GetPixel(dc, 3, 4), RGB(1, 2, 3));
    EXPECT_EQ(ReleaseDC(top, dc), 1);
}

} // namespace

namespace {

TEST_F(Painting, CaptionFollowsActivation) {
    RECT r{600, 100, 900, 300};
    HWND form = make(u"FkRed", WS_OVERLAPPEDWINDOW | WS_VISIBLE, r);
    pump_pending();
    // A point inside the caption bar, measured from the window's top right corner.
    POINT in_caption{r.right - 4 - 30, r.top + 4 + 2};
    // The newly shown form is active, so its caption uses the active colour.
    EXPECT_EQ(at(in_caption.x, in_caption.y), GetSysColor(COLOR_ACTIVECAPTION));
    EXPECT_EQ(at(r.left + 10, r.top + 40), RGB(255, 0, 0)); // client area
    // The new visible popup takes activation, so the form's caption repaints in the inactive
    // colour.
    HWND other = make(u"FkGreen", WS_POPUP | WS_VISIBLE, {0, 0, 20, 20});
    pump_pending();
    ASSERT_EQ(GetActiveWindow(), other);
    EXPECT_EQ(at(in_caption.x, in_caption.y), GetSysColor(COLOR_INACTIVECAPTION));
    DestroyWindow(form);
    pump_pending();
    // Once the form is destroyed, the area shows the desktop background.
    EXPECT_EQ(at(in_caption.x, in_caption.y), GetSysColor(COLOR_BACKGROUND));
}

// Handles travel through 32-bit values: a Long event argument, an hWnd property. What comes back,
// sign-extended into a pointer-sized handle, names the same window, device context and object.
template <typename H>
H through_long(H handle) {
    // Keeps only the low 32 bits and sign-extends them through intptr_t, so 0x80000010 would come
    // back as 0xFFFFFFFF80000010; the tests expect each handle to read the same after this.
    auto const as_long = static_cast<std::int32_t>(handle_value(handle));
    return handle_cast<H>(static_cast<std::uint64_t>(static_cast<std::intptr_t>(as_long)));
}

TEST_F(Painting, WindowAndDeviceContextHandlesSurviveATripThroughA32BitValue) {
    HWND top = make(u"FkRed", WS_POPUP | WS_VISIBLE, {20, 20, 60, 60});
    pump_pending();
    HWND back = through_long(top);
    EXPECT_EQ(back, top);
    EXPECT_TRUE(IsWindow(back));
    EXPECT_TRUE(IsWindow(through_long(GetDesktopWindow())));

    // Each handle in this block goes through the conversion before use: the window DC, the brush,
    // the memory DC and the bitmap.
    HDC dc = through_long(GetDC(top));
    HBRUSH blue = through_long(CreateSolidBrush(RGB(0, 0, 255)));
    RECT part{0, 0, 5, 5};
    EXPECT_TRUE(FillRect(dc, &part, blue));
    EXPECT_EQ(at(22, 22), RGB(0, 0, 255));
    EXPECT_EQ(ReleaseDC(top, dc), 1);

    HDC memory = through_long(CreateCompatibleDC(nullptr));
    HBITMAP bitmap = through_long(CreateCompatibleBitmap(memory, 4, 4));
    // SelectObject returns the previously selected object, which is put back before the bitmap is
    // deleted.
    HGDIOBJ old = SelectObject(memory, through_long(HGDIOBJ(bitmap)));
    EXPECT_TRUE(FillRect(memory, &part, blue));
    EXPECT_EQ(GetPixel(through_long(memory), 1, 1), RGB(0, 0, 255));
    SelectObject(memory, old);
    EXPECT_TRUE(DeleteObject(through_long(HGDIOBJ(bitmap))));
    EXPECT_TRUE(DeleteObject(through_long(HGDIOBJ(blue))));
    EXPECT_TRUE(DeleteDC(memory));
}

} // namespace

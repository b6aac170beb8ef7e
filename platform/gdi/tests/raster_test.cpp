// Pixel tests of lines and shapes, compared with golden pixels.

#include "platform/gdi/Desktop.h"
#include "platform/gdi/Gdi.h"
#include "platform/gdi/tests/GoldenImage.h"

#include <gtest/gtest.h>

using namespace fk::win;
using fk::gdi::testing::matches;

namespace {

// Surface pixels are 0xRRGGBB, so this is RGB(212, 208, 200).
constexpr std::uint32_t button_face = 0xD4D0C8;
// The same colour as RGB(193, 193, 173); the trailing note gives it in COLORREF byte order.
constexpr std::uint32_t xp_border = 0xC1C1AD; // COLORREF &H00ADC1C1
constexpr std::uint32_t highlight = 0xFFFFFF;
constexpr std::uint32_t shadow = 0x808080;

// A memory DC on a 32-bit bitmap filled with one colour, with a hollow brush as a control surface has.
class Canvas {
public:
    Canvas(int width, int height, std::uint32_t background) {
        m_dc = CreateCompatibleDC(nullptr);
        // CreateCompatibleBitmap with a null DC, as in the object tests, gives a 32-bit bitmap.
        m_bitmap = CreateCompatibleBitmap(nullptr, width, height);
        m_previous_bitmap = SelectObject(m_dc, HGDIOBJ(m_bitmap));
        // The background is converted from surface order to a COLORREF before the brush is made.
        HBRUSH fill = CreateSolidBrush(fk::gdi::colorref_of(background));
        RECT all{0, 0, width, height};
        FillRect(m_dc, &all, fill);
        DeleteObject(HGDIOBJ(fill));
        // With the hollow brush, shapes draw only their outline and the background inside stays as
        // it was.
        m_previous_brush = SelectObject(m_dc, GetStockObject(HOLLOW_BRUSH));
    }
    ~Canvas() {
        // The brush and bitmap are restored before deletion, because a bitmap that is still
        // selected cannot be deleted.
        SelectObject(m_dc, m_previous_brush);
        SelectObject(m_dc, m_previous_bitmap);
        DeleteDC(m_dc);
        DeleteObject(HGDIOBJ(m_bitmap));
    }
    HDC dc() const { return m_dc; }
    // Dereferences the surface behind the DC; it is used only while the canvas is alive.
    const fk::gdi::Surface& surface() const { return *fk::gdi::dc_surface(m_dc); }

    // Draws as the frame control does: a new pen, selected, a rounded rectangle, the old pen back.
    void round_rect(COLORREF color, int l, int t, int r, int b, int w, int h) {
        HPEN pen = CreatePen(PS_SOLID, 1, color);
        HGDIOBJ old = SelectObject(m_dc, HGDIOBJ(pen));
        EXPECT_TRUE(RoundRect(m_dc, l, t, r, b, w, h));
        SelectObject(m_dc, old);
        // The delete can succeed only because the old pen has already been selected back.
        EXPECT_TRUE(DeleteObject(HGDIOBJ(pen)));
    }

private:
    HDC m_dc = nullptr;
    HBITMAP m_bitmap = nullptr;
    HGDIOBJ m_previous_bitmap = nullptr;
    HGDIOBJ m_previous_brush = nullptr;
};

// 2880 x 1455 twips at 15 twips a pixel.
constexpr int frame_width = 192, frame_height = 97;

// Right and bottom are exclusive, so the outline covers x 0..191 and y 6..96; the 6 x 6 corner
// ellipse leaves straight runs over x 3..188 and y 9..93, and the arcs fill the corner patterns.
TEST(FrameOutline, XpRoundedOutlineRunsFrom_0_6_To_191_96WithRadius3Corners) {
    Canvas canvas(frame_width, frame_height, button_face);
    canvas.round_rect(RGB(193, 193, 173), 0, 6, frame_width, frame_height, 6, 6);
    const auto& s = canvas.surface();
    std::vector<std::pair<char, std::uint32_t>> legend{{'.', button_face}, {'X', xp_border}};
    EXPECT_TRUE(matches(s, 0, 5, {"......", "..XXXX", ".X....", "X.....", "X.....", "X....."}, legend,
                        "xp_top_left"));
    EXPECT_TRUE(matches(s, 186, 5, {"......", "XXXX..", "....X.", ".....X", ".....X", ".....X"}, legend,
                        "xp_top_right"));
    EXPECT_TRUE(
        matches(s, 0, 92, {"X.....", "X.....", "X.....", ".X....", "..XXXX"}, legend, "xp_bottom_left"));
    EXPECT_TRUE(
        matches(s, 186, 92, {".....X", ".....X", ".....X", "....X.", "XXXX.."}, legend, "xp_bottom_right"));
    // Straight edges are whole, the inside and everything above row 6 untouched.
    for (int x = 3; x <= 188; ++x) {
        ASSERT_EQ(s.pixel(x, 6), xp_border) << x;
        ASSERT_EQ(s.pixel(x, 96), xp_border) << x;
        ASSERT_EQ(s.pixel(x, 5), button_face) << x;
    }
    for (int y = 9; y <= 93; ++y) {
        ASSERT_EQ(s.pixel(0, y), xp_border) << y;
        ASSERT_EQ(s.pixel(191, y), xp_border) << y;
    }
    // The interior test skips the corner squares, where arc pixels sit inside the straight edges.
    for (int y = 7; y <= 95; ++y)
        for (int x = 1; x <= 190; ++x)
            if ((x > 2 && x < 189) || (y > 8 && y < 94)) {
                ASSERT_EQ(s.pixel(x, y), button_face) << x << "," << y;
            }
}

// The highlight outline (x 1..191, y 7..96) is drawn first, then the shadow outline (x 0..190, y
// 6..95) over it. Where the two cross, shadow wins: at (190, 7) the pattern shows S between H's.
TEST(FrameOutline, ClassicHighlightThenShadowRectangles) {
    Canvas canvas(frame_width, frame_height, button_face);
    // Zero corner sizes make RoundRect draw a plain rectangle.
    canvas.round_rect(RGB(255, 255, 255), 1, 7, frame_width, frame_height, 0, 0);
    canvas.round_rect(RGB(128, 128, 128), 0, 6, frame_width - 1, frame_height - 1, 0, 0);
    const auto& s = canvas.surface();
    std::vector<std::pair<char, std::uint32_t>> legend{{'.', button_face}, {'H', highlight}, {'S', shadow}};
    EXPECT_TRUE(matches(s, 0, 5, {"....", "SSSS", "SHHH", "SH.."}, legend, "classic_top_left"));
    EXPECT_TRUE(matches(s, 188, 5, {"....", "SSS.", "HHSH", "..SH"}, legend, "classic_top_right"));
    EXPECT_TRUE(matches(s, 0, 94, {"SH..", "SSSS", ".HHH"}, legend, "classic_bottom_left"));
    EXPECT_TRUE(matches(s, 188, 94, {"..SH", "SSSH", "HHHH"}, legend, "classic_bottom_right"));
    EXPECT_EQ(s.pixel(100, 50), button_face);
}

// drawn lists every pixel that must turn red; left_out is the end point, which must stay white.
struct LineCase {
    const char* name;
    POINT from, to;
    std::vector<POINT> drawn;
    POINT left_out;
};
// A failing row is named by its name, not by a dump of its bytes.
void PrintTo(const LineCase& row, std::ostream* os) {
    *os << row.name;
}


class LineEndPoint : public ::testing::TestWithParam<LineCase> {};

TEST_P(LineEndPoint, DrawsEveryPointButTheLast) {
    const LineCase& c = GetParam();
    Canvas canvas(12, 12, 0xFFFFFF);
    HPEN pen = CreatePen(PS_SOLID, 1, RGB(255, 0, 0));
    HGDIOBJ old = SelectObject(canvas.dc(), HGDIOBJ(pen));
    POINT previous{-1, -1};
    ASSERT_TRUE(MoveToEx(canvas.dc(), c.from.x, c.from.y, &previous));
    ASSERT_TRUE(LineTo(canvas.dc(), c.to.x, c.to.y));
    SelectObject(canvas.dc(), old);
    DeleteObject(HGDIOBJ(pen));
    int red = 0;
    for (int y = 0; y < 12; ++y)
        for (int x = 0; x < 12; ++x)
            red += canvas.surface().pixel(x, y) == 0xFF0000;
    // Counting all red pixels proves no pixel was drawn beyond those listed.
    EXPECT_EQ(red, int(c.drawn.size()));
    for (POINT p : c.drawn)
        EXPECT_EQ(canvas.surface().pixel(p.x, p.y), 0xFF0000u) << p.x << "," << p.y;
    EXPECT_EQ(canvas.surface().pixel(c.left_out.x, c.left_out.y), 0xFFFFFFu);
    POINT now{};
    // Used only to read the current position back through its out parameter.
    MoveToEx(canvas.dc(), 0, 0, &now);
    EXPECT_EQ(now, c.to) << "the current position moves to the end point";
}

INSTANTIATE_TEST_SUITE_P(
    Lines, LineEndPoint,
    ::testing::Values(LineCase{"Rightwards", {2, 2}, {6, 2}, {{2, 2}, {3, 2}, {4, 2}, {5, 2}}, {6, 2}},
                      LineCase{"Leftwards", {6, 4}, {2, 4}, {{6, 4}, {5, 4}, {4, 4}, {3, 4}}, {2, 4}},
                      LineCase{"Downwards", {1, 1}, {1, 4}, {{1, 1}, {1, 2}, {1, 3}}, {1, 4}},
                      LineCase{"Diagonal", {2, 2}, {5, 5}, {{2, 2}, {3, 3}, {4, 4}}, {5, 5}},
                      LineCase{"SinglePoint", {3, 3}, {3, 3}, {}, {3, 3}},
                      LineCase{
                          "FrameTopEdgeOfTextBox",
                          {0, 0},
                          {10, 0},
                          {{0, 0}, {1, 0}, {2, 0}, {3, 0}, {4, 0}, {5, 0}, {6, 0}, {7, 0}, {8, 0}, {9, 0}},
                          {10, 0}}),
    [](const auto& info) { return std::string(info.param.name); });

// The dotted pen here draws 3 pixels then skips 3; in transparent mode the gaps keep the white
// below, and in opaque mode they take the background colour, red.
TEST(Lines, DottedPenLeavesGapsThatAnOpaqueBackgroundFills) {
    Canvas canvas(12, 2, 0xFFFFFF);
    HPEN pen = CreatePen(PS_DOT, 1, RGB(0, 0, 0));
    HGDIOBJ old = SelectObject(canvas.dc(), HGDIOBJ(pen));
    SetBkMode(canvas.dc(), TRANSPARENT);
    MoveToEx(canvas.dc(), 0, 0, nullptr);
    LineTo(canvas.dc(), 12, 0);
    SetBkMode(canvas.dc(), OPAQUE);
    SetBkColor(canvas.dc(), RGB(255, 0, 0));
    MoveToEx(canvas.dc(), 0, 1, nullptr);
    LineTo(canvas.dc(), 12, 1);
    SelectObject(canvas.dc(), old);
    DeleteObject(HGDIOBJ(pen));
    std::vector<std::pair<char, std::uint32_t>> legend{{'.', 0xFFFFFF}, {'K', 0}, {'R', 0xFF0000}};
    EXPECT_TRUE(matches(canvas.surface(), 0, 0, {"KKK...KKK...", "KKKRRRKKKRRR"}, legend, "dotted"));
}

TEST(Shapes, SolidBrushFillsInsideTheOutlineAndNullPenFillsOneLess) {
    Canvas canvas(10, 10, 0xFFFFFF);
    HBRUSH blue = CreateSolidBrush(RGB(0, 0, 255));
    HGDIOBJ old_brush = SelectObject(canvas.dc(), HGDIOBJ(blue));
    // The pen outline covers x and y 1..4, and the brush fills only the inside, 2..3.
    Rectangle(canvas.dc(), 1, 1, 5, 5);
    HGDIOBJ old_pen = SelectObject(canvas.dc(), GetStockObject(NULL_PEN));
    // With the null pen, the fill of 5, 5, 9, 9 covers 5..7, one pixel short of where an outline
    // would reach (8).
    Rectangle(canvas.dc(), 5, 5, 9, 9);
    SelectObject(canvas.dc(), old_pen);
    SelectObject(canvas.dc(), old_brush);
    DeleteObject(HGDIOBJ(blue));
    std::vector<std::pair<char, std::uint32_t>> legend{{'.', 0xFFFFFF}, {'K', 0}, {'B', 0x0000FF}};
    EXPECT_TRUE(matches(canvas.surface(), 0, 0,
                        {"..........", ".KKKK.....", ".KBBK.....", ".KBBK.....", ".KKKK.....", ".....BBB..",
                         ".....BBB..", ".....BBB..", "..........", ".........."},
                        legend, "filled_rectangles"));
}

// The box 1, 1, 14, 10 spans pixels 1..13 by 1..9 around the centre (7, 5), so x mirrors to 14 - x
// and y to 10 - y. The default black pen draws the outline, and the hollow brush leaves the inside
// white.
TEST(Shapes, EllipseIsSymmetricAndInsideItsBox) {
    Canvas canvas(16, 12, 0xFFFFFF);
    Ellipse(canvas.dc(), 1, 1, 14, 10);
    const auto& s = canvas.surface();
    for (int y = 0; y < 12; ++y)
        for (int x = 0; x < 16; ++x) {
            bool inside_box = x >= 1 && x <= 13 && y >= 1 && y <= 9;
            if (!inside_box) {
                ASSERT_EQ(s.pixel(x, y), 0xFFFFFFu) << x << "," << y;
            }
            if (x <= 14) {
                EXPECT_EQ(s.pixel(x, y), s.pixel(14 - x, y)) << x << "," << y;
            }
            if (y <= 10) {
                EXPECT_EQ(s.pixel(x, y), s.pixel(x, 10 - y)) << x << "," << y;
            }
        }
    // The top and left extreme points are drawn, while the box corner (1, 1) lies outside the
    // curve.
    EXPECT_EQ(s.pixel(7, 1), 0u);
    EXPECT_EQ(s.pixel(1, 5), 0u);
    EXPECT_EQ(s.pixel(1, 1), 0xFFFFFFu);
}

TEST(Pixels, SetAndGetHonourTheClipAndReportOutsideAsInvalid) {
    Canvas canvas(4, 4, 0);
    EXPECT_EQ(SetPixel(canvas.dc(), 1, 2, RGB(1, 2, 3)), RGB(1, 2, 3));
    EXPECT_EQ(GetPixel(canvas.dc(), 1, 2), RGB(1, 2, 3));
    // A pixel past the bitmap reads as CLR_INVALID, and setting one outside is refused the same
    // way.
    EXPECT_EQ(GetPixel(canvas.dc(), 4, 0), CLR_INVALID);
    EXPECT_EQ(SetPixel(canvas.dc(), -1, 0, RGB(1, 2, 3)), CLR_INVALID);
    IntersectClipRect(canvas.dc(), 0, 0, 2, 2);
    // After clipping to 0..1, (3, 3) is refused and the surface keeps its background 0.
    EXPECT_EQ(SetPixel(canvas.dc(), 3, 3, RGB(9, 9, 9)), CLR_INVALID);
    EXPECT_EQ(canvas.surface().pixel(3, 3), 0u);
}

TEST(Desktop, WindowDcDrawsAtItsOriginInsideItsClip) {
    fk::gdi::Surface& desktop = fk::gdi::desktop_surface();
    EXPECT_EQ(desktop.width(), GetSystemMetrics(SM_CXSCREEN));
    EXPECT_EQ(desktop.height(), GetSystemMetrics(SM_CYSCREEN));
    desktop.fill(0);
    // DC coordinate 0, 0 is desktop (100, 50), and the clip is desktop x 100..109, y 50..59.
    HDC dc = fk::gdi::create_dc_on_surface(desktop, {100, 50}, {100, 50, 110, 60});
    RECT r{-5, -5, 20, 20};
    // The fill asks for -5..19 in DC coordinates but is clipped to the 10 x 10 box.
    FillRect(dc, &r, HBRUSH(GetStockObject(WHITE_BRUSH)));
    EXPECT_EQ(desktop.pixel(100, 50), 0xFFFFFFu);
    EXPECT_EQ(desktop.pixel(109, 59), 0xFFFFFFu);
    EXPECT_EQ(desktop.pixel(110, 59), 0u);
    EXPECT_EQ(desktop.pixel(99, 50), 0u);
    EXPECT_EQ(GetPixel(dc, 0, 0), RGB(255, 255, 255));
    RECT box{};
    EXPECT_EQ(GetClipBox(dc, &box), SIMPLEREGION);
    // The clip box is given in DC coordinates, not desktop ones.
    EXPECT_EQ(box, (RECT{0, 0, 10, 10}));
    EXPECT_TRUE(fk::gdi::release_surface_dc(dc));
    // A DC can be released once; the second release fails.
    EXPECT_FALSE(fk::gdi::release_surface_dc(dc));
}

} // namespace

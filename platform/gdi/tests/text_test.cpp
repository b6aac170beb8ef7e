// Fonts and text: face substitution, metrics, and drawing measured against the metrics.

#include "platform/core/String.h"
#include "platform/gdi/Desktop.h"
#include "platform/gdi/Fonts.h"
#include "platform/gdi/Gdi.h"
#include "platform/gdi/ObjectCounts.h"
#include "platform/gdi/tests/GoldenImage.h"

#include <gtest/gtest.h>
#include <string>

using namespace fk::win;

namespace {

// Builds a font from a face and a point size. The height is negative, so it names the em height
// rather than the cell height. MulDiv scales points by the density of the screen DC and rounds: at
// 96 pixels an inch, 8 points gives -MulDiv(8, 96, 72) = -11.
HFONT make_font(const char16_t* face, int points, LONG weight = FW_NORMAL, BYTE underline = 0) {
    LOGFONTW lf;
    lf.lfHeight = -MulDiv(points, GetDeviceCaps(nullptr, LOGPIXELSY), 72);
    lf.lfWeight = weight;
    lf.lfUnderline = underline;
    std::u16string name(face);
    std::copy(name.begin(), name.end(), lf.lfFaceName);
    return CreateFontIndirectW(&lf);
}

// A white memory bitmap with a font selected.
class TextCanvas {
public:
    // Takes ownership of the font, which the destructor deletes, so callers pass a newly made font
    // and keep no handle. The white fill makes box_of of any other colour see only what a test
    // drew.
    TextCanvas(int width, int height, HFONT font) : m_font(font) {
        m_dc = CreateCompatibleDC(nullptr);
        m_bitmap = CreateCompatibleBitmap(m_dc, width, height);
        m_old_bitmap = SelectObject(m_dc, HGDIOBJ(m_bitmap));
        m_old_font = SelectObject(m_dc, HGDIOBJ(font));
        RECT all{0, 0, width, height};
        FillRect(m_dc, &all, HBRUSH(GetStockObject(WHITE_BRUSH)));
    }
    // Selects the previous objects back before deleting, because GDI does not delete a bitmap or
    // font that is still selected into a DC.
    ~TextCanvas() {
        SelectObject(m_dc, m_old_font);
        SelectObject(m_dc, m_old_bitmap);
        DeleteObject(HGDIOBJ(m_bitmap));
        DeleteObject(HGDIOBJ(m_font));
        DeleteDC(m_dc);
    }
    HDC dc() const { return m_dc; }
    // Reads pixels from the surface behind the DC. It dereferences what dc_surface returns, so it
    // relies on the DC being one that dc_surface knows.
    const fk::gdi::Surface& surface() const { return *fk::gdi::dc_surface(m_dc); }
    // Bounding box of the pixels of one colour; empty when there are none.
    RECT box_of(std::uint32_t rgb) const {
        const auto& s = surface();
        // The box starts inverted (left = width, right = 0), so the first match sets it. With no
        // match it stays inverted with right 0, which tests read as "no such pixel". A single
        // pixel at (3, 4) gives {3, 4, 4, 5}, right and bottom exclusive.
        RECT box{s.width(), s.height(), 0, 0};
        for (int y = 0; y < s.height(); ++y)
            for (int x = 0; x < s.width(); ++x)
                if (s.pixel(x, y) == rgb) {
                    box.left = std::min<LONG>(box.left, x);
                    box.top = std::min<LONG>(box.top, y);
                    box.right = std::max<LONG>(box.right, x + 1);
                    box.bottom = std::max<LONG>(box.bottom, y + 1);
                }
        return box;
    }

private:
    HDC m_dc = nullptr;
    HBITMAP m_bitmap = nullptr;
    HFONT m_font = nullptr;
    // The objects the memory DC held before the constructor's selections, put back by the
    // destructor.
    HGDIOBJ m_old_bitmap = nullptr, m_old_font = nullptr;
};

// Reports the face actually selected into the DC, which after substitution can differ from the one
// requested. It is converted to UTF-8 to compare with the table's narrow strings.
std::string face_of(HDC dc) {
    WCHAR name[LF_FACESIZE] = {};
    GetTextFaceW(dc, LF_FACESIZE, name);
    return fk::core::to_utf8(name);
}

// name labels the test instance, requested is the face asked for, and installed is the face
// expected after substitution.
struct Substitution {
    const char* name;
    const char16_t* requested;
    const char* installed;
};
// A failing row is named by its name, not by a dump of its bytes.
void PrintTo(const Substitution& row, std::ostream* os) {
    *os << row.name;
}


class FaceSubstitution : public ::testing::TestWithParam<Substitution> {};

TEST_P(FaceSubstitution, MissingWindowsFaceMapsToAMetricSimilarInstalledFace) {
    TextCanvas canvas(10, 10, make_font(GetParam().requested, 8));
    EXPECT_EQ(face_of(canvas.dc()), GetParam().installed);
}

// The lambda names each instance after its row, so names must be unique and use only letters,
// digits and underscores. The last row checks that a face already installed passes through
// unchanged.
INSTANTIATE_TEST_SUITE_P(
    Faces, FaceSubstitution,
    ::testing::Values(Substitution{"Verdana", u"Verdana", "DejaVu Sans"},
                      Substitution{"MsSansSerif", u"MS Sans Serif", "Liberation Sans"},
                      Substitution{"MsShellDlg", u"MS Shell Dlg", "Liberation Sans"},
                      Substitution{"Arial", u"Arial", "Liberation Sans"},
                      Substitution{"TimesNewRoman", u"Times New Roman", "Liberation Serif"},
                      Substitution{"InstalledFaceAsItIs", u"DejaVu Serif", "DejaVu Serif"}),
    [](const auto& info) { return std::string(info.param.name); });

struct LabelText {
    const char* name;
    const char16_t* text;
    int width; // the label's width in pixels
};
void PrintTo(const LabelText& row, std::ostream* os) {
    *os << row.name;
}

class DialogLabel : public ::testing::TestWithParam<LabelText> {};

// Dialogs are laid out for MS Sans Serif 8: their labels' texts fit on one line of the label, drawn
// whole inside it.
TEST_P(DialogLabel, MsSansSerifTextFitsTheLabelItWasLaidOutFor) {
    const LabelText& row = GetParam();
    TextCanvas canvas(200, 20, make_font(u"MS Sans Serif", 8));
    std::u16string text(row.text);
    SIZE extent{};
    // The single-line extent, which includes any trailing space such as the one in "MaxLength ".
    ASSERT_TRUE(GetTextExtentPoint32W(canvas.dc(), text.c_str(), int(text.size()), &extent));
    EXPECT_LE(extent.cx, row.width);
    SetTextColor(canvas.dc(), RGB(0, 0, 0));
    SetBkMode(canvas.dc(), TRANSPARENT);
    // The label is 13 pixels high, from y 2 to 15, and starts 10 pixels in.
    RECT label{10, 2, 10 + row.width, 15};
    DrawTextW(canvas.dc(), text.c_str(), int(text.size()), &label, DT_WORDBREAK | DT_NOPREFIX);
    RECT ink = canvas.box_of(0x000000);
    EXPECT_GE(ink.left, label.left);
    EXPECT_LE(ink.right, label.right);
    EXPECT_LE(ink.bottom, label.bottom) << "the text stays on the label's one line";
    // The last letter is drawn: ink reaches the last sixth of the text's width.
    EXPECT_GE(ink.right, label.left + extent.cx * 5 / 6);
}

INSTANTIATE_TEST_SUITE_P(
    PropertyPage, DialogLabel,
    ::testing::Values(LabelText{"FormatarPara", u"Formatar para", 65}, LabelText{"MaxLength", u"MaxLength ", 56},
                      LabelText{"CasasDecimais", u"Casas Decimais", 75}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Text, HeightOfNInVerdana8IsTheSameMeasuredAndDrawn) {
    TextCanvas canvas(60, 40, make_font(u"Verdana", 8));
    SIZE extent{};
    ASSERT_TRUE(GetTextExtentPoint32W(canvas.dc(), u"n", 1, &extent));
    TEXTMETRICW tm{};
    ASSERT_TRUE(GetTextMetricsW(canvas.dc(), &tm));
    EXPECT_EQ(extent.cy, tm.tmHeight);
    EXPECT_EQ(tm.tmHeight, tm.tmAscent + tm.tmDescent);
    // The test expects a 13-pixel line at 96 pixels an inch.
    EXPECT_EQ(tm.tmHeight, 13) << "one line of Verdana at 8 points, 96 pixels an inch";

    // A red opaque background makes the cell that TextOut fills visible, apart from the black ink.
    SetBkColor(canvas.dc(), RGB(255, 0, 0));
    SetTextColor(canvas.dc(), RGB(0, 0, 0));
    SetBkMode(canvas.dc(), OPAQUE);
    ASSERT_TRUE(TextOutW(canvas.dc(), 10, 5, u"n", 1));
    RECT cell = canvas.box_of(0xFF0000), ink = canvas.box_of(0x000000);
    EXPECT_EQ(cell.left, 10);
    EXPECT_EQ(cell.top, 5);
    EXPECT_EQ(cell.bottom - cell.top, extent.cy) << "the opaque cell drawn is as high as measured";
    EXPECT_EQ(cell.right - cell.left, extent.cx);
    EXPECT_GE(ink.top, cell.top);
    // The baseline lies at y = 5 + tmAscent, and 'n' has no descender, so its ink ends at or above
    // it.
    EXPECT_LE(ink.bottom, 5 + tm.tmAscent) << "'n' stands on the baseline";
    // More than 4 rows of ink shows that the glyph was really drawn.
    EXPECT_GT(ink.bottom - ink.top, 4);
    // Only white fill, red cell and black ink may appear; any other value would be an anti-aliased
    // edge.
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 60; ++x) {
            std::uint32_t p = canvas.surface().pixel(x, y);
            ASSERT_TRUE(p == 0xFFFFFF || p == 0xFF0000 || p == 0)
                << "no anti-aliased pixel at " << x << "," << y;
        }
}

TEST(Text, TransparentModeLeavesTheBackground) {
    TextCanvas canvas(80, 30, make_font(u"Arial", 10));
    SetBkMode(canvas.dc(), TRANSPARENT);
    SetBkColor(canvas.dc(), RGB(255, 0, 0));
    SetTextColor(canvas.dc(), RGB(0, 0, 255));
    TextOutA(canvas.dc(), 2, 2, "Hello", 5);
    // right 0 is box_of's empty result: no red pixel, so transparent mode painted no background.
    EXPECT_EQ(canvas.box_of(0xFF0000).right, 0);
    EXPECT_GT(canvas.box_of(0x0000FF).right, 10);
}

TEST(Text, DrawTextCentresASingleLineInItsRectangle) {
    TextCanvas canvas(100, 40, make_font(u"MS Sans Serif", 8));
    SetBkMode(canvas.dc(), OPAQUE);
    SetBkColor(canvas.dc(), RGB(0, 255, 0));
    SIZE extent{};
    GetTextExtentPoint32W(canvas.dc(), u"OK", 2, &extent);
    RECT rect{0, 0, 100, 40};
    RECT calc = rect;
    // DT_CALCRECT only measures. It returns the height and shrinks calc to the text's size from
    // the rectangle's origin.
    EXPECT_EQ(DrawTextW(canvas.dc(), u"OK", -1, &calc, DT_CALCRECT | DT_SINGLELINE), extent.cy);
    EXPECT_EQ(calc.right, extent.cx);
    EXPECT_EQ(calc.bottom, extent.cy);
    EXPECT_EQ(DrawTextW(canvas.dc(), u"OK", -1, &rect, DT_CENTER | DT_VCENTER | DT_SINGLELINE), extent.cy);
    RECT cell = canvas.box_of(0x00FF00);
    // Integer centring: an extent of 17 pixels would put the cell at (100 - 17) / 2 = 41.
    EXPECT_EQ(cell.left, (100 - extent.cx) / 2);
    EXPECT_EQ(cell.top, (40 - extent.cy) / 2);
    EXPECT_EQ(cell.bottom - cell.top, extent.cy);
}

TEST(Text, DrawTextBreaksLinesAndUnderlinesThePrefixedCharacter) {
    TextCanvas canvas(200, 80, make_font(u"Verdana", 8));
    SetBkMode(canvas.dc(), TRANSPARENT);
    TEXTMETRICW tm{};
    GetTextMetricsW(canvas.dc(), &tm);
    RECT rect{0, 0, 200, 80};
    // An explicit newline makes two lines, and DrawText returns the height drawn.
    EXPECT_EQ(DrawTextW(canvas.dc(), u"first\nsecond", -1, &rect, DT_LEFT), 2 * tm.tmHeight);
    RECT narrow{0, 0, 40, 80};
    // The test expects a 40-pixel width to give one line for each of the three words.
    EXPECT_EQ(DrawTextW(canvas.dc(), u"aaa bbb ccc", -1, &narrow, DT_CALCRECT | DT_WORDBREAK),
              3 * tm.tmHeight);
    SIZE plain{};
    GetTextExtentPoint32W(canvas.dc(), u"Cancel", 6, &plain);
    RECT calc{0, 0, 200, 80};
    DrawTextW(canvas.dc(), u"&Cancel", -1, &calc, DT_CALCRECT | DT_SINGLELINE);
    // The '&' is not measured, so "&Cancel" is exactly as wide as "Cancel".
    EXPECT_EQ(calc.right, plain.cx) << "the prefix takes no room";
}

TEST(Text, EndEllipsisShortensALineThatDoesNotFit) {
    TextCanvas canvas(200, 20, make_font(u"Verdana", 8));
    SIZE full{}, dots{};
    GetTextExtentPoint32W(canvas.dc(), u"A caption far too long", 22, &full);
    GetTextExtentPoint32W(canvas.dc(), u"A cap...", 8, &dots);
    // The rectangle is exactly as wide as a shortened "A cap...", so the ellipsis must cut the
    // caption to at most that.
    RECT narrow{0, 0, dots.cx, 20};
    DrawTextW(canvas.dc(), u"A caption far too long", -1, &narrow,
              DT_SINGLELINE | DT_END_ELLIPSIS | DT_CALCRECT);
    EXPECT_LE(narrow.right, dots.cx);
    EXPECT_LT(narrow.right, full.cx);
    RECT wide{0, 0, 200, 20};
    DrawTextW(canvas.dc(), u"Short", -1, &wide, DT_SINGLELINE | DT_END_ELLIPSIS | DT_CALCRECT);
    SIZE plain{};
    GetTextExtentPoint32W(canvas.dc(), u"Short", 5, &plain);
    EXPECT_EQ(wide.right, plain.cx) << "a line that fits is left whole";
}

TEST(Text, BoldIsWiderAndUnderlineDrawsBelowTheBaseline) {
    TextCanvas normal(200, 30, make_font(u"Verdana", 8));
    TextCanvas bold(200, 30, make_font(u"Verdana", 8, FW_BOLD));
    SIZE a{}, b{};
    GetTextExtentPoint32W(normal.dc(), u"Formato", 7, &a);
    GetTextExtentPoint32W(bold.dc(), u"Formato", 7, &b);
    EXPECT_GT(b.cx, a.cx);
    TextCanvas underlined(200, 30, make_font(u"Verdana", 8, FW_NORMAL, 1));
    TEXTMETRICW tm{};
    GetTextMetricsW(underlined.dc(), &tm);
    EXPECT_EQ(tm.tmUnderlined, 1);
    TextOutW(underlined.dc(), 0, 0, u"x", 1);
    // TextOut at y 0 puts the baseline at tmAscent. 'x' has no descender, so black ink below that
    // line must be the underline.
    EXPECT_GT(underlined.box_of(0).bottom, tm.tmAscent) << "ink below the baseline";
}

TEST(Text, ItalicSlantsTheGlyphs) {
    LOGFONTW lf;
    // A 30-pixel em makes the slant span several pixels.
    lf.lfHeight = -30;
    lf.lfItalic = 1;
    std::u16string name = u"Verdana";
    std::copy(name.begin(), name.end(), lf.lfFaceName);
    TextCanvas canvas(60, 50, CreateFontIndirectW(&lf));
    TEXTMETRICW tm{};
    GetTextMetricsW(canvas.dc(), &tm);
    EXPECT_EQ(tm.tmItalic, 1);
    SetBkMode(canvas.dc(), TRANSPARENT);
    TextOutW(canvas.dc(), 10, 5, u"l", 1);
    RECT ink = canvas.box_of(0);
    // Gives the leftmost black x in a row, or -1 when the row has none.
    auto first_ink_in_row = [&](int y) {
        for (int x = 0; x < 60; ++x)
            if (canvas.surface().pixel(x, y) == 0) return x;
        return -1;
    };
    // ink.top + 1 and ink.bottom - 2 are rows inside the box, since bottom is exclusive. A stem
    // leaning right starts further right at the top.
    EXPECT_GT(first_ink_in_row(ink.top + 1), first_ink_in_row(ink.bottom - 2)) << "the stem leans right";
}

TEST(Text, FontsCountAsObjectsUntilDeleted) {
    const auto before = fk::gdi::live_object_counts();
    HFONT font = make_font(u"Verdana", 8);
    // Making one font raises only the font count by one. Comparing the whole counts after deletion
    // shows nothing else was left behind.
    EXPECT_EQ(fk::gdi::live_object_counts().fonts, before.fonts + 1);
    LOGFONTW lf{};
    ASSERT_EQ(GetObject(HGDIOBJ(font), sizeof lf, &lf), int(sizeof lf));
    // The -11 of make_font at 96 pixels an inch.
    EXPECT_EQ(lf.lfHeight, -11);
    EXPECT_EQ(std::u16string(lf.lfFaceName), u"Verdana");
    DeleteObject(HGDIOBJ(font));
    EXPECT_EQ(fk::gdi::live_object_counts(), before);
}

TEST(Text, PointSizesBecomeEmHeightsAtTheScreenDensity) {
    // The expectations imply rounding to nearest: 8 points is 10.67 pixels and 8.25 points is 11,
    // both expected as -11, and 12 points is exactly 16.
    EXPECT_EQ(fk::gdi::logfont_height(8), -11);
    EXPECT_EQ(fk::gdi::logfont_height(8.25), -11);
    EXPECT_EQ(fk::gdi::logfont_height(12), -16);
    fk::gdi::FontSpec spec;
    spec.face = u"Verdana";
    spec.points = 8;
    spec.weight = fk::gdi::Weight::Bold;
    HFONT font = fk::gdi::create_font(spec);
    LOGFONTW lf{};
    GetObject(HGDIOBJ(font), sizeof lf, &lf);
    EXPECT_EQ(lf.lfHeight, -11);
    EXPECT_EQ(lf.lfWeight, FW_BOLD);
    EXPECT_EQ(std::u16string(lf.lfFaceName), u"Verdana");
    DeleteObject(HGDIOBJ(font));
}

} // namespace

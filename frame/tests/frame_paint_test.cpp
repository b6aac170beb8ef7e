/*
 * Checks the pixels the frame paints in its two border styles, read either from the frame's
 * drawing surface or from the whole form rendered into a surface. The FramePaint fixture sizes the
 * form and places the frame at 2880 by 1455 twips, so each test works on a 192 by 97 pixel image.
 * Tests set the style or caption, then call Cls and Refresh in that order to get a clean redraw,
 * and compare single pixels with the XP colours or system colours. Further tests cover how
 * EstiloXP values are stored, GDI object counts over many repaints, resizing and the colour
 * translator.
 */
#include "FrameFixture.h"

#include "platform/gdi/Gdi.h"
#include "platform/gdi/ObjectCounts.h"
#include "platform/gdi/Surface.h"
#include "platform/runtime/controls/DrawingSurface.h"
#include "platform/runtime/controls/UserControlSurface.h"

namespace fk::orvel {
namespace {

using testing::FrameTest;

constexpr std::uint32_t kXPBorder = 0xC1C1AD;  // RGB(193, 193, 173)
constexpr std::uint32_t kXPCaption = 0x0046D5; // RGB(0, 70, 213)

std::uint32_t sys(int index) {
    // Turns a system colour into the surface's pixel format so it can be compared with
    // image.pixel.
    return gdi::pixel_of(win::GetSysColor(index));
}

class FramePaint : public FrameTest {
protected:
    void SetUp() override {
        FrameTest::SetUp();
        ASSERT_TRUE(form->move(0, 0, 6000, 4000));
        site = place(frame, u"Orvel1");
        // 2880 / 192 = 15 and 1455 / 97 = 15, so this size assumes 15 twips per pixel.
        ASSERT_TRUE(site->move(0, 0, 2880, 1455)); // 192 x 97 pixels
    }
    // The frame as the form shows it: its drawing with the caption label on top.
    gdi::Surface shown() {
        // 6000 by 4000 twips at 15 twips per pixel gives 400 by 266.67, rounded to 267 rows.
        gdi::Surface target(400, 267);
        EXPECT_TRUE(form->render(target, {0, 0}));
        return target;
    }
    // Returns a reference into the frame's surface, so it shows later repaints without being
    // fetched again.
    const gdi::Surface& drawing() { return *frame->surface().drawing().image(); }
    // The caption label's columns in pixels.
    std::pair<int, int> caption_columns() {
        auto& l = frame->LblTitulo();
        // Both ends go through to_pixels_x. The right column is the label's right edge converted
        // from twips, not its width in pixels added to the left column.
        return {vb::Control::to_pixels_x(l.left()), vb::Control::to_pixels_x(l.left() + l.width())};
    }

    com::ComPtr<Orvel> frame;
    vb::Control* site = nullptr;
};

TEST_F(FramePaint, XPStyleDrawsARoundedOutlineAndABlueCaptionThatCutsTheTopLine) {
    ASSERT_TRUE(frame->Refresh());
    const auto& image = drawing();
    ASSERT_EQ(image.width(), 192);
    ASSERT_EQ(image.height(), 97);
    EXPECT_EQ(image.pixel(96, 6), kXPBorder) << "top";
    EXPECT_EQ(image.pixel(96, 96), kXPBorder) << "bottom";
    EXPECT_EQ(image.pixel(0, 50), kXPBorder) << "left";
    EXPECT_EQ(image.pixel(191, 50), kXPBorder) << "right";
    // The corner pixels are not the border colour because the XP outline is rounded.
    EXPECT_NE(image.pixel(0, 6), kXPBorder) << "rounded corner";
    EXPECT_NE(image.pixel(191, 96), kXPBorder) << "rounded corner";
    EXPECT_EQ(image.pixel(96, 5), sys(win::COLOR_BTNFACE)) << "above the line";
    EXPECT_EQ(image.pixel(96, 50), sys(win::COLOR_BTNFACE)) << "inside: outline only";
    // After the repaint ForeColor is 0x00D54600, the same blue as kXPCaption but in BGR order.
    EXPECT_EQ(frame->get_ForeColor(), 0x00D54600u);

    auto target = shown();
    auto [from, to] = caption_columns();
    ASSERT_GT(to, from + 5);
    // Left 100 twips / 15 = 6.67, rounded to 7.
    EXPECT_EQ(from, 7) << "Left 100 twips, to the nearest pixel";
    bool blue = false;
    for (int x = from; x < to; ++x) {
        // Row 6 is the top outline's row. Across the label's columns, the shown form must not have
        // the border colour there.
        EXPECT_NE(target.pixel(x, 6), kXPBorder) << "the caption hides the line at x " << x;
        for (int y = 0; y < 15; ++y)
            blue = blue || target.pixel(x, y) == kXPCaption;
    }
    EXPECT_TRUE(blue) << "caption text in blue";
    // Two pixels beyond each end of the label the line is back, so the gap is no wider than the
    // caption.
    EXPECT_EQ(target.pixel(from - 2, 6), kXPBorder);
    EXPECT_EQ(target.pixel(to + 2, 6), kXPBorder);
}

TEST_F(FramePaint, ClassicStyleDrawsTheEtchedRectangleShadowOnTop) {
    ASSERT_TRUE(frame->let_EstiloXP(false));
    ASSERT_TRUE(frame->Cls());
    ASSERT_TRUE(frame->Refresh());
    const auto& image = drawing();
    // Each edge is a shadow line with a highlight line one pixel to the right or below it. The
    // shadow is at rows 6 and 95 and columns 0 and 190; the highlight is at rows 7 and 96 and
    // columns 1 and 191.
    const std::uint32_t light = sys(win::COLOR_3DHIGHLIGHT), shadow = sys(win::COLOR_BTNSHADOW);
    // If the two colours were equal, the checks below could not tell shadow from highlight.
    ASSERT_NE(light, shadow);
    struct Point {
        int x, y;
        std::uint32_t colour;
        const char* what;
    };
    for (const auto& p :
         {Point{96, 6, shadow, "shadow top"}, Point{96, 7, light, "highlight top"},
          Point{0, 50, shadow, "shadow left"}, Point{1, 50, light, "highlight left"},
          Point{190, 50, shadow, "shadow right"}, Point{191, 50, light, "highlight right"},
          Point{96, 95, shadow, "shadow bottom"}, Point{96, 96, light, "highlight bottom"},
          Point{0, 6, shadow, "square corner"}, Point{190, 95, shadow, "shadow over highlight"},
          Point{191, 96, light, "highlight corner"}, Point{96, 50, sys(win::COLOR_BTNFACE), "inside"}})
        EXPECT_EQ(image.pixel(p.x, p.y), p.colour) << p.what;
    // The classic style leaves ForeColor at 0x80000012, a high-bit system-colour value of the kind
    // CorDoSistema translates.
    EXPECT_EQ(frame->get_ForeColor(), 0x80000012u);
}

TEST_F(FramePaint, ChangingTheStyleDrawsOverTheOldLinesUntilTheSurfaceIsCleared) {
    ASSERT_TRUE(frame->let_EstiloXP(false));
    ASSERT_TRUE(frame->Cls());
    ASSERT_TRUE(frame->Refresh());
    // let_EstiloXP repaints immediately without clearing, so the classic lines stay under the new
    // outline until Cls.
    ASSERT_TRUE(frame->let_EstiloXP(true)); // drawn at once, without clearing
    const auto& image = drawing();
    EXPECT_EQ(image.pixel(96, 6), kXPBorder) << "the new outline";
    EXPECT_EQ(image.pixel(1, 50), sys(win::COLOR_3DHIGHLIGHT)) << "the old highlight stays";
    EXPECT_EQ(image.pixel(0, 6), sys(win::COLOR_BTNSHADOW)) << "the old square corner stays";
    ASSERT_TRUE(frame->Cls());
    ASSERT_TRUE(frame->Refresh());
    // image is the reference taken earlier; it now holds the cleared and repainted surface.
    EXPECT_EQ(image.pixel(1, 50), sys(win::COLOR_BTNFACE)) << "gone after a full repaint";
    EXPECT_NE(image.pixel(0, 6), sys(win::COLOR_BTNSHADOW));
}

// EstiloXP keeps the 16-bit Boolean it is given; only exactly True (-1) is the XP style.
struct StyleCase {
    const char* name;
    com::Variant value;
    // The Boolean EstiloXP reports after the put. Converting a number 1 or the text "True" gives
    // -1, but a Boolean already holding 1 is kept as 1.
    com::VARIANT_BOOL stored;
    // Whether the repaint must show the XP outline; it is true only in the rows whose stored value
    // is -1.
    bool xp;
};
// A failing row is named by its name, not by a dump of its bytes.
void PrintTo(const StyleCase& row, std::ostream* os) {
    *os << row.name;
}


// Reuses FramePaint's placed 192 by 97 frame for each row.
class FrameStyle : public FramePaint, public ::testing::WithParamInterface<StyleCase> {};

TEST_P(FrameStyle, OnlyExactlyTrueDrawsTheXPStyle) {
    const auto& c = GetParam();
    ASSERT_TRUE(com::put_property(site->dispatch(), u"EstiloXP", c.value));
    EXPECT_EQ(get(site, u"EstiloXP").boolean(), c.stored);
    ASSERT_TRUE(frame->Cls());
    ASSERT_TRUE(frame->Refresh());
    // Row 6 holds the XP outline in the XP style and the top shadow line in the classic style.
    EXPECT_EQ(drawing().pixel(96, 6), c.xp ? kXPBorder : sys(win::COLOR_BTNSHADOW));
    EXPECT_EQ(frame->get_ForeColor(), c.xp ? 0x00D54600u : 0x80000012u);
}

// The last argument names each generated test after its row, for example
// Values/FrameStyle.OnlyExactlyTrueDrawsTheXPStyle/BooleanHoldingOne.
INSTANTIATE_TEST_SUITE_P(Values, FrameStyle,
                         ::testing::Values(StyleCase{"True", com::Variant(true), -1, true},
                                           StyleCase{"False", com::Variant(false), 0, false},
                                           StyleCase{"BooleanHoldingOne", com::Variant::from_bool(1), 1,
                                                     false},
                                           StyleCase{"NumberOne", com::Variant(std::int32_t(1)), -1, true},
                                           StyleCase{"TextTrue", com::Variant(u"True"), -1, true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(FramePaint, AnAllSpaceCaptionIsHiddenAndLeavesTheTopLineWhole) {
    // A caption of spaces only hides the label at the repaint, so nothing cuts the top line.
    ASSERT_TRUE(frame->let_Caption(u"   "));
    ASSERT_TRUE(frame->Refresh());
    EXPECT_FALSE(frame->LblTitulo().visible());
    auto target = shown();
    // Columns 3 to 188 skip the rounded corners at both ends of the 192-pixel row.
    for (int x = 3; x < 189; ++x)
        ASSERT_EQ(target.pixel(x, 6), kXPBorder) << "x " << x;
}

TEST_F(FramePaint, ThousandsOfRepaintsLeaveTheObjectCountsUnchanged) {
    ASSERT_TRUE(frame->Refresh());
    auto before = gdi::live_object_counts();
    // Odd iterations set the style: i % 4 == 1 gives XP and i % 4 == 3 gives classic, so the style
    // flips every second repaint.
    for (int i = 0; i < 3000; ++i) {
        ASSERT_TRUE(frame->Refresh());
        if (i % 2) {
            ASSERT_TRUE(frame->let_EstiloXP(i % 4 == 1));
        }
    }
    // Counts taken before and after the loop show whether repaints leave GDI objects alive.
    EXPECT_EQ(gdi::live_object_counts(), before) << gdi::to_string(gdi::live_object_counts());
}

TEST_F(FramePaint, TheBorderFollowsTheSizeAtTheNextRepaint) {
    // 1500 / 15 = 100 and 750 / 15 = 50.
    ASSERT_TRUE(site->move(0, 0, 1500, 750)); // 100 x 50 pixels
    ASSERT_TRUE(frame->Refresh());
    // Column 99 is the right edge and row 49 the bottom edge of the new 100 by 50 image.
    EXPECT_EQ(drawing().pixel(99, 25), kXPBorder);
    EXPECT_EQ(drawing().pixel(50, 49), kXPBorder);
    // Switching the frame's scale mode to pixels must not move the border.
    frame->set_ScaleMode(vb::ScaleMode::Pixels);
    ASSERT_TRUE(frame->Cls());
    ASSERT_TRUE(frame->Refresh());
    EXPECT_EQ(drawing().pixel(99, 25), kXPBorder) << "pixel scale taken as it is";
}

TEST(FrameColour, CorDoSistemaTranslatesOrGivesMinusOne) {
    // A value with a zero high byte passes through unchanged, and 0x80000010 becomes the
    // button-shadow system colour. An index byte of 0xFF, or a high byte of 0x12, gives -1.
    EXPECT_EQ(Orvel::CorDoSistema(0x000000FF), 0x000000FF);
    EXPECT_EQ(Orvel::CorDoSistema(0x80000010),
              static_cast<std::int32_t>(win::GetSysColor(win::COLOR_BTNSHADOW)));
    EXPECT_EQ(Orvel::CorDoSistema(0x800000FF), -1);
    EXPECT_EQ(Orvel::CorDoSistema(0x12000000), -1);
}

} // namespace
} // namespace fk::orvel

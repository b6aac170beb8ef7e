/*
 * Renders forms into off-screen GDI surfaces and checks single pixels against the expected
 * colours. Controls are placed in twips, and the position comments assume 15 twips per pixel. One
 * test covers a text box and a hosted gauge control, including the gauge's persistent drawing and
 * the outline drawn through its device context. Others cover a graphical button's centred, masked
 * picture and a borderless one-line text field compared with text drawn directly through GDI. The
 * last two check that DrawingSurface text measurement follows the font and matches the height of
 * the cell that TextOut paints.
 */
#include "Gauge.h"

#include "platform/automation/StdPicture.h"
#include "platform/gdi/Desktop.h"
#include "platform/gdi/Fonts.h"
#include "platform/gdi/Gdi.h"
#include "platform/gdi/GdiObject.h"
#include "platform/gdi/GdiOwners.h"
#include "platform/runtime/controls/ActiveXControl.h"
#include "platform/runtime/controls/CommandButton.h"
#include "platform/runtime/controls/DrawingSurface.h"
#include "platform/runtime/controls/Form.h"
#include "platform/runtime/controls/Label.h"
#include "platform/runtime/controls/TextBox.h"
#include "platform/runtime/controls/UserControlSurface.h"

#include <gtest/gtest.h>

namespace fk::vb {
namespace {

// Turns an OLE colour, including the 0x80000000-flagged system colours, into the packed 0xRRGGBB
// value the surface stores, so expectations compare like with like.
std::uint32_t rgb_of(std::uint32_t ole) {
    return gdi::pixel_of(resolve_colour(ole));
}

// The 200 x 100 form is rendered at offset (20, 30) of a larger black target, so each form point
// (x, y) is read back at (20 + x, 30 + y).
TEST(FormRender, BackgroundControlsAndAUserControlsPersistentDrawing) {
    auto form = Form::create(u"Form1").release_value();
    ASSERT_TRUE(form->move(0, 0, 3000, 1500)); // 200 x 100 pixels
    auto* text = static_cast<TextBox*>(form->add(u"TextBox", u"Text1").value());
    ASSERT_TRUE(text->move(150, 150, 1500, 300)); // (10, 10) - (110, 30)
    text->set_BackColor(0x00FFFFFF);
    ASSERT_TRUE(text->set_Text(u"Texto"));
    auto gauge = com::make_com<testing::Gauge>();
    Control* site =
        form->add_object(com::ComPtr<com::IUnknown>(gauge->unknown()), u"RuntimeTest.Gauge", u"G").value();
    ASSERT_TRUE(site->move(150, 750, 1500, 450)); // (10, 50) - (110, 80)
    ASSERT_TRUE(gauge->set_BackColor(0x00FFFFFF));
    ASSERT_TRUE(gauge->Line(0, 0, 1500, 0, 0x000000FF));

    gdi::Surface target(300, 200);
    // Zero marks every pixel the form does not cover; the first check relies on it.
    target.fill(0);
    ASSERT_TRUE(form->render(target, {20, 30}));
    EXPECT_EQ(target.pixel(19, 29), 0u) << "outside the form";
    EXPECT_EQ(target.pixel(25, 35), rgb_of(0x8000000F)) << "form background";
    // Form point (60, 28) lies inside the text box (10, 10)-(110, 30), to the right of its short
    // text, so it shows the white BackColor.
    EXPECT_EQ(target.pixel(20 + 60, 30 + 28), 0xFFFFFFu) << "inside the edit field";
    bool dark_text = false;
    // The scanned target area 33..69 x 43..57 is form area 13..49 x 13..27, inside the text box.
    // Finding one pixel in the window-text system colour is enough to show the text was drawn,
    // whatever the glyph shapes.
    for (int x = 33; x < 70; ++x)
        for (int y = 43; y < 58; ++y)
            if (target.pixel(x, y) == rgb_of(0x80000008)) dark_text = true;
    EXPECT_TRUE(dark_text) << "the edit field's text is drawn";
    // The gauge starts at form row 50. Its line at twip row 0 is pixel row 0 of the gauge and
    // target row 80, and it spans 1500 twips = 100 pixels. OLE 0x000000FF is stored red first, so
    // it reads back as 0xFF0000.
    EXPECT_EQ(target.pixel(20 + 50, 30 + 50), 0xFF0000u) << "the gauge's red line";
    // Form row 60 is ten pixels into the gauge, below the line, so it shows the gauge's white
    // background.
    EXPECT_EQ(target.pixel(20 + 50, 30 + 60), 0xFFFFFFu) << "the gauge's background";

    // Through its device context a user control draws outlines only: the brush is hollow.
    auto dc = gauge->hDC();
    ASSERT_TRUE(dc);
    {
        // The pen is declared before the SelectedObject, so the selection is undone when the block
        // closes, before the pen is destroyed.
        gdi::OwnedPen pen(win::CreatePen(win::PS_SOLID, 1, win::RGB(0, 0, 255)));
        gdi::SelectedObject selected(dc, pen);
        // The outline covers (10, 10) to (50, 25) in gauge pixels. Its top edge passes (30, 10),
        // and (30, 17) is inside the shape.
        win::RoundRect(dc, 10, 10, 50, 25, 6, 6);
    }
    // The check reads the gauge's own persistent image, not a rendered form, to show that
    // device-context drawing lands there.
    const auto* image = gauge->surface().drawing().image();
    ASSERT_TRUE(image);
    // 0x0000FF is blue in 0xRRGGBB, the pen colour. Below it the interior stays at the white
    // BackColor because the brush is hollow.
    EXPECT_EQ(image->pixel(30, 10), 0x0000FFu);
    EXPECT_EQ(image->pixel(30, 17), 0xFFFFFFu);
    // Cls clears the persistent image back to BackColor, which removes the outline drawn through
    // the DC as well as Line output.
    ASSERT_TRUE(gauge->Cls());
    EXPECT_EQ(image->pixel(30, 10), 0xFFFFFFu);
}

// A 6 x 5 picture: a black bar of five pixels on row 1, the rest in the mask colour &HC0C0C0.
com::ComPtr<com::StdPicture> bar_picture() {
    // The rows are indexed [y][x]: five rows of six 32-bit pixels, passed to CreateBitmap in that
    // order.
    std::uint32_t pixels[5][6];
    for (auto& row : pixels)
        for (auto& p : row)
            p = 0xC0C0C0;
    // Row 1, columns 0 to 4, is the black bar. Column 5 keeps the mask grey, so the bar has a grey
    // pixel to its right.
    for (int x = 0; x <= 4; ++x)
        pixels[1][x] = 0;
    win::HBITMAP bitmap = win::CreateBitmap(6, 5, 1, 32, pixels);
    // Owned hands the bitmap to the picture, and the lambda deletes it when the picture releases
    // it.
    return com::StdPicture::create_bitmap(bitmap, win::SIZE{6, 5}, com::Ownership::Owned, [](win::HBITMAP b) {
        win::DeleteObject(gdi::as_handle<win::HGDIOBJ>(b));
    });
}

TEST(FormRender, AGraphicalButtonShowsItsPictureCentredWithoutTheMaskColour) {
    auto form = Form::create(u"Form1").release_value();
    ASSERT_TRUE(form->move(0, 0, 3000, 1500));
    auto* button = static_cast<CommandButton*>(form->add(u"CommandButton", u"Command1").value());
    // The button is 30 x 20 pixels. Centring the 6 x 5 picture gives x = 10 + (30 - 6) / 2 = 22
    // and y = 50 + (20 - 5) / 2 = 57 with the half pixel dropped, so the bar row is y = 58,
    // columns 22 to 26.
    ASSERT_TRUE(button->move(150, 750, 450, 300)); // (10, 50) - (40, 70): the picture at (22, 57)
    ASSERT_TRUE(button->set_Picture(com::ComPtr<com::IDispatch>(bar_picture().get())));
    const std::uint32_t face = rgb_of(0x8000000F);
    auto render = [&] {
        gdi::Surface target(200, 100);
        // Filling with an odd colour means any pixel the form fails to paint shows up as a
        // mismatch.
        target.fill(0x123456);
        EXPECT_TRUE(form->render(target, {0, 0}));
        return target;
    };

    // A standard button (Style 0) shows no picture.
    EXPECT_EQ(render().pixel(24, 58), face);

    // Only Style 1, the graphical button, draws its Picture. The check just above shows plain face
    // colour at the same point under Style 0.
    ASSERT_TRUE(button->set_Style(1));
    auto shown = render();
    for (int x = 22; x <= 26; ++x)
        EXPECT_EQ(shown.pixel(x, 58), 0u) << "the bar, column " << x;
    // Column 21 lies just left of the picture, so it shows the button face.
    EXPECT_EQ(shown.pixel(21, 58), face);
    // Column 27 is picture column 5, the grey next to the bar.
    EXPECT_EQ(shown.pixel(27, 58), rgb_of(0x00C0C0C0)) << "without UseMaskColor the background is drawn";

    button->set_UseMaskColor(true);
    auto masked = render();
    EXPECT_EQ(masked.pixel(27, 58), face) << "the mask colour is left out";
    // Row 57 is picture row 0, all mask grey, so with masking the face shows through while the bar
    // row beneath stays black.
    EXPECT_EQ(masked.pixel(24, 57), face);
    EXPECT_EQ(masked.pixel(24, 58), 0u);
}

TEST(FormRender, ABorderlessFieldOneLineTallShowsItsWholeLine) {
    auto form = Form::create(u"Form1").release_value();
    ASSERT_TRUE(form->move(0, 0, 3000, 1500));
    auto* text = static_cast<TextBox*>(form->add(u"TextBox", u"Text1").value());
    ASSERT_TRUE(text->set_BorderStyle(0));
    ASSERT_TRUE(text->Font()->set_name(u"Verdana"));
    const double points = text->Font()->size();
    // Line is the pixel height of one line in the field's font. It is multiplied by 15 below to
    // size the field in twips to exactly that height.
    const int line = measure_text(u"Verdana", points, false, u"n").cy;
    ASSERT_TRUE(text->move(150, 150, 1500, line * 15)); // exactly one line tall, at (10, 10)
    text->set_BackColor(0x00FFFFFF);
    text->set_ForeColor(0);
    ASSERT_TRUE(text->set_Text(u"3.500,00 gjpq"));
    gdi::Surface target(200, 100);
    ASSERT_TRUE(form->render(target, {0, 0}));

    // The same line drawn whole, one pixel in from the field's left edge, at its top.
    gdi::Surface reference(200, 100);
    // The reference has the field's white background and black text, drawn transparently, so
    // matching pixels mean the field drew the same glyphs at the same place.
    reference.fill(0xFFFFFF);
    {
        gdi::OwnedDC dc(gdi::create_dc_on_surface(reference, {0, 0}, {0, 0, 200, 100}));
        gdi::OwnedFont font(create_font(u"Verdana", points, false, false));
        gdi::SelectedObject selected(dc.get(), font);
        win::SetBkMode(dc.get(), win::TRANSPARENT);
        win::SetTextColor(dc.get(), 0);
        std::u16string line_text = u"3.500,00 gjpq";
        // The text goes to (11, 10): the field's left edge at x = 10 plus one pixel, at the
        // field's top.
        win::TextOutW(dc.get(), 11, 10, line_text.c_str(), int(line_text.size()));
    }

    int differing = 0;
    // The comparison covers every row of the line and columns 11 to 108, inside the field's
    // 100-pixel width. Descenders of g, j, p, q and the comma's tail fall in the lowest rows, so
    // clipping or vertical shifting shows up as differing pixels.
    for (int y = 10; y < 10 + line; ++y)
        for (int x = 11; x < 109; ++x)
            differing += target.pixel(x, y) != reference.pixel(x, y);
    EXPECT_EQ(differing, 0) << "the descenders and the comma's tail are cut or the line is shifted";
}

TEST(FormRender, TextExtentFollowsTheFont) {
    DrawingSurface surface;
    surface.set_font_name(u"Verdana");
    surface.set_font_size(8.25);
    // The results are in twips. A larger font size has to give a larger height and width for the
    // same text.
    double small = surface.text_height(u"n");
    double wide = surface.text_width(u"nnnn");
    surface.set_font_size(16);
    EXPECT_GT(surface.text_height(u"n"), small);
    EXPECT_GT(surface.text_width(u"nnnn"), wide);
    // TextHeight is a whole number of pixels converted to twips, so it divides evenly by the twips
    // per pixel.
    EXPECT_EQ(int(small) % Control::twips_per_pixel_y(), 0) << "whole pixels in twips";
    EXPECT_EQ(surface.text_width(u""), 0);
}

// The runtime measures "n" in Verdana 8 exactly as the graphics layer draws it: TextHeight is the
// height of the opaque cell TextOut paints with gdi::create_font, in twips.
TEST(FormRender, TextHeightOfNInVerdana8IsTheDrawnCellHeight) {
    gdi::Surface canvas(40, 40);
    // A white canvas, so any non-white pixel in column 5 belongs to the opaque red text cell.
    canvas.fill_rect(canvas.bounds(), 0xFFFFFF);
    {
        gdi::OwnedDC dc(gdi::create_dc_on_surface(canvas, {0, 0}, canvas.bounds()));
        gdi::FontSpec spec;
        spec.face = u"Verdana";
        spec.points = 8;
        gdi::OwnedFont font(gdi::create_font(spec));
        gdi::SelectedObject selected(dc.get(), font);
        win::SetBkMode(dc.get(), win::OPAQUE);
        win::SetBkColor(dc.get(), win::RGB(255, 0, 0));
        ASSERT_TRUE(win::TextOutW(dc.get(), 5, 5, u"n", 1));
    }
    int cell_rows = 0;
    // Counting non-white rows in column 5, the cell's left edge, gives the cell height in pixels,
    // including internal leading.
    for (int y = 0; y < canvas.height(); ++y)
        if (canvas.pixel(5, y) != 0xFFFFFF) ++cell_rows;

    DrawingSurface surface;
    surface.set_font_name(u"Verdana");
    surface.set_font_size(8);
    EXPECT_EQ(surface.text_height(u"n"), double(cell_rows * Control::twips_per_pixel_y()));
    EXPECT_EQ(surface.text_height(u"n"), 195.0) << "13 pixels of 15 twips";
}

} // namespace
} // namespace fk::vb

/*
 * Paints a form and its controls into a pixel surface through a GDI device context opened on that
 * surface. render_form fills the form's background and hands the form's children to draw, which
 * picks a painting function by control kind. Containers (picture boxes, ActiveX controls, kinds
 * without their own painter) recurse through draw_children, with their own top-left corner as the
 * new offset. Each nesting level builds a Painter whose clip is its parent's clip intersected with
 * the control's rectangle, so nothing paints outside any enclosing container. The caret phase is
 * process-wide atomic state: set_caret_phase switches it, and each text-box paint reads it.
 */
#include "platform/runtime/controls/FormRenderer.h"

#include "platform/automation/StdPicture.h"
#include "platform/core/SystemColors.h"
#include "platform/gdi/Desktop.h"
#include "platform/gdi/DeviceContext.h"
#include "platform/gdi/Gdi.h"
#include "platform/gdi/GdiObject.h"
#include "platform/gdi/GdiOwners.h"
#include "platform/runtime/controls/ActiveXControl.h"
#include "platform/runtime/controls/CheckBox.h"
#include "platform/runtime/controls/ComboBox.h"
#include "platform/runtime/controls/CommandButton.h"
#include "platform/runtime/controls/DrawingSurface.h"
#include "platform/runtime/controls/Form.h"
#include "platform/runtime/controls/Label.h"
#include "platform/runtime/controls/LineShape.h"
#include "platform/runtime/controls/PictureBox.h"
#include "platform/runtime/controls/TextBox.h"
#include "platform/runtime/controls/UserControl.h"
#include "platform/runtime/controls/UserControlSurface.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <optional>
#include <vector>

namespace fk::vb {

namespace {

// Read and written with relaxed ordering: the value is read on its own and orders no other data.
std::atomic<CaretPhase> g_caret_phase{CaretPhase::Shown};

bool caret_shown() {
    return g_caret_phase.load(std::memory_order_relaxed) == CaretPhase::Shown;
}

enum class ShapeKind { Rectangle, Ellipse, Rounded };

// Owns one device context on the target surface for its lifetime. Coordinates given to its methods
// are relative to m_origin, while m_clip is in target pixels. GDI drawing goes through m_dc;
// picture and image write straight into the surface, so they do their own clipping.
class Painter {
public:
    // Nested clips are computed in target pixels: with origin (10,20), an outer clip of
    // {0,0,200,100} and r of {5,5,50,30}, the nested clip is {15,25,60,50}.
    Painter(gdi::Surface& target, win::POINT origin, win::RECT clip)
        : m_dc(gdi::create_dc_on_surface(target, origin, clip)), m_target(target), m_origin(origin),
          m_clip(clip) {}
    // A painter that draws only inside r (in the outer painter's coordinates) as well: a control's
    // own rectangle, or the area of a container that its contents may cover.
    Painter(const Painter& outer, win::RECT r)
        : Painter(outer.m_target, outer.m_origin,
                  gdi::intersect(outer.m_clip, {outer.m_origin.x + r.left, outer.m_origin.y + r.top,
                                                outer.m_origin.x + r.right, outer.m_origin.y + r.bottom})) {}
    // Releases the DC the constructor opened; copying is deleted so that each DC is released by
    // exactly one painter.
    ~Painter() { gdi::release_surface_dc(m_dc); }
    Painter(const Painter&) = delete;
    Painter& operator=(const Painter&) = delete;

    // A brush is made for each call and freed when it leaves scope; colours, including the
    // syscolour constants passed in elsewhere, go through resolve_colour before GDI sees them.
    void fill(win::RECT r, std::uint32_t colour) {
        gdi::OwnedBrush brush(win::CreateSolidBrush(resolve_colour(colour)));
        win::FillRect(m_dc, &r, brush.get());
    }
    void line(int x1, int y1, int x2, int y2, std::uint32_t colour, int width = 1) {
        gdi::OwnedPen pen(win::CreatePen(win::PS_SOLID, width, resolve_colour(colour)));
        // Declared after pen, so it is destroyed first, while the pen it selected still exists.
        gdi::SelectedObject selected(m_dc, pen);
        win::MoveToEx(m_dc, x1, y1, nullptr);
        win::LineTo(m_dc, x2, y2);
    }
    // Rectangles exclude their right and bottom edges, so the outline runs along right-1 and
    // bottom-1: {0,0,10,5} puts its right side at x 9 and its bottom at y 4.
    void frame(win::RECT r, std::uint32_t colour) {
        line(r.left, r.top, r.right - 1, r.top, colour);
        line(r.right - 1, r.top, r.right - 1, r.bottom - 1, colour);
        line(r.right - 1, r.bottom - 1, r.left, r.bottom - 1, colour);
        line(r.left, r.bottom - 1, r.left, r.top, colour);
    }
    // A shape's outline in the pen colour, filled with fill (none: hollow).
    void shape(ShapeKind kind, win::RECT r, std::uint32_t pen_colour, int pen_width,
               std::optional<std::uint32_t> fill, int corner) {
        gdi::OwnedPen pen(win::CreatePen(win::PS_SOLID, pen_width, resolve_colour(pen_colour)));
        // Holds null when there is no fill.
        gdi::OwnedBrush brush(fill ? win::CreateSolidBrush(resolve_colour(*fill)) : nullptr);
        gdi::SelectedObject selected_pen(m_dc, pen);
        // Without a fill the stock null brush is selected, so the interior keeps whatever lies
        // beneath. The previous brush is put back by hand before the owned brush is freed, so the
        // DC is not left holding a deleted brush.
        win::HGDIOBJ previous_brush =
            win::SelectObject(m_dc, fill ? win::HGDIOBJ(brush.get()) : win::GetStockObject(win::NULL_BRUSH));
        switch (kind) {
        case ShapeKind::Ellipse:
            win::Ellipse(m_dc, r.left, r.top, r.right, r.bottom);
            break;
        case ShapeKind::Rounded:
            win::RoundRect(m_dc, r.left, r.top, r.right, r.bottom, corner, corner);
            break;
        // Rectangle and any other kind.
        default:
            win::Rectangle(m_dc, r.left, r.top, r.right, r.bottom);
            break;
        }
        win::SelectObject(m_dc, previous_brush);
    }
    // The dotted rectangle of the keyboard focus.
    void focus_rect(win::RECT r) {
        win::COLORREF colour = resolve_colour(core::syscolour::WindowText);
        for (int x = r.left; x < r.right; x += 2) {
            win::SetPixel(m_dc, x, r.top, colour);
            win::SetPixel(m_dc, x, r.bottom - 1, colour);
        }
        for (int y = r.top; y < r.bottom; y += 2) {
            win::SetPixel(m_dc, r.left, y, colour);
            win::SetPixel(m_dc, r.right - 1, y, colour);
        }
    }
    // Shadow on the top and left and highlight on the right and bottom, which reads as pressed in;
    // raised swaps the two. The right and bottom lines run one pixel further because LineTo leaves
    // out its end point, so the corner pixel is still drawn.
    void sunken(win::RECT r) {
        line(r.left, r.top, r.right - 1, r.top, core::syscolour::ButtonShadow);
        line(r.left, r.top, r.left, r.bottom - 1, core::syscolour::ButtonShadow);
        line(r.right - 1, r.top, r.right - 1, r.bottom, core::syscolour::Highlight3D);
        line(r.left, r.bottom - 1, r.right, r.bottom - 1, core::syscolour::Highlight3D);
    }
    // The sunken client edge of a bordered 3D picture box: two lines, the outer pair in shadow and
    // highlight, the inner pair in dark shadow and 3D light, so all four sides show on any
    // background.
    void client_edge(win::RECT r) {
        sunken(r);
        // The second ring sits one pixel inside the first on every side.
        win::RECT in{r.left + 1, r.top + 1, r.right - 1, r.bottom - 1};
        std::uint32_t dark = core::ole_system_colour(win::COLOR_3DDKSHADOW);
        std::uint32_t light = core::ole_system_colour(win::COLOR_3DLIGHT);
        line(in.left, in.top, in.right - 1, in.top, dark);
        line(in.left, in.top, in.left, in.bottom - 1, dark);
        line(in.right - 1, in.top, in.right - 1, in.bottom, light);
        line(in.left, in.bottom - 1, in.right, in.bottom - 1, light);
    }
    void raised(win::RECT r) {
        line(r.left, r.top, r.right - 1, r.top, core::syscolour::Highlight3D);
        line(r.left, r.top, r.left, r.bottom - 1, core::syscolour::Highlight3D);
        line(r.right - 1, r.top, r.right - 1, r.bottom, core::syscolour::ButtonShadow);
        line(r.left, r.bottom - 1, r.right, r.bottom - 1, core::syscolour::ButtonShadow);
    }
    // Empty text draws nothing and creates no font. The transparent background mode keeps whatever
    // was filled beneath, and DT_NOPREFIX shows '&' as typed rather than as a mnemonic underline.
    void text(win::RECT r, core::StringView text, const com::StdFont* font, std::uint32_t colour,
              win::UINT format) {
        if (text.empty()) return;
        gdi::OwnedFont hfont(make_font(font));
        gdi::SelectedObject selected(m_dc, hfont);
        win::SetBkMode(m_dc, win::TRANSPARENT);
        win::SetTextColor(m_dc, resolve_colour(colour));
        core::String copy(text);
        win::DrawTextW(m_dc, copy.c_str(), int(copy.size()), &r, format | win::DT_NOPREFIX);
    }
    // The size a single line of text takes in the font.
    win::SIZE text_extent(core::StringView text, const com::StdFont* font) {
        gdi::OwnedFont hfont(make_font(font));
        gdi::SelectedObject selected(m_dc, hfont);
        // Empty text is measured as a single space so that cy still gives the line height; its
        // width is then set to zero. The caret depends on this for a height and for a zero offset
        // at the start of the text.
        core::String sample = text.empty() ? core::String(u" ") : core::String(text);
        win::SIZE size{};
        win::GetTextExtentPoint32W(m_dc, sample.c_str(), int(sample.size()), &size);
        if (text.empty()) size.cx = 0;
        return size;
    }
    // A picture's bitmap centred on r; with a mask colour, the pixels of that colour are left out
    // (the picture's transparent background).
    void picture(win::RECT r, const com::StdPicture& picture, std::optional<std::uint32_t> mask) {
        win::SIZE size = picture.pixel_size();
        // A picture without a bitmap or with an empty size draws nothing.
        if (!picture.bitmap() || size.cx <= 0 || size.cy <= 0) return;
        win::BITMAPINFO info{};
        info.bmiHeader.biSize = sizeof(win::BITMAPINFOHEADER);
        info.bmiHeader.biWidth = size.cx;
        info.bmiHeader.biHeight = -size.cy; // top-down rows
        info.bmiHeader.biPlanes = 1;
        info.bmiHeader.biBitCount = 32;
        info.bmiHeader.biCompression = win::BI_RGB;
        // One 32-bit pixel per point, rows top-down, so pixel (x,y) sits at index y*width+x.
        std::vector<std::uint32_t> pixels(std::size_t(size.cx) * std::size_t(size.cy));
        // If fewer rows than the height are read, nothing of the picture is drawn.
        if (win::GetDIBits(m_dc, picture.bitmap(), 0, win::UINT(size.cy), pixels.data(), &info,
                           win::DIB_RGB_COLORS) != size.cy)
            return;
        // A 16x16 picture in a 75x23 rectangle starts 29 pixels right of and 3 below r's top-left
        // corner. A picture larger than r gets a negative offset, and put drops whatever falls
        // outside the clip.
        int left = r.left + (r.width() - size.cx) / 2, top = r.top + (r.height() - size.cy) / 2;
        for (int y = 0; y < size.cy; ++y)
            for (int x = 0; x < size.cx; ++x) {
                // The top byte is masked off, so only the 24 colour bits are compared with the
                // mask and written.
                std::uint32_t pixel =
                    pixels[std::size_t(y) * std::size_t(size.cx) + std::size_t(x)] & 0xFFFFFF;
                // The mask compares whole pixel values, so only exact matches are left out.
                if (mask && pixel == *mask) continue;
                put(left + x, top + y, pixel);
            }
    }
    void image(win::RECT r, const gdi::Surface& image) {
        // The image is copied row by row, clipped to the control's rectangle, the clip and the target.
        win::RECT clip{std::max(m_clip.left, 0), std::max(m_clip.top, 0),
                       std::min(m_clip.right, m_target.width()), std::min(m_clip.bottom, m_target.height())};
        // left and top are r's corner in target pixels. x0..x1 and y0..y1 are the image columns
        // and rows that land inside the clip, bounded by both the image's size and r's. With left
        // 10, clip.left 15, an image 40 wide, r 30 wide and clip.right 100, columns 5 to 30 are
        // copied.
        int left = m_origin.x + r.left, top = m_origin.y + r.top;
        int x0 = std::max(0, clip.left - left);
        int x1 = std::min({image.width(), r.width(), clip.right - left});
        int y0 = std::max(0, clip.top - top);
        int y1 = std::min({image.height(), r.height(), clip.bottom - top});
        // No columns to copy; an empty row range needs no check because the loop below simply does
        // not run.
        if (x0 >= x1) return;
        // When both surfaces are Bgrx32, each row segment is one memcpy of 4 bytes per pixel;
        // otherwise every pixel is converted through pixel and set_pixel.
        bool same_layout =
            image.format() == gdi::PixelFormat::Bgrx32 && m_target.format() == gdi::PixelFormat::Bgrx32;
        for (int y = y0; y < y1; ++y) {
            if (same_layout) {
                std::memcpy(m_target.row(top + y) + std::size_t(left + x0) * 4,
                            image.row(y) + std::size_t(x0) * 4, std::size_t(x1 - x0) * 4);
                continue;
            }
            for (int x = x0; x < x1; ++x)
                m_target.set_pixel(left + x, top + y, image.pixel(x, y));
        }
    }

private:
    // A null font falls back to a fixed default face and size. The caller's OwnedFont takes the
    // returned handle.
    static win::HFONT make_font(const com::StdFont* font) {
        return font ? create_font(font->name(), font->size(), font->bold(), font->italic())
                    : create_font(u"MS Sans Serif", 8.25, false, false);
    }
    // Shifts by the origin and drops points outside m_clip. Pixels go straight to the surface, not
    // through the DC.
    void put(int x, int y, std::uint32_t pixel) {
        int tx = m_origin.x + x, ty = m_origin.y + y;
        if (tx >= m_clip.left && tx < m_clip.right && ty >= m_clip.top && ty < m_clip.bottom)
            m_target.set_pixel(tx, ty, pixel);
    }

    win::HDC m_dc;
    gdi::Surface& m_target;
    win::POINT m_origin;
    win::RECT m_clip;
};

// The control's pixel rectangle in its container, shifted by the container's offset in painter
// coordinates.
win::RECT pixel_rect_in(const Control& c, win::POINT offset) {
    win::RECT r = Control::to_pixels(c.left(), c.top(), c.width(), c.height());
    return {r.left + offset.x, r.top + offset.y, r.right + offset.x, r.bottom + offset.y};
}

// Declared ahead because container painters recurse back into draw through draw_children.
void draw(Painter& p, Control& c, win::POINT offset);

// Contained controls draw only inside their container's area.
void draw_children(Painter& p, const std::vector<Control*>& children, win::POINT offset, win::RECT area) {
    // The children's offset and the clip area are independent, so a child placed beyond the area
    // is cut off rather than moved.
    Painter inside(p, area);
    // Children paint in vector order, so later ones cover earlier ones. An invisible child is
    // skipped together with everything inside it.
    for (Control* child : children)
        if (child->visible()) draw(inside, *child, offset);
}

bool has_focus(const Control& c) {
    const Form* form = c.form();
    // False for a control that belongs to no form.
    return form && form->focused_control() == &c;
}

win::UINT text_alignment(std::int16_t alignment) {
    // 1 is right and 2 is centre; 0 and every other value give left.
    return alignment == 1 ? win::DT_RIGHT : alignment == 2 ? win::DT_CENTER : win::DT_LEFT;
}

std::uint32_t enabled_text(const Control& c, std::uint32_t colour) {
    // Any control whose effective_enabled() is false shows its text in GrayText, whatever colour
    // was asked for.
    return c.effective_enabled() ? colour : core::syscolour::GrayText;
}

// The text caret: a one-pixel bar of the text's height before the character at SelStart.
void paint_caret(Painter& p, TextBox& t, win::RECT text_rect, win::UINT align) {
    const core::String& text = t.Text();
    // SelStart is clamped to 0..length, so a negative or oversized value puts the caret at the
    // start or the end.
    std::size_t at = std::min<std::size_t>(std::size_t(std::max(t.SelStart(), 0)), text.size());
    // The caret's x is where the whole line starts under the alignment, plus the width of the text
    // before SelStart. Centred text 40 wide in a rectangle 100 wide at left 3 starts at 33.
    win::SIZE whole = p.text_extent(text, t.Font().get());
    win::SIZE before = p.text_extent(core::StringView(text).substr(0, at), t.Font().get());
    int left = text_rect.left;
    if (align & win::DT_RIGHT)
        left = text_rect.right - whole.cx;
    else if (align & win::DT_CENTER)
        left = text_rect.left + (text_rect.right - text_rect.left - whole.cx) / 2;
    // Kept inside the rectangle: at most right-1, and at left even when the rectangle has no
    // width.
    int x = std::clamp(left + before.cx, text_rect.left, std::max(text_rect.left, text_rect.right - 1));
    int top = text_rect.top;
    // Vertical centring applies only when DT_VCENTER is set, which paint_text_box adds for
    // borderless fields; otherwise the bar starts at the top and is cut off at the bottom.
    if (align & win::DT_VCENTER) top = text_rect.top + (text_rect.bottom - text_rect.top - whole.cy) / 2;
    int bottom = std::min(top + whole.cy, text_rect.bottom);
    // One pixel wide, in the text's colour, grey when disabled.
    p.fill({x, std::max(top, text_rect.top), x + 1, bottom}, enabled_text(t, t.ForeColor()));
}

void paint_text_box(Painter& p, TextBox& t, win::RECT r) {
    p.fill(r, t.BackColor());
    if (t.BorderStyle() == 1) p.sunken(r);
    // A bordered field keeps its text off the sunken edge; a borderless one (a flat constituent,
    // often exactly one line tall) has no edge to keep off, so its line gets the full height.
    bool bordered = t.BorderStyle() == 1;
    win::RECT text_rect = bordered ? win::RECT{r.left + 3, r.top + 2, r.right - 3, r.bottom - 1}
                                   : win::RECT{r.left + 1, r.top, r.right - 1, r.bottom};
    win::UINT align = text_alignment(t.get_Alignment());
    if (!bordered) align |= win::DT_VCENTER;
    p.text(text_rect, t.Text(), t.Font().get(), enabled_text(t, t.ForeColor()), align | win::DT_SINGLELINE);
    // Drawn only on the focused field, and only while the shared phase is Shown.
    if (has_focus(t) && caret_shown()) paint_caret(p, t, text_rect, align);
}

void paint_label(Painter& p, Label& l, win::RECT r) {
    // BackStyle 1 fills the background; any other value leaves the pixels beneath, so the label is
    // transparent. The caption wraps at word breaks inside the label's rectangle.
    if (l.BackStyle() == 1) p.fill(r, l.BackColor());
    p.text(r, l.Caption(), l.Font().get(), l.text_colour(), text_alignment(l.get_Alignment()) | win::DT_WORDBREAK);
}

// The default button carries a dark border while no other button holds the focus; the button
// with the focus carries it too, with the dotted focus rectangle inside its face.
bool shows_default_border(const CommandButton& b) {
    if (has_focus(b)) return true;
    if (!b.Default()) return false;
    const Form* form = b.form();
    const Control* focused = form ? form->focused_control() : nullptr;
    // With nothing focused, or the focus on a control that is not a button such as a text box, the
    // Default button keeps the border; focus on another button takes it away.
    return !focused || focused->kind() != ControlKind::CommandButton;
}

void paint_command_button(Painter& p, CommandButton& b, win::RECT r) {
    p.fill(r, core::syscolour::ButtonFace);
    win::RECT face = r;
    // The border takes the outermost ring of pixels, so the raised face and focus rectangle move
    // one pixel in.
    if (shows_default_border(b)) {
        p.frame(r, core::ole_system_colour(win::COLOR_WINDOWFRAME));
        face = {r.left + 1, r.top + 1, r.right - 1, r.bottom - 1};
    }
    p.raised(face);
    if (has_focus(b)) p.focus_rect({face.left + 3, face.top + 3, face.right - 3, face.bottom - 3});
    // A graphical button (Style 1) shows its picture centred on the face.
    auto picture = b.Style() == 1 ? com::StdPicture::from(b.Picture().get()) : nullptr;
    if (picture) {
        std::optional<std::uint32_t> mask;
        // The mask colour is turned into the same 24-bit pixel form that picture compares against.
        if (b.UseMaskColor()) mask = gdi::pixel_of(resolve_colour(b.MaskColor()));
        p.picture(r, *picture, mask);
    }
    // With a picture the caption moves to the bottom edge, off the centred image. The caption
    // always uses the default font, because no font is passed.
    p.text(r, b.Caption(), nullptr, enabled_text(b, core::syscolour::ButtonText),
           win::DT_CENTER | (picture ? win::DT_BOTTOM : win::DT_VCENTER) | win::DT_SINGLELINE);
}

void paint_check_box(Painter& p, CheckBox& b, win::RECT r) {
    // The 13-pixel box is centred vertically at the control's left edge: a control 21 high puts it
    // 4 pixels down. Value 1 draws a two-stroke check mark; other values leave the box empty.
    int box = 13, top = r.top + (r.height() - box) / 2;
    win::RECT square{r.left, top, r.left + box, top + box};
    p.fill(square, core::syscolour::WindowBackground);
    p.sunken(square);
    if (b.Value() == 1) {
        p.line(square.left + 3, square.top + 6, square.left + 5, square.top + 9, core::syscolour::WindowText, 2);
        p.line(square.left + 5, square.top + 9, square.left + 10, square.top + 3, core::syscolour::WindowText, 2);
    }
    // The caption starts 4 pixels right of the box.
    p.text({r.left + box + 4, r.top, r.right, r.bottom}, b.Caption(), nullptr,
           enabled_text(b, core::syscolour::ButtonText), win::DT_VCENTER | win::DT_SINGLELINE);
}

void paint_combo_box(Painter& p, ComboBox& b, win::RECT r) {
    p.fill(r, core::syscolour::WindowBackground);
    p.sunken(r);
    // The drop button is 17 pixels wide, or half the control's width when that is less, inset 2
    // pixels from the right, top and bottom.
    int arrow = std::min(17, r.width() / 2);
    win::RECT button{r.right - arrow - 2, r.top + 2, r.right - 2, r.bottom - 2};
    p.fill(button, core::syscolour::ButtonFace);
    p.raised(button);
    int cx = (button.left + button.right) / 2, cy = (button.top + button.bottom) / 2;
    // Four rows, each one lower and one pixel shorter at both ends, form a downward triangle 7, 5,
    // 3 and 1 pixels wide, since LineTo leaves out its end point.
    for (int i = 0; i < 4; ++i)
        p.line(cx - 3 + i, cy - 1 + i, cx + 4 - i, cy - 1 + i, core::syscolour::ButtonText);
    // The text stops short of the drop button.
    p.text({r.left + 3, r.top + 2, button.left - 1, r.bottom - 1}, b.Text(), nullptr, core::syscolour::WindowText,
           win::DT_SINGLELINE | win::DT_VCENTER);
}

void paint_picture_box(Painter& p, PictureBox& pic, win::RECT r) {
    // A drawn image replaces the background fill. The image covers r only as far as its own size,
    // so any part of r beyond it keeps what lay beneath.
    if (const auto* image = pic.drawing().image())
        p.image(r, *image);
    else
        p.fill(r, pic.BackColor());
    // Children are offset by the box's top-left corner and clipped to the box.
    draw_children(p, pic.children(), {r.left, r.top}, r);
    // The border last, so that no contained control covers it: the 3D client edge, or a flat line.
    if (pic.BorderStyle() == 1) {
        // Appearance 1 gives the two-ring 3D edge; otherwise a one-pixel window-frame line is
        // drawn.
        if (pic.Appearance() == 1)
            p.client_edge(r);
        else
            p.frame(r, core::ole_system_colour(win::COLOR_WINDOWFRAME));
    }
}

// A line control has no rectangle of its own. Its end points are converted on each axis, shifted
// by the container offset and drawn with the outer painter, so only the containers clip it.
void paint_line(Painter& p, Line& l, win::POINT offset) {
    p.line(offset.x + Control::to_pixels_x(l.X1()), offset.y + Control::to_pixels_y(l.Y1()),
           offset.x + Control::to_pixels_x(l.X2()), offset.y + Control::to_pixels_y(l.Y2()),
           l.BorderColor(), l.BorderWidth());
}

// Shape 0 rectangle, 1 square, 2 oval, 3 circle, 4 rounded rectangle, 5 rounded square: the
// square kinds are centred in the control's rectangle with the shorter side's length.
void paint_shape(Painter& p, Shape& s, win::RECT r) {
    std::int16_t kind = s.get_Shape();
    if (kind == 1 || kind == 3 || kind == 5) {
        // A 100x60 rectangle for a circle becomes 60x60, starting 20 pixels right.
        int side = std::min(r.width(), r.height());
        int left = r.left + (r.width() - side) / 2, top = r.top + (r.height() - side) / 2;
        r = {left, top, left + side, top + side};
    }
    std::optional<std::uint32_t> fill;
    if (s.BackStyle() == 1) fill = core::syscolour::ButtonFace;
    // Assigned after BackStyle, so FillStyle 0 wins over it; with neither, the shape is hollow.
    if (s.FillStyle() == 0) fill = s.FillColor();
    // Kind values outside 0..5 draw as a rectangle.
    ShapeKind geometry = kind == 2 || kind == 3   ? ShapeKind::Ellipse
                         : kind == 4 || kind == 5 ? ShapeKind::Rounded
                                                  : ShapeKind::Rectangle;
    // The corner diameter is a quarter of the shorter side, at least 2: a side of 60 gives 15.
    int corner = std::max(2, std::min(r.width(), r.height()) / 4);
    p.shape(geometry, r, s.BorderColor(), 1, fill, corner);
}

// A user control shows the image its surface drew, then the surface's constituents, then the
// controls the host placed inside it.
void paint_activex(Painter& p, ActiveXControl& c, win::RECT r) {
    win::POINT inner{r.left, r.top};
    // Only a control with a user control behind it has a surface to show; any other ActiveX
    // control shows only the controls placed inside it, over whatever lies beneath.
    if (auto* uc = c.user_control()) {
        if (const auto* image = uc->surface().drawing().image()) p.image(r, *image);
        draw_children(p, uc->surface().children(), inner, r);
    }
    draw_children(p, c.children(), inner, r);
}

void draw(Painter& outer, Control& c, win::POINT offset) {
    // A line is its own geometry; every other control draws only inside its rectangle.
    if (c.kind() == ControlKind::Line) return paint_line(outer, static_cast<Line&>(c), offset);
    // r is in the outer painter's coordinates; p clips to r as well, and each painting function
    // receives r itself, not a zero-based rectangle.
    win::RECT r = pixel_rect_in(c, offset);
    Painter p(outer, r);
    switch (c.kind()) {
    case ControlKind::TextBox:
        return paint_text_box(p, static_cast<TextBox&>(c), r);
    case ControlKind::Label:
        return paint_label(p, static_cast<Label&>(c), r);
    case ControlKind::CommandButton:
        return paint_command_button(p, static_cast<CommandButton&>(c), r);
    case ControlKind::CheckBox:
        return paint_check_box(p, static_cast<CheckBox&>(c), r);
    case ControlKind::ComboBox:
        return paint_combo_box(p, static_cast<ComboBox&>(c), r);
    case ControlKind::PictureBox:
        return paint_picture_box(p, static_cast<PictureBox&>(c), r);
    case ControlKind::Shape:
        return paint_shape(p, static_cast<Shape&>(c), r);
    case ControlKind::ActiveX:
        return paint_activex(p, static_cast<ActiveXControl&>(c), r);
    // Any other kind draws only its children, offset by its own corner.
    default:
        return draw_children(p, c.children(), {r.left, r.top}, r);
    }
}

} // namespace

// Takes effect at the next render; nothing here repaints.
void set_caret_phase(CaretPhase phase) {
    g_caret_phase.store(phase, std::memory_order_relaxed);
}

CaretPhase caret_phase() {
    return g_caret_phase.load(std::memory_order_relaxed);
}

// Adds up the pixel positions of every container up to the form, leaving the form out, then adds
// the control's own rectangle: a control at (2,3) inside a picture box at (10,20) gives a top-left
// of (12,23).
win::RECT form_pixel_rect(const Control& control) {
    win::POINT offset{};
    for (Control* c = control.container(); c && c->kind() != ControlKind::Form; c = c->container()) {
        offset.x += Control::to_pixels_x(c->left());
        offset.y += Control::to_pixels_y(c->top());
    }
    return pixel_rect_in(control, offset);
}

core::Status render_form(Form& form, gdi::Surface& target, win::POINT origin) {
    // Held for the whole pass, across every DC the painters open and release.
    auto lock = gdi::lock_graphics();
    int w = Control::to_pixels_x(form.width()), h = Control::to_pixels_y(form.height());
    // The clip keeps all drawing inside the form's own pixels in the target, even for controls
    // that reach past its edge.
    win::RECT clip{origin.x, origin.y, origin.x + w, origin.y + h};
    Painter p(target, origin, clip);
    p.fill({0, 0, w, h}, form.back_color());
    draw_children(p, form.children(), {0, 0}, {0, 0, w, h});
    return {};
}

} // namespace fk::vb

#include "platform/runtime/controls/FormRenderer.h"

#include "platform/automation/StdPicture.h"
#include "platform/core/SystemColors.h"
#include "platform/gdi/Desktop.h"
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
#include <cstring>
#include <optional>
#include <vector>

namespace fk::vb {

namespace {


class Painter {
public:
    Painter(gdi::Surface& target, win::POINT origin, win::RECT clip)
        : m_dc(gdi::create_dc_on_surface(target, origin, clip)), m_target(target), m_origin(origin),
          m_clip(clip) {}
    ~Painter() { gdi::release_surface_dc(m_dc); }

    void fill(win::RECT r, std::uint32_t colour) {
        gdi::OwnedBrush brush(win::CreateSolidBrush(resolve_colour(colour)));
        win::FillRect(m_dc, &r, brush.get());
    }
    void line(int x1, int y1, int x2, int y2, std::uint32_t colour, int width = 1) {
        gdi::OwnedPen pen(win::CreatePen(win::PS_SOLID, width, resolve_colour(colour)));
        gdi::SelectedObject selected(m_dc, pen);
        win::MoveToEx(m_dc, x1, y1, nullptr);
        win::LineTo(m_dc, x2, y2);
    }
    void frame(win::RECT r, std::uint32_t colour) {
        line(r.left, r.top, r.right - 1, r.top, colour);
        line(r.right - 1, r.top, r.right - 1, r.bottom - 1, colour);
        line(r.right - 1, r.bottom - 1, r.left, r.bottom - 1, colour);
        line(r.left, r.bottom - 1, r.left, r.top, colour);
    }
    void sunken(win::RECT r) {
        line(r.left, r.top, r.right - 1, r.top, core::syscolour::ButtonShadow);
        line(r.left, r.top, r.left, r.bottom - 1, core::syscolour::ButtonShadow);
        line(r.right - 1, r.top, r.right - 1, r.bottom, core::syscolour::Highlight3D);
        line(r.left, r.bottom - 1, r.right, r.bottom - 1, core::syscolour::Highlight3D);
    }
    void raised(win::RECT r) {
        line(r.left, r.top, r.right - 1, r.top, core::syscolour::Highlight3D);
        line(r.left, r.top, r.left, r.bottom - 1, core::syscolour::Highlight3D);
        line(r.right - 1, r.top, r.right - 1, r.bottom, core::syscolour::ButtonShadow);
        line(r.left, r.bottom - 1, r.right, r.bottom - 1, core::syscolour::ButtonShadow);
    }
    void text(win::RECT r, core::StringView text, const com::StdFont* font, std::uint32_t colour,
              win::UINT format) {
        if (text.empty()) return;
        gdi::OwnedFont hfont(font ? create_font(font->name(), font->size(), font->bold(), font->italic())
                                  : create_font(u"MS Sans Serif", 8.25, false, false));
        gdi::SelectedObject selected(m_dc, hfont);
        win::SetBkMode(m_dc, win::TRANSPARENT);
        win::SetTextColor(m_dc, resolve_colour(colour));
        core::String copy(text);
        win::DrawTextW(m_dc, copy.c_str(), int(copy.size()), &r, format | win::DT_NOPREFIX);
    }
    // A picture's bitmap centred on r; with a mask colour, the pixels of that colour are left out
    // (the picture's transparent background).
    void picture(win::RECT r, const com::StdPicture& picture, std::optional<std::uint32_t> mask) {
        win::SIZE size = picture.pixel_size();
        if (!picture.bitmap() || size.cx <= 0 || size.cy <= 0) return;
        win::BITMAPINFO info{};
        info.bmiHeader.biSize = sizeof(win::BITMAPINFOHEADER);
        info.bmiHeader.biWidth = size.cx;
        info.bmiHeader.biHeight = -size.cy; // top-down rows
        info.bmiHeader.biPlanes = 1;
        info.bmiHeader.biBitCount = 32;
        info.bmiHeader.biCompression = win::BI_RGB;
        std::vector<std::uint32_t> pixels(std::size_t(size.cx) * std::size_t(size.cy));
        if (win::GetDIBits(m_dc, picture.bitmap(), 0, win::UINT(size.cy), pixels.data(), &info,
                           win::DIB_RGB_COLORS) != size.cy)
            return;
        int left = r.left + (r.width() - size.cx) / 2, top = r.top + (r.height() - size.cy) / 2;
        for (int y = 0; y < size.cy; ++y)
            for (int x = 0; x < size.cx; ++x) {
                std::uint32_t pixel =
                    pixels[std::size_t(y) * std::size_t(size.cx) + std::size_t(x)] & 0xFFFFFF;
                if (mask && pixel == *mask) continue;
                put(left + x, top + y, pixel);
            }
    }
    void image(win::RECT r, const gdi::Surface& image) {
        // The image is copied row by row, clipped to the control's rectangle, the clip and the target.
        win::RECT clip{std::max(m_clip.left, 0), std::max(m_clip.top, 0),
                       std::min(m_clip.right, m_target.width()), std::min(m_clip.bottom, m_target.height())};
        int left = m_origin.x + r.left, top = m_origin.y + r.top;
        int x0 = std::max(0, clip.left - left);
        int x1 = std::min({image.width(), r.width(), clip.right - left});
        int y0 = std::max(0, clip.top - top);
        int y1 = std::min({image.height(), r.height(), clip.bottom - top});
        if (x0 >= x1) return;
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

win::RECT pixel_rect_in(const Control& c, win::POINT offset) {
    int tx = Control::twips_per_pixel_x(), ty = Control::twips_per_pixel_y();
    int l = offset.x + c.left() / tx, t = offset.y + c.top() / ty;
    return {l, t, l + c.width() / tx, t + c.height() / ty};
}

void draw(Painter& p, Control& c, win::POINT offset);

void draw_children(Painter& p, const std::vector<Control*>& children, win::POINT offset) {
    for (Control* child : children)
        if (child->visible()) draw(p, *child, offset);
}

win::UINT text_alignment(std::int16_t alignment) {
    return alignment == 1 ? win::DT_RIGHT : alignment == 2 ? win::DT_CENTER : win::DT_LEFT;
}

std::uint32_t enabled_text(const Control& c, std::uint32_t colour) {
    return c.effective_enabled() ? colour : core::syscolour::GrayText;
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
}

void paint_label(Painter& p, Label& l, win::RECT r) {
    if (l.BackStyle() == 1) p.fill(r, l.BackColor());
    p.text(r, l.Caption(), l.Font().get(), l.text_colour(), text_alignment(l.get_Alignment()) | win::DT_WORDBREAK);
}

void paint_command_button(Painter& p, CommandButton& b, win::RECT r) {
    p.fill(r, core::syscolour::ButtonFace);
    p.raised(r);
    // A graphical button (Style 1) shows its picture centred on the face.
    auto picture = b.Style() == 1 ? com::StdPicture::from(b.Picture().get()) : nullptr;
    if (picture) {
        std::optional<std::uint32_t> mask;
        if (b.UseMaskColor()) mask = gdi::pixel_of(resolve_colour(b.MaskColor()));
        p.picture(r, *picture, mask);
    }
    p.text(r, b.Caption(), nullptr, enabled_text(b, core::syscolour::ButtonText),
           win::DT_CENTER | (picture ? win::DT_BOTTOM : win::DT_VCENTER) | win::DT_SINGLELINE);
}

void paint_check_box(Painter& p, CheckBox& b, win::RECT r) {
    int box = 13, top = r.top + (r.height() - box) / 2;
    win::RECT square{r.left, top, r.left + box, top + box};
    p.fill(square, core::syscolour::WindowBackground);
    p.sunken(square);
    if (b.Value() == 1) {
        p.line(square.left + 3, square.top + 6, square.left + 5, square.top + 9, core::syscolour::WindowText, 2);
        p.line(square.left + 5, square.top + 9, square.left + 10, square.top + 3, core::syscolour::WindowText, 2);
    }
    p.text({r.left + box + 4, r.top, r.right, r.bottom}, b.Caption(), nullptr,
           enabled_text(b, core::syscolour::ButtonText), win::DT_VCENTER | win::DT_SINGLELINE);
}

void paint_combo_box(Painter& p, ComboBox& b, win::RECT r) {
    p.fill(r, core::syscolour::WindowBackground);
    p.sunken(r);
    int arrow = std::min(17, r.width() / 2);
    win::RECT button{r.right - arrow - 2, r.top + 2, r.right - 2, r.bottom - 2};
    p.fill(button, core::syscolour::ButtonFace);
    p.raised(button);
    int cx = (button.left + button.right) / 2, cy = (button.top + button.bottom) / 2;
    for (int i = 0; i < 4; ++i)
        p.line(cx - 3 + i, cy - 1 + i, cx + 4 - i, cy - 1 + i, core::syscolour::ButtonText);
    p.text({r.left + 3, r.top + 2, button.left - 1, r.bottom - 1}, b.Text(), nullptr, core::syscolour::WindowText,
           win::DT_SINGLELINE | win::DT_VCENTER);
}

void paint_picture_box(Painter& p, PictureBox& pic, win::RECT r) {
    if (const auto* image = pic.drawing().image())
        p.image(r, *image);
    else
        p.fill(r, pic.BackColor());
    if (pic.BorderStyle() == 1) p.sunken(r);
    draw_children(p, pic.children(), {r.left, r.top});
}

void paint_line(Painter& p, Line& l, win::POINT offset) {
    int tx = Control::twips_per_pixel_x(), ty = Control::twips_per_pixel_y();
    p.line(offset.x + l.X1() / tx, offset.y + l.Y1() / ty, offset.x + l.X2() / tx, offset.y + l.Y2() / ty,
           l.BorderColor(), l.BorderWidth());
}

void paint_shape(Painter& p, Shape& s, win::RECT r) {
    if (s.BackStyle() == 1 || s.FillStyle() == 0)
        p.fill(r, s.FillStyle() == 0 ? s.FillColor() : core::syscolour::ButtonFace);
    p.frame(r, s.BorderColor());
}

// A user control shows the image its surface drew, then the surface's constituents, then the
// controls the host placed inside it.
void paint_activex(Painter& p, ActiveXControl& c, win::RECT r) {
    win::POINT inner{r.left, r.top};
    if (auto* uc = c.user_control()) {
        if (const auto* image = uc->surface().drawing().image()) p.image(r, *image);
        draw_children(p, uc->surface().children(), inner);
    }
    draw_children(p, c.children(), inner);
}

void draw(Painter& p, Control& c, win::POINT offset) {
    win::RECT r = pixel_rect_in(c, offset);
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
    case ControlKind::Line:
        return paint_line(p, static_cast<Line&>(c), offset);
    case ControlKind::Shape:
        return paint_shape(p, static_cast<Shape&>(c), r);
    case ControlKind::ActiveX:
        return paint_activex(p, static_cast<ActiveXControl&>(c), r);
    default:
        return draw_children(p, c.children(), {r.left, r.top});
    }
}

} // namespace

win::RECT form_pixel_rect(const Control& control) {
    win::POINT offset{};
    for (Control* c = control.container(); c && c->kind() != ControlKind::Form; c = c->container()) {
        offset.x += c->left() / Control::twips_per_pixel_x();
        offset.y += c->top() / Control::twips_per_pixel_y();
    }
    return pixel_rect_in(control, offset);
}

core::Status render_form(Form& form, gdi::Surface& target, win::POINT origin) {
    auto lock = gdi::lock_graphics();
    int w = form.width() / Control::twips_per_pixel_x(), h = form.height() / Control::twips_per_pixel_y();
    win::RECT clip{origin.x, origin.y, origin.x + w, origin.y + h};
    Painter p(target, origin, clip);
    p.fill({0, 0, w, h}, form.back_color());
    draw_children(p, form.children(), {0, 0});
    return {};
}

} // namespace fk::vb

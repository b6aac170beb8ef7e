/*
 * Keeps an off-screen image that a control draws lines on in its ScaleMode units, together with
 * the list of lines drawn so far. Sizes arrive in twips through set_size_twips, which resizes the
 * image and redraws the kept lines. hdc() makes the image and its device context on first use, and
 * release_dc() drops the context whenever the image changes underneath it. cls() and
 * set_back_color clear both the lines and the image. Text is measured with the same font creation
 * that drawing uses, then converted back into scale units.
 */
#include "platform/runtime/controls/DrawingSurface.h"

#include "platform/runtime/controls/Control.h"
#include "platform/runtime/controls/RuntimeError.h"

#include "platform/automation/OleColor.h"
#include "platform/gdi/Desktop.h"
#include "platform/gdi/Fonts.h"
#include "platform/gdi/Gdi.h"
#include "platform/gdi/GdiObject.h"
#include "platform/gdi/GdiOwners.h"

#include <algorithm>
#include <cmath>

namespace fk::vb {

// A colour that OleTranslateColor cannot resolve falls back to its low 24 bits, read as an RGB
// value with the high byte dropped.
win::COLORREF resolve_colour(std::uint32_t colour) {
    win::COLORREF rgb = 0;
    if (com::OleTranslateColor(colour, nullptr, &rgb) != core::S_OK) return colour & 0x00FFFFFF;
    return rgb;
}

namespace {

// Draws with a solid pen of the line's width, which lives only for this call.
void draw_line(win::HDC dc, const DrawnLine& l) {
    gdi::OwnedPen pen(win::CreatePen(win::PS_SOLID, l.width, resolve_colour(l.colour)));
    gdi::SelectedObject selected(dc, pen);
    win::MoveToEx(dc, l.x1_px, l.y1_px, nullptr);
    win::LineTo(dc, l.x2_px, l.y2_px);
}

} // namespace

DrawingSurface::DrawingSurface() = default;

DrawingSurface::~DrawingSurface() {
    release_dc();
}

void DrawingSurface::release_dc() {
    // The context is built on m_image, so it must be released before the image is resized or
    // destroyed.
    if (m_dc) gdi::release_surface_dc(m_dc);
    m_dc = nullptr;
}

void DrawingSurface::resize_image() {
    // The image holds what can be seen: a surface larger than the screen is drawn clipped to the
    // screen's size, so that its memory stays in proportion to what it shows.
    gdi::ScreenMetrics const screen = gdi::screen_metrics();
    // Each side is clamped between 0 and the screen's size (at least 1). A control 40000 twips
    // wide at 15 twips per pixel would need 2667 pixels, so it is cut to the screen width.
    int w = std::clamp(Control::to_pixels_x(m_width_twips), 0, std::max(screen.width, 1));
    int h = std::clamp(Control::to_pixels_y(m_height_twips), 0, std::max(screen.height, 1));
    // An unchanged pixel size keeps the image, its context and its contents.
    if (m_image && m_image->width() == w && m_image->height() == h) return;
    release_dc();
    if (!m_image)
        m_image = std::make_unique<gdi::Surface>(w, h);
    else
        m_image->resize(w, h);
    // The whole image is refilled with the back colour before the kept lines are redrawn.
    m_image->fill(gdi::pixel_of(resolve_colour(m_back_color)));
    // Lines drawn before stay in the image at their pixel places.
    auto lines = std::move(m_lines);
    m_lines.clear();
    for (const auto& l : lines) {
        draw_line(hdc(), l);
        m_lines.push_back(l);
    }
}

win::HDC DrawingSurface::hdc() {
    // The image and its context are made on first use, and the context covers the whole image.
    if (!m_image) resize_image();
    if (!m_dc) {
        m_dc = gdi::create_dc_on_surface(*m_image, {0, 0}, m_image->bounds());
        // The null stock brush leaves the inside of anything drawn through this context unfilled.
        win::SelectObject(m_dc, win::GetStockObject(win::NULL_BRUSH));
    }
    return m_dc;
}

void DrawingSurface::set_back_color(std::uint32_t colour) {
    m_back_color = colour;
    // A new back colour clears the drawn lines as well.
    cls();
}

void DrawingSurface::cls() {
    m_lines.clear();
    if (m_image) m_image->fill(gdi::pixel_of(resolve_colour(m_back_color)));
}

core::Status DrawingSurface::set_draw_width(int width) {
    // A width outside 1 to 32767 raises InvalidPropertyValue and keeps the old width.
    if (width < 1 || width > 32767) return runtime_error(ErrNumber::InvalidPropertyValue);
    m_draw_width = width;
    return {};
}

void DrawingSurface::set_size_twips(int width, int height) {
    m_width_twips = width;
    m_height_twips = height;
    resize_image();
}

double DrawingSurface::from_twips_x(double twips) const {
    // Converts twips to scale units. Points divides by 20 twips per point, so 1440 twips is 72.
    // Pixels divides by the screen's twips per pixel, so 1440 at 15 is 96. Any other mode returns
    // the twips unchanged.
    switch (m_scale_mode) {
    case ScaleMode::Pixels:
        return twips / Control::twips_per_pixel_x();
    case ScaleMode::Points:
        return twips / 20.0;
    default:
        return twips;
    }
}

double DrawingSurface::from_twips_y(double twips) const {
    switch (m_scale_mode) {
    case ScaleMode::Pixels:
        return twips / Control::twips_per_pixel_y();
    case ScaleMode::Points:
        return twips / 20.0;
    default:
        return twips;
    }
}

double DrawingSurface::scale_width() const {
    return from_twips_x(m_width_twips);
}
double DrawingSurface::scale_height() const {
    return from_twips_y(m_height_twips);
}

// Pixels mode rounds the value itself, so 2.5 becomes 3. Other modes go through twips and
// Control's single rounding rule, so lines land on the same pixels as control edges.
int DrawingSurface::to_pixels_x(double value) const {
    switch (m_scale_mode) {
    case ScaleMode::Pixels:
        return int(std::lround(value));
    case ScaleMode::Points:
        return Control::to_pixels_x(value * 20.0);
    default:
        return Control::to_pixels_x(value);
    }
}

int DrawingSurface::to_pixels_y(double value) const {
    switch (m_scale_mode) {
    case ScaleMode::Pixels:
        return int(std::lround(value));
    case ScaleMode::Points:
        return Control::to_pixels_y(value * 20.0);
    default:
        return Control::to_pixels_y(value);
    }
}

core::Status DrawingSurface::line(double x1, double y1, double x2, double y2, std::int64_t colour) {
    // A negative colour means the surface's ForeColor. A value above 32 bits returns Overflow, and
    // then nothing is drawn or recorded.
    std::uint32_t c = colour < 0 ? m_fore_color : std::uint32_t(colour);
    if (colour > 0xFFFFFFFFll) return runtime_error(ErrNumber::Overflow);
    // Both the scale values and the pixel positions at drawing time are kept, and resize_image
    // redraws from the pixel ones.
    DrawnLine drawn{
        x1, y1, x2, y2, to_pixels_x(x1), to_pixels_y(y1), to_pixels_x(x2), to_pixels_y(y2), c, m_draw_width};
    draw_line(hdc(), drawn);
    m_lines.push_back(drawn);
    return {};
}

win::SIZE measure_text(core::StringView face, double points, bool bold, core::StringView text) {
    // One 1x1 scratch surface serves every measurement, since only the text extent is read.
    static gdi::Surface scratch(1, 1);
    gdi::OwnedDC dc(gdi::create_dc_on_surface(scratch, {0, 0}, scratch.bounds()));
    win::SIZE size{};
    gdi::OwnedFont font(create_font(face, points, bold, false));
    gdi::SelectedObject selected(dc.get(), font);
    // An empty text still has the font's height.
    core::String sample = text.empty() ? core::String(u" ") : core::String(text);
    win::GetTextExtentPoint32W(dc.get(), sample.data(), int(sample.size()), &size);
    if (text.empty()) size.cx = 0;
    return size;
}

// The graphics layer's own font creation, so that the runtime measures with exactly the font that
// drawing uses.
win::HFONT create_font(core::StringView face, double points, bool bold, bool italic) {
    gdi::FontSpec spec;
    spec.face = core::String(face);
    spec.points = points;
    spec.weight = bold ? gdi::Weight::Bold : gdi::Weight::Normal;
    spec.slant = italic ? gdi::Slant::Italic : gdi::Slant::Roman;
    return gdi::create_font(spec);
}

double DrawingSurface::text_width(core::StringView text) const {
    auto size = measure_text(m_font_name, m_font_size, false, text);
    // Converts the pixel width back to twips and then into scale units. Text is always measured in
    // the regular weight, never bold.
    return from_twips_x(double(size.cx) * Control::twips_per_pixel_x());
}

double DrawingSurface::text_height(core::StringView text) const {
    auto size = measure_text(m_font_name, m_font_size, false, text);
    return from_twips_y(double(size.cy) * Control::twips_per_pixel_y());
}

} // namespace fk::vb

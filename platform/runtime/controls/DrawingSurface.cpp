#include "platform/runtime/controls/DrawingSurface.h"

#include "platform/runtime/controls/Control.h"
#include "platform/runtime/controls/RuntimeError.h"

#include <cmath>

namespace fk::vb {

core::Status DrawingSurface::set_draw_width(int width) {
    if (width < 1 || width > 32767) return runtime_error(380);
    m_draw_width = width;
    return {};
}

void DrawingSurface::set_size_twips(int width, int height) {
    m_width_twips = width;
    m_height_twips = height;
}

double DrawingSurface::from_twips_x(double twips) const {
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

int DrawingSurface::to_pixels_x(double value) const {
    switch (m_scale_mode) {
    case ScaleMode::Pixels:
        return int(std::lround(value));
    case ScaleMode::Points:
        return int(std::lround(value * 20.0 / Control::twips_per_pixel_x()));
    default:
        return int(std::lround(value / Control::twips_per_pixel_x()));
    }
}

int DrawingSurface::to_pixels_y(double value) const {
    switch (m_scale_mode) {
    case ScaleMode::Pixels:
        return int(std::lround(value));
    case ScaleMode::Points:
        return int(std::lround(value * 20.0 / Control::twips_per_pixel_y()));
    default:
        return int(std::lround(value / Control::twips_per_pixel_y()));
    }
}

core::Status DrawingSurface::line(double x1, double y1, double x2, double y2, std::int64_t colour) {
    std::uint32_t c = colour < 0 ? m_fore_color : std::uint32_t(colour);
    if (colour > 0xFFFFFFFFll) return runtime_error(6);
    m_lines.push_back({x1, y1, x2, y2, to_pixels_x(x1), to_pixels_y(y1), to_pixels_x(x2), to_pixels_y(y2), c,
                       m_draw_width});
    return {};
}

// FIXME: measure with the graphics layer's font faces once they are available; until then the
// extent is the one of the runtime's default font metrics (a cell of 1.2 em, 0.55 em wide characters).
double DrawingSurface::text_width(core::StringView text) const {
    double em_pixels = std::round(m_font_size * 96.0 / 72.0);
    double pixels = std::round(em_pixels * 0.55) * double(text.size());
    return from_twips_x(pixels * Control::twips_per_pixel_x());
}

double DrawingSurface::text_height(core::StringView) const {
    double em_pixels = std::round(m_font_size * 96.0 / 72.0);
    double pixels = std::round(em_pixels * 1.2);
    return from_twips_y(pixels * Control::twips_per_pixel_y());
}

} // namespace fk::vb

#pragma once

// The drawing state of a surface that Line, Cls and the device context draw on (a form, a picture
// box, a user control): colours, pen width, scale, font, and the persistent image that keeps what
// was drawn while AutoRedraw is on.

#include "platform/core/Result.h"
#include "platform/core/String.h"
#include "platform/core/WinTypes.h"
#include "platform/runtime/controls/ScaleMode.h"

#include <cstdint>
#include <vector>

namespace fk::vb {

struct DrawnLine {
    double x1, y1, x2, y2; // in the scale units at the time of drawing
    int x1_px, y1_px, x2_px, y2_px;
    std::uint32_t colour;
    int width;
};

class DrawingSurface {
public:
    std::uint32_t back_color() const { return m_back_color; }
    void set_back_color(std::uint32_t colour) { m_back_color = colour; }
    std::uint32_t fore_color() const { return m_fore_color; }
    void set_fore_color(std::uint32_t colour) { m_fore_color = colour; }
    bool auto_redraw() const { return m_auto_redraw; }
    void set_auto_redraw(bool value) { m_auto_redraw = value; }
    int draw_width() const { return m_draw_width; }
    core::Status set_draw_width(int width);
    ScaleMode scale_mode() const { return m_scale_mode; }
    void set_scale_mode(ScaleMode mode) { m_scale_mode = mode; }
    const core::String& font_name() const { return m_font_name; }
    void set_font_name(core::String face) { m_font_name = std::move(face); }
    double font_size() const { return m_font_size; }
    void set_font_size(double points) { m_font_size = points; }

    // Size of the drawing area, in twips, set by the owner as it is resized.
    void set_size_twips(int width, int height);
    double scale_width() const;
    double scale_height() const;
    // Scale units to pixels.
    int to_pixels_x(double value) const;
    int to_pixels_y(double value) const;
    double from_twips_x(double twips) const;
    double from_twips_y(double twips) const;

    // Draws a line from (x1, y1) to (x2, y2) in scale units, colour -1 meaning ForeColor.
    core::Status line(double x1, double y1, double x2, double y2, std::int64_t colour);
    // Clears what was drawn.
    void cls() { m_lines.clear(); }
    const std::vector<DrawnLine>& lines() const { return m_lines; }

    // Text extent in scale units with the surface's font.
    double text_width(core::StringView text) const;
    double text_height(core::StringView text) const;

private:
    std::uint32_t m_back_color = 0x8000000F;
    std::uint32_t m_fore_color = 0x80000012;
    bool m_auto_redraw = false;
    int m_draw_width = 1;
    ScaleMode m_scale_mode = ScaleMode::Twips;
    core::String m_font_name = u"MS Sans Serif";
    double m_font_size = 8.25;
    int m_width_twips = 0;
    int m_height_twips = 0;
    std::vector<DrawnLine> m_lines;
};

} // namespace fk::vb

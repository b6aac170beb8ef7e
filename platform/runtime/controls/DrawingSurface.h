#pragma once

// The drawing state of a surface that Line, Cls and the device context draw on (a form, a picture
// box, a user control): colours, pen width, scale, font, and the persistent image that keeps what
// was drawn while AutoRedraw is on.

#include "platform/core/Result.h"
#include "platform/core/String.h"
#include "platform/core/SystemColors.h"
#include "platform/core/WinTypes.h"
#include "platform/gdi/Surface.h"
#include "platform/runtime/controls/ScaleMode.h"

#include <cstdint>
#include <memory>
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
    DrawingSurface();
    ~DrawingSurface();
    DrawingSurface(const DrawingSurface&) = delete;
    DrawingSurface& operator=(const DrawingSurface&) = delete;

    std::uint32_t back_color() const { return m_back_color; }
    // A new background colour clears what was drawn, as on the runtime's surfaces.
    void set_back_color(std::uint32_t colour);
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
    // Clears what was drawn (the image takes the background colour).
    void cls();
    const std::vector<DrawnLine>& lines() const { return m_lines; }

    // The device context of the surface's image: what is drawn through it stays (the persistent
    // image a repaint shows). The pen and brush selected by callers stay theirs to restore; the
    // context's brush is hollow, so that outlines are not filled.
    win::HDC hdc();
    // The image, sized to the surface in pixels (null before the surface has a size).
    const gdi::Surface* image() const { return m_image.get(); }

    // Text extent in scale units with the surface's font.
    double text_width(core::StringView text) const;
    double text_height(core::StringView text) const;

private:
    std::uint32_t m_back_color = core::syscolour::ButtonFace;
    std::uint32_t m_fore_color = core::syscolour::ButtonText;
    bool m_auto_redraw = false;
    int m_draw_width = 1;
    ScaleMode m_scale_mode = ScaleMode::Twips;
    core::String m_font_name = u"MS Sans Serif";
    double m_font_size = 8.25;
    int m_width_twips = 0;
    int m_height_twips = 0;
    std::vector<DrawnLine> m_lines;
    std::unique_ptr<gdi::Surface> m_image;
    win::HDC m_dc = nullptr;

    void resize_image();
    void release_dc();
};

// A font of the graphics layer for a face and size in points (delete it with DeleteObject), and
// the extent of a text in pixels with such a font.
win::HFONT create_font(core::StringView face, double points, bool bold, bool italic);
win::SIZE measure_text(core::StringView face, double points, bool bold, core::StringView text);

// An OLE colour (RGB or system colour &H800000nn) as the RGB value drawing uses.
win::COLORREF resolve_colour(std::uint32_t colour);

} // namespace fk::vb

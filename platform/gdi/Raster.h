#pragma once

// Rasterization of lines and shapes into a surface, in surface pixels, clipped to a rectangle.

#include "platform/gdi/DeviceContext.h"
#include "platform/gdi/GdiObject.h"
#include "platform/gdi/Surface.h"

#include <optional>
#include <vector>

namespace fk::gdi {

struct Target {
    Surface* surface = nullptr;
    win::RECT clip; // surface pixels, already inside the surface
};

inline Target target_of(const DeviceContext& dc) {
    return {dc.surface, dc.clip()};
}

void plot(const Target& target, int x, int y, std::uint32_t rgb);
// Fills [x0, x1) of row y.
void fill_span(const Target& target, int y, int x0, int x1, std::uint32_t rgb);
void fill_rect(const Target& target, const win::RECT& rect, std::uint32_t rgb);

// A line from `from` to `to`, the end point left out. A pen wider than one pixel stamps a square
// of its width centred on each point. One-pixel dashed and dotted pens leave gaps, filled with
// `gap_fill` when given (an opaque background).
void draw_line(const Target& target, win::POINT from, win::POINT to, const PenData& pen,
               std::optional<std::uint32_t> gap_fill = std::nullopt);

// The points of one quarter of an ellipse with radii rx, ry, from (0, ry) to (rx, 0), 8-connected.
std::vector<win::POINT> ellipse_quadrant(int rx, int ry);

// A rectangle with corners rounded by an ellipse of ellipse_width x ellipse_height (0, 0: square).
// Right and bottom are exclusive. The inside is filled with `fill` when given, then the outline is
// drawn with `pen` when given. Without a pen the filled area includes the outline's pixels but is one
// pixel smaller to the right and bottom, as a null pen leaves it.
void draw_round_rect(const Target& target, win::RECT rect, int ellipse_width, int ellipse_height,
                     const PenData* pen, std::optional<std::uint32_t> fill);

} // namespace fk::gdi

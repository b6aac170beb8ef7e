/*
 * Implements clipped drawing primitives on a Surface's PixelOps table: single pixels, horizontal
 * spans, rectangles, Bresenham lines with cosmetic dash patterns, and rounded rectangles. Every
 * write is clipped against Target::clip, which the header requires to lie inside the surface, so
 * the ops only see coordinates within it. Pens wider than one pixel become squares, through stamp
 * for lines and an equivalent lambda for rounded rectangles. draw_round_rect mirrors one
 * ellipse_quadrant into all four corners and fills rows using that quadrant's widest offset per
 * row.
 */
#include "platform/gdi/Raster.h"

#include "platform/gdi/PixelOps.h"

#include <algorithm>
#include <cstdlib>

namespace fk::gdi {

void plot(const Target& target, int x, int y, std::uint32_t rgb) {
    if (contains(target.clip, x, y)) target.surface->ops().put(target.surface->row(y), x, rgb);
}

void fill_span(const Target& target, int y, int x0, int x1, std::uint32_t rgb) {
    if (y < target.clip.top || y >= target.clip.bottom) return;
    x0 = std::max<int>(x0, target.clip.left);
    x1 = std::min<int>(x1, target.clip.right);
    if (x0 < x1) target.surface->ops().fill(target.surface->row(y), x0, x1, rgb);
}

// Only the rows are clamped here; fill_span clips the columns. Right and bottom are exclusive.
void fill_rect(const Target& target, const win::RECT& rect, std::uint32_t rgb) {
    int top = std::max<int>(rect.top, target.clip.top);
    int bottom = std::min<int>(rect.bottom, target.clip.bottom);
    for (int y = top; y < bottom; ++y)
        fill_span(target, y, rect.left, rect.right, rgb);
}

namespace {

void stamp(const Target& target, int x, int y, const PenData& pen, std::uint32_t rgb) {
    if (pen.width <= 1) {
        plot(target, x, y, rgb);
        return;
    }
    // The square is centred on (x, y), biased up and left for even widths. For example, width 4 at
    // x = 10 covers x = 9..12.
    int x0 = x - (pen.width - 1) / 2;
    int y0 = y - (pen.width - 1) / 2;
    fill_rect(target, {x0, y0, x0 + pen.width, y0 + pen.width}, rgb);
}

// Pixels on and off of the cosmetic pen styles, alternating, starting with on.
std::vector<int> dash_pattern(int style) {
    switch (style) {
    case win::PS_DASH:
        return {18, 6};
    case win::PS_DOT:
        return {3, 3};
    case win::PS_DASHDOT:
        return {9, 6, 3, 6};
    case win::PS_DASHDOTDOT:
        return {9, 3, 3, 3, 3, 3};
    default:
        return {};
    }
}

} // namespace

void draw_line(const Target& target, win::POINT from, win::POINT to, const PenData& pen,
               std::optional<std::uint32_t> gap_fill) {
    if (pen.style == win::PS_NULL) return;
    std::uint32_t rgb = pixel_of(pen.color);
    // Dash patterns apply only to one-pixel pens; a wider pen of any style draws solid.
    std::vector<int> pattern = pen.width <= 1 ? dash_pattern(pen.style) : std::vector<int>{};
    std::size_t segment = 0;
    int left_in_segment = pattern.empty() ? 0 : pattern[0];
    int dx = std::abs(to.x - from.x), sx = from.x < to.x ? 1 : -1;
    int dy = -std::abs(to.y - from.y), sy = from.y < to.y ? 1 : -1;
    // Bresenham's error term, with dy kept negative. The loop stops on reaching `to` before
    // plotting it, which leaves out the end point, and from == to plots nothing.
    int error = dx + dy;
    int x = from.x, y = from.y;
    while (x != to.x || y != to.y) {
        if (pattern.empty()) {
            stamp(target, x, y, pen, rgb);
        } else {
            if (segment % 2 == 0)
                plot(target, x, y, rgb);
            else if (gap_fill)
                plot(target, x, y, *gap_fill);
            // The dash position carries on along the whole line. With PS_DOT, pixels 0-2 are on,
            // 3-5 are gaps, and 6-8 are on again.
            if (--left_in_segment == 0) {
                segment = (segment + 1) % pattern.size();
                left_in_segment = pattern[segment];
            }
        }
        // Both tests can pass in one step, which moves the point diagonally.
        int e2 = 2 * error;
        if (e2 >= dy) {
            error += dy;
            x += sx;
        }
        if (e2 <= dx) {
            error += dx;
            y += sy;
        }
    }
}

std::vector<win::POINT> ellipse_quadrant(int rx, int ry) {
    std::vector<win::POINT> points;
    // Degenerate radii give a straight L: points (0, ry) down to (0, 1), then (0, 0) out to (rx,
    // 0). Radii of (0, 0) give the single point (0, 0).
    if (rx <= 0 || ry <= 0) {
        for (int y = ry; y > 0; --y)
            points.push_back({0, y});
        for (int x = 0; x <= rx; ++x)
            points.push_back({x, 0});
        return points;
    }
    // Midpoint ellipse, in doubles for the half-pixel decision terms.
    const double rx2 = double(rx) * rx, ry2 = double(ry) * ry;
    int x = 0, y = ry;
    double px = 0, py = 2 * rx2 * y;
    double p = ry2 - rx2 * ry + 0.25 * rx2;
    points.push_back({x, y});
    // Region 1 runs while the curve is flatter than 45 degrees: x steps every iteration, and y
    // steps when the midpoint lies outside the ellipse.
    while (px < py) {
        ++x;
        px += 2 * ry2;
        if (p < 0) {
            p += ry2 + px;
        } else {
            --y;
            py -= 2 * rx2;
            p += ry2 + px - py;
        }
        points.push_back({x, y});
    }
    // Region 2 restarts the decision term at the midpoint (x + 0.5, y - 1). It steps y every
    // iteration, steps x when p <= 0, and ends at y == 0.
    p = ry2 * (x + 0.5) * (x + 0.5) + rx2 * (y - 1.0) * (y - 1.0) - rx2 * ry2;
    while (y > 0) {
        --y;
        py -= 2 * rx2;
        if (p > 0) {
            p += rx2 - py;
        } else {
            ++x;
            px += 2 * ry2;
            p += rx2 - py + px;
        }
        points.push_back({x, y});
    }
    return points;
}

void draw_round_rect(const Target& target, win::RECT rect, int ellipse_width, int ellipse_height,
                     const PenData* pen, std::optional<std::uint32_t> fill) {
    if (rect.right < rect.left) std::swap(rect.left, rect.right);
    if (rect.bottom < rect.top) std::swap(rect.top, rect.bottom);
    bool outline = pen && pen->style != win::PS_NULL;
    // Without a pen, the box shrinks by one pixel to the right and bottom, as the header
    // describes.
    if (!outline) {
        --rect.right;
        --rect.bottom;
    }
    // The inclusive pixel box of the outline.
    int left = rect.left, top = rect.top, right = rect.right - 1, bottom = rect.bottom - 1;
    if (right < left || bottom < top) return;
    // Radii are clamped to half the inclusive box. For example, rect {0, 0, 10, 10} with a pen and
    // an ellipse of 40x40 gives right = 9 and rx = ry = 4.
    int rx = std::min(std::abs(ellipse_width) / 2, (right - left) / 2);
    int ry = std::min(std::abs(ellipse_height) / 2, (bottom - top) / 2);
    // A zero radius on one axis zeroes both, so the corners are square and the arc is the single
    // point (0, 0).
    if (rx == 0 || ry == 0) rx = ry = 0;
    int cl = left + rx, cr = right - rx, ct = top + ry, cb = bottom - ry;

    std::vector<win::POINT> arc = ellipse_quadrant(rx, ry);
    // Outermost arc offset on each row above the corner centres.
    std::vector<int> extent(ry + 1, 0);
    for (win::POINT p : arc)
        extent[p.y] = std::max(extent[p.y], p.x);

    if (fill) {
        for (int y = top; y <= bottom; ++y) {
            // dy is the row's depth into a corner band, and 0 in the straight middle part, where
            // extent[0] is rx because the quadrant ends at (rx, 0).
            int dy = y < ct ? ct - y : (y > cb ? y - cb : 0);
            int x0 = cl - extent[dy], x1 = cr + extent[dy];
            if (outline) {
                // With an outline, the rows of the straight top and bottom edges are skipped. The
                // span [x0 + 1, x1) keeps the fill off the left and right outline pixels.
                if (dy == ry && ry > 0) continue; // the top or bottom edge itself
                if (y == top || y == bottom) continue;
                fill_span(target, y, x0 + 1, x1, *fill);
            } else {
                fill_span(target, y, x0, x1 + 1, *fill);
            }
        }
    }
    if (!outline) return;
    std::uint32_t rgb = pixel_of(pen->color);
    auto put = [&](int x, int y) {
        if (pen->width <= 1) {
            plot(target, x, y, rgb);
        } else {
            int x0 = x - (pen->width - 1) / 2, y0 = y - (pen->width - 1) / 2;
            fill_rect(target, {x0, y0, x0 + pen->width, y0 + pen->width}, rgb);
        }
    };
    // Straight edges run only between the corner centres, and the arcs supply the rest. The !=
    // tests keep a one-pixel-tall or one-pixel-wide shape from being drawn twice.
    for (int x = cl; x <= cr; ++x) {
        put(x, top);
        if (bottom != top) put(x, bottom);
    }
    for (int y = ct; y <= cb; ++y) {
        put(left, y);
        if (right != left) put(right, y);
    }
    // With square corners, cl = left and cr = right, so the straight edges already cover the whole
    // outline.
    if (rx == 0) return;
    // Each quadrant point is mirrored into the four corners around the corner centres.
    for (win::POINT p : arc) {
        put(cr + p.x, ct - p.y);
        put(cl - p.x, ct - p.y);
        put(cl - p.x, cb + p.y);
        put(cr + p.x, cb + p.y);
    }
}

} // namespace fk::gdi

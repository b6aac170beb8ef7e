/*
 * Draws the bevels, frames, focus dots, ticks and arrows of the standard widgets with plain GDI
 * fills and pixels. Solid colours get a brush that is created and deleted on each call, while
 * system colours use the brush from GetSysColorBrush, which is never deleted here. A raised or
 * sunken edge is two nested one-pixel bevel rings: the outer one on the given rectangle, the inner
 * one a pixel further in.
 */
#include "platform/window/widgets/Draw3D.h"

namespace fk::window {

using namespace fk::win;

void fill_solid(HDC dc, const RECT& rect, COLORREF colour) {
    HBRUSH const brush = CreateSolidBrush(colour);
    FillRect(dc, &rect, brush);
    DeleteObject(gdi_object(brush));
}

void fill_system(HDC dc, const RECT& rect, int colour_index) {
    FillRect(dc, &rect, GetSysColorBrush(colour_index));
}

namespace {

// One bevel ring: top and left in `light`, bottom and right in `dark`.
void bevel(HDC dc, const RECT& r, int light, int dark) {
    // A rectangle narrower or shorter than two pixels has no room for a ring, so nothing is drawn.
    if (r.right - r.left < 2 || r.bottom - r.top < 2) return;
    // The light strips stop one pixel short, so the dark strips drawn after them own the top-right
    // and bottom-left corners.
    fill_system(dc, {r.left, r.top, r.right - 1, r.top + 1}, light);
    fill_system(dc, {r.left, r.top, r.left + 1, r.bottom - 1}, light);
    fill_system(dc, {r.left, r.bottom - 1, r.right, r.bottom}, dark);
    fill_system(dc, {r.right - 1, r.top, r.right, r.bottom}, dark);
}

RECT inset(const RECT& r, LONG by) {
    return {r.left + by, r.top + by, r.right - by, r.bottom - by};
}

} // namespace

void draw_raised_edge(HDC dc, const RECT& rect) {
    bevel(dc, rect, COLOR_3DHIGHLIGHT, COLOR_3DDKSHADOW);
    bevel(dc, inset(rect, 1), COLOR_3DLIGHT, COLOR_3DSHADOW);
}

void draw_sunken_edge(HDC dc, const RECT& rect) {
    bevel(dc, rect, COLOR_3DSHADOW, COLOR_3DHIGHLIGHT);
    bevel(dc, inset(rect, 1), COLOR_3DDKSHADOW, COLOR_3DLIGHT);
}

void draw_frame(HDC dc, const RECT& r, COLORREF colour) {
    HBRUSH const brush = CreateSolidBrush(colour);
    FrameRect(dc, &r, brush);
    DeleteObject(gdi_object(brush));
}

void draw_focus_rect(HDC dc, const RECT& r) {
    COLORREF const colour = GetSysColor(COLOR_WINDOWTEXT);
    // Every second pixel is lit, starting at the corner: a side five pixels long lights offsets 0,
    // 2 and 4.
    for (LONG x = r.left; x < r.right; x += 2) {
        SetPixel(dc, x, r.top, colour);
        SetPixel(dc, x, r.bottom - 1, colour);
    }
    for (LONG y = r.top; y < r.bottom; y += 2) {
        SetPixel(dc, r.left, y, colour);
        SetPixel(dc, r.right - 1, y, colour);
    }
}

void draw_check_mark(HDC dc, const RECT& box, COLORREF colour) {
    // A tick three pixels thick: down-right for three columns, then up-right for four.
    LONG const x0 = box.left + 3;
    LONG const y0 = box.top + 5;
    for (int i = 0; i < 7; ++i) {
        // Traced: columns 0 to 2 start at y0, y0+1 and y0+2; columns 3 to 6 start at y0+1, y0,
        // y0-1 and y0-2. The lowest column therefore ends at box.top+9, and the highest starts at
        // box.top+3.
        LONG const y = i < 3 ? y0 + i : y0 + 4 - i;
        fill_solid(dc, {x0 + i, y, x0 + i + 1, y + 3}, colour);
    }
}

void draw_down_arrow(HDC dc, const RECT& r, COLORREF colour) {
    LONG const cx = (r.left + r.right) / 2;
    LONG const top = (r.top + r.bottom) / 2 - 2;
    // Row widths shrink by two pixels: 7, 5, 3 and then 1, all centred on cx. The first row is two
    // pixels above the vertical middle.
    for (int row = 0; row < 4; ++row)
        fill_solid(dc, {cx - 3 + row, top + row, cx + 4 - row, top + row + 1}, colour);
}

} // namespace fk::window

// Lines, shapes, pixels and blits through device contexts.

#include "platform/gdi/Desktop.h"
#include "platform/gdi/Gdi.h"
#include "platform/gdi/ObjectTable.h"
#include "platform/gdi/Raster.h"

#include <cstdlib>
#include <cstring>
#include <vector>

namespace fk::win {

using gdi::as_handle;
using gdi::ObjectTable;

namespace {

// The fill colour of a brush handle, which may also be a system colour index + 1; none for a hollow
// or unknown brush.
std::optional<std::uint32_t> brush_fill(HBRUSH handle) {
    // Handles 1..SYSTEM_COLOR_COUNT are not table objects but a system colour index plus one: a
    // handle value of 6 reads GetSysColor(5). Any other value is looked up as a brush.
    std::uintptr_t value = reinterpret_cast<std::uintptr_t>(handle);
    if (value >= 1 && value <= std::uintptr_t(SYSTEM_COLOR_COUNT))
        return gdi::pixel_of(GetSysColor(int(value - 1)));
    auto* brush = ObjectTable::instance().find_as<gdi::BrushData>(as_handle<HGDIOBJ>(handle));
    // A handle missing from the table and a BS_NULL brush both yield no colour, which callers
    // treat either as "no interior fill" or as failure.
    if (!brush || brush->style == BS_NULL) return std::nullopt;
    return gdi::pixel_of(brush->color);
}

const gdi::PenData* pen_of(const gdi::DeviceContext& dc) {
    return ObjectTable::instance().find_as<gdi::PenData>(as_handle<HGDIOBJ>(dc.pen));
}

// Gaps of styled lines take the background colour in opaque mode.
std::optional<std::uint32_t> gap_fill(const gdi::DeviceContext& dc) {
    // Transparent mode gives no value, so gaps keep the pixels already there.
    if (dc.bk_mode != OPAQUE) return std::nullopt;
    return gdi::pixel_of(dc.bk_color);
}

BOOL shape(HDC handle, int left, int top, int right, int bottom, int ew, int eh) {
    auto lock = gdi::lock_graphics();
    gdi::DeviceContext* dc = ObjectTable::instance().find_dc(handle);
    // A context without a surface has nothing to draw into, so every drawing call here fails on
    // it.
    if (!dc || !dc->surface) return FALSE;
    RECT rect = dc->to_surface(RECT{left, top, right, bottom});
    // The outline uses the selected pen, or none if no pen is found; the interior uses the brush
    // colour, or stays unfilled for a hollow brush.
    gdi::draw_round_rect(gdi::target_of(*dc), rect, ew, eh, pen_of(*dc), brush_fill(dc->brush));
    return TRUE;
}

} // namespace

int FillRect(HDC handle, const RECT* rect, HBRUSH brush) {
    auto lock = gdi::lock_graphics();
    gdi::DeviceContext* dc = ObjectTable::instance().find_dc(handle);
    if (!dc || !rect || !dc->surface) return 0;
    std::optional<std::uint32_t> fill = brush_fill(brush);
    // A hollow or unknown brush makes FillRect fail with 0 rather than succeed while drawing
    // nothing.
    if (!fill) return 0;
    gdi::fill_rect(gdi::target_of(*dc), dc->to_surface(*rect), *fill);
    return 1;
}

int FrameRect(HDC handle, const RECT* rect, HBRUSH brush) {
    auto lock = gdi::lock_graphics();
    gdi::DeviceContext* dc = ObjectTable::instance().find_dc(handle);
    if (!dc || !rect || !dc->surface) return 0;
    std::optional<std::uint32_t> fill = brush_fill(brush);
    if (!fill) return 0;
    RECT r = dc->to_surface(*rect);
    // The converted rectangle is tested, so an inverted or zero-size rectangle succeeds with
    // nothing drawn.
    if (gdi::is_empty(r)) return 1;
    gdi::Target target = gdi::target_of(*dc);
    // Four one-pixel strips: top, bottom, left, right. The side strips span the full height, so
    // corners are painted twice in the same colour; for r = {2,3,6,5} the top strip is {2,3,6,4}
    // and the right strip {5,3,6,5}.
    gdi::fill_rect(target, {r.left, r.top, r.right, r.top + 1}, *fill);
    gdi::fill_rect(target, {r.left, r.bottom - 1, r.right, r.bottom}, *fill);
    gdi::fill_rect(target, {r.left, r.top, r.left + 1, r.bottom}, *fill);
    gdi::fill_rect(target, {r.right - 1, r.top, r.right, r.bottom}, *fill);
    return 1;
}

BOOL MoveToEx(HDC handle, int x, int y, POINT* previous) {
    auto lock = gdi::lock_graphics();
    gdi::DeviceContext* dc = ObjectTable::instance().find_dc(handle);
    if (!dc) return FALSE;
    if (previous) *previous = dc->position;
    dc->position = {x, y};
    return TRUE;
}

BOOL LineTo(HDC handle, int x, int y) {
    auto lock = gdi::lock_graphics();
    gdi::DeviceContext* dc = ObjectTable::instance().find_dc(handle);
    if (!dc || !dc->surface) return FALSE;
    // With no selected pen the line is skipped, yet the call still succeeds and still moves the
    // current position.
    if (const gdi::PenData* pen = pen_of(*dc))
        gdi::draw_line(gdi::target_of(*dc), dc->to_surface(dc->position.x, dc->position.y),
                       dc->to_surface(x, y), *pen, gap_fill(*dc));
    // The position is stored in logical coordinates and converted only when a line is drawn from
    // it.
    dc->position = {x, y};
    return TRUE;
}

BOOL Polyline(HDC handle, const POINT* points, int count) {
    if (!points || count < 2) return FALSE;
    auto lock = gdi::lock_graphics();
    gdi::DeviceContext* dc = ObjectTable::instance().find_dc(handle);
    if (!dc || !dc->surface) return FALSE;
    const gdi::PenData* pen = pen_of(*dc);
    if (!pen) return FALSE;
    // Each segment from point i-1 to point i is drawn on its own; the current position is neither
    // read nor changed.
    for (int i = 1; i < count; ++i)
        gdi::draw_line(gdi::target_of(*dc), dc->to_surface(points[i - 1].x, points[i - 1].y),
                       dc->to_surface(points[i].x, points[i].y), *pen, gap_fill(*dc));
    return TRUE;
}

BOOL Rectangle(HDC dc, int left, int top, int right, int bottom) {
    return shape(dc, left, top, right, bottom, 0, 0);
}

BOOL RoundRect(HDC dc, int left, int top, int right, int bottom, int ellipse_width, int ellipse_height) {
    return shape(dc, left, top, right, bottom, ellipse_width, ellipse_height);
}

BOOL Ellipse(HDC dc, int left, int top, int right, int bottom) {
    // Corner ellipses as large as the whole box make the rounded corners meet, leaving a full
    // ellipse.
    return shape(dc, left, top, right, bottom, std::abs(right - left), std::abs(bottom - top));
}

COLORREF SetPixel(HDC handle, int x, int y, COLORREF color) {
    auto lock = gdi::lock_graphics();
    gdi::DeviceContext* dc = ObjectTable::instance().find_dc(handle);
    if (!dc || !dc->surface) return CLR_INVALID;
    POINT p = dc->to_surface(x, y);
    // Points outside the context's clip are rejected with CLR_INVALID rather than silently
    // dropped.
    if (!gdi::contains(dc->clip(), p.x, p.y)) return CLR_INVALID;
    dc->surface->set_pixel(p.x, p.y, gdi::pixel_of(color));
    // Returns the requested colour with its top byte cleared, not the value read back from the
    // surface.
    return color & 0x00FFFFFF;
}

COLORREF GetPixel(HDC handle, int x, int y) {
    auto lock = gdi::lock_graphics();
    gdi::DeviceContext* dc = ObjectTable::instance().find_dc(handle);
    if (!dc || !dc->surface) return CLR_INVALID;
    POINT p = dc->to_surface(x, y);
    if (!gdi::contains(dc->clip(), p.x, p.y)) return CLR_INVALID;
    return gdi::colorref_of(dc->surface->pixel(p.x, p.y));
}

namespace {

bool uses_source(DWORD rop) {
    // Only these four operations ignore the source, so blit looks up no source context for them.
    return rop != BLACKNESS && rop != WHITENESS && rop != PATCOPY && rop != DSTINVERT;
}

std::optional<std::uint32_t> apply_rop(DWORD rop, std::uint32_t dst, std::uint32_t src, std::uint32_t pat) {
    switch (rop) {
    case SRCCOPY:
        return src;
    case SRCPAINT:
        return dst | src;
    case SRCAND:
        return dst & src;
    case SRCINVERT:
        // Inverting results are masked to 24 bits so the top byte stays clear.
        return (dst ^ src) & 0xFFFFFF;
    case NOTSRCCOPY:
        return ~src & 0xFFFFFF;
    case DSTINVERT:
        return ~dst & 0xFFFFFF;
    case PATCOPY:
        return pat;
    case BLACKNESS:
        return 0u;
    case WHITENESS:
        return 0xFFFFFFu;
    default:
        // Unlisted codes give no value; blit calls this once with zeros up front to reject them,
        // so the later dereference in its pixel loop always finds a value.
        return std::nullopt;
    }
}

// Maps destination offset i in [0, size) to a source offset in [0, src_size), mirrored on request.
int source_offset(int i, int size, int src_size, bool mirror) {
    // Samples the centre of each destination pixel: with size 4 and src_size 2, i = 0..3 gives
    // 2/8, 6/8, 10/8, 14/8, that is 0, 0, 1, 1. Mirroring turns these into 1, 1, 0, 0.
    int s = int((2LL * i + 1) * src_size / (2LL * size));
    return mirror ? src_size - 1 - s : s;
}

// A straight copy between two surfaces of one format, row by row.
void copy_rows(gdi::Surface& dest, RECT clip, POINT origin, const gdi::Surface& src, POINT src_origin, int w,
               int h) {
    // The destination rectangle limited by the clip and by where the source has pixels.
    RECT area = gdi::intersect(clip, {origin.x, origin.y, origin.x + w, origin.y + h});
    // Destination positions whose source pixel lies inside the source surface: with origin.x 10
    // and src_origin.x -2 this starts at x 12, skipping the two columns left of the source.
    RECT from_source{origin.x - src_origin.x, origin.y - src_origin.y, origin.x - src_origin.x + src.width(),
                     origin.y - src_origin.y + src.height()};
    area = gdi::intersect(area, from_source);
    if (gdi::is_empty(area)) return;
    // Offsets count whole bytes per pixel, taken from the destination because both surfaces share
    // one format here.
    std::size_t bytes_per_pixel = std::size_t(dest.bits_per_pixel() / 8);
    std::size_t length = std::size_t(area.right - area.left) * bytes_per_pixel;
    for (int y = area.top; y < area.bottom; ++y) {
        const std::uint8_t* from = src.row(y - origin.y + src_origin.y) +
                                   std::size_t(area.left - origin.x + src_origin.x) * bytes_per_pixel;
        std::memcpy(dest.row(y) + std::size_t(area.left) * bytes_per_pixel, from, length);
    }
}

BOOL blit(HDC dest, int x, int y, int w, int h, HDC src, int sx, int sy, int sw, int sh, DWORD rop) {
    auto lock = gdi::lock_graphics();
    ObjectTable& table = ObjectTable::instance();
    gdi::DeviceContext* d = table.find_dc(dest);
    if (!d || !d->surface || !apply_rop(rop, 0, 0, 0)) return FALSE;
    gdi::DeviceContext* s = uses_source(rop) ? table.find_dc(src) : nullptr;
    // Operations that read the source need a source context with a surface; the others ignore src
    // entirely.
    if (uses_source(rop) && (!s || !s->surface)) return FALSE;
    if (w == 0 || h == 0) return TRUE;
    // A flip happens when exactly one of the destination and source extents is negative. Each
    // negative extent then moves its start back, so x 10 with w -3 becomes x 7 with w 3.
    bool mirror_x = (w < 0) != (sw < 0), mirror_y = (h < 0) != (sh < 0);
    if (w < 0) x += w, w = -w;
    if (h < 0) y += h, h = -h;
    if (sw < 0) sx += sw, sw = -sw;
    if (sh < 0) sy += sh, sh = -sh;
    POINT origin = d->to_surface(x, y);
    RECT clip = d->clip();
    POINT src_origin = s ? s->to_surface(sx, sy) : POINT{};
    // The row copy is taken only for distinct surfaces of one format at one-to-one size without
    // flips; s is non-null here because SRCCOPY reads the source.
    if (rop == SRCCOPY && s->surface != d->surface && w == sw && h == sh && !mirror_x && !mirror_y &&
        s->surface->format() == d->surface->format()) {
        copy_rows(*d->surface, clip, origin, *s->surface, src_origin, w, h);
        return TRUE;
    }
    // Read every source pixel first, so a blit within one surface sees the unchanged source.
    std::vector<std::int64_t> source;
    if (s) {
        // -1 marks a position outside the source surface; pixel values are unsigned 32-bit, so
        // 64-bit entries keep them apart from the marker.
        source.assign(std::size_t(sw) * sh, -1);
        for (int j = 0; j < sh; ++j)
            for (int i = 0; i < sw; ++i) {
                int px = src_origin.x + i, py = src_origin.y + j;
                if (s->surface->contains(px, py)) source[std::size_t(j) * sw + i] = s->surface->pixel(px, py);
            }
    }
    // The pattern is the destination brush's colour, or black for a hollow or unknown brush.
    std::uint32_t pattern = brush_fill(d->brush).value_or(0);
    for (int j = 0; j < h; ++j) {
        int py = origin.y + j;
        if (py < clip.top || py >= clip.bottom) continue;
        // Without a source each pixel's value stays 0 and only the destination and pattern matter.
        int source_row = s ? source_offset(j, h, sh, mirror_y) : 0;
        for (int i = 0; i < w; ++i) {
            int px = origin.x + i;
            if (px < clip.left || px >= clip.right) continue;
            std::int64_t value = 0;
            if (s) {
                value = source[std::size_t(source_row) * sw + source_offset(i, w, sw, mirror_x)];
                if (value < 0) continue; // outside the source bitmap
            }
            std::uint32_t dst = d->surface->pixel(px, py);
            // The current destination pixel is read first so that SRCPAINT, SRCAND, SRCINVERT and
            // DSTINVERT combine with it.
            d->surface->set_pixel(px, py, *apply_rop(rop, dst, std::uint32_t(value), pattern));
        }
    }
    return TRUE;
}

} // namespace

BOOL BitBlt(HDC dest, int x, int y, int width, int height, HDC src, int src_x, int src_y, DWORD rop) {
    // Source extent equals destination extent, so no scaling occurs; negative sizes shift both
    // rectangles but never mirror, since both signs match.
    return blit(dest, x, y, width, height, src, src_x, src_y, width, height, rop);
}

BOOL StretchBlt(HDC dest, int x, int y, int width, int height, HDC src, int src_x, int src_y, int src_width,
                int src_height, DWORD rop) {
    // A zero source extent would leave the source buffer with no pixels to sample, so it is
    // refused before blit runs.
    if (uses_source(rop) && (src_width == 0 || src_height == 0)) return FALSE;
    return blit(dest, x, y, width, height, src, src_x, src_y, src_width, src_height, rop);
}

int SetStretchBltMode(HDC handle, int mode) {
    auto lock = gdi::lock_graphics();
    gdi::DeviceContext* dc = ObjectTable::instance().find_dc(handle);
    // An unknown context or a mode outside BLACKONWHITE..HALFTONE returns 0; otherwise the
    // previous mode is returned.
    if (!dc || mode < BLACKONWHITE || mode > HALFTONE) return 0;
    int previous = dc->stretch_mode;
    dc->stretch_mode = mode;
    return previous;
}

} // namespace fk::win

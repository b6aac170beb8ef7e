// Device contexts and graphics objects: creation, selection, deletion, description.

#include "platform/gdi/Desktop.h"
#include "platform/gdi/FontFace.h"
#include "platform/gdi/Gdi.h"
#include "platform/gdi/ObjectTable.h"

#include <cstring>

namespace fk::win {

using gdi::as_handle;
using gdi::ObjectTable;

// The argument is ignored. A new memory DC starts with the stock black pen, white brush, system
// font and the shared default bitmap.
HDC CreateCompatibleDC(HDC) {
    auto lock = gdi::lock_graphics();
    ObjectTable& table = ObjectTable::instance();
    gdi::DeviceContext dc;
    dc.kind = gdi::DcKind::Memory;
    dc.pen = as_handle<HPEN>(table.stock(BLACK_PEN));
    dc.brush = as_handle<HBRUSH>(table.stock(WHITE_BRUSH));
    dc.font = as_handle<HFONT>(table.stock(SYSTEM_FONT));
    dc.bitmap = table.default_bitmap();
    // The default bitmap is stock and built with a 1 x 1 surface, so this lookup and the surface
    // are never null.
    auto* bitmap = table.find_as<gdi::BitmapData>(as_handle<HGDIOBJ>(dc.bitmap));
    dc.surface = bitmap->surface.get();
    dc.base_clip = dc.surface->bounds();
    // Counting the stock selections keeps note_selected symmetric with DeleteDC, which decrements
    // the same three slots.
    for (HGDIOBJ object :
         {as_handle<HGDIOBJ>(dc.pen), as_handle<HGDIOBJ>(dc.brush), as_handle<HGDIOBJ>(dc.font)})
        gdi::note_selected(object, 1);
    return table.insert_dc(std::move(dc));
}

// Returns FALSE for an unknown handle, so a second delete of the same DC fails.
BOOL DeleteDC(HDC handle) {
    auto lock = gdi::lock_graphics();
    ObjectTable& table = ObjectTable::instance();
    std::optional<gdi::DeviceContext> dc = table.remove_dc(handle);
    if (!dc) return FALSE;
    // Decrementing the counts makes the DC's pen, brush and font deletable again.
    for (HGDIOBJ object :
         {as_handle<HGDIOBJ>(dc->pen), as_handle<HGDIOBJ>(dc->brush), as_handle<HGDIOBJ>(dc->font)})
        gdi::note_selected(object, -1);
    // Clearing selected_in lets the bitmap be deleted or selected into another DC. The default
    // bitmap is skipped because its selected_in is never set.
    if (dc->bitmap && dc->bitmap != table.default_bitmap())
        if (auto* bitmap = table.find_as<gdi::BitmapData>(as_handle<HGDIOBJ>(dc->bitmap)))
            bitmap->selected_in = nullptr;
    return TRUE;
}

namespace {

// The new object is counted before the old one is released. Reselecting the current object leaves
// the counts alone, and the previous handle is still returned.
template <typename H>
HGDIOBJ swap_selected(H& slot, HGDIOBJ object) {
    HGDIOBJ previous = as_handle<HGDIOBJ>(slot);
    if (previous != object) {
        gdi::note_selected(object, 1);
        gdi::note_selected(previous, -1);
        slot = as_handle<H>(object);
    }
    return previous;
}

// Bitmaps are tracked through selected_in instead of the selections counter. Only memory DCs
// accept one; any other DC kind gets null.
HGDIOBJ select_bitmap(ObjectTable& table, HDC handle, gdi::DeviceContext& dc, HGDIOBJ object,
                      gdi::BitmapData& bitmap) {
    if (dc.kind != gdi::DcKind::Memory) return nullptr;
    HGDIOBJ previous = as_handle<HGDIOBJ>(dc.bitmap);
    if (previous == object) return previous;
    bool is_default = object == as_handle<HGDIOBJ>(table.default_bitmap());
    // A DC holds one bitmap, and previous != object here, so a set selected_in means another DC
    // owns it. The default bitmap is exempt and may be shared.
    if (!is_default && bitmap.selected_in) return nullptr; // in use by another DC
    if (auto* old = table.find_as<gdi::BitmapData>(previous)) old->selected_in = nullptr;
    if (!is_default) bitmap.selected_in = handle;
    dc.bitmap = as_handle<HBITMAP>(object);
    dc.surface = bitmap.surface.get();
    // The old clip belongs to the previous surface, so the base clip is rebuilt and the user clip
    // dropped.
    dc.base_clip = dc.surface->bounds();
    dc.user_clip.reset();
    return previous;
}

} // namespace

// Null comes back for an unknown DC or object. DC handles live in the other table, so they are
// never found as objects here.
HGDIOBJ SelectObject(HDC handle, HGDIOBJ object) {
    auto lock = gdi::lock_graphics();
    ObjectTable& table = ObjectTable::instance();
    gdi::DeviceContext* dc = table.find_dc(handle);
    gdi::GdiObject* target = table.find(object);
    if (!dc || !target) return nullptr;
    switch (target->type()) {
    case OBJ_PEN:
        return swap_selected(dc->pen, object);
    case OBJ_BRUSH:
        return swap_selected(dc->brush, object);
    case OBJ_FONT:
        return swap_selected(dc->font, object);
    case OBJ_BITMAP:
        return select_bitmap(table, handle, *dc, object, *target->as<gdi::BitmapData>());
    default:
        return nullptr;
    }
}

// Any other kind, OBJ_DC included, gives null.
HGDIOBJ GetCurrentObject(HDC handle, UINT type) {
    auto lock = gdi::lock_graphics();
    gdi::DeviceContext* dc = ObjectTable::instance().find_dc(handle);
    if (!dc) return nullptr;
    switch (type) {
    case OBJ_PEN:
        return as_handle<HGDIOBJ>(dc->pen);
    case OBJ_BRUSH:
        return as_handle<HGDIOBJ>(dc->brush);
    case OBJ_FONT:
        return as_handle<HGDIOBJ>(dc->font);
    case OBJ_BITMAP:
        return as_handle<HGDIOBJ>(dc->bitmap);
    default:
        return nullptr;
    }
}

HGDIOBJ GetStockObject(int index) {
    auto lock = gdi::lock_graphics();
    return ObjectTable::instance().stock(index);
}

// Stock objects, pens, brushes and fonts still selected somewhere, and bitmaps still held by a DC
// are refused. The optional returned by remove is discarded, which destroys the record and, for a
// bitmap, its surface.
BOOL DeleteObject(HGDIOBJ handle) {
    auto lock = gdi::lock_graphics();
    ObjectTable& table = ObjectTable::instance();
    gdi::GdiObject* object = table.find(handle);
    if (!object || object->stock || object->selections > 0) return FALSE;
    if (auto* bitmap = object->as<gdi::BitmapData>(); bitmap && bitmap->selected_in) return FALSE;
    table.remove(handle);
    return TRUE;
}

// The object table is checked first, then the DC table; a handle found in neither gives 0.
DWORD GetObjectType(HGDIOBJ handle) {
    auto lock = gdi::lock_graphics();
    ObjectTable& table = ObjectTable::instance();
    if (gdi::GdiObject* object = table.find(handle)) return object->type();
    if (gdi::DeviceContext* dc = table.find_dc(as_handle<HDC>(handle)))
        return dc->kind == gdi::DcKind::Memory ? OBJ_MEMDC : OBJ_DC;
    return 0;
}

namespace {

// A null buffer asks for the needed size. A buffer that is too small gets nothing written and
// returns 0; otherwise the whole struct is copied.
template <typename T>
int copy_out(const T& value, int size, void* buffer) {
    if (!buffer) return int(sizeof(T));
    if (size < int(sizeof(T))) return 0;
    std::memcpy(buffer, &value, sizeof(T));
    return int(sizeof(T));
}

// bmType stays 0. For a 24-bit, 3-pixel-wide bitmap, (72 + 15) / 16 * 2 = 10 bytes a row; a
// section reports its surface stride instead.
BITMAP describe(gdi::BitmapData& data) {
    const gdi::Surface& s = *data.surface;
    BITMAP bm;
    bm.bmWidth = s.width();
    bm.bmHeight = s.height();
    bm.bmPlanes = 1;
    bm.bmBitsPixel = WORD(s.bits_per_pixel());
    // Device-dependent bitmaps report rows aligned to 2 bytes, sections to 4.
    bm.bmWidthBytes =
        data.dib_section ? LONG(s.stride()) : LONG(((s.width() * s.bits_per_pixel() + 15) / 16) * 2);
    bm.bmBits = data.dib_section ? data.surface->bits() : nullptr;
    return bm;
}

} // namespace

// The width goes into lopnWidth.x with y 0, a brush reports hatch 0, and a font returns its stored
// LOGFONTW unchanged, so the installed face chosen later does not show.
int GetObject(HGDIOBJ handle, int size, void* buffer) {
    auto lock = gdi::lock_graphics();
    gdi::GdiObject* object = ObjectTable::instance().find(handle);
    if (!object) return 0;
    if (auto* pen = object->as<gdi::PenData>())
        return copy_out(LOGPEN{UINT(pen->style), POINT{pen->width, 0}, pen->color}, size, buffer);
    if (auto* brush = object->as<gdi::BrushData>())
        return copy_out(LOGBRUSH{brush->style, brush->color, 0}, size, buffer);
    if (auto* bitmap = object->as<gdi::BitmapData>()) return copy_out(describe(*bitmap), size, buffer);
    if (auto* font = object->as<gdi::FontData>()) return copy_out(font->logfont, size, buffer);
    return 0;
}

int GetObjectW(HGDIOBJ object, int size, void* buffer) {
    return GetObject(object, size, buffer);
}
int GetObjectA(HGDIOBJ object, int size, void* buffer) {
    return GetObject(object, size, buffer);
}

// The style is checked before locking. A width below 1 becomes 1, and the top colour byte is
// cleared: 0x01FF0000 becomes 0x00FF0000.
HPEN CreatePen(int style, int width, COLORREF color) {
    if (style < PS_SOLID || style > PS_INSIDEFRAME) return nullptr;
    auto lock = gdi::lock_graphics();
    gdi::PenData pen{style, width < 1 ? 1 : width, color & 0x00FFFFFF};
    return as_handle<HPEN>(ObjectTable::instance().insert(gdi::GdiObject{pen}));
}

// Only lopnWidth.x is used.
HPEN CreatePenIndirect(const LOGPEN* pen) {
    if (!pen) return nullptr;
    return CreatePen(int(pen->lopnStyle), pen->lopnWidth.x, pen->lopnColor);
}

// A system colour of -1 keeps the brush from following SetSysColors.
HBRUSH CreateSolidBrush(COLORREF color) {
    auto lock = gdi::lock_graphics();
    gdi::BrushData brush{BS_SOLID, color & 0x00FFFFFF, -1};
    return as_handle<HBRUSH>(ObjectTable::instance().insert(gdi::GdiObject{brush}));
}

// Only solid and null styles are accepted, and lbHatch is ignored.
HBRUSH CreateBrushIndirect(const LOGBRUSH* brush) {
    if (!brush || (brush->lbStyle != BS_SOLID && brush->lbStyle != BS_NULL)) return nullptr;
    auto lock = gdi::lock_graphics();
    gdi::BrushData data{brush->lbStyle, brush->lbColor & 0x00FFFFFF, -1};
    return as_handle<HBRUSH>(ObjectTable::instance().insert(gdi::GdiObject{data}));
}

// Only the origin is stored; IntersectClipRect and GetClipBox apply it.
BOOL SetViewportOrgEx(HDC handle, int x, int y, POINT* previous) {
    auto lock = gdi::lock_graphics();
    gdi::DeviceContext* dc = ObjectTable::instance().find_dc(handle);
    if (!dc) return FALSE;
    if (previous) *previous = dc->viewport;
    dc->viewport = {x, y};
    return TRUE;
}

// A null origin pointer returns FALSE.
BOOL GetViewportOrgEx(HDC handle, POINT* origin) {
    auto lock = gdi::lock_graphics();
    gdi::DeviceContext* dc = ObjectTable::instance().find_dc(handle);
    if (!dc || !origin) return FALSE;
    *origin = dc->viewport;
    return TRUE;
}

// The logical rectangle is shifted by the viewport: viewport (10, 5) turns {0, 0, 20, 20} into
// {10, 5, 30, 25}. Repeated calls only narrow the user clip, and the result reports whether the
// DC's combined clip is empty.
int IntersectClipRect(HDC handle, int left, int top, int right, int bottom) {
    auto lock = gdi::lock_graphics();
    gdi::DeviceContext* dc = ObjectTable::instance().find_dc(handle);
    if (!dc) return ERROR;
    RECT device{left + dc->viewport.x, top + dc->viewport.y, right + dc->viewport.x, bottom + dc->viewport.y};
    dc->user_clip = dc->user_clip ? gdi::intersect(*dc->user_clip, device) : device;
    return gdi::is_empty(dc->clip()) ? NULLREGION : SIMPLEREGION;
}

// Subtracting origin plus viewport returns logical coordinates: clip {10, 5, 30, 25} with origin
// (0, 0) and viewport (10, 5) gives {0, 0, 20, 20}. The rectangle is written even when the result
// is NULLREGION.
int GetClipBox(HDC handle, RECT* rect) {
    auto lock = gdi::lock_graphics();
    gdi::DeviceContext* dc = ObjectTable::instance().find_dc(handle);
    if (!dc || !rect) return ERROR;
    RECT clip = dc->clip();
    int dx = dc->origin.x + dc->viewport.x, dy = dc->origin.y + dc->viewport.y;
    *rect = {clip.left - dx, clip.top - dy, clip.right - dx, clip.bottom - dy};
    return gdi::is_empty(clip) ? NULLREGION : SIMPLEREGION;
}

} // namespace fk::win

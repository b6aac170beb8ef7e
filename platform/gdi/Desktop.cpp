/*
 * Holds the single screen's metrics and desktop framebuffer in function-local statics, guarded by
 * one recursive mutex that every function here takes before touching them or the object table.
 * configure_screen turns non-positive twips into 15 and resizes the desktop surface only when the
 * width or height changed. The surface itself is built lazily from the metrics current at its
 * first use. Surface device contexts are object-table entries whose origin and clip can be moved
 * later. The win functions at the end answer metric and capability queries from a copy of the
 * current metrics, and MulDiv does the rounded 64-bit scaling.
 */
#include "platform/gdi/Desktop.h"

#include "platform/gdi/ObjectTable.h"

namespace fk::gdi {
namespace {

// Recursive so that a function already holding the lock can call another that locks again, as
// configure_screen does when it calls desktop_surface.
std::recursive_mutex& graphics_mutex() {
    static std::recursive_mutex mutex;
    return mutex;
}

ScreenMetrics& metrics_storage() {
    static ScreenMetrics metrics;
    return metrics;
}

} // namespace

std::unique_lock<std::recursive_mutex> lock_graphics() {
    return std::unique_lock(graphics_mutex());
}

// Returns a copy taken under the lock, so callers never see a half-applied configure_screen.
ScreenMetrics screen_metrics() {
    auto lock = lock_graphics();
    return metrics_storage();
}

void configure_screen(const ScreenMetrics& metrics) {
    auto lock = lock_graphics();
    ScreenMetrics& current = metrics_storage();
    ScreenMetrics next = metrics;
    // A non-positive value would make logical_dpi_x divide by zero or go negative; 15 gives the
    // default 1440 / 15 = 96 logical pixels per inch.
    if (next.twips_per_pixel_x <= 0) next.twips_per_pixel_x = 15;
    if (next.twips_per_pixel_y <= 0) next.twips_per_pixel_y = 15;
    // Compared before the assignment below, which would erase the difference.
    bool resized = next.width != current.width || next.height != current.height;
    current = next;
    // If the desktop surface did not exist yet, this call builds it from the metrics just stored,
    // so the resize that follows is to the same size.
    if (resized) desktop_surface().resize(current.width, current.height);
}

Surface& desktop_surface() {
    auto lock = lock_graphics();
    // Sized from the metrics current at the first call; after that, only configure_screen changes
    // its size.
    static Surface desktop(metrics_storage().width, metrics_storage().height);
    return desktop;
}

win::HDC create_dc_on_surface(Surface& surface, win::POINT origin, win::RECT clip) {
    auto lock = lock_graphics();
    ObjectTable& table = ObjectTable::instance();
    DeviceContext dc;
    dc.kind = DcKind::Surface;
    dc.surface = &surface;
    dc.origin = origin;
    dc.base_clip = clip;
    // A new DC starts with the stock black pen, white brush and system font, and each is passed to
    // note_selected with 1 before the DC is inserted.
    dc.pen = as_handle<win::HPEN>(table.stock(win::BLACK_PEN));
    dc.brush = as_handle<win::HBRUSH>(table.stock(win::WHITE_BRUSH));
    dc.font = as_handle<win::HFONT>(table.stock(win::SYSTEM_FONT));
    note_selected(as_handle<win::HGDIOBJ>(dc.pen), 1);
    note_selected(as_handle<win::HGDIOBJ>(dc.brush), 1);
    note_selected(as_handle<win::HGDIOBJ>(dc.font), 1);
    return table.insert_dc(dc);
}

bool release_surface_dc(win::HDC dc) {
    // True only when DeleteDC returns exactly TRUE.
    return win::DeleteDC(dc) == win::TRUE;
}

bool set_surface_dc_geometry(win::HDC handle, win::POINT origin, win::RECT clip) {
    auto lock = lock_graphics();
    DeviceContext* dc = ObjectTable::instance().find_dc(handle);
    // Unknown handles and memory DCs are refused, so only surface DCs can be moved.
    if (!dc || dc->kind != DcKind::Surface) return false;
    dc->origin = origin;
    dc->base_clip = clip;
    return true;
}

Surface* dc_surface(win::HDC handle) {
    auto lock = lock_graphics();
    DeviceContext* dc = ObjectTable::instance().find_dc(handle);
    // Returns the stored surface field for either kind of DC, and null for an unknown handle.
    return dc ? dc->surface : nullptr;
}

} // namespace fk::gdi

namespace fk::win {

// All answers except the screen sizes are fixed. SM_CYFULLSCREEN subtracts the same 19 returned
// for SM_CYCAPTION, so a 768-pixel screen gives 749. Unknown indexes return 0.
int GetSystemMetrics(int index) {
    gdi::ScreenMetrics m = gdi::screen_metrics();
    switch (index) {
    case SM_CXSCREEN:
        return m.width;
    case SM_CYSCREEN:
        return m.height;
    case SM_CXFULLSCREEN:
        return m.width;
    case SM_CYFULLSCREEN:
        return m.height - 19;
    case SM_CXVSCROLL:
    case SM_CYHSCROLL:
        return 16;
    case SM_CYCAPTION:
        return 19;
    case SM_CYMENU:
        return 19;
    case SM_CXBORDER:
    case SM_CYBORDER:
        return 1;
    case SM_CXDLGFRAME:
    case SM_CYDLGFRAME:
        return 3;
    case SM_CXFRAME:
    case SM_CYFRAME:
        return 4;
    case SM_CXEDGE:
    case SM_CYEDGE:
        return 2;
    case SM_CXICON:
    case SM_CYICON:
        return 32;
    case SM_CXSMICON:
    case SM_CYSMICON:
        return 16;
    default:
        return 0;
    }
}

// The DC is not consulted; every answer comes from the current screen metrics.
int GetDeviceCaps(HDC dc, int index) {
    gdi::ScreenMetrics m = gdi::screen_metrics();
    switch (index) {
    case HORZRES:
        return m.width;
    case VERTRES:
        return m.height;
    case HORZSIZE:
        // Millimetres as pixels * 25.4 / dpi, written as * 254 / (dpi * 10) to stay in integers:
        // 1024 pixels at 96 dpi gives 260096 / 960 = 270.9, rounded to 271.
        return MulDiv(m.width, 254, m.logical_dpi_x() * 10);
    case VERTSIZE:
        return MulDiv(m.height, 254, m.logical_dpi_y() * 10);
    case BITSPIXEL:
        return 32;
    case PLANES:
        return 1;
    case NUMCOLORS:
        return -1;
    case LOGPIXELSX:
        return m.logical_dpi_x();
    case LOGPIXELSY:
        return m.logical_dpi_y();
    default:
        return 0;
    }
}

int MulDiv(int number, int numerator, int denominator) {
    // A zero denominator returns -1, the same value as an overflowing result.
    if (denominator == 0) return -1;
    // The 64-bit product of two ints cannot overflow.
    long long product = (long long)number * numerator;
    long long divisor = denominator;
    // Moving the sign onto the product leaves a positive divisor, so the rounding below handles
    // only the product's sign.
    if (divisor < 0) {
        divisor = -divisor;
        product = -product;
    }
    // Halves round away from zero.
    long long result =
        product >= 0 ? (product + divisor / 2) / divisor : -((-product + divisor / 2) / divisor);
    // A result outside int range returns -1, which cannot be told apart from a true result of -1.
    if (result > 0x7FFFFFFF || result < -0x7FFFFFFFLL - 1) return -1;
    return int(result);
}

} // namespace fk::win

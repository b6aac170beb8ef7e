/*
 * Win32 system-colour entry points over the core colour table, each run under the graphics lock.
 * SetSysColors also rewrites the colour of the system brush for each index it changes, so a brush
 * handle returned earlier by GetSysColorBrush paints the new colour.
 */
#include "platform/gdi/Desktop.h"
#include "platform/gdi/Gdi.h"
#include "platform/gdi/ObjectTable.h"

namespace fk::win {
DWORD GetSysColor(int index) {
    auto lock = gdi::lock_graphics();
    return core::system_colour(index).value_or(0);
}

HBRUSH GetSysColorBrush(int index) {
    auto lock = gdi::lock_graphics();
    return gdi::ObjectTable::instance().system_color_brush(index);
}

BOOL SetSysColors(int count, const INT* indices, const COLORREF* values) {
    // Null arrays are rejected only when count is positive; a count of 0 returns TRUE and changes
    // nothing.
    if (count < 0 || (count > 0 && (!indices || !values))) return FALSE;
    auto lock = gdi::lock_graphics();
    gdi::ObjectTable& table = gdi::ObjectTable::instance();
    for (int i = 0; i < count; ++i) {
        int index = indices[i];
        // Out-of-range indices are skipped, not treated as errors, and the call still returns
        // TRUE.
        if (index < 0 || index >= SYSTEM_COLOR_COUNT) continue;
        core::set_system_colour(index, values[i] & 0x00FFFFFF);
        if (auto* brush =
                table.find_as<gdi::BrushData>(gdi::as_handle<HGDIOBJ>(table.system_color_brush(index))))
            brush->color = values[i] & 0x00FFFFFF;
    }
    return TRUE;
}

} // namespace fk::win

#include "platform/automation/OleColor.h"
#include "platform/gdi/Desktop.h"
#include "platform/gdi/Gdi.h"
#include "platform/gdi/ObjectTable.h"

#include <array>

namespace fk::win {
namespace {

// The classic Windows colour scheme.
std::array<COLORREF, SYSTEM_COLOR_COUNT>& colors() {
    static std::array<COLORREF, SYSTEM_COLOR_COUNT> table{
        RGB(212, 208, 200), // COLOR_SCROLLBAR
        RGB(58, 110, 165),  // COLOR_BACKGROUND
        RGB(10, 36, 106),   // COLOR_ACTIVECAPTION
        RGB(128, 128, 128), // COLOR_INACTIVECAPTION
        RGB(212, 208, 200), // COLOR_MENU
        RGB(255, 255, 255), // COLOR_WINDOW
        RGB(0, 0, 0),       // COLOR_WINDOWFRAME
        RGB(0, 0, 0),       // COLOR_MENUTEXT
        RGB(0, 0, 0),       // COLOR_WINDOWTEXT
        RGB(255, 255, 255), // COLOR_CAPTIONTEXT
        RGB(212, 208, 200), // COLOR_ACTIVEBORDER
        RGB(212, 208, 200), // COLOR_INACTIVEBORDER
        RGB(128, 128, 128), // COLOR_APPWORKSPACE
        RGB(10, 36, 106),   // COLOR_HIGHLIGHT
        RGB(255, 255, 255), // COLOR_HIGHLIGHTTEXT
        RGB(212, 208, 200), // COLOR_BTNFACE
        RGB(128, 128, 128), // COLOR_BTNSHADOW
        RGB(128, 128, 128), // COLOR_GRAYTEXT
        RGB(0, 0, 0),       // COLOR_BTNTEXT
        RGB(212, 208, 200), // COLOR_INACTIVECAPTIONTEXT
        RGB(255, 255, 255), // COLOR_BTNHIGHLIGHT
        RGB(64, 64, 64),    // COLOR_3DDKSHADOW
        RGB(212, 208, 200), // COLOR_3DLIGHT
        RGB(0, 0, 0),       // COLOR_INFOTEXT
        RGB(255, 255, 225), // COLOR_INFOBK
        RGB(181, 181, 181), // (unused index 25)
        RGB(0, 0, 128),     // COLOR_HOTLIGHT
        RGB(166, 202, 240), // COLOR_GRADIENTACTIVECAPTION
        RGB(192, 192, 192), // COLOR_GRADIENTINACTIVECAPTION
        RGB(10, 36, 106),   // COLOR_MENUHILIGHT
        RGB(212, 208, 200), // COLOR_MENUBAR
    };
    return table;
}

// OLE colour translation resolves system colours through this table, so SetSysColors reaches it.
const bool provider_installed = [] {
    com::set_system_color_provider([](int index) -> std::optional<COLORREF> {
        if (index < 0 || index >= SYSTEM_COLOR_COUNT) return std::nullopt;
        return GetSysColor(index);
    });
    return true;
}();

} // namespace

DWORD GetSysColor(int index) {
    auto lock = gdi::lock_graphics();
    if (index < 0 || index >= SYSTEM_COLOR_COUNT) return 0;
    return colors()[index];
}

HBRUSH GetSysColorBrush(int index) {
    auto lock = gdi::lock_graphics();
    return gdi::ObjectTable::instance().system_color_brush(index);
}

BOOL SetSysColors(int count, const INT* indices, const COLORREF* values) {
    if (count < 0 || (count > 0 && (!indices || !values))) return FALSE;
    auto lock = gdi::lock_graphics();
    gdi::ObjectTable& table = gdi::ObjectTable::instance();
    for (int i = 0; i < count; ++i) {
        int index = indices[i];
        if (index < 0 || index >= SYSTEM_COLOR_COUNT) continue;
        colors()[index] = values[i] & 0x00FFFFFF;
        if (auto* brush =
                table.find_as<gdi::BrushData>(gdi::as_handle<HGDIOBJ>(table.system_color_brush(index))))
            brush->color = colors()[index];
    }
    return TRUE;
}

} // namespace fk::win

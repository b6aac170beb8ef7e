#include "platform/core/SystemColors.h"

#include <array>
#include <atomic>

namespace fk::core {

namespace {

using win::RGB;

// The classic Windows colour scheme, by system colour index.
constexpr std::array<win::COLORREF, win::SYSTEM_COLOR_COUNT> kClassic = {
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

// Each entry is read by painters on any thread while SetSysColors may change it on another.
struct LiveTable {
    std::array<std::atomic<win::COLORREF>, win::SYSTEM_COLOR_COUNT> entries;
    LiveTable() {
        for (std::size_t i = 0; i < entries.size(); ++i)
            entries[i].store(kClassic[i]);
    }
};

std::array<std::atomic<win::COLORREF>, win::SYSTEM_COLOR_COUNT>& table() {
    static LiveTable live;
    return live.entries;
}

bool in_table(int index) {
    return index >= 0 && index < win::SYSTEM_COLOR_COUNT;
}

} // namespace

std::optional<win::COLORREF> classic_system_colour(int index) {
    if (!in_table(index)) return std::nullopt;
    return kClassic[std::size_t(index)];
}

std::optional<win::COLORREF> system_colour(int index) {
    if (!in_table(index)) return std::nullopt;
    return table()[std::size_t(index)].load();
}

void set_system_colour(int index, win::COLORREF value) {
    if (in_table(index)) table()[std::size_t(index)].store(value);
}

} // namespace fk::core

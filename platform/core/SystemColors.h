#pragma once

// The desktop's system colours, defined once: their indexes, the OLE colours that name them, and
// the live table that SetSysColors changes and that drawing and OLE colour translation both read.

#include "platform/core/WinTypes.h"

#include <cstdint>
#include <optional>

namespace fk::win {

inline constexpr int COLOR_SCROLLBAR = 0;
inline constexpr int COLOR_BACKGROUND = 1;
inline constexpr int COLOR_DESKTOP = COLOR_BACKGROUND;
inline constexpr int COLOR_ACTIVECAPTION = 2;
inline constexpr int COLOR_INACTIVECAPTION = 3;
inline constexpr int COLOR_MENU = 4;
inline constexpr int COLOR_WINDOW = 5;
inline constexpr int COLOR_WINDOWFRAME = 6;
inline constexpr int COLOR_MENUTEXT = 7;
inline constexpr int COLOR_WINDOWTEXT = 8;
inline constexpr int COLOR_CAPTIONTEXT = 9;
inline constexpr int COLOR_ACTIVEBORDER = 10;
inline constexpr int COLOR_INACTIVEBORDER = 11;
inline constexpr int COLOR_APPWORKSPACE = 12;
inline constexpr int COLOR_HIGHLIGHT = 13;
inline constexpr int COLOR_HIGHLIGHTTEXT = 14;
inline constexpr int COLOR_BTNFACE = 15;
inline constexpr int COLOR_3DFACE = COLOR_BTNFACE;
inline constexpr int COLOR_BTNSHADOW = 16;
inline constexpr int COLOR_3DSHADOW = COLOR_BTNSHADOW;
inline constexpr int COLOR_GRAYTEXT = 17;
inline constexpr int COLOR_BTNTEXT = 18;
inline constexpr int COLOR_INACTIVECAPTIONTEXT = 19;
inline constexpr int COLOR_BTNHIGHLIGHT = 20;
inline constexpr int COLOR_3DHIGHLIGHT = COLOR_BTNHIGHLIGHT;
inline constexpr int COLOR_3DDKSHADOW = 21;
inline constexpr int COLOR_3DLIGHT = 22;
inline constexpr int COLOR_INFOTEXT = 23;
inline constexpr int COLOR_INFOBK = 24;
inline constexpr int COLOR_HOTLIGHT = 26;
inline constexpr int COLOR_GRADIENTACTIVECAPTION = 27;
inline constexpr int COLOR_GRADIENTINACTIVECAPTION = 28;
inline constexpr int COLOR_MENUHILIGHT = 29;
inline constexpr int COLOR_MENUBAR = 30;
inline constexpr int SYSTEM_COLOR_COUNT = 31;

} // namespace fk::win

namespace fk::core {

// The OLE colour &H800000nn that stands for system colour nn until it is drawn.
inline constexpr std::uint32_t ole_system_colour(int index) {
    return 0x80000000u | std::uint32_t(index & 0xFF);
}

// The system colours the controls name, as OLE colours.
namespace syscolour {
inline constexpr std::uint32_t ActiveCaption = ole_system_colour(win::COLOR_ACTIVECAPTION);
inline constexpr std::uint32_t WindowBackground = ole_system_colour(win::COLOR_WINDOW);
inline constexpr std::uint32_t WindowText = ole_system_colour(win::COLOR_WINDOWTEXT);
inline constexpr std::uint32_t CaptionText = ole_system_colour(win::COLOR_CAPTIONTEXT);
inline constexpr std::uint32_t ButtonFace = ole_system_colour(win::COLOR_BTNFACE);
inline constexpr std::uint32_t ButtonShadow = ole_system_colour(win::COLOR_BTNSHADOW);
inline constexpr std::uint32_t GrayText = ole_system_colour(win::COLOR_GRAYTEXT);
inline constexpr std::uint32_t ButtonText = ole_system_colour(win::COLOR_BTNTEXT);
inline constexpr std::uint32_t Highlight3D = ole_system_colour(win::COLOR_BTNHIGHLIGHT);
} // namespace syscolour

// The classic (pre-theme) colour of a system colour index; nullopt outside the table.
std::optional<win::COLORREF> classic_system_colour(int index);
// The current colour of a system colour index (the classic one until changed); nullopt outside.
std::optional<win::COLORREF> system_colour(int index);
// Changes one entry of the table; an index outside it is ignored.
void set_system_colour(int index, win::COLORREF value);

} // namespace fk::core

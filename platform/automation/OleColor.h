#pragma once

#include "platform/core/HResult.h"
#include "platform/core/SystemColors.h"
#include "platform/core/WinTypes.h"

#include <cstdint>
#include <functional>
#include <optional>

namespace fk::com {

// A 32-bit OLE colour: &H00BBGGRR, or a system colour &H800000nn (nn the system colour index).
using OLE_COLOR = std::uint32_t;

inline constexpr OLE_COLOR system_color(int index) {
    return core::ole_system_colour(index);
}
inline constexpr bool is_system_color(OLE_COLOR c) {
    return (c & 0xFF000000u) == 0x80000000u;
}

// Resolves a system colour index; nullopt for an index it does not know.
using SystemColorProvider = std::function<std::optional<win::COLORREF>(int index)>;

// Replaces the desktop's system colour table (platform/core/SystemColors.h) in translation, for
// tests; an empty function goes back to that table.
void set_system_color_provider(SystemColorProvider provider);
// The built-in classic colours (indexes 0 to 30).
inline std::optional<win::COLORREF> classic_system_color(int index) {
    return core::classic_system_colour(index);
}

// Translates an OLE colour to a COLORREF. Plain colours pass through (high byte 0x00; 0x02 palette-
// relative colours drop their flag byte); system colours go through the provider. An unknown system
// index, a palette index (0x01, no palette is supported) or any other high byte give E_INVALIDARG.
// The palette argument is accepted for the familiar call shape and ignored. out may be null.
core::HRESULT OleTranslateColor(OLE_COLOR color, win::HPALETTE palette, win::COLORREF* out);

} // namespace fk::com

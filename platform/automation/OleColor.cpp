#include "platform/automation/OleColor.h"

#include <array>
#include <memory>
#include <mutex>

namespace fk::com {

namespace {

using win::RGB;

// The classic (pre-theme) desktop colours, by system colour index.
constexpr std::array<win::COLORREF, COLOR_MAX_INDEX + 1> kClassic = {
    RGB(212, 208, 200), // 0 scroll bar
    RGB(58, 110, 165),  // 1 desktop
    RGB(10, 36, 106),   // 2 active caption
    RGB(128, 128, 128), // 3 inactive caption
    RGB(212, 208, 200), // 4 menu
    RGB(255, 255, 255), // 5 window background
    RGB(0, 0, 0),       // 6 window frame
    RGB(0, 0, 0),       // 7 menu text
    RGB(0, 0, 0),       // 8 window text
    RGB(255, 255, 255), // 9 caption text
    RGB(212, 208, 200), // 10 active border
    RGB(212, 208, 200), // 11 inactive border
    RGB(128, 128, 128), // 12 application workspace
    RGB(10, 36, 106),   // 13 highlight
    RGB(255, 255, 255), // 14 highlight text
    RGB(212, 208, 200), // 15 button face
    RGB(128, 128, 128), // 16 button shadow
    RGB(128, 128, 128), // 17 grey text
    RGB(0, 0, 0),       // 18 button text
    RGB(212, 208, 200), // 19 inactive caption text
    RGB(255, 255, 255), // 20 3D highlight
    RGB(64, 64, 64),    // 21 3D dark shadow
    RGB(212, 208, 200), // 22 3D light
    RGB(0, 0, 0),       // 23 tooltip text
    RGB(255, 255, 225), // 24 tooltip background
    RGB(181, 181, 181), // 25 (unnamed)
    RGB(0, 0, 128),     // 26 hot-tracked item
    RGB(166, 202, 240), // 27 active caption gradient
    RGB(192, 192, 192), // 28 inactive caption gradient
    RGB(10, 36, 106),   // 29 menu highlight
    RGB(212, 208, 200), // 30 menu bar
};

std::mutex g_mutex;
std::shared_ptr<const SystemColorProvider> g_provider;

std::shared_ptr<const SystemColorProvider> current_provider() {
    std::lock_guard lock(g_mutex);
    return g_provider;
}

} // namespace

std::optional<win::COLORREF> classic_system_color(int index) {
    if (index < 0 || index > COLOR_MAX_INDEX) return std::nullopt;
    return kClassic[std::size_t(index)];
}

void set_system_color_provider(SystemColorProvider provider) {
    std::lock_guard lock(g_mutex);
    g_provider = provider ? std::make_shared<const SystemColorProvider>(std::move(provider)) : nullptr;
}

core::HRESULT OleTranslateColor(OLE_COLOR color, win::HPALETTE, win::COLORREF* out) {
    win::COLORREF resolved = 0;
    switch (color >> 24) {
    case 0x00:
        resolved = color;
        break;
    case 0x02: // palette-relative RGB: without a palette, the colour itself
        resolved = color & 0x00FFFFFFu;
        break;
    case 0x80: {
        if (color & 0x00FFFF00u) return core::E_INVALIDARG;
        int index = int(color & 0xFFu);
        auto provider = current_provider();
        auto value = provider ? (*provider)(index) : classic_system_color(index);
        if (!value) return core::E_INVALIDARG;
        resolved = *value & 0x00FFFFFFu;
        break;
    }
    default:
        return core::E_INVALIDARG;
    }
    if (out) *out = resolved;
    return core::S_OK;
}

} // namespace fk::com

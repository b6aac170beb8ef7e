/*
 * Turns an OLE colour into a plain RGB value according to its high byte, looking system colours up
 * in a provider that can be swapped at any time. The provider sits behind a mutex; a null one
 * means the built-in table in core.
 */
#include "platform/automation/OleColor.h"

#include <memory>
#include <mutex>

namespace fk::com {

namespace {

std::mutex g_mutex;
std::shared_ptr<const SystemColorProvider> g_provider;

// Copies the pointer under the lock, so the caller can run the provider without holding the mutex,
// and a replacement made meanwhile does not destroy it mid-call.
std::shared_ptr<const SystemColorProvider> current_provider() {
    std::lock_guard lock(g_mutex);
    return g_provider;
}

} // namespace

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
        // Only the low byte may hold the index: 0x8000000F looks up index 15, while 0x8001000F
        // fails here.
        if (color & 0x00FFFF00u) return core::E_INVALIDARG;
        int index = int(color & 0xFFu);
        auto provider = current_provider();
        auto value = provider ? (*provider)(index) : core::system_colour(index);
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

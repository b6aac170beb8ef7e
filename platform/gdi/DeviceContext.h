#pragma once

// The state of one device context: where it draws, its clip, its selected objects and text state.

#include "platform/gdi/Gdi.h"
#include "platform/gdi/Surface.h"

#include <algorithm>
#include <optional>

namespace fk::gdi {

inline win::RECT intersect(const win::RECT& a, const win::RECT& b) {
    win::RECT r{std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
                std::min(a.bottom, b.bottom)};
    if (r.right < r.left) r.right = r.left;
    if (r.bottom < r.top) r.bottom = r.top;
    return r;
}
inline bool is_empty(const win::RECT& r) {
    return r.right <= r.left || r.bottom <= r.top;
}
inline bool contains(const win::RECT& r, int x, int y) {
    return x >= r.left && x < r.right && y >= r.top && y < r.bottom;
}

enum class DcKind { Memory, Surface };

struct DeviceContext {
    DcKind kind = DcKind::Memory;
    Surface* surface = nullptr;
    win::POINT origin;                  // device (0, 0) in surface pixels
    win::RECT base_clip;                // surface pixels
    std::optional<win::RECT> user_clip; // device pixels
    win::POINT viewport;                // logical (0, 0) in device pixels

    win::HPEN pen = nullptr;
    win::HBRUSH brush = nullptr;
    win::HFONT font = nullptr;
    win::HBITMAP bitmap = nullptr; // memory DCs only

    win::POINT position;
    win::COLORREF text_color = 0x000000;
    win::COLORREF bk_color = 0xFFFFFF;
    int bk_mode = win::OPAQUE;
    win::UINT text_align = win::TA_LEFT | win::TA_TOP;
    int stretch_mode = win::BLACKONWHITE;

    // The effective clip in surface pixels.
    win::RECT clip() const {
        if (!surface) return {};
        win::RECT r = intersect(base_clip, surface->bounds());
        if (user_clip) {
            win::RECT u = *user_clip;
            u = {u.left + origin.x, u.top + origin.y, u.right + origin.x, u.bottom + origin.y};
            r = intersect(r, u);
        }
        return r;
    }
    // Logical coordinates to surface pixels.
    win::POINT to_surface(int x, int y) const {
        return {x + origin.x + viewport.x, y + origin.y + viewport.y};
    }
    win::RECT to_surface(const win::RECT& r) const {
        win::POINT a = to_surface(r.left, r.top);
        return {a.x, a.y, a.x + (r.right - r.left), a.y + (r.bottom - r.top)};
    }
};

} // namespace fk::gdi

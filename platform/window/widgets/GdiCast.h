#pragma once

#include "platform/core/WinTypes.h"

namespace fk::window {

// Pens, brushes, fonts and bitmaps as the generic object handle SelectObject and DeleteObject take.
template <typename H>
win::HGDIOBJ gdi_object(H handle) {
    return reinterpret_cast<win::HGDIOBJ>(handle);
}

} // namespace fk::window

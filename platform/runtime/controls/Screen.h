#pragma once

// The runtime's Screen object: the screen's size in twips and its twips per pixel.

#include "platform/automation/Dispatch.h"

namespace fk::vb {

class Screen {
public:
    static int TwipsPerPixelX();
    static int TwipsPerPixelY();
    static int Width();  // twips
    static int Height(); // twips
    // The Screen object for late-bound callers (properties TwipsPerPixelX, TwipsPerPixelY, Width,
    // Height, all read-only).
    static com::IDispatch* dispatch();
};

} // namespace fk::vb

#pragma once

// The runtime's Screen object: the screen's size in twips and its twips per pixel.

#include "platform/automation/Dispatch.h"
#include "platform/core/WinTypes.h"

#include <optional>

namespace fk::vb {

class Control;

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

// Where a control lies on the screen, in screen pixels: its form's place (the form's Left and Top)
// plus the control's offsets through its nested containers, a user control's constituents
// included. The runtime's controls have no windows of their own, so this is what a window
// rectangle is for them. A form gives its own rectangle; a control on no form gives nothing.
std::optional<win::RECT> screen_rect(const Control& control);

} // namespace fk::vb

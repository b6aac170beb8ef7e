#pragma once

#include "platform/core/Result.h"
#include "platform/core/WinTypes.h"

namespace fk::vb {
class Control;
class Form;
} // namespace fk::vb

namespace fk::host {

// Where a form and its controls lie on the desktop, in desktop pixels: the windows' rectangles
// when they have windows, otherwise the place the form's geometry gives it.
win::RECT desktop_rect(vb::Form& form);
win::RECT desktop_rect(vb::Form& form, vb::Control& control);

// A form without windows is drawn into the desktop framebuffer at its place, so that screenshots
// and a real window show it; a form with windows paints itself.
core::Status draw_on_desktop(vb::Form& form);

} // namespace fk::host

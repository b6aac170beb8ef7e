#pragma once

#include "platform/core/Result.h"
#include "platform/core/WinTypes.h"

#include <string>

namespace fk::vb {
class Control;
class Form;
} // namespace fk::vb

namespace fk::host {

// Where a form and its controls lie on the desktop, in desktop pixels: the windows' rectangles
// when they have windows, otherwise the place the form's geometry gives it.
win::RECT desktop_rect(vb::Form& form);
win::RECT desktop_rect(vb::Form& form, vb::Control& control);

// Brings the desktop framebuffer up to date with the form: a form with a window repaints it (the
// window manager keeps the windows above it on top); one without is drawn at its place.
core::Status draw_on_desktop(vb::Form& form);

// The visible top-level windows' rectangles on the desktop put together (the part `show`
// presents), or an empty rectangle when there is none.
win::RECT visible_windows_rect();

// Writes a PNG of a control as its form draws it, the form rendered on its own (windows above the
// form are not part of it).
core::Status screenshot_control(vb::Form& form, vb::Control& control, const std::string& path);

} // namespace fk::host

#pragma once

// Draws a form and its controls into a pixel surface (the desktop, or a screenshot buffer): the
// form's background, then each visible control in its container's order, containers with their
// children, user controls with their persistent image and constituents.

#include "platform/core/Result.h"
#include "platform/core/WinTypes.h"
#include "platform/gdi/Surface.h"

namespace fk::vb {

class Form;
class Control;

// origin: where the form's client area's top-left pixel goes in the target.
core::Status render_form(Form& form, gdi::Surface& target, win::POINT origin);
// The focused edit field's text caret: shown steadily by default (screenshots stay the same on
// every run); a presenter in a real window blinks it by switching the phase and repainting.
enum class CaretPhase { Shown, Hidden };
void set_caret_phase(CaretPhase phase);
CaretPhase caret_phase();
// The rectangle a control covers in the form's client pixels.
win::RECT form_pixel_rect(const Control& control);

} // namespace fk::vb

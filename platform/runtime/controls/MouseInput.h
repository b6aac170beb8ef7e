#pragma once

// Pointer input for controls without windows, routed the way the window layer routes a mouse. A
// point resolves to the front-most visible control under it, descending into containers (the
// controls inside a form, a picture box or a container control, and a user control's
// constituents, which lie behind the controls it contains); a disabled control passes the point to
// its container, as a disabled window does; lines and shapes take no mouse input. The steps of a
// click and of a double click come in the window layer's order: press, release, then for a double
// click the double-click press (in place of a second press) and its release.

#include "platform/core/Result.h"
#include "platform/core/WinTypes.h"
#include "platform/runtime/controls/Control.h"

#include <cstdint>
#include <optional>

namespace fk::vb {

class Form;

// The control that a point of `control` (pixels inside it) lands on, with the point inside that
// control; the control itself when nothing inside it takes the point.
struct MouseTarget {
    Control* control = nullptr;
    win::POINT point{};
};
MouseTarget mouse_target(Control& control, win::POINT point);

// A left click and a double click at a point of a control (pixels inside it), delivered to the
// control under the point: MouseDown, MouseUp, Click; a double click then DblClick and MouseUp.
core::Status click_at(Control& control, win::POINT point);
core::Status double_click_at(Control& control, win::POINT point);

// Mouse buttons as mouse events report them.
enum class MouseButton : std::int16_t { Left = 1, Right = 2, Middle = 4 };

// A person's mouse on a form without windows: presses, moves and releases at points of the form's
// client area (pixels), with their time in milliseconds. While a button is held, the control that
// took the press keeps the pointer: the moves and the release go there, as to a captured window.
// A left release over that control makes a click; a left press on the control of the last press,
// within the double-click time and two pixels of it, is the second press of a double click.
class MouseRouter {
public:
    core::Status press(Form& form, MouseButton button, win::POINT point, std::uint32_t time,
                       std::int16_t shift = 0);
    core::Status release(Form& form, MouseButton button, win::POINT point, std::int16_t shift = 0);
    core::Status move(Form& form, win::POINT point, std::int16_t shift = 0);

private:
    struct Press {
        Control* control = nullptr;
        win::POINT point{};
        std::uint32_t time = 0;
    };
    // The control that holds the pointer while a button is down, when it still exists.
    Control* captured(Form& form) const;
    // Where a point goes: to the control holding the pointer, or to the control under it.
    MouseTarget target_of(Form& form, win::POINT point) const;

    Control* m_captured = nullptr;
    std::int16_t m_buttons = 0;
    bool m_double_press = false; // the left button went down as a double click's second press
    std::optional<Press> m_last_press;
};

} // namespace fk::vb

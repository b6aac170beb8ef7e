#include "host/FormPlacement.h"

#include "platform/gdi/Desktop.h"
#include "platform/runtime/controls/Form.h"
#include "platform/runtime/controls/FormRenderer.h"
#include "platform/runtime/controls/Screen.h"
#include "platform/window/WinUser.h"

namespace fk::host {

namespace {

win::POINT origin_of(vb::Form& form) {
    return {form.left() / vb::Control::twips_per_pixel_x(), form.top() / vb::Control::twips_per_pixel_y()};
}

} // namespace

win::RECT desktop_rect(vb::Form& form) {
    win::RECT rect{};
    if (form.hwnd() && win::GetWindowRect(form.hwnd(), &rect)) return rect;
    return vb::screen_rect(form).value_or(rect);
}

win::RECT desktop_rect(vb::Form& form, vb::Control& control) {
    if (&control == &form) return desktop_rect(form);
    win::RECT rect{};
    if (control.hwnd() && win::GetWindowRect(control.hwnd(), &rect)) return rect;
    return vb::screen_rect(control).value_or(rect);
}

core::Status draw_on_desktop(vb::Form& form) {
    if (form.hwnd()) return {};
    auto const lock = gdi::lock_graphics();
    return form.render(gdi::desktop_surface(), origin_of(form));
}

} // namespace fk::host

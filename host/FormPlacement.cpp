/*
 * Finds where a form and its controls lie on the desktop in pixels, and draws or captures them.
 * Rectangles come from the windows when they exist and from the form's geometry otherwise. Drawing
 * onto the desktop and capturing a control both go through the form's own renderer while the
 * graphics lock is held.
 */
#include "host/FormPlacement.h"

#include "platform/gdi/Desktop.h"
#include "platform/gdi/Png.h"
#include "platform/window/Screenshot.h"
#include "platform/runtime/controls/Form.h"
#include "platform/runtime/controls/FormRenderer.h"
#include "platform/runtime/controls/Screen.h"
#include "platform/window/WinUser.h"

#include <algorithm>

namespace fk::host {

namespace {

win::POINT origin_of(vb::Form& form) {
    // Divides twips by twips per pixel with integer division: a Left of 1500 at 15 twips per pixel
    // gives x 100, and any fractional pixel is dropped.
    return {form.left() / vb::Control::twips_per_pixel_x(), form.top() / vb::Control::twips_per_pixel_y()};
}

} // namespace

win::RECT desktop_rect(vb::Form& form) {
    win::RECT rect{};
    // If GetWindowRect fails, the geometry is used instead; if that gives no rectangle either, the
    // zeroed rect is returned.
    if (form.window() && win::GetWindowRect(form.window(), &rect)) return rect;
    return vb::screen_rect(form).value_or(rect);
}

win::RECT desktop_rect(vb::Form& form, vb::Control& control) {
    // When the form itself is passed as the control, it is measured by its window rather than by
    // hwnd().
    if (&control == &form) return desktop_rect(form);
    win::RECT rect{};
    if (control.hwnd() && win::GetWindowRect(control.hwnd(), &rect)) return rect;
    return vb::screen_rect(control).value_or(rect);
}

core::Status draw_on_desktop(vb::Form& form) {
    // When form.hwnd() is set, nothing is drawn and success is returned.
    if (form.hwnd()) return {};
    if (form.window() && win::IsWindowVisible(form.window())) {
        // A visible window is invalidated and the desktop brought up to date, rather than drawn
        // over.
        form.invalidate_window();
        window::update_desktop();
        return {};
    }
    // The lock is held while the form renders onto the shared desktop surface at its pixel origin.
    auto const lock = gdi::lock_graphics();
    return form.render(gdi::desktop_surface(), origin_of(form));
}

win::RECT visible_windows_rect() {
    win::RECT all{};
    auto add = [](win::HWND hwnd, win::LPARAM param) -> win::BOOL {
        auto& all = *reinterpret_cast<win::RECT*>(param);
        win::RECT r{};
        // Skips invisible windows, windows whose rectangle cannot be read and empty ones;
        // returning TRUE keeps EnumWindows going.
        if (!win::IsWindowVisible(hwnd) || !win::GetWindowRect(hwnd, &r) || r.right <= r.left || r.bottom <= r.top)
            return win::TRUE;
        // While the running rectangle is still empty, it takes the first window's rectangle as it
        // is; later windows widen it.
        if (all.right <= all.left)
            all = r;
        else
            all = {std::min(all.left, r.left), std::min(all.top, r.top), std::max(all.right, r.right),
                   std::max(all.bottom, r.bottom)};
        return win::TRUE;
    };
    win::EnumWindows(add, reinterpret_cast<win::LPARAM>(&all));
    auto const screen = gdi::screen_metrics();
    // Clips the union to the screen. Windows lying wholly off screen leave it empty, and an
    // all-zero rectangle is returned.
    all = {std::max(all.left, win::LONG(0)), std::max(all.top, win::LONG(0)), std::min(all.right, win::LONG(screen.width)),
           std::min(all.bottom, win::LONG(screen.height))};
    if (all.right <= all.left || all.bottom <= all.top) return {};
    return all;
}

core::Status screenshot_control(vb::Form& form, vb::Control& control, const std::string& path) {
    win::RECT const whole = desktop_rect(form), part = desktop_rect(form, control);
    int const width = whole.right - whole.left, height = whole.bottom - whole.top;
    // A form without area yields E_FAIL before anything is locked or drawn.
    if (width <= 0 || height <= 0) return core::Error{core::E_FAIL, u"the form has no area"};
    auto const lock = gdi::lock_graphics();
    gdi::Surface picture(width, height);
    FK_TRY(form.render(picture, {0, 0}));
    // Moves the control's desktop rectangle into form coordinates: a form at (100, 50) and a
    // control at (110, 60)-(300, 160) give (10, 10)-(200, 110) in the picture.
    win::RECT const inside{part.left - whole.left, part.top - whole.top, part.right - whole.left,
                           part.bottom - whole.top};
    return gdi::write_png(picture, inside, path);
}

} // namespace fk::host

/*
 * Reports the screen's size and twips per pixel from the desktop's metrics, and offers them to
 * late-bound callers through one shared dispatch object. Also places a control on the screen in
 * pixels, by shifting its form-relative rectangle by its form's position.
 */
#include "platform/runtime/controls/Screen.h"

#include "platform/automation/ComObject.h"
#include "platform/automation/DispatchTable.h"
#include "platform/gdi/Desktop.h"
#include "platform/runtime/controls/Form.h"
#include "platform/runtime/controls/FormRenderer.h"

namespace fk::vb {

int Screen::TwipsPerPixelX() {
    return gdi::screen_metrics().twips_per_pixel_x;
}
int Screen::TwipsPerPixelY() {
    return gdi::screen_metrics().twips_per_pixel_y;
}
// Pixels times twips per pixel: at 15 twips per pixel, a 1024-pixel-wide screen reports 15360.
int Screen::Width() {
    return gdi::screen_metrics().width * TwipsPerPixelX();
}
int Screen::Height() {
    return gdi::screen_metrics().height * TwipsPerPixelY();
}

namespace {

class ScreenObject final : public com::ComObject<ScreenObject, com::DispatchFromTable<ScreenObject>> {
public:
    // The table is built on the first call and kept for the program's run; its four properties
    // have getters only.
    static const com::DispatchTable<ScreenObject>& dispatch_table() {
        static const auto* t = [] {
            auto* t = new com::DispatchTable<ScreenObject>(u"Screen", {});
            t->property(
                u"TwipsPerPixelX", 1, com::VT_I4,
                +[](ScreenObject&) { return std::int32_t(Screen::TwipsPerPixelX()); });
            t->property(
                u"TwipsPerPixelY", 2, com::VT_I4,
                +[](ScreenObject&) { return std::int32_t(Screen::TwipsPerPixelY()); });
            t->property(
                u"Width", 3, com::VT_I4, +[](ScreenObject&) { return std::int32_t(Screen::Width()); });
            t->property(
                u"Height", 4, com::VT_I4, +[](ScreenObject&) { return std::int32_t(Screen::Height()); });
            return t;
        }();
        return *t;
    }
};

} // namespace

std::optional<win::RECT> screen_rect(const Control& control) {
    const Form* form = control.form();
    if (!form) return std::nullopt;
    // The form's rectangle is needed in both cases: it is the answer for the form itself, and it
    // gives the origin that the control's form-relative pixel rectangle is shifted by.
    win::RECT const form_rect = Control::to_pixels(form->left(), form->top(), form->width(), form->height());
    win::POINT origin{form_rect.left, form_rect.top};
    if (&control == form) return form_rect;
    win::RECT r = form_pixel_rect(control);
    return win::RECT{r.left + origin.x, r.top + origin.y, r.right + origin.x, r.bottom + origin.y};
}

// One object, made on the first call, serves every caller.
com::IDispatch* Screen::dispatch() {
    static com::ComPtr<ScreenObject> object = com::make_com<ScreenObject>();
    return object.get();
}

} // namespace fk::vb

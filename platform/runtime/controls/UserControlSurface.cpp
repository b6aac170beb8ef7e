/*
 * Implements the surface a UserControl draws on and holds constituents in: a container Control
 * named after the owner's class, whose every move also resizes the drawing area.
 */
#include "platform/runtime/controls/UserControlSurface.h"

#include "platform/runtime/controls/UserControl.h"

namespace fk::vb {

UserControlSurface::UserControlSurface(UserControl& owner)
    : Control(ControlKind::UserControlSurface, owner.class_info().prog_id(), owner.class_info().class_name),
      m_owner(owner) {
    set_reports_to_form(false);
}

core::Status UserControlSurface::move(int left, int top, int width, int height) {
    FK_TRY(Control::move(left, top, width, height));
    m_drawing.set_size_twips(width, height);
    return {};
}

void* UserControlSurface::own_object() {
    return &m_owner;
}
const com::DispatchTableCore* UserControlSurface::own_table() const {
    return nullptr;
}

Control& UserControlSurface::add_constituent(std::unique_ptr<Control> control) {
    // Constituents report to the user control, not to the form.
    control->set_reports_to_form(false);
    return adopt_child(std::move(control));
}

} // namespace fk::vb

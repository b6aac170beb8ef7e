#pragma once

#include "platform/runtime/controls/Control.h"
#include "platform/runtime/controls/DrawingSurface.h"

namespace fk::vb {

class UserControl;

// The surface of a user control: the container of its constituent controls (Text1, Pic ...) and
// the drawing area of Line, Cls and hDC.
class UserControlSurface final : public Control {
public:
    explicit UserControlSurface(UserControl& owner);

    UserControl& owner() const { return m_owner; }
    DrawingSurface& drawing() { return m_drawing; }
    bool is_container() const override { return true; }
    core::Status move(int left, int top, int width, int height) override;
    void* own_object() override;
    const com::DispatchTableCore* own_table() const override;
    // A constituent control added by the user control's code.
    Control& add_constituent(std::unique_ptr<Control> control);

private:
    UserControl& m_owner;
    DrawingSurface m_drawing;
};

} // namespace fk::vb

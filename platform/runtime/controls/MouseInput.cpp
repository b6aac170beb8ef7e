#include "platform/runtime/controls/MouseInput.h"

#include "platform/runtime/controls/ActiveXControl.h"
#include "platform/runtime/controls/Form.h"
#include "platform/runtime/controls/FormRenderer.h"
#include "platform/runtime/controls/UserControl.h"
#include "platform/runtime/controls/UserControlSurface.h"
#include "platform/window/WinUser.h"

#include <cstdlib>

namespace fk::vb {

namespace {

constexpr std::int16_t kLeft = std::int16_t(MouseButton::Left);

// The controls drawn inside a control, back to front: a user control's constituents, then the
// controls it contains.
std::vector<Control*> layers(const Control& control) {
    std::vector<Control*> out;
    if (control.kind() == ControlKind::ActiveX)
        if (auto* uc = static_cast<const ActiveXControl&>(control).user_control())
            out = uc->surface().children();
    auto contained = control.children();
    out.insert(out.end(), contained.begin(), contained.end());
    return out;
}

bool takes_mouse(const Control& control) {
    return control.kind() != ControlKind::Line && control.kind() != ControlKind::Shape;
}

// The control's rectangle in its container's pixels, as the form is drawn.
win::RECT pixel_rect(const Control& c) {
    return Control::to_pixels(c.left(), c.top(), c.width(), c.height());
}

bool contains(const win::RECT& r, win::POINT p) {
    return p.x >= r.left && p.x < r.right && p.y >= r.top && p.y < r.bottom;
}

bool reaches(const Control& root, const Control* control) {
    if (&root == control) return true;
    for (Control* c : layers(root))
        if (reaches(*c, control)) return true;
    return false;
}

// The point of the form's client area inside a control of the form.
win::POINT local_point(Form& form, Control& control, win::POINT point) {
    if (&control == &form) return point;
    win::RECT r = form_pixel_rect(control);
    return {point.x - r.left, point.y - r.top};
}

// A step's target may be destroyed by a handler of the step before: the next step runs only while
// the control is still on its form.
class Liveness {
public:
    explicit Liveness(Control& control) : m_control(control), m_form(control.form()) {}
    bool alive() const { return !m_form || reaches(*m_form, &m_control); }

private:
    Control& m_control;
    Form* m_form;
};

} // namespace

MouseTarget mouse_target(Control& control, win::POINT point) {
    auto inside = layers(control);
    for (auto it = inside.rbegin(); it != inside.rend(); ++it) {
        Control* c = *it;
        if (!c->visible() || !takes_mouse(*c)) continue;
        win::RECT r = pixel_rect(*c);
        if (!contains(r, point)) continue;
        if (!c->enabled()) break; // the container takes a disabled control's input
        return mouse_target(*c, {point.x - r.left, point.y - r.top});
    }
    return {&control, point};
}

namespace {

// Press, release and click on the control a point resolved to.
core::Status click_steps(Control& target, win::POINT at, const Liveness& live) {
    FK_TRY(target.on_mouse(MouseAction::Down, kLeft, 0, at.x, at.y));
    if (!live.alive()) return {};
    FK_TRY(target.on_mouse(MouseAction::Up, kLeft, 0, at.x, at.y));
    if (!live.alive()) return {};
    return target.on_click(at.x, at.y);
}

} // namespace

core::Status click_at(Control& control, win::POINT point) {
    auto [target, at] = mouse_target(control, point);
    return click_steps(*target, at, Liveness(*target));
}

core::Status double_click_at(Control& control, win::POINT point) {
    auto [target, at] = mouse_target(control, point);
    Liveness const live(*target);
    FK_TRY(click_steps(*target, at, live));
    if (!live.alive()) return {};
    FK_TRY(target->on_double_click(at.x, at.y));
    if (!live.alive()) return {};
    return target->on_mouse(MouseAction::Up, kLeft, 0, at.x, at.y);
}

Control* MouseRouter::captured(Form& form) const {
    if (!m_buttons || !m_captured || !reaches(form, m_captured)) return nullptr;
    return m_captured;
}

MouseTarget MouseRouter::target_of(Form& form, win::POINT point) const {
    if (Control* held = captured(form)) return {held, local_point(form, *held, point)};
    return mouse_target(form, point);
}

core::Status MouseRouter::press(Form& form, MouseButton button, win::POINT point, std::uint32_t time,
                                std::int16_t shift) {
    auto [target, at] = target_of(form, point);
    m_captured = target;
    m_buttons = std::int16_t(m_buttons | std::int16_t(button));
    if (button != MouseButton::Left)
        return target->on_mouse(MouseAction::Down, std::int16_t(button), shift, at.x, at.y);

    bool const second = m_last_press && m_last_press->control == target &&
                        time - m_last_press->time <= win::GetDoubleClickTime() &&
                        std::abs(point.x - m_last_press->point.x) <= 2 &&
                        std::abs(point.y - m_last_press->point.y) <= 2;
    m_double_press = second;
    if (second) {
        m_last_press.reset();
        return target->on_double_click(at.x, at.y);
    }
    m_last_press = Press{target, point, time};
    return target->on_mouse(MouseAction::Down, kLeft, shift, at.x, at.y);
}

core::Status MouseRouter::release(Form& form, MouseButton button, win::POINT point, std::int16_t shift) {
    // A release without a press on the form (pressed before the pointer came) goes to the control
    // under the pointer and makes no click.
    bool const held = captured(form) != nullptr;
    auto [target, at] = target_of(form, point);
    bool const clicks = held && button == MouseButton::Left && !m_double_press;
    m_buttons = std::int16_t(m_buttons & ~std::int16_t(button));
    if (button == MouseButton::Left) m_double_press = false;
    if (!m_buttons) m_captured = nullptr;
    Liveness live(*target);
    FK_TRY(target->on_mouse(MouseAction::Up, std::int16_t(button), shift, at.x, at.y));
    win::RECT const r = pixel_rect(*target);
    bool const over = at.x >= 0 && at.y >= 0 && at.x < r.right - r.left && at.y < r.bottom - r.top;
    if (!clicks || !over || !live.alive()) return {};
    return target->on_click(at.x, at.y);
}

core::Status MouseRouter::move(Form& form, win::POINT point, std::int16_t shift) {
    auto [target, at] = target_of(form, point);
    return target->on_mouse(MouseAction::Move, m_buttons, shift, at.x, at.y);
}

} // namespace fk::vb

/*
 * Keeps one form's focus and moves it. collect builds the tab order by a depth-first walk sorted
 * by TabIndex, and move and move_to pick a target. validate_before_leaving runs Validate handlers
 * that can cancel the move, and switch_focus raises LostFocus and GotFocus on the controls and on
 * the user controls around them. owner_of maps a constituent to the form's control that holds it,
 * so a user control hears focus events only when the focus crosses its boundary. m_validating
 * stops a focus move made by a Validate handler from starting another validation.
 */
#include "platform/runtime/controls/FocusManager.h"

#include "platform/runtime/controls/Control.h"
#include "platform/runtime/controls/Form.h"
#include "platform/runtime/controls/RuntimeError.h"

#include <algorithm>

namespace fk::vb {

namespace {

// A control takes the focus now only if it can at all and its effective visibility and enabled
// state are both on.
bool focusable(const Control& c) {
    return c.can_take_focus() && c.effective_visible() && c.effective_enabled();
}

// Only: a child must be focusable now. Any: only can_take_focus counts, so leave_unusable can
// still find the place of a focused control that became hidden or disabled.
enum class Usable { Only, Any };

// Appends, depth first, each child that passes the test and has TabStop, then that child's own
// descendants. Siblings go in TabIndex order, and stable_sort keeps equal indices in their
// original order. A container comes before what it holds, and its children are walked even when
// the container itself does not qualify.
void collect(const Control& container, std::vector<Control*>& out, Usable usable = Usable::Only) {
    auto children = container.focus_children();
    std::stable_sort(children.begin(), children.end(),
                     [](const Control* a, const Control* b) { return a->tab_index() < b->tab_index(); });
    for (Control* child : children) {
        bool const takes_focus = usable == Usable::Any ? child->can_take_focus() : focusable(*child);
        if (takes_focus && child->tab_stop()) out.push_back(child);
        collect(*child, out, usable);
    }
}

} // namespace

Control* FocusManager::owner_of(Control& control) {
    // A constituent's chain passes through a user control's surface, whose logical container is
    // the form's control holding the user control.
    Control* owner = &control;
    // The walk goes all the way up, so with nested user controls the last assignment, the
    // outermost surface's container, wins. With no surface on the chain the control is its own
    // owner.
    for (Control* c = &control; c; c = c->container())
        if (c->kind() == ControlKind::UserControlSurface && c->container()) owner = c->container();
    return owner;
}

Control* FocusManager::focused_owner() const {
    return m_focused ? owner_of(*m_focused) : nullptr;
}

std::vector<Control*> FocusManager::tab_order() const {
    std::vector<Control*> out;
    collect(m_form, out);
    return out;
}

// A visible, enabled control that cannot take the focus itself, such as a container, hands it to
// its first focusable descendant in tab order. A hidden or disabled one hands it to nobody.
Control* FocusManager::focus_target(Control& control) const {
    if (focusable(control)) return &control;
    if (!control.effective_visible() || !control.effective_enabled()) return nullptr;
    std::vector<Control*> inside;
    collect(control, inside);
    return inside.empty() ? nullptr : inside.front();
}

// Gives true when a Validate handler cancelled the move, and false when no validation was asked
// for or none cancelled. A handler's error is passed on.
core::Result<bool> FocusManager::validate_before_leaving(Control& current, Control& target) {
    Control* current_owner = owner_of(current);
    Control* target_owner = owner_of(target);
    // Inside one user control the constituent's own setting counts; between the form's controls
    // the target control's.
    bool asks =
        current_owner == target_owner ? target.causes_validation() : target_owner->causes_validation();
    if (!asks) return false;
    // A Validate handler that moves the focus itself must not start a second validation.
    m_validating = true;
    // The constituent validates first. Its user control validates too only when the focus leaves
    // that user control, and only if the constituent neither cancelled nor failed.
    auto cancelled = current.on_validate();
    if (cancelled && !*cancelled && current_owner != &current && current_owner != target_owner)
        cancelled = current_owner->on_validate();
    m_validating = false;
    return cancelled;
}

// m_focused changes before any event, so handlers see the new focus. The order is: the old control
// loses the focus, then its owner when the focus leaves that user control, then the new owner
// gains it when the focus enters one, then the target. An error from a handler stops the sequence,
// and the previous focus is not restored.
core::Status FocusManager::switch_focus(Control* target) {
    Control* old = m_focused;
    if (old == target) return {};
    Control* old_owner = old ? owner_of(*old) : nullptr;
    Control* new_owner = target ? owner_of(*target) : nullptr;
    m_focused = target;
    if (old) FK_TRY(old->on_lost_focus());
    if (old_owner && old_owner != old && old_owner != new_owner) FK_TRY(old_owner->on_lost_focus());
    if (new_owner && new_owner != target && new_owner != old_owner) FK_TRY(new_owner->on_got_focus());
    // GotFocus only when no handler above moved the focus elsewhere.
    if (target && m_focused == target) FK_TRY(target->on_got_focus());
    return {};
}

core::Status FocusManager::move_to(Control& requested) {
    Control* target = focus_target(requested);
    if (!target) return runtime_error(ErrNumber::InvalidProcedureCall);
    if (target == m_focused) return {};
    // While a Validate handler runs, a focus move it makes goes straight to switch_focus.
    if (m_focused && !m_validating) {
        auto cancelled = FK_TRY(validate_before_leaving(*m_focused, *target));
        if (cancelled) return {};
    }
    return switch_focus(target);
}

// With the focused control absent from the order, Next starts at the first and Previous at the
// last. Otherwise the index wraps: Previous from index 0 of 4 gives (0 + 4 - 1) % 4 = 3. move_to
// still validates.
core::Status FocusManager::move(FocusDirection direction) {
    auto order = tab_order();
    if (order.empty()) return {};
    auto it = std::find(order.begin(), order.end(), m_focused);
    Control* target;
    if (it == order.end()) {
        target = direction == FocusDirection::Next ? order.front() : order.back();
    } else {
        auto i = std::size_t(it - order.begin());
        target = direction == FocusDirection::Next ? order[(i + 1) % order.size()]
                                                   : order[(i + order.size() - 1) % order.size()];
    }
    return move_to(*target);
}

// No validation and no focus_target lookup are done; this is used when the form is first shown.
core::Status FocusManager::focus_first() {
    auto order = tab_order();
    if (order.empty()) return {};
    return switch_focus(order.front());
}

// The search starts just after the focused control's place, in an order that still includes
// unusable controls, and wraps round. For order A B C with B focused and now disabled, it tries C,
// then A, then B.
core::Status FocusManager::leave_unusable() {
    if (!m_focused || focusable(*m_focused)) return {};
    std::vector<Control*> order;
    collect(m_form, order, Usable::Any);
    auto it = std::find(order.begin(), order.end(), m_focused);
    std::size_t const start = it == order.end() ? 0 : std::size_t(it - order.begin()) + 1;
    for (std::size_t i = 0; i < order.size(); ++i) {
        Control* candidate = order[(start + i) % order.size()];
        if (focusable(*candidate)) return switch_focus(candidate);
    }
    return switch_focus(nullptr);
}

// Clears the focus when control is the focused one or any of its containers, because destroying a
// container destroys what it holds. No LostFocus is raised.
void FocusManager::forget(Control& control) {
    for (Control* c = m_focused; c; c = c->container())
        if (c == &control) {
            m_focused = nullptr;
            return;
        }
}

} // namespace fk::vb

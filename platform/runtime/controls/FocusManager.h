#pragma once

// The focus of one form: tab order, and the rule that the control losing the focus is asked to
// Validate before the focus moves to a control whose CausesValidation is True. A cancelled
// Validate keeps the focus where it is, with neither LostFocus nor GotFocus following.

#include "platform/core/Result.h"

#include <vector>

namespace fk::vb {

class Control;
class Form;

enum class FocusDirection { Next, Previous };

class FocusManager {
public:
    explicit FocusManager(Form& form) : m_form(form) {}

    // The control that has the focus (innermost), or null.
    Control* focused() const { return m_focused; }
    // The form's own control that holds the focus (the user control around a constituent).
    Control* focused_owner() const;

    // Moves the focus; a target that cannot take it (hidden, disabled, no focus of its own and no
    // constituent that takes it) fails with error 5. Moving to the focused control does nothing.
    core::Status move_to(Control& target);
    core::Status move(FocusDirection direction);
    // The focus goes to the first control of the tab order (when the form is shown).
    core::Status focus_first();
    // A control about to be destroyed: the focus forgets it.
    void forget(Control& control);
    // When the focused control can no longer take the focus (it or a container was disabled or
    // hidden), the focus moves on to the next control of the tab order that can, without
    // validation; with none left, no control has the focus.
    core::Status leave_unusable();

    // Every control that can take the focus now, in tab order.
    std::vector<Control*> tab_order() const;
    // The control itself when it takes the focus, else its first constituent or child that does.
    Control* focus_target(Control& control) const;
    // The control of the form (a direct or nested control, not a constituent) that holds control.
    static Control* owner_of(Control& control);

private:
    core::Result<bool> validate_before_leaving(Control& current, Control& target);
    core::Status switch_focus(Control* target);

    Form& m_form;
    Control* m_focused = nullptr;
    bool m_validating = false;
};

} // namespace fk::vb

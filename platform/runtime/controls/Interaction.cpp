/*
 * Shows MsgBox's modal box, owned by the active form's window if there is one, and turns a failed
 * box into a runtime error.
 */
#include "platform/runtime/controls/Interaction.h"

#include "platform/runtime/controls/Form.h"
#include "platform/runtime/controls/RuntimeError.h"
#include "platform/window/widgets/MessageBox.h"

namespace fk::vb {

core::Result<int> MsgBox(core::StringView prompt, int buttons, core::StringView title) {
    core::String caption(title);
    Form* owner = Form::active_form();
    if (caption.empty()) caption = owner ? owner->caption() : core::String(u"formkit");
    win::HWND hwnd = owner ? owner->window() : nullptr;
    int answer = win::MessageBox(hwnd, prompt, caption, win::UINT(buttons));
    // An answer of 0 names no button, so it becomes InvalidProcedureCall instead of a result.
    if (answer == 0) return runtime_error(ErrNumber::InvalidProcedureCall);
    return answer;
}

} // namespace fk::vb

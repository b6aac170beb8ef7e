#include "platform/runtime/controls/FormModal.h"

#include "platform/runtime/controls/Form.h"
#include "platform/runtime/controls/FormImpl.h"
#include "platform/runtime/controls/KeyQueue.h"
#include "platform/window/WinUser.h"
#include "platform/window/WindowConstants.h"
#include "platform/window/widgets/UiAgent.h"

namespace fk::vb {

namespace {
const bool registered = (modal_runner() = &run_modal, true);
} // namespace

FormModal::FormModal(Form& form)
    : ModalWindow(win::ModalKind::Form, form.window(), form.caption(), form.name()), m_form(form) {}

bool FormModal::is_open() const {
    return m_form.is_shown();
}
core::Status FormModal::close() {
    return m_form.unload();
}

core::Status run_modal(Form& form, std::shared_ptr<void>& slot) {
    auto modal = std::make_shared<FormModal>(form);
    slot = modal;
    FormModal& window = *modal;
    win::announce_modal_opened(window);
    // Without a person or an agent nobody can answer the form; an unload that fails leaves it shown
    // and the loop below closes it as Escape would.
    if (form.is_shown() && !win::ui_agent() && !win::is_interactive()) (void)form.unload();
    core::Status status;
    while (form.is_shown()) {
        // The thread's loops are asked to end (the process is stopping): closed as Escape would.
        win::MSG quit;
        if (win::PeekMessage(&quit, nullptr, win::WM_QUIT, win::WM_QUIT, win::PM_NOREMOVE)) {
            (void)form.unload();
            break;
        }
        status = KeyQueue::instance().drain();
        if (!status) break;
        if (win::pump_pending() == 0 && form.is_shown() && KeyQueue::instance().empty()) {
            // Nothing can close the form without input: a headless agent that left it open gets it
            // closed as Escape would, rather than a loop that never ends.
            if (!win::is_interactive())
                (void)form.unload(); // a refused unload ends the loop all the same
            else
                win::WaitMessage();
        }
    }
    win::announce_modal_closed(window);
    return status;
}

} // namespace fk::vb

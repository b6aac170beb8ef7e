#include "platform/runtime/controls/Form.h"
#include "platform/runtime/controls/Interaction.h"
#include "platform/runtime/controls/KeyQueue.h"
#include "platform/window/WinUser.h"

namespace fk::vb {

int DoEvents() {
    // Keys sent without wait are input like any other: they run with the pending messages.
    // A failing stroke stays queued and stops the drain; DoEvents, which reports only the count of
    // open forms, leaves it to the next drain (the sender with wait gets the error itself).
    (void)KeyQueue::instance().drain();
    win::pump_pending();
    return int(Form::open_forms().size());
}

} // namespace fk::vb

#include "platform/runtime/controls/Form.h"
#include "platform/runtime/controls/Interaction.h"
#include "platform/runtime/controls/KeyQueue.h"
#include "platform/window/WinUser.h"

namespace fk::vb {

int DoEvents() {
    // Keys sent without wait are input like any other: they run with the pending messages.
    (void)KeyQueue::instance().drain();
    win::pump_pending();
    return int(Form::open_forms().size());
}

} // namespace fk::vb

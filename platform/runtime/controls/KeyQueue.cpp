/*
 * Holds SendKeys strokes in one process-wide queue and, when drained, hands each stroke to the
 * form taking input at that moment.
 */
#include "platform/runtime/controls/KeyQueue.h"

#include "platform/runtime/controls/Form.h"
#include "platform/runtime/controls/Interaction.h"

namespace fk::vb {

KeyQueue& KeyQueue::instance() {
    static KeyQueue queue;
    return queue;
}

core::Status SendKeys(core::StringView keys, SendKeysWait wait) {
    auto strokes = FK_TRY(parse_key_sequence(keys));
    auto& queue = KeyQueue::instance();
    queue.post(strokes);
    if (wait == SendKeysWait::Yes) return queue.drain();
    return {};
}

void KeyQueue::post(std::span<const KeyStroke> strokes) {
    m_pending.insert(m_pending.end(), strokes.begin(), strokes.end());
}

core::Status KeyQueue::drain() {
    while (!m_pending.empty()) {
        KeyStroke stroke = m_pending.front();
        // The stroke leaves the queue before it is delivered, so a nested drain started by its
        // handler does not repeat it.
        m_pending.pop_front();
        Form* form = Form::input_form() ? Form::input_form() : Form::active_form();
        // When no form can receive the stroke, it is dropped.
        if (!form) continue;
        FK_TRY(form->deliver_key(stroke));
    }
    return {};
}

} // namespace fk::vb

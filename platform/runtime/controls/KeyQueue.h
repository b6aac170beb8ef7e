#pragma once

// The runtime's queue of synthetic key strokes (SendKeys). Strokes go to the control that has the
// focus in the active form when they are processed, not when they are sent.

#include "platform/core/Result.h"
#include "platform/runtime/controls/KeySequence.h"

#include <deque>
#include <span>

namespace fk::vb {

class KeyQueue {
public:
    static KeyQueue& instance();

    void post(std::span<const KeyStroke> strokes);
    // Processes queued strokes until the queue is empty; re-entrant (a handler of one of them may
    // send and wait again). A failing stroke stops the drain and its error is returned; the
    // strokes behind it stay queued.
    core::Status drain();
    bool empty() const { return m_pending.empty(); }
    void clear() { m_pending.clear(); }

private:
    std::deque<KeyStroke> m_pending;
};

} // namespace fk::vb

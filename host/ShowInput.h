#pragma once

#include "platform/core/WinTypes.h"
#include "platform/runtime/controls/KeySequence.h"
#include "platform/window/InputStream.h"

#include <cstdint>
#include <deque>
#include <string>

namespace fk::host {

// The person's keyboard and mouse in `formhost show`, fed to the window manager's input stream:
// key strokes go to the focus window (a runtime form's window, which hands them to the focused
// control; a message box; a dialog), mouse events to the window under the pointer or the one that
// captured it. A form's window routes them on to its controls, so every window, a modal one too,
// takes input the same way.
//
// Input is queued as it arrives and delivered by deliver(), one event at a time and in order. An
// event whose handling opens a modal window runs a nested loop that keeps presenting the window
// and calls deliver() again, so the input meant for the modal window still reaches it.
class ShowInput {
public:
    // A key without a character (Enter, Tab, arrows, F keys, Shift, Ctrl, Alt ...) by virtual key.
    void key(win::UINT vk, bool down, vb::KeyModifier modifiers);
    // Characters typed.
    void text(std::u16string text);
    // Points are desktop pixels; time in milliseconds.
    void mouse_move(win::POINT screen, vb::KeyModifier modifiers);
    void mouse_button(window::MouseButton button, bool down, win::POINT screen, std::uint32_t time,
                      vb::KeyModifier modifiers);

    void deliver();

private:
    struct Event {
        enum class Kind { Key, Text, Move, Button };
        Kind kind = Kind::Key;
        win::UINT vk = 0;
        bool down = false;
        std::u16string text;
        window::MouseButton button = window::MouseButton::Left;
        win::POINT screen{};
    };
    void deliver_one(const Event& event);

    std::deque<Event> m_pending;
};

} // namespace fk::host

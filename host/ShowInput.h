#pragma once

#include "platform/core/WinTypes.h"
#include "platform/runtime/controls/KeySequence.h"
#include "platform/runtime/controls/MouseInput.h"
#include "platform/window/InputStream.h"

#include <cstdint>
#include <deque>
#include <string>

namespace fk::vb {
class Form;
} // namespace fk::vb

namespace fk::host {

// The person's keyboard and mouse in `formhost show`, routed to where they belong. While a window
// of the window layer (a message box, a dialog) is in front, or lies under the pointer, the input
// goes to the window layer's input stream. Otherwise it goes to the active runtime form, which
// has no windows: key strokes through its key delivery to the control that has the focus, and
// presses, moves and releases to the control under the pointer (vb::MouseRouter), a click moving
// the focus with validation as a scripted click does.
//
// Input is queued as it arrives and delivered by deliver(), one event at a time and in order. An
// event whose handling opens a modal window runs a nested loop that keeps presenting the window
// and calls deliver() again, so the input meant for the modal window still reaches it.
class ShowInput {
public:
    explicit ShowInput(vb::Form& main_form) : m_main_form(&main_form) {}
    // The form that takes input from now on (the script loaded another).
    void set_main_form(vb::Form& main_form) { m_main_form = &main_form; }

    // A key without a character (Enter, Tab, arrows, F keys ...) or a Ctrl/Alt chord, by virtual key.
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
        vb::KeyModifier modifiers = vb::KeyModifier::None;
        std::u16string text;
        window::MouseButton button = window::MouseButton::Left;
        win::POINT screen{};
        std::uint32_t time = 0;
    };
    void deliver_one(const Event& event);
    void deliver_key(const Event& event);
    void deliver_mouse(const Event& event);
    // The runtime form that takes input: the active one (a modal form on top), else the main form.
    vb::Form& runtime_form() const;

    vb::Form* m_main_form;
    std::deque<Event> m_pending;
    vb::MouseRouter m_mouse;
    int m_runtime_buttons = 0; // the buttons that went down on the runtime form and are still held
};

} // namespace fk::host

#include "host/ShowInput.h"

namespace fk::host {

void ShowInput::key(win::UINT vk, bool down, vb::KeyModifier) {
    Event event;
    event.kind = Event::Kind::Key;
    event.vk = vk;
    event.down = down;
    m_pending.push_back(std::move(event));
}

void ShowInput::text(std::u16string text) {
    Event event;
    event.kind = Event::Kind::Text;
    event.text = std::move(text);
    m_pending.push_back(std::move(event));
}

void ShowInput::mouse_move(win::POINT screen, vb::KeyModifier) {
    Event event;
    event.kind = Event::Kind::Move;
    event.screen = screen;
    m_pending.push_back(std::move(event));
}

void ShowInput::mouse_button(window::MouseButton button, bool down, win::POINT screen, std::uint32_t,
                             vb::KeyModifier) {
    Event event;
    event.kind = Event::Kind::Button;
    event.button = button;
    event.down = down;
    event.screen = screen;
    m_pending.push_back(std::move(event));
}

void ShowInput::deliver() {
    // A nested call (from a modal loop that an event opened) takes the events queued after it.
    while (!m_pending.empty()) {
        Event event = std::move(m_pending.front());
        m_pending.pop_front();
        deliver_one(event);
    }
}

void ShowInput::deliver_one(const Event& event) {
    // Shift, Ctrl and Alt come as keys of their own, so the stream's key state follows the person's.
    window::InputStream input;
    switch (event.kind) {
    case Event::Kind::Text:
        input.type(event.text);
        break;
    case Event::Kind::Key:
        if (event.down)
            input.key_down(event.vk);
        else
            input.key_up(event.vk);
        break;
    case Event::Kind::Move:
        input.move_to(event.screen);
        break;
    case Event::Kind::Button:
        if (event.down)
            input.button_down(event.button, event.screen);
        else
            input.button_up(event.button, event.screen);
        break;
    }
    // The event waits in the thread's queue like real input: the loop running now (a modal
    // window's, which lets a dialog see its keys first) takes it.
}

} // namespace fk::host

#include "host/ShowInput.h"

#include "host/FormPlacement.h"
#include "platform/core/String.h"
#include "platform/runtime/controls/Form.h"
#include "platform/window/WinUser.h"

#include <iostream>

namespace fk::host {

namespace {

// A window of the window layer (a message box, a dialog) is in front: it takes the input.
bool window_in_front() {
    win::HWND front = win::GetForegroundWindow();
    return front && win::IsWindowVisible(front);
}

std::int16_t shift_mask(vb::KeyModifier modifiers) {
    return std::int16_t((vb::has(modifiers, vb::KeyModifier::Shift) ? 1 : 0) |
                        (vb::has(modifiers, vb::KeyModifier::Ctrl) ? 2 : 0) |
                        (vb::has(modifiers, vb::KeyModifier::Alt) ? 4 : 0));
}

vb::MouseButton runtime_button(window::MouseButton button) {
    switch (button) {
    case window::MouseButton::Right:
        return vb::MouseButton::Right;
    case window::MouseButton::Middle:
        return vb::MouseButton::Middle;
    case window::MouseButton::Left:
        break;
    }
    return vb::MouseButton::Left;
}

// The character that a key without text types, as the runtime's named keys carry it.
char16_t character_of(win::UINT vk) {
    switch (vk) {
    case 0x08:
    case 0x09:
    case 0x0D:
    case 0x1B:
        return char16_t(vk);
    default:
        return 0;
    }
}

bool is_modifier(win::UINT vk) {
    return vk == win::VK_SHIFT || vk == win::VK_CONTROL || vk == win::VK_MENU;
}

bool contains(const win::RECT& r, win::POINT p) {
    return p.x >= r.left && p.x < r.right && p.y >= r.top && p.y < r.bottom;
}

// A failure inside the person's input has no script line to report it on: it goes to standard error.
void report(const core::Status& status) {
    if (!status) std::cerr << "formhost show: " << core::to_utf8(status.error().description) << std::endl;
}

} // namespace

void ShowInput::key(win::UINT vk, bool down, vb::KeyModifier modifiers) {
    Event event;
    event.kind = Event::Kind::Key;
    event.vk = vk;
    event.down = down;
    event.modifiers = modifiers;
    m_pending.push_back(std::move(event));
}

void ShowInput::text(std::u16string text) {
    Event event;
    event.kind = Event::Kind::Text;
    event.text = std::move(text);
    m_pending.push_back(std::move(event));
}

void ShowInput::mouse_move(win::POINT screen, vb::KeyModifier modifiers) {
    Event event;
    event.kind = Event::Kind::Move;
    event.screen = screen;
    event.modifiers = modifiers;
    m_pending.push_back(std::move(event));
}

void ShowInput::mouse_button(window::MouseButton button, bool down, win::POINT screen, std::uint32_t time,
                             vb::KeyModifier modifiers) {
    Event event;
    event.kind = Event::Kind::Button;
    event.button = button;
    event.down = down;
    event.screen = screen;
    event.time = time;
    event.modifiers = modifiers;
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
    if (event.kind == Event::Kind::Key || event.kind == Event::Kind::Text)
        deliver_key(event);
    else
        deliver_mouse(event);
}

vb::Form& ShowInput::runtime_form() const {
    vb::Form* active = vb::Form::active_form();
    return active ? *active : *m_main_form;
}

void ShowInput::deliver_key(const Event& event) {
    if (window_in_front()) {
        window::InputStream input;
        if (event.kind == Event::Kind::Text)
            input.type(event.text);
        else if (event.down)
            input.key_down(event.vk);
        else
            input.key_up(event.vk);
        return;
    }
    vb::Form& form = runtime_form();
    if (event.kind == Event::Kind::Text) {
        for (char16_t c : event.text)
            report(form.send_key(vb::key_stroke_for_character(c)));
        return;
    }
    // The runtime takes a stroke whole (press, character, release) when the key goes down;
    // Shift, Ctrl and Alt on their own type nothing.
    if (!event.down || is_modifier(event.vk)) return;
    vb::KeyStroke stroke{std::uint16_t(event.vk), character_of(event.vk), event.modifiers};
    bool const chord =
        vb::has(event.modifiers, vb::KeyModifier::Ctrl) || vb::has(event.modifiers, vb::KeyModifier::Alt);
    if (chord && ((event.vk >= 'A' && event.vk <= 'Z') || (event.vk >= '0' && event.vk <= '9'))) {
        // A letter with Ctrl or Alt, as the key-string language's "^a" gives it.
        char16_t const c = event.vk <= '9' ? char16_t(event.vk) : char16_t(event.vk - 'A' + 'a');
        stroke = vb::key_stroke_for_character(c);
        stroke.modifiers = stroke.modifiers | event.modifiers;
    }
    report(form.send_key(stroke));
}

void ShowInput::deliver_mouse(const Event& event) {
    bool const held = m_runtime_buttons != 0;
    if (!held && (window_in_front() || win::WindowFromPoint(event.screen))) {
        window::InputStream input;
        if (event.kind == Event::Kind::Move)
            input.move_to(event.screen);
        else if (event.down)
            input.button_down(event.button, event.screen);
        else
            input.button_up(event.button, event.screen);
        return;
    }
    vb::Form& form = runtime_form();
    win::RECT const r = desktop_rect(form);
    win::POINT const at{event.screen.x - r.left, event.screen.y - r.top};
    std::int16_t const shift = shift_mask(event.modifiers);
    if (event.kind == Event::Kind::Move) {
        if (held || contains(r, event.screen)) report(m_mouse.move(form, at, shift));
        return;
    }
    vb::MouseButton const button = runtime_button(event.button);
    int const bit = int(button);
    if (event.down) {
        if (!held && !contains(r, event.screen)) return; // outside the form (or a modal form on top)
        m_runtime_buttons |= bit;
        report(m_mouse.press(form, button, at, event.time, shift));
        return;
    }
    if (!(m_runtime_buttons & bit)) return;
    m_runtime_buttons &= ~bit;
    report(m_mouse.release(form, button, at, shift));
}

} // namespace fk::host

#pragma once

// The top-level window of a shown runtime form. The window manager composes it with every other
// top-level window (message boxes, dialogs, popups) into the desktop; its WM_PAINT draws the form
// with the form renderer. Input that the window manager routes to it (the person's keyboard and
// mouse in `formhost show`) goes on to the runtime's focus and mouse routing: key strokes to the
// focused control through Form::send_key, presses, moves and releases through a MouseRouter.

#include "platform/core/Result.h"
#include "platform/core/WinTypes.h"
#include "platform/runtime/controls/MouseInput.h"

#include <memory>

namespace fk::vb {

class Form;

class FormWindow {
public:
    // A hidden window at the form's place and size (desktop pixels), titled with its caption.
    static core::Result<std::unique_ptr<FormWindow>> create(Form& form);
    ~FormWindow();
    FormWindow(const FormWindow&) = delete;
    FormWindow& operator=(const FormWindow&) = delete;

    win::HWND hwnd() const { return m_hwnd; }
    // Shows the window in front and gives it the keyboard focus.
    void show();
    void hide();
    // Follows the form's Left, Top, Width and Height.
    void follow_geometry();
    void set_title(core::StringView title);
    // The form's picture changed: painted again by the next pass of the message loop.
    void invalidate();

    // The form a window belongs to, or null.
    static Form* form_of(win::HWND hwnd);
    // The class's window procedure (a window not yet known to it gets the default handling).
    static win::LRESULT procedure(win::HWND hwnd, win::UINT message, win::WPARAM wparam, win::LPARAM lparam);

private:
    FormWindow(Form& form, win::HWND hwnd) : m_form(form), m_hwnd(hwnd) {}
    void paint();
    void key_down(win::UINT vk);
    void character(char16_t c);
    void mouse(win::UINT message, win::LPARAM lparam);

    Form& m_form;
    win::HWND m_hwnd;
    MouseRouter m_mouse;
    int m_buttons = 0;
};

// A child window of a form's window that clips the window of a windowed control inside a
// windowless container (a PictureBox, an Orvel frame) to the container's rectangle: the control's
// window is its child. It paints nothing, so what the form drew there shows through, and hands
// mouse input to the form's window.
class ClipWindow {
public:
    // rect: in the form's client pixels.
    static core::Result<std::unique_ptr<ClipWindow>> create(win::HWND form_window, win::RECT rect);
    ~ClipWindow();
    ClipWindow(const ClipWindow&) = delete;
    ClipWindow& operator=(const ClipWindow&) = delete;

    win::HWND hwnd() const { return m_hwnd; }
    void place(win::RECT rect);

private:
    explicit ClipWindow(win::HWND hwnd) : m_hwnd(hwnd) {}
    win::HWND m_hwnd;
};

} // namespace fk::vb

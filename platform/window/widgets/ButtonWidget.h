#pragma once

// The "BUTTON" window class: push buttons (BS_PUSHBUTTON, BS_DEFPUSHBUTTON) and check boxes
// (BS_CHECKBOX, BS_AUTOCHECKBOX). A click, Space, or BM_CLICK notifies the parent with BN_CLICKED;
// an automatic check box toggles its check first.

#include "platform/window/widgets/Widget.h"

namespace fk::window {

class ButtonWidget final : public Widget {
public:
    explicit ButtonWidget(win::HWND hwnd) : Widget(hwnd) {}
    win::LRESULT handle(win::UINT message, win::WPARAM wparam, win::LPARAM lparam) override;

private:
    win::DWORD kind() const;
    bool is_check_box() const;
    void set_pushed(bool pushed);
    void click();
    bool inside(win::LPARAM lparam) const;
    void paint();
    void paint_push_button(win::HDC dc, const win::RECT& client, const std::u16string& text);
    void paint_check_box(win::HDC dc, const win::RECT& client, const std::u16string& text);

    win::WPARAM m_check = 0; // BST_UNCHECKED, BST_CHECKED
    bool m_pushed = false;
    bool m_tracking = false;
};

} // namespace fk::window

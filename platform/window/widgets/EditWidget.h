#pragma once

// The "EDIT" window class: a one-line edit field driven by messages (WM_CHAR, WM_KEYDOWN,
// WM_SETTEXT, EM_*), notifying its parent with EN_CHANGE, EN_SETFOCUS, EN_KILLFOCUS, EN_MAXTEXT.

#include "platform/window/widgets/EditModel.h"
#include "platform/window/widgets/Widget.h"

#include <string>

namespace fk::window {

class EditWidget final : public Widget {
public:
    explicit EditWidget(win::HWND hwnd) : Widget(hwnd) {}

    win::LRESULT handle(win::UINT message, win::WPARAM wparam, win::LPARAM lparam) override;
    const EditModel& model() const { return m_model; }

private:
    win::LRESULT on_create(const win::CREATESTRUCTW& create);
    win::LRESULT on_key_down(win::UINT vk);
    win::LRESULT on_char(char16_t ch);
    win::LRESULT get_text(win::WPARAM capacity, char16_t* buffer) const;
    win::LRESULT get_selection(win::DWORD* start, win::DWORD* end) const;
    void on_mouse(win::UINT message, win::LPARAM lparam);
    void copy_selection() const;
    void paste();
    void paint();

    // After a change of text or caret: repaint, keep the caret in view, notify on a text change.
    void changed(Changed text_changed);
    void after_edit(Changed text_changed);
    void scroll_to_caret();
    std::u16string display_text() const;
    // The x of the text's start in client pixels, for a text `text_width` wide.
    win::LONG text_origin(win::LONG text_width, win::LONG client_width) const;
    std::size_t position_at(win::LONG x) const;

    EditModel m_model;
    win::LONG m_scroll = 0;
    bool m_modified = false;
    bool m_selecting = false;
};

} // namespace fk::window

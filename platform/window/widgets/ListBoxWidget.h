#pragma once

// The "LISTBOX" window class with single selection: items drawn one a row from the top index,
// the selection changed by keys and clicks (LBN_SELCHANGE to the parent with LBS_NOTIFY).

#include "platform/window/widgets/ItemList.h"
#include "platform/window/widgets/Widget.h"

namespace fk::window {

class ListBoxWidget final : public Widget {
public:
    explicit ListBoxWidget(win::HWND hwnd);
    win::LRESULT handle(win::UINT message, win::WPARAM wparam, win::LPARAM lparam) override;

    // Makes this list the drop-down of a combo box: a click picks an item for the combo
    // (combo_pick_message with the index) without taking the focus or activating the list.
    void set_drop_owner(win::HWND combo) { m_drop_owner = combo; }

private:
    win::LRESULT on_key_down(win::UINT vk);
    void user_select(int index);
    void keep_visible(int index);
    int visible_rows() const;
    win::LONG row_height() const;
    void paint();

    ItemList m_items;
    int m_top = 0;
    win::HWND m_drop_owner = nullptr;
};

// Private messages between a combo box and its drop-down list.
inline constexpr win::UINT combo_pick_message = win::WM_USER + 0x7F01;
inline constexpr win::UINT combo_close_message = win::WM_USER + 0x7F02;

} // namespace fk::window

#pragma once

// The "COMBOBOX" window class as a drop-down list (CBS_DROPDOWNLIST): a box showing the selected
// item, changed with Up/Down/Home/End/PageUp/PageDown, a typed first letter or the mouse wheel,
// each user change notifying the parent with CBN_SELCHANGE. CB_SETCURSEL changes it silently.
// A click, F4 or Alt+Down drops the list below the box (CBN_DROPDOWN, CBN_CLOSEUP); a click on an
// item picks it.

#include "platform/window/widgets/ItemList.h"
#include "platform/window/widgets/Widget.h"

namespace fk::window {

class ComboWidget final : public Widget {
public:
    explicit ComboWidget(win::HWND hwnd);
    win::LRESULT handle(win::UINT message, win::WPARAM wparam, win::LPARAM lparam) override;
    const ItemList& items() const { return m_items; }

private:
    win::LRESULT list_message(win::UINT message, win::WPARAM wparam, win::LPARAM lparam);
    win::LRESULT on_key_down(win::UINT vk);
    // A selection made by the user: notifies the parent when it changed.
    void user_select(int index);
    void paint();
    void show_drop_down(bool show);

    ItemList m_items;
    win::HWND m_drop = nullptr;
};

// Answers the item messages shared by combo boxes and list boxes (CB_* and LB_* are mapped to
// one set); -2 when the message is not one of them.
win::LRESULT item_list_message(ItemList& items, win::UINT message, win::WPARAM wparam, win::LPARAM lparam,
                               bool is_combo);
inline constexpr win::LRESULT not_an_item_message = -2;

} // namespace fk::window

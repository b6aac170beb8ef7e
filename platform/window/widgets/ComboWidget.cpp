/*
 * Implements a drop-down-list combo box over an ItemList, and provides item_list_message, which
 * turns both combo and list-box item messages into ItemList calls. handle answers input, focus and
 * drop-down messages itself and passes every other message to list_message. list_message runs it
 * through item_list_message and falls back to Widget::handle when the answer is
 * not_an_item_message. Selection changes made by the user go through user_select, which keeps an
 * open list in step and notifies CBN_SELCHANGE; CB_SETCURSEL only repaints. The drop-down is a
 * separate LISTBOX popup held in m_drop. It is refilled from m_items each time it opens, destroyed
 * on close, and picks from it arrive as combo_pick_message.
 */
#include "platform/window/widgets/ComboWidget.h"

#include "platform/window/widgets/Draw3D.h"
#include "platform/window/widgets/ListBoxWidget.h"
#include "platform/window/widgets/TextMeasure.h"
#include "platform/window/widgets/WidgetMessages.h"

#include <algorithm>
#include <cstring>
#include <utility>

namespace fk::window {

using namespace fk::win;

namespace {

// A null lparam reads as an empty string; a non-null one must point to NUL-terminated text.
std::u16string_view text_of(LPARAM lparam) {
    auto const* text = reinterpret_cast<const char16_t*>(lparam);
    return text ? std::u16string_view(text) : std::u16string_view();
}

// The list box message a combo box message stands for.
UINT as_list_message(UINT message) {
    switch (message) {
    case CB_ADDSTRING:
        return LB_ADDSTRING;
    case CB_INSERTSTRING:
        return LB_INSERTSTRING;
    case CB_DELETESTRING:
        return LB_DELETESTRING;
    case CB_RESETCONTENT:
        return LB_RESETCONTENT;
    case CB_GETCOUNT:
        return LB_GETCOUNT;
    case CB_GETCURSEL:
        return LB_GETCURSEL;
    case CB_SETCURSEL:
        return LB_SETCURSEL;
    case CB_GETLBTEXT:
        return LB_GETTEXT;
    case CB_GETLBTEXTLEN:
        return LB_GETTEXTLEN;
    case CB_FINDSTRING:
        return LB_FINDSTRING;
    case CB_FINDSTRINGEXACT:
        return LB_FINDSTRINGEXACT;
    case CB_SELECTSTRING:
        return LB_SELECTSTRING;
    case CB_GETITEMDATA:
        return LB_GETITEMDATA;
    case CB_SETITEMDATA:
        return LB_SETITEMDATA;
    // Messages outside the table map to 0, which matches none of the LB_ cases in
    // item_list_message and so ends at its default case.
    default:
        return 0;
    }
}

} // namespace

LRESULT item_list_message(ItemList& items, UINT message, WPARAM wparam, LPARAM lparam, bool is_combo) {
    // Translating first lets one switch serve both controls; a list box passes is_combo false and
    // its LB_ codes go straight through.
    if (is_combo) message = as_list_message(message);
    // Going through LONG turns a wparam of -1 (all bits set) into the index -1 rather than a huge
    // positive value.
    int const index = static_cast<int>(static_cast<LONG>(wparam));
    switch (message) {
    case LB_ADDSTRING:
        return items.add(text_of(lparam));
    case LB_INSERTSTRING:
        return items.insert(index, text_of(lparam));
    case LB_DELETESTRING:
        return items.remove(index);
    case LB_RESETCONTENT:
        items.clear();
        return 0;
    case LB_GETCOUNT:
        return items.count();
    case LB_GETCURSEL:
        return items.selection();
    case LB_SETCURSEL:
        // Both answer the index on success; -1 (clearing) answers the error value.
        return items.select(index) && index != -1 ? index : -1;
    case LB_GETTEXT: {
        // An index outside the list answers -1 and copies nothing.
        if (!items.valid(index)) return -1;
        std::u16string const& text = items.at(index).text;
        if (auto* buffer = reinterpret_cast<char16_t*>(lparam)) {
            // The copy includes the terminator, so the caller's buffer must hold CB_GETLBTEXTLEN +
            // 1 characters. With a null buffer, only the length is returned.
            std::memcpy(buffer, text.c_str(), (text.size() + 1) * sizeof(char16_t));
        }
        return static_cast<LRESULT>(text.size());
    }
    case LB_GETTEXTLEN:
        return items.valid(index) ? static_cast<LRESULT>(items.at(index).text.size()) : -1;
    case LB_FINDSTRING:
        return items.find_prefix(index, text_of(lparam));
    case LB_FINDSTRINGEXACT:
        return items.find_exact(index, text_of(lparam));
    case LB_SELECTSTRING: {
        int const found = items.find_prefix(index, text_of(lparam));
        // The selection moves only when a match is found; the found index, or the negative miss
        // value, is returned either way.
        if (found >= 0) items.select(found);
        return found;
    }
    case LB_GETITEMDATA:
        return items.valid(index) ? items.at(index).data : -1;
    case LB_SETITEMDATA:
        if (!items.valid(index)) return -1;
        items.at(index).data = lparam;
        return 0;
    default:
        // -2 tells the caller the message was not an item message, so it can hand it on.
        return not_an_item_message;
    }
}

// CBS_SORT is read once, here: the list's sort mode is fixed for the widget's life.
ComboWidget::ComboWidget(HWND hwnd)
    : Widget(hwnd), m_items((GetWindowLong(hwnd, GWL_STYLE) & CBS_SORT) ? Sorted::Yes : Sorted::No) {}

LRESULT ComboWidget::handle(UINT message, WPARAM wparam, LPARAM lparam) {
    switch (message) {
    case WM_GETDLGCODE:
        // Claiming arrows and characters keeps IsDialogMessage from moving the focus on arrows or
        // treating typed letters as access keys.
        return DLGC_WANTARROWS | DLGC_WANTCHARS;
    case WM_GETTEXT: {
        auto* buffer = reinterpret_cast<char16_t*>(lparam);
        // wparam is the buffer's capacity in characters, terminator included; a zero capacity or a
        // null buffer writes nothing.
        if (!buffer || wparam == 0) return 0;
        std::u16string const text =
            m_items.valid(m_items.selection()) ? m_items.at(m_items.selection()).text : u"";
        // Truncates to fit: a capacity of 5 with the text "Medium" copies "Medi" and a terminator
        // and returns 4.
        std::size_t const count = std::min<std::size_t>(text.size(), wparam - 1);
        std::memcpy(buffer, text.data(), count * sizeof(char16_t));
        buffer[count] = 0;
        return static_cast<LRESULT>(count);
    }
    case WM_GETTEXTLENGTH:
        return m_items.valid(m_items.selection())
                   ? static_cast<LRESULT>(m_items.at(m_items.selection()).text.size())
                   : 0;
    case WM_KEYDOWN:
        return on_key_down(static_cast<UINT>(wparam));
    case WM_CHAR: {
        char16_t const ch = static_cast<char16_t>(wparam);
        // Control characters such as Tab, Return and Backspace (below 32) select nothing.
        if (ch < 32) return 0;
        // A one-character prefix search that starts from the current selection.
        int const found = m_items.find_prefix(m_items.selection(), std::u16string_view(&ch, 1));
        if (found >= 0) user_select(found);
        return 0;
    }
    case WM_MOUSEWHEEL: {
        // The high word of wparam is the signed wheel delta: a positive value moves up one item, a
        // negative one down one. At either end, user_select rejects the out-of-range index.
        short const delta = static_cast<short>(HIWORD(wparam));
        if (delta != 0) user_select(m_items.selection() + (delta > 0 ? -1 : 1));
        return 0;
    }
    case WM_LBUTTONDOWN:
        if (GetFocus() != hwnd()) SetFocus(hwnd());
        // Each click toggles the drop-down open or shut.
        show_drop_down(m_drop == nullptr);
        return 0;
    case WM_SYSKEYDOWN:
        // Alt+Up and Alt+Down toggle the list; other system keys go to the base handler.
        if (wparam == VK_DOWN || wparam == VK_UP) {
            show_drop_down(m_drop == nullptr);
            return 0;
        }
        return Widget::handle(message, wparam, lparam);
    case WM_SETFOCUS:
        repaint();
        notify_parent(CBN_SETFOCUS);
        return 0;
    case WM_KILLFOCUS:
        // Losing the focus closes an open list so that it does not stay on screen.
        show_drop_down(false);
        repaint();
        notify_parent(CBN_KILLFOCUS);
        return 0;
    case WM_DESTROY:
        // The popup is owned by the top-level window, not the combo, so it must be destroyed here
        // explicitly or it would outlive the combo.
        show_drop_down(false);
        return Widget::handle(message, wparam, lparam);
    case CB_SHOWDROPDOWN:
        show_drop_down(wparam != 0);
        // Answers TRUE whether or not the drop state changed.
        return TRUE;
    case CB_GETDROPPEDSTATE:
        return m_drop ? TRUE : FALSE;
    case combo_pick_message:
        // A pick from the list counts as a user change, so it notifies CBN_SELCHANGE.
        user_select(static_cast<int>(wparam));
        // The list is in the middle of its own click: close it once that is done.
        PostMessage(hwnd(), combo_close_message, 0, 0);
        return 0;
    case combo_close_message:
        show_drop_down(false);
        return 0;
    case WM_ERASEBKGND:
        return 1;
    case WM_PAINT:
        paint();
        return 0;
    default:
        return list_message(message, wparam, lparam);
    }
}

LRESULT ComboWidget::list_message(UINT message, WPARAM wparam, LPARAM lparam) {
    // The selection is recorded first so that any change the message causes (delete, reset, set)
    // triggers a repaint.
    int const before = m_items.selection();
    LRESULT const result = item_list_message(m_items, message, wparam, lparam, true);
    if (result == not_an_item_message) return Widget::handle(message, wparam, lparam);
    // Adding, inserting, deleting or resetting can shift which item sits at the selected index, so
    // these repaint even when the index is unchanged.
    if (m_items.selection() != before || message == CB_ADDSTRING || message == CB_INSERTSTRING ||
        message == CB_RESETCONTENT || message == CB_DELETESTRING)
        repaint();
    return result;
}

LRESULT ComboWidget::on_key_down(UINT vk) {
    int const current = m_items.selection();
    // last is -1 for an empty list; user_select rejects every index then, so the keys below do
    // nothing.
    int const last = m_items.count() - 1;
    switch (vk) {
    case VK_F4:
        show_drop_down(m_drop == nullptr);
        break;
    case VK_RETURN:
    case VK_ESCAPE:
        show_drop_down(false);
        break;
    case VK_UP:
    case VK_LEFT:
        // With no selection (-1), Up selects the first item.
        user_select(current <= 0 ? 0 : current - 1);
        break;
    case VK_DOWN:
    case VK_RIGHT:
        // Down stops at the last item: with 5 items and the selection at 4, min(5, 4) = 4 is the
        // current index, so nothing changes and no notification is sent.
        user_select(current < 0 ? 0 : std::min(current + 1, last));
        break;
    case VK_HOME:
        user_select(0);
        break;
    case VK_END:
        user_select(last);
        break;
    case VK_PRIOR:
        // Page keys move 8 items, the most rows the drop-down shows. With 20 items and the
        // selection at 15, PageDown gives min(19, 23) = 19.
        user_select(std::max(0, current - 8));
        break;
    case VK_NEXT:
        user_select(std::min(last, current + 8));
        break;
    default:
        break;
    }
    return 0;
}

void ComboWidget::user_select(int index) {
    // Rejecting an invalid or unchanged index keeps CBN_SELCHANGE from firing without a real
    // change.
    if (!m_items.valid(index) || index == m_items.selection()) return;
    m_items.select(index);
    // Keeps the highlight in an open list in step with the box.
    if (m_drop) SendMessage(m_drop, LB_SETCURSEL, static_cast<WPARAM>(index), 0);
    repaint();
    notify_parent(CBN_SELCHANGE);
}

void ComboWidget::show_drop_down(bool show) {
    // Asking for the current state does nothing, so the several paths that close the list (focus
    // loss, destroy, close message) send CBN_CLOSEUP only once.
    if (show == (m_drop != nullptr)) return;
    if (!show) {
        // m_drop is cleared before DestroyWindow, so any call made during the destruction already
        // sees the list as closed.
        HWND const list = std::exchange(m_drop, nullptr);
        DestroyWindow(list);
        notify_parent(CBN_CLOSEUP);
        return;
    }
    // The parent hears CBN_DROPDOWN before the list window exists or is filled.
    notify_parent(CBN_DROPDOWN);
    RECT box;
    GetWindowRect(hwnd(), &box);
    // Shows 1 to 8 rows, so an empty list still gets one row. With 20 items and a 16-pixel line: 8
    // * 16 + 2 = 130 pixels.
    LONG const rows = std::clamp(m_items.count(), 1, 8);
    LONG const height = rows * TextMeasure(hwnd(), font()).line_height() + 2;
    // A topmost, non-activating tool popup placed just below the combo's screen rectangle and as
    // wide as it. WS_EX_NOACTIVATE keeps activation, and with it the keyboard, on the combo's
    // window.
    m_drop = CreateWindowExW(WS_EX_TOOLWINDOW | WS_EX_TOPMOST | WS_EX_NOACTIVATE, u"LISTBOX", u"",
                             WS_POPUP | WS_BORDER, box.left, box.bottom, box.width(), height,
                             GetAncestor(hwnd(), GA_ROOT), nullptr, nullptr, nullptr);
    // If creation fails, m_drop stays null and the combo counts as closed.
    if (!m_drop) return;
    // Only a list built as a ListBoxWidget is handed the combo's window here.
    if (auto* list = widget_of<ListBoxWidget>(m_drop)) list->set_drop_owner(hwnd());
    SendMessage(m_drop, WM_SETFONT, reinterpret_cast<WPARAM>(font()), FALSE);
    // Refills the list from m_items each time it opens.
    for (int i = 0; i < m_items.count(); ++i)
        SendMessage(m_drop, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(m_items.at(i).text.c_str()));
    SendMessage(m_drop, LB_SETCURSEL, static_cast<WPARAM>(m_items.selection()), 0);
    // SW_SHOWNA shows the popup without activating it.
    ShowWindow(m_drop, SW_SHOWNA);
}

void ComboWidget::paint() {
    PaintScope paint_scope(hwnd());
    HDC const dc = paint_scope.dc();
    RECT client;
    GetClientRect(hwnd(), &client);
    HBRUSH const background = parent_colours(dc, WM_CTLCOLOREDIT, COLOR_WINDOWTEXT, COLOR_WINDOW);
    FillRect(dc, &client, background);
    draw_sunken_edge(dc, client);
    // The button is at most 16 pixels wide, or half the width of a narrow combo: a client 24
    // pixels wide gives 12.
    LONG const button_width = std::min<LONG>(16, client.width() / 2);
    // Inset 2 pixels so the button sits inside the sunken border.
    RECT const button{client.right - 2 - button_width, client.top + 2, client.right - 2, client.bottom - 2};
    fill_system(dc, button, COLOR_BTNFACE);
    draw_raised_edge(dc, button);
    draw_down_arrow(dc, button, GetSysColor(enabled() ? COLOR_BTNTEXT : COLOR_GRAYTEXT));

    // The text field runs from a 3-pixel inset to one pixel short of the button.
    RECT field{client.left + 3, client.top + 3, button.left - 1, client.bottom - 3};
    SelectScope font_scope(dc, font());
    SetBkMode(dc, TRANSPARENT);
    // A focused combo draws its field highlighted, like a selected item.
    if (focused()) {
        FillRect(dc, &field, GetSysColorBrush(COLOR_HIGHLIGHT));
        SetTextColor(dc, GetSysColor(COLOR_HIGHLIGHTTEXT));
    }
    if (m_items.valid(m_items.selection())) {
        std::u16string const& text = m_items.at(m_items.selection()).text;
        // One pixel of left padding; DT_NOPREFIX shows an '&' in item text literally.
        RECT label{field.left + 1, field.top, field.right, field.bottom};
        DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &label,
                  DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
    }
    if (focused()) draw_focus_rect(dc, field);
}

} // namespace fk::window

/*
 * Implements a list box as a Widget over an ItemList, with m_top as the first visible row. Keys,
 * typed characters and clicks go through user_select. It changes the selection, scrolls it into
 * view, repaints and sends LBN_SELCHANGE when LBS_NOTIFY is set. Changes made through the shared
 * item-list message handler send no such notification. When m_drop_owner is set, the box acts as a
 * combo drop-down: it refuses activation and reports clicked rows to the owner with
 * combo_pick_message.
 */
#include "platform/window/widgets/ListBoxWidget.h"

#include "platform/window/widgets/ComboWidget.h"
#include "platform/window/widgets/Draw3D.h"
#include "platform/window/widgets/TextMeasure.h"
#include "platform/window/widgets/WidgetMessages.h"

#include <algorithm>

namespace fk::window {

using namespace fk::win;

// Sorting is fixed from the LBS_SORT style read at construction.
ListBoxWidget::ListBoxWidget(HWND hwnd)
    : Widget(hwnd), m_items((GetWindowLong(hwnd, GWL_STYLE) & LBS_SORT) ? Sorted::Yes : Sorted::No) {}

LONG ListBoxWidget::row_height() const {
    TextMeasure measure(hwnd(), font());
    // The height is at least 1, so row arithmetic never divides by zero.
    return std::max<LONG>(1, measure.line_height());
}

int ListBoxWidget::visible_rows() const {
    RECT client;
    GetClientRect(hwnd(), &client);
    // Example: a 100-pixel client with 16-pixel rows gives 6 rows; a client shorter than one row
    // still counts as 1.
    return std::max<int>(1, static_cast<int>(client.height() / row_height()));
}

LRESULT ListBoxWidget::handle(UINT message, WPARAM wparam, LPARAM lparam) {
    switch (message) {
    case WM_GETDLGCODE:
        return DLGC_WANTARROWS | DLGC_WANTCHARS;
    case WM_KEYDOWN:
        return on_key_down(static_cast<UINT>(wparam));
    case WM_CHAR: {
        char16_t const ch = static_cast<char16_t>(wparam);
        // Each typed character jumps to the next item after the current one, wrapping round, whose
        // text starts with that character, ignoring case. With no match the selection stays as it
        // is.
        if (ch >= 32) user_select(m_items.find_prefix(m_items.selection(), std::u16string_view(&ch, 1)));
        return 0;
    }
    case WM_MOUSEACTIVATE:
        return m_drop_owner ? MA_NOACTIVATE : Widget::handle(message, wparam, lparam);
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK: {
        if (m_drop_owner) {
            // The row is the click height in rows plus the rows scrolled off the top; clicks below
            // the last item are ignored.
            int const row = m_top + static_cast<int>(GET_Y_LPARAM(lparam) / row_height());
            if (m_items.valid(row))
                SendMessage(m_drop_owner, combo_pick_message, static_cast<WPARAM>(row), 0);
            return 0;
        }
        if (GetFocus() != hwnd()) SetFocus(hwnd());
        int const row = m_top + static_cast<int>(GET_Y_LPARAM(lparam) / row_height());
        user_select(row);
        // A double-click first selects like a single click, then notifies only when it lands on an
        // item.
        if (message == WM_LBUTTONDBLCLK && m_items.valid(row) && (style() & LBS_NOTIFY))
            notify_parent(LBN_DBLCLK);
        return 0;
    }
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
        repaint();
        if (style() & LBS_NOTIFY) notify_parent(message == WM_SETFOCUS ? LBN_SETFOCUS : LBN_KILLFOCUS);
        return 0;
    case LB_GETTOPINDEX:
        return m_top;
    case LB_SETTOPINDEX:
        // The new top must be an existing item, so an empty list rejects every value.
        if (!m_items.valid(static_cast<int>(wparam))) return LB_ERR;
        m_top = static_cast<int>(wparam);
        repaint();
        return 0;
    case WM_ERASEBKGND:
        return 1;
    case WM_PAINT:
        paint();
        return 0;
    default: {
        // Other messages are tried as item-list messages. Afterwards a selection set by message is
        // scrolled into view, and m_top is clamped so that removing items cannot leave it past the
        // end.
        LRESULT const result = item_list_message(m_items, message, wparam, lparam, false);
        if (result == not_an_item_message) return Widget::handle(message, wparam, lparam);
        if (message == LB_SETCURSEL || message == LB_SELECTSTRING) keep_visible(m_items.selection());
        m_top = std::clamp(m_top, 0, std::max(0, m_items.count() - 1));
        repaint();
        return result;
    }
    }
}

LRESULT ListBoxWidget::on_key_down(UINT vk) {
    int const current = m_items.selection();
    // For an empty list last is -1, and user_select ignores every target.
    int const last = m_items.count() - 1;
    int const page = visible_rows();
    switch (vk) {
    case VK_UP:
        user_select(current <= 0 ? 0 : current - 1);
        break;
    case VK_DOWN:
        user_select(current < 0 ? 0 : std::min(current + 1, last));
        break;
    case VK_HOME:
        user_select(0);
        break;
    case VK_END:
        user_select(last);
        break;
    case VK_PRIOR:
        // Page keys move by one screen of rows. From no selection, Page Up lands on 0 and Page
        // Down on page - 1.
        user_select(std::max(0, current - page));
        break;
    case VK_NEXT:
        user_select(std::min(last, current + page));
        break;
    default:
        break;
    }
    return 0;
}

void ListBoxWidget::keep_visible(int index) {
    if (index < 0) return;
    int const rows = visible_rows();
    if (index < m_top) m_top = index;
    // Example: with 6 visible rows, top 0 and index 9, top becomes 4, so rows 4 to 9 show.
    if (index >= m_top + rows) m_top = index - rows + 1;
}

void ListBoxWidget::user_select(int index) {
    // Reselecting the current item changes nothing and sends no notification.
    if (!m_items.valid(index) || index == m_items.selection()) return;
    m_items.select(index);
    keep_visible(index);
    repaint();
    if (style() & LBS_NOTIFY) notify_parent(LBN_SELCHANGE);
}

void ListBoxWidget::paint() {
    PaintScope paint_scope(hwnd());
    HDC const dc = paint_scope.dc();
    RECT client;
    GetClientRect(hwnd(), &client);
    HBRUSH const background = parent_colours(dc, WM_CTLCOLORLISTBOX, COLOR_WINDOWTEXT, COLOR_WINDOW);
    FillRect(dc, &client, background);
    SelectScope font_scope(dc, font());
    SetBkMode(dc, TRANSPARENT);
    COLORREF const text_colour = GetTextColor(dc);
    LONG const height = TextMeasure::line_height(dc);
    LONG y = client.top;
    // Rows are drawn from m_top until the items run out or a row would start below the client
    // area; each label is indented 2 pixels.
    for (int i = m_top; i < m_items.count() && y < client.bottom; ++i, y += height) {
        RECT row{client.left, y, client.right, y + height};
        bool const selected = i == m_items.selection();
        if (selected) FillRect(dc, &row, GetSysColorBrush(COLOR_HIGHLIGHT));
        SetTextColor(dc, selected ? GetSysColor(COLOR_HIGHLIGHTTEXT) : text_colour);
        std::u16string const& text = m_items.at(i).text;
        RECT label{row.left + 2, row.top, row.right, row.bottom};
        DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &label, DT_SINGLELINE | DT_NOPREFIX);
        if (selected && focused()) draw_focus_rect(dc, row);
    }
}

} // namespace fk::window

/*
 * Implements a one-line edit field as a window procedure over an EditModel, which holds the text,
 * caret, selection, limit and the read-only and digits-only flags. handle passes each message to
 * the model and then calls after_edit or changed. Those keep the caret scrolled into view and
 * repaint, and they send EN_UPDATE then EN_CHANGE to the parent only when the text changed.
 * Horizontal scrolling is one pixel offset, m_scroll, shared by scroll_to_caret, text_origin,
 * position_at and paint. All four lay out display_text, so a password field is measured by its
 * asterisks. Mouse dragging depends on m_selecting and mouse capture being set together on
 * button-down and cleared on button-up.
 */
#include "platform/window/widgets/EditWidget.h"

#include "platform/clipboard/Clipboard.h"
#include "platform/clipboard/GlobalMemory.h"
#include "platform/window/widgets/TextMeasure.h"
#include "platform/window/widgets/WidgetMessages.h"

#include <algorithm>
#include <cstring>

namespace fk::window {

using namespace fk::win;

namespace {

// Gap in pixels between each side of the client area and the text; text_origin and scroll_to_caret
// both subtract it twice from the client width.
constexpr LONG margin = 2;

// GetKeyState sets the high bit while the key is down, which makes the SHORT result negative.
bool shift_down() {
    return GetKeyState(VK_SHIFT) < 0;
}
bool control_down() {
    return GetKeyState(VK_CONTROL) < 0;
}

// Treats a null pointer as empty text, so WM_SETTEXT, EM_REPLACESEL and a nameless WM_CREATE need
// no separate null check.
std::u16string_view terminated(const char16_t* text) {
    return text ? std::u16string_view(text) : std::u16string_view();
}

} // namespace

LRESULT EditWidget::handle(UINT message, WPARAM wparam, LPARAM lparam) {
    switch (message) {
    case WM_CREATE:
        return on_create(*reinterpret_cast<const CREATESTRUCTW*>(lparam));
    case WM_GETDLGCODE:
        return DLGC_WANTCHARS | DLGC_HASSETSEL | DLGC_WANTARROWS;
    case WM_SETTEXT:
        // Setting text resets scrolling and clears the modified flag, but it still notifies
        // EN_CHANGE through changed; user edits go through after_edit instead, which sets
        // m_modified.
        m_model.set_text(terminated(reinterpret_cast<const char16_t*>(lparam)));
        m_scroll = 0;
        m_modified = false;
        changed(Changed::Yes);
        return TRUE;
    case WM_GETTEXT:
        return get_text(wparam, reinterpret_cast<char16_t*>(lparam));
    case WM_GETTEXTLENGTH:
        return static_cast<LRESULT>(m_model.length());
    case WM_KEYDOWN:
        return on_key_down(static_cast<UINT>(wparam));
    case WM_CHAR:
        return on_char(static_cast<char16_t>(wparam));
    case WM_SETFOCUS:
        repaint();
        notify_parent(EN_SETFOCUS);
        return 0;
    case WM_KILLFOCUS:
        m_selecting = false;
        repaint();
        notify_parent(EN_KILLFOCUS);
        return 0;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
    case WM_MOUSEMOVE:
    case WM_LBUTTONUP:
        on_mouse(message, lparam);
        return 0;
    case WM_PAINT:
        paint();
        return 0;
    case WM_ERASEBKGND:
        return 1; // painting fills the whole client area
    case WM_SIZE:
        scroll_to_caret();
        repaint();
        return 0;
    case WM_STYLECHANGED:
        m_model.set_read_only((style() & ES_READONLY) != 0);
        m_model.set_digits_only((style() & ES_NUMBER) != 0);
        repaint();
        return 0;
    case EM_GETSEL:
        return get_selection(reinterpret_cast<DWORD*>(wparam), reinterpret_cast<DWORD*>(lparam));
    case EM_SETSEL:
        // wparam is narrowed to LONG first, so a start of -1 passed as an all-ones WPARAM stays -1
        // rather than becoming a large positive value.
        m_model.set_selection(static_cast<long>(static_cast<LONG>(wparam)), static_cast<long>(lparam));
        changed(Changed::No);
        return 0;
    case EM_REPLACESEL:
        after_edit(m_model.replace_selection(terminated(reinterpret_cast<const char16_t*>(lparam))));
        return 0;
    case EM_LIMITTEXT:
        m_model.set_limit(static_cast<std::size_t>(wparam));
        return 0;
    case EM_GETLIMITTEXT:
        return static_cast<LRESULT>(m_model.limit());
    case EM_SETREADONLY: {
        // The model flag and the ES_READONLY style bit are set together, so a later
        // WM_STYLECHANGED, which rebuilds the model flags from the style, keeps the same state.
        bool const read_only = wparam != 0;
        m_model.set_read_only(read_only);
        DWORD const old_style = style();
        SetWindowLong(hwnd(), GWL_STYLE,
                      static_cast<LONG>(read_only ? (old_style | ES_READONLY) : (old_style & ~ES_READONLY)));
        repaint();
        return TRUE;
    }
    case EM_GETMODIFY:
        return m_modified ? TRUE : FALSE;
    case EM_SETMODIFY:
        m_modified = wparam != 0;
        return 0;
    case EM_SCROLLCARET:
        scroll_to_caret();
        repaint();
        return TRUE;
    case WM_COPY:
        copy_selection();
        return 0;
    case WM_CUT:
        // In a read-only field a cut does nothing at all, not even the copy.
        if (m_model.read_only()) return 0;
        copy_selection();
        after_edit(m_model.replace_selection(u""));
        return 0;
    case WM_CLEAR:
        if (!m_model.read_only()) after_edit(m_model.replace_selection(u""));
        return 0;
    case WM_PASTE:
        paste();
        return 0;
    default:
        return Widget::handle(message, wparam, lparam);
    }
}

LRESULT EditWidget::on_create(const CREATESTRUCTW& create) {
    m_model.set_read_only((static_cast<DWORD>(create.style) & ES_READONLY) != 0);
    m_model.set_digits_only((static_cast<DWORD>(create.style) & ES_NUMBER) != 0);
    m_model.set_text(terminated(create.lpszName));
    return 0;
}

// Copies at most capacity - 1 units and always terminates the buffer. Example: with capacity 5 and
// 10 units of text, 4 units are copied, buffer[4] becomes 0 and 4 is returned.
LRESULT EditWidget::get_text(WPARAM capacity, char16_t* buffer) const {
    if (!buffer || capacity == 0) return 0;
    std::size_t const count = std::min<std::size_t>(m_model.length(), capacity - 1);
    std::memcpy(buffer, m_model.text().data(), count * sizeof(char16_t));
    buffer[count] = 0;
    return static_cast<LRESULT>(count);
}

// Both offsets are stored through whichever pointers are non-null. The packed return value has 16
// bits per offset, so -1 is returned when either offset exceeds 0xFFFF. Example: a selection of
// 3..70000 stores 3 and 70000 and returns -1.
LRESULT EditWidget::get_selection(DWORD* start, DWORD* end) const {
    DWORD const s = static_cast<DWORD>(m_model.selection_start());
    DWORD const e = static_cast<DWORD>(m_model.selection_end());
    if (start) *start = s;
    if (end) *end = e;
    if (s > 0xFFFF || e > 0xFFFF) return -1;
    return MAKELPARAM(static_cast<WORD>(s), static_cast<WORD>(e));
}

// Shift turns the arrow, Home and End moves into selection extension. Navigation keys break out to
// changed(Changed::No); editing and clipboard keys return early because their own paths already
// scroll, repaint and notify.
LRESULT EditWidget::on_key_down(UINT vk) {
    Extend const extend = shift_down() ? Extend::Yes : Extend::No;
    switch (vk) {
    case VK_LEFT:
        m_model.move_left(extend);
        break;
    case VK_RIGHT:
        m_model.move_right(extend);
        break;
    case VK_HOME:
        m_model.move_home(extend);
        break;
    case VK_END:
        m_model.move_end(extend);
        break;
    case VK_DELETE:
        // Shift+Delete cuts. For Insert, Ctrl copies and Shift pastes, and both checks run, so
        // Ctrl+Shift+Insert does both.
        if (shift_down()) {
            handle(WM_CUT, 0, 0);
            return 0;
        }
        after_edit(m_model.delete_forward());
        return 0;
    case VK_INSERT:
        if (control_down()) copy_selection();
        if (shift_down()) paste();
        return 0;
    default:
        return 0;
    }
    changed(Changed::No);
    return 0;
}

// Ctrl+letter combinations arrive as control codes. Codes 1, 3, 22 and 24 are mapped to select
// all, copy, paste and cut, and 8 deletes backwards.
LRESULT EditWidget::on_char(char16_t ch) {
    switch (ch) {
    case 1: // Ctrl+A
        m_model.select_all();
        changed(Changed::No);
        return 0;
    case 3: // Ctrl+C
        copy_selection();
        return 0;
    case 22: // Ctrl+V
        paste();
        return 0;
    case 24: // Ctrl+X
        handle(WM_CUT, 0, 0);
        return 0;
    case 8:
        after_edit(m_model.backspace());
        return 0;
    default:
        break;
    }
    if (ch < 32 || ch == 127) return 0; // Enter, Escape, Tab and other controls insert nothing
    after_edit(m_model.type(ch));
    // EN_MAXTEXT goes to the parent only when the model reports truncation after this typed
    // character.
    if (m_model.last_truncated()) notify_parent(EN_MAXTEXT);
    return 0;
}

void EditWidget::after_edit(Changed text_changed) {
    if (text_changed == Changed::Yes) m_modified = true;
    changed(text_changed);
}

// Scrolling is updated before the repaint request, so the next paint uses the new m_scroll.
void EditWidget::changed(Changed text_changed) {
    scroll_to_caret();
    repaint();
    if (text_changed == Changed::Yes) {
        notify_parent(EN_UPDATE);
        notify_parent(EN_CHANGE);
    }
}

std::u16string EditWidget::display_text() const {
    // A password field shows one asterisk per UTF-16 unit. Because the lengths are equal, caret
    // and selection offsets index the displayed string directly.
    if (style() & ES_PASSWORD) return std::u16string(m_model.length(), u'*');
    return m_model.text();
}

// Centre and right alignment apply only while the text fits; wider text starts at the margin,
// shifted left by m_scroll. Example: a client width of 100 gives room 96, so a 40-pixel text
// starts at 2 + 28 = 30 when centred, or at 100 - 2 - 40 = 58 when right-aligned.
LONG EditWidget::text_origin(LONG text_width, LONG client_width) const {
    DWORD const align = style() & (ES_CENTER | ES_RIGHT);
    LONG const room = client_width - 2 * margin;
    if (text_width < room) {
        if (align & ES_CENTER) return margin + (room - text_width) / 2;
        if (align & ES_RIGHT) return client_width - margin - text_width;
    }
    return margin - m_scroll;
}

// Keeps the caret pixel within the room between the margins. Example: with room 96, scroll 0 and
// the caret at 150, 150 - 0 > 96, so scroll becomes 54. If the caret later moves back to 30,
// scroll becomes 30.
void EditWidget::scroll_to_caret() {
    RECT client;
    GetClientRect(hwnd(), &client);
    TextMeasure measure(hwnd(), font());
    std::u16string const text = display_text();
    LONG const caret_x = measure.width(std::u16string_view(text).substr(0, m_model.caret()));
    // The room is at least 1, so a zero or very narrow client still gives a usable range.
    LONG const room = std::max<LONG>(1, client.width() - 2 * margin);
    if (caret_x - m_scroll > room) m_scroll = caret_x - room;
    if (caret_x < m_scroll) m_scroll = caret_x;
    // Text that fits is never scrolled, which also lets text_origin apply centre or right
    // alignment.
    if (measure.width(text) <= room) m_scroll = 0;
}

// Returns the offset whose boundary is nearest x by comparing x with the midpoint of each pair of
// consecutive prefix widths. Example: with origin 2 and the first two characters ending at 10 and
// 20, x 5 is below midpoint 6, giving 0; x 7 is below 15, giving 1.
std::size_t EditWidget::position_at(LONG x) const {
    RECT client;
    GetClientRect(hwnd(), &client);
    TextMeasure measure(hwnd(), font());
    std::u16string const text = display_text();
    LONG const origin = text_origin(measure.width(text), client.width());
    // The position whose boundary lies nearest to x.
    LONG previous = origin;
    for (std::size_t i = 1; i <= text.size(); ++i) {
        LONG const boundary = origin + measure.width(std::u16string_view(text).substr(0, i));
        if (x < (previous + boundary) / 2) return i - 1;
        previous = boundary;
    }
    return text.size();
}

void EditWidget::on_mouse(UINT message, LPARAM lparam) {
    LONG const x = GET_X_LPARAM(lparam);
    if (message == WM_LBUTTONDOWN) {
        // The field takes focus before the caret moves, so the caret and selection paint as
        // focused.
        if (GetFocus() != hwnd()) SetFocus(hwnd());
        long const position = static_cast<long>(position_at(x));
        // Shift+click keeps the current anchor and extends the selection to the click; a plain
        // click collapses the selection there. Capture keeps the later WM_MOUSEMOVE and
        // WM_LBUTTONUP coming here even if the pointer leaves the window.
        m_model.set_selection(shift_down() ? static_cast<long>(m_model.anchor()) : position, position);
        m_selecting = true;
        SetCapture(hwnd());
    } else if (message == WM_LBUTTONDBLCLK) {
        m_model.select_all();
    } else if (message == WM_MOUSEMOVE) {
        // Moves with no drag started in this window are ignored.
        if (!m_selecting) return;
        m_model.set_selection(static_cast<long>(m_model.anchor()), static_cast<long>(position_at(x)));
    } else if (message == WM_LBUTTONUP) {
        if (!m_selecting) return;
        m_selecting = false;
        ReleaseCapture();
    }
    changed(Changed::No);
}

void EditWidget::copy_selection() const {
    // Nothing is copied from an empty selection or from a password field.
    if (!m_model.has_selection() || (style() & ES_PASSWORD)) return;
    std::u16string const text = m_model.selected_text();
    if (!OpenClipboard(hwnd())) return;
    EmptyClipboard();
    // The allocation includes the terminator, since CF_UNICODETEXT text is null-terminated.
    HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, (text.size() + 1) * sizeof(char16_t));
    if (memory) {
        if (auto* bytes = static_cast<char16_t*>(GlobalLock(memory))) {
            std::memcpy(bytes, text.c_str(), (text.size() + 1) * sizeof(char16_t));
            GlobalUnlock(memory);
            SetClipboardData(CF_UNICODETEXT, memory);
        }
    }
    CloseClipboard();
}

void EditWidget::paste() {
    // A read-only field ignores paste without opening the clipboard.
    if (m_model.read_only() || !OpenClipboard(hwnd())) return;
    std::u16string text;
    if (HANDLE data = GetClipboardData(CF_UNICODETEXT)) {
        auto* memory = static_cast<HGLOBAL>(data);
        if (auto* chars = static_cast<const char16_t*>(GlobalLock(memory))) {
            // The characters are copied into a local string before unlocking and closing the
            // clipboard.
            text = chars;
            GlobalUnlock(memory);
        }
    }
    CloseClipboard();
    // A one-line field keeps the first line only.
    text = text.substr(0, text.find_first_of(u"\r\n"));
    // An empty result leaves the selection as it was. This covers an empty clipboard and text that
    // starts with a line break.
    if (!text.empty()) after_edit(m_model.replace_selection(text));
}

void EditWidget::paint() {
    PaintScope paint_scope(hwnd());
    HDC const dc = paint_scope.dc();
    RECT client;
    GetClientRect(hwnd(), &client);
    // Read-only or disabled fields ask the parent for colours with WM_CTLCOLORSTATIC and default
    // to the button-face colour; editable fields use WM_CTLCOLOREDIT and the window colour.
    bool const grey = m_model.read_only() || !enabled();
    HBRUSH const background = parent_colours(dc, grey ? WM_CTLCOLORSTATIC : WM_CTLCOLOREDIT, COLOR_WINDOWTEXT,
                                             grey ? COLOR_BTNFACE : COLOR_WINDOW);
    FillRect(dc, &client, background);
    SelectScope font_scope(dc, font());
    SetBkMode(dc, TRANSPARENT);

    std::u16string const text = display_text();
    std::u16string_view const view(text);
    LONG const x = text_origin(TextMeasure::extent(dc, view).cx, client.width());
    LONG const y = 1;
    LONG const height = TextMeasure::line_height(dc);
    std::size_t const start = m_model.selection_start();
    std::size_t const end = m_model.selection_end();
    // The selection is hidden when the field lacks focus, unless ES_NOHIDESEL is set.
    bool const show_selection = m_model.has_selection() && (focused() || (style() & ES_NOHIDESEL));

    // Without a visible selection the text is drawn in one run. Otherwise it is drawn in three
    // runs: the part before the selection, the highlighted part over a highlight fill, and the
    // rest. Each run starts at its measured prefix width so the runs join up.
    if (!show_selection) {
        TextOutW(dc, x, y, view.data(), static_cast<int>(view.size()));
    } else {
        LONG const x1 = x + TextMeasure::extent(dc, view.substr(0, start)).cx;
        LONG const x2 = x + TextMeasure::extent(dc, view.substr(0, end)).cx;
        TextOutW(dc, x, y, view.data(), static_cast<int>(start));
        RECT const highlight{x1, y, x2, y + height};
        FillRect(dc, &highlight, GetSysColorBrush(COLOR_HIGHLIGHT));
        COLORREF const normal = SetTextColor(dc, GetSysColor(COLOR_HIGHLIGHTTEXT));
        TextOutW(dc, x1, y, view.data() + start, static_cast<int>(end - start));
        SetTextColor(dc, normal);
        TextOutW(dc, x2, y, view.data() + end, static_cast<int>(view.size() - end));
    }
    if (focused()) {
        LONG const caret_x = x + TextMeasure::extent(dc, view.substr(0, m_model.caret())).cx;
        // The caret is a one-pixel bar in the current text colour, clamped to the last client
        // column so it stays visible at the right edge.
        RECT const caret{std::min(caret_x, client.right - 1), y, std::min(caret_x, client.right - 1) + 1,
                         y + height};
        HBRUSH const caret_brush = CreateSolidBrush(GetTextColor(dc));
        FillRect(dc, &caret, caret_brush);
        DeleteObject(gdi_object(caret_brush));
    }
}

} // namespace fk::window

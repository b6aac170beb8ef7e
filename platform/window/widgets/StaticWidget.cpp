/*
 * Handles the messages of the STATIC class. On creation it can load an icon named by the text.
 * STM_SETICON and STM_GETICON swap and read that icon. Hit testing is transparent unless SS_NOTIFY
 * is set. Painting fills the client area with the parent's WM_CTLCOLORSTATIC brush and then draws
 * either the icon or the word-wrapped text.
 */
#include "platform/window/widgets/StaticWidget.h"

#include "platform/window/widgets/Icon.h"
#include "platform/window/widgets/WidgetMessages.h"

namespace fk::window {

using namespace fk::win;

LRESULT StaticWidget::handle(UINT message, WPARAM wparam, LPARAM lparam) {
    switch (message) {
    case WM_CREATE: {
        auto const& create = *reinterpret_cast<const CREATESTRUCTW*>(lparam);
        // An icon control names a standard icon by its number in its text, as a resource would.
        if ((static_cast<DWORD>(create.style) & SS_TYPEMASK) == SS_ICON && create.lpszName &&
            create.lpszName[0] == u'#') {
            int number = 0;
            // Reads digits up to the first non-digit, so "#12ab" gives 12. The cast to WORD keeps
            // only the low 16 bits.
            for (const char16_t* c = create.lpszName + 1; *c >= u'0' && *c <= u'9'; ++c)
                number = number * 10 + (*c - u'0');
            m_icon = LoadIcon(nullptr, MAKEINTRESOURCE(static_cast<WORD>(number)));
        }
        return 0;
    }
    case WM_SETTEXT: {
        // The base stores the text first, so the repaint draws the new text.
        LRESULT const result = Widget::handle(message, wparam, lparam);
        repaint();
        return result;
    }
    case STM_SETICON: {
        HICON const previous = m_icon;
        // Returns the previous handle, so the caller can restore it or dispose of it.
        m_icon = reinterpret_cast<HICON>(wparam);
        repaint();
        return reinterpret_cast<LRESULT>(previous);
    }
    case STM_GETICON:
        return reinterpret_cast<LRESULT>(m_icon);
    case WM_GETDLGCODE:
        return DLGC_STATIC;
    case WM_NCHITTEST:
        // HTTRANSPARENT lets mouse input pass to the window underneath, so a plain label gets no
        // clicks.
        return (style() & SS_NOTIFY) ? HTCLIENT : HTTRANSPARENT;
    case WM_LBUTTONDOWN:
        if (style() & SS_NOTIFY) notify_parent(0); // STN_CLICKED
        return 0;
    case WM_ERASEBKGND:
        // Claims the background as erased, because paint fills the whole client area itself.
        return 1;
    case WM_PAINT:
        paint();
        return 0;
    default:
        return Widget::handle(message, wparam, lparam);
    }
}

void StaticWidget::paint() {
    PaintScope paint_scope(hwnd());
    HDC const dc = paint_scope.dc();
    RECT client;
    GetClientRect(hwnd(), &client);
    HBRUSH const background = parent_colours(dc, WM_CTLCOLORSTATIC, COLOR_WINDOWTEXT, COLOR_BTNFACE);
    FillRect(dc, &client, background);
    DWORD const kind = style() & SS_TYPEMASK;
    if (kind == SS_ICON) {
        // The icon is drawn at the top-left corner at its own size, without scaling.
        if (m_icon) DrawIcon(dc, 0, 0, m_icon);
        return;
    }
    std::u16string const text = window_text(hwnd());
    // The font is selected only on the text path, since icons need none.
    SelectScope font_scope(dc, font());
    SetBkMode(dc, TRANSPARENT);
    UINT format = DT_WORDBREAK | DT_EXPANDTABS;
    if (kind == SS_CENTER) format |= DT_CENTER;
    if (kind == SS_RIGHT) format |= DT_RIGHT;
    if (style() & SS_NOPREFIX) format |= DT_NOPREFIX;
    DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &client, format);
}

} // namespace fk::window

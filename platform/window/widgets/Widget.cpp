/*
 * Base behaviour shared by the widgets. It stores the font set with WM_SETFONT and falls back to
 * the stock GUI font. It repaints when the window is enabled or disabled. It notifies the parent
 * through WM_COMMAND with the control id and a code. It sets text and background colours and then
 * takes the background brush from the parent's WM_CTLCOLOR* answer, using the system brush when
 * the parent gives none.
 */
#include "platform/window/widgets/Widget.h"

namespace fk::window {

using namespace fk::win;

HFONT Widget::font() const {
    // With no font set, drawing uses DEFAULT_GUI_FONT, while WM_GETFONT still answers null.
    if (m_font) return m_font;
    return reinterpret_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT));
}

LRESULT Widget::handle(UINT message, WPARAM wparam, LPARAM lparam) {
    switch (message) {
    case WM_SETFONT:
        m_font = reinterpret_cast<HFONT>(wparam);
        // The low word of lparam is the redraw flag of WM_SETFONT.
        if (LOWORD(lparam)) repaint();
        return 0;
    case WM_GETFONT:
        return reinterpret_cast<LRESULT>(m_font);
    case WM_ENABLE:
        repaint();
        return 0;
    default:
        return DefWindowProc(m_hwnd, message, wparam, lparam);
    }
}

void Widget::notify_parent(WORD code) const {
    HWND const parent = GetParent(m_hwnd);
    if (!parent) return;
    // The control id goes in the low word and the notification code in the high word.
    SendMessage(parent, WM_COMMAND, MAKEWPARAM(static_cast<WORD>(id()), code),
                reinterpret_cast<LPARAM>(m_hwnd));
}

HBRUSH Widget::parent_colours(HDC dc, UINT ctlcolor_message, int text_colour, int back_colour) const {
    SetTextColor(dc, GetSysColor(enabled() ? text_colour : COLOR_GRAYTEXT));
    SetBkColor(dc, GetSysColor(back_colour));
    HWND const parent = GetParent(m_hwnd);
    LRESULT const answer = parent ? SendMessage(parent, ctlcolor_message, reinterpret_cast<WPARAM>(dc),
                                                reinterpret_cast<LPARAM>(m_hwnd))
                                  : 0;
    // A disabled control's text is grey whatever colour its parent gives.
    if (!enabled()) SetTextColor(dc, GetSysColor(COLOR_GRAYTEXT));
    // A nonzero answer is taken as the parent's brush. Zero means there is no parent, or the
    // parent left the message unhandled.
    if (answer != 0) return reinterpret_cast<HBRUSH>(answer);
    return GetSysColorBrush(back_colour);
}

} // namespace fk::window

/*
 * Implements push buttons and check boxes as one message handler. Mouse and Space-key input move a
 * pressed look through set_pushed, and a completed press ends in click. For an automatic check
 * box, click toggles the check and then sends BN_CLICKED to the parent. Three fields carry state
 * between messages: m_check holds the check value, m_pushed the drawn pressed look, and m_tracking
 * whether a mouse press holds the capture. paint picks the push-button or check-box drawing from
 * the style's type bits.
 */
#include "platform/window/widgets/ButtonWidget.h"

#include "platform/window/widgets/Draw3D.h"
#include "platform/window/widgets/WidgetMessages.h"

namespace fk::window {

using namespace fk::win;

// Only the bits under BS_TYPEMASK name the type; masking drops flags such as BS_NOTIFY or
// BS_LEFTTEXT so that equality tests against BS_CHECKBOX and the others work.
DWORD ButtonWidget::kind() const {
    return style() & BS_TYPEMASK;
}

bool ButtonWidget::is_check_box() const {
    return kind() == BS_CHECKBOX || kind() == BS_AUTOCHECKBOX;
}

LRESULT ButtonWidget::handle(UINT message, WPARAM wparam, LPARAM lparam) {
    switch (message) {
    case WM_GETDLGCODE:
        // Check boxes report neither push-button flag, so Return handling and set_default_id in
        // the dialog code pass them over.
        if (is_check_box()) return DLGC_BUTTON;
        // The dialog code reads these flags to find the current default button and to restyle it
        // with BM_SETSTYLE.
        return DLGC_BUTTON | (kind() == BS_DEFPUSHBUTTON ? DLGC_DEFPUSHBUTTON : DLGC_UNDEFPUSHBUTTON);
    case WM_SETTEXT: {
        // The base handler stores the new text first, so the repaint that follows draws the new
        // label.
        LRESULT const result = Widget::handle(message, wparam, lparam);
        repaint();
        return result;
    }
    case BM_GETCHECK:
        // Push buttons always answer 0 (unchecked), whatever m_check holds.
        return is_check_box() ? static_cast<LRESULT>(m_check) : 0;
    case BM_SETCHECK:
        // Only the BST_CHECKED bit of wparam is kept, so any other value becomes unchecked; the
        // repaint happens only on a real change.
        if (is_check_box() && m_check != (wparam & BST_CHECKED)) {
            m_check = wparam & BST_CHECKED;
            repaint();
        }
        return 0;
    case BM_GETSTATE:
        return static_cast<LRESULT>(m_check | (m_pushed ? BST_PUSHED : 0) | (focused() ? BST_FOCUS : 0));
    case BM_SETSTATE:
        set_pushed(wparam != 0);
        return 0;
    case BM_SETSTYLE: {
        // Replaces the type bits and keeps every other style bit; for example, BS_PUSHBUTTON on a
        // default button drops only its default look.
        DWORD const new_style = (style() & ~BS_TYPEMASK) | (static_cast<DWORD>(wparam) & BS_TYPEMASK);
        SetWindowLong(hwnd(), GWL_STYLE, static_cast<LONG>(new_style));
        // A nonzero low word of lparam asks for an immediate redraw.
        if (LOWORD(lparam)) repaint();
        return 0;
    }
    case BM_CLICK:
        if (enabled()) click();
        return 0;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
        // Capturing the mouse makes WM_MOUSEMOVE and WM_LBUTTONUP arrive here even after the
        // pointer leaves the button; m_tracking records that this press owns the capture.
        if (GetFocus() != hwnd()) SetFocus(hwnd());
        m_tracking = true;
        SetCapture(hwnd());
        set_pushed(true);
        return 0;
    case WM_MOUSEMOVE:
        // While the button is held, the pressed look follows the pointer, so sliding off the
        // button pops it back out.
        if (m_tracking) set_pushed(inside(lparam));
        return 0;
    case WM_LBUTTONUP: {
        // A release with no press of our own (one that started elsewhere) does nothing.
        if (!m_tracking) return 0;
        m_tracking = false;
        ReleaseCapture();
        // The pushed state is read before it is cleared: a click fires only when the release lands
        // inside the button while it is still drawn pressed.
        bool const was_pushed = m_pushed;
        set_pushed(false);
        if (was_pushed && inside(lparam)) click();
        return 0;
    }
    case WM_KEYDOWN:
        if (wparam == VK_SPACE) set_pushed(true);
        return 0;
    case WM_KEYUP:
        // Needs m_pushed, so a Space release after the focus moved away does not click
        // (WM_KILLFOCUS has already cleared it).
        if (wparam == VK_SPACE && m_pushed) {
            set_pushed(false);
            click();
        }
        return 0;
    case WM_SETFOCUS:
        repaint();
        if (style() & BS_NOTIFY) notify_parent(BN_SETFOCUS);
        return 0;
    case WM_KILLFOCUS:
        // Losing the focus abandons a mouse press without clicking and gives up the capture.
        if (m_tracking) {
            m_tracking = false;
            ReleaseCapture();
        }
        set_pushed(false);
        repaint();
        if (style() & BS_NOTIFY) notify_parent(BN_KILLFOCUS);
        return 0;
    case WM_ERASEBKGND:
        // Reports the background as erased without drawing; paint fills the whole client area
        // itself.
        return 1;
    case WM_PAINT:
        paint();
        return 0;
    default:
        return Widget::handle(message, wparam, lparam);
    }
}

// The coordinates are signed client coordinates. A point at x = -3 (left of the button) tests
// outside; the right and bottom edges are exclusive.
bool ButtonWidget::inside(LPARAM lparam) const {
    RECT client;
    GetClientRect(hwnd(), &client);
    LONG const x = GET_X_LPARAM(lparam);
    LONG const y = GET_Y_LPARAM(lparam);
    return x >= client.left && x < client.right && y >= client.top && y < client.bottom;
}

void ButtonWidget::set_pushed(bool pushed) {
    // Equal states skip the repaint, so a stream of WM_MOUSEMOVE messages does not keep redrawing.
    if (m_pushed == pushed) return;
    m_pushed = pushed;
    repaint();
}

void ButtonWidget::click() {
    if (kind() == BS_AUTOCHECKBOX) {
        // Toggling happens before BN_CLICKED, so a parent reading BM_GETCHECK in its handler sees
        // the new state. A plain BS_CHECKBOX leaves m_check for the parent to set.
        m_check = m_check == BST_CHECKED ? BST_UNCHECKED : BST_CHECKED;
        repaint();
    }
    notify_parent(BN_CLICKED);
}

void ButtonWidget::paint() {
    PaintScope paint_scope(hwnd());
    HDC const dc = paint_scope.dc();
    RECT client;
    GetClientRect(hwnd(), &client);
    std::u16string const text = window_text(hwnd());
    SelectScope font_scope(dc, font());
    // The font selection and transparent text background apply to both drawing paths below.
    SetBkMode(dc, TRANSPARENT);
    if (is_check_box())
        paint_check_box(dc, client, text);
    else
        paint_push_button(dc, client, text);
}

void ButtonWidget::paint_push_button(HDC dc, const RECT& client, const std::u16string& text) {
    HBRUSH const face = parent_colours(dc, WM_CTLCOLORBTN, COLOR_BTNTEXT, COLOR_BTNFACE);
    FillRect(dc, &client, face);
    RECT edge = client;
    // A default or focused button gets an extra one-pixel window-frame border, and the edge
    // rectangle shrinks by a pixel on each side so the 3D edge sits inside it.
    if (kind() == BS_DEFPUSHBUTTON || (focused() && !is_check_box())) {
        draw_frame(dc, edge, GetSysColor(COLOR_WINDOWFRAME));
        edge = {edge.left + 1, edge.top + 1, edge.right - 1, edge.bottom - 1};
    }
    if (m_pushed) {
        draw_frame(dc, edge, GetSysColor(COLOR_3DSHADOW));
    } else {
        draw_raised_edge(dc, edge);
    }
    RECT label = client;
    // Moves the label one pixel right and down while pressed: {0,0,75,23} becomes {1,1,76,24}.
    if (m_pushed) label = {label.left + 1, label.top + 1, label.right + 1, label.bottom + 1};
    DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &label,
              DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    if (focused())
        draw_focus_rect(dc, {client.left + 4, client.top + 4, client.right - 4, client.bottom - 4});
}

void ButtonWidget::paint_check_box(HDC dc, const RECT& client, const std::u16string& text) {
    HBRUSH const background = parent_colours(dc, WM_CTLCOLORSTATIC, COLOR_BTNTEXT, COLOR_BTNFACE);
    FillRect(dc, &client, background);
    constexpr LONG box_size = 13;
    // Centres the 13-pixel box vertically: with a client 20 pixels high, top = 0 + (20 - 13) / 2 =
    // 3.
    LONG const top = client.top + (client.height() - box_size) / 2;
    bool const left_text = (style() & BS_LEFTTEXT) != 0;
    // BS_LEFTTEXT moves the box to the right edge and puts the label on its left.
    LONG const box_left = left_text ? client.right - box_size : client.left;
    RECT const box{box_left, top, box_left + box_size, top + box_size};
    // The box is window-coloured only while enabled and not pressed; otherwise it takes the
    // button-face colour.
    fill_system(dc, box, enabled() && !m_pushed ? COLOR_WINDOW : COLOR_BTNFACE);
    draw_sunken_edge(dc, box);
    if (m_check == BST_CHECKED)
        draw_check_mark(dc, box, GetSysColor(enabled() ? COLOR_WINDOWTEXT : COLOR_GRAYTEXT));
    // Leaves a 4-pixel gap between the box and the label on whichever side it is drawn.
    RECT label = left_text ? RECT{client.left, client.top, box.left - 4, client.bottom}
                           : RECT{box.right + 4, client.top, client.right, client.bottom};
    RECT measured = label;
    // DT_CALCRECT only measures, into a copy, giving the text's size for the focus rectangle
    // without drawing.
    DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &measured, DT_SINGLELINE | DT_CALCRECT);
    DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &label, DT_SINGLELINE | DT_VCENTER);
    if (focused() && !text.empty()) {
        // Repeats the DT_VCENTER centring: a label 20 high with text 13 high gives text_top =
        // label.top + 3. The focus rectangle then wraps the text with a one-pixel margin.
        LONG const text_top = label.top + (label.height() - measured.height()) / 2;
        draw_focus_rect(dc, {label.left - 1, text_top - 1, label.left + measured.width() + 1,
                             text_top + measured.height() + 1});
    }
}

} // namespace fk::window

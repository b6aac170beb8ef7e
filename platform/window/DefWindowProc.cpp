// The default answers of a window to the messages it does not handle itself.

#include "platform/gdi/Gdi.h"
#include "platform/window/Internal.h"
#include "platform/window/NonClient.h"

#include <algorithm>

namespace fk::window {

using namespace win;

namespace {

// A null text stores an empty string. A repaint of the frame is requested only for windows with a
// full caption.
LRESULT set_text(HWND hwnd, const char16_t* text) {
    auto& wm = WindowManager::instance();
    Lock lock = wm.lock();
    Window* w = wm.find(hwnd);
    if (!w) return FALSE;
    w->text = text ? text : u"";
    // WS_CAPTION spans more than one style bit, so requiring all of them means a window with only
    // some of those bits gets no frame repaint.
    if ((w->style & WS_CAPTION) == WS_CAPTION) {
        w->needs_frame = true;
        wake_painters(wm);
    }
    return TRUE;
}

LRESULT get_text(HWND hwnd, WPARAM size, char16_t* buffer) {
    // size includes the terminator. A null buffer or size 0 copies nothing and returns 0.
    if (!buffer || size == 0) return 0;
    auto& wm = WindowManager::instance();
    Lock lock = wm.lock();
    Window* w = wm.find(hwnd);
    if (!w) return 0;
    // Leaves room for the terminator: "Hello" with size 4 copies "Hel" and returns 3.
    std::size_t n = std::min<std::size_t>(w->text.size(), size - 1);
    std::copy_n(w->text.data(), n, buffer);
    buffer[n] = u'\0';
    return LRESULT(n);
}

LRESULT text_length(HWND hwnd) {
    auto& wm = WindowManager::instance();
    Lock lock = wm.lock();
    Window* w = wm.find(hwnd);
    return w ? LRESULT(w->text.size()) : 0;
}

LRESULT erase_background(HWND hwnd, HDC dc) {
    // The brush is read inside the locked scope; the filling happens after the lock is released.
    HBRUSH brush = nullptr;
    {
        auto& wm = WindowManager::instance();
        Lock lock = wm.lock();
        Window* w = wm.find(hwnd);
        if (!w) return 0;
        brush = w->window_class->background;
    }
    // A class without a background brush returns 0 and leaves the background as it was.
    if (!brush) return 0;
    RECT client;
    GetClientRect(hwnd, &client);
    FillRect(dc, &client, brush);
    return 1;
}

void window_pos_changed(HWND hwnd, const WINDOWPOS* pos) {
    if (!pos) return;
    // WM_MOVE reports the client-area origin: in screen coordinates for a top-level window, and in
    // the parent's client coordinates for a child.
    if (!(pos->flags & SWP_NOMOVE)) {
        POINT origin{0, 0};
        ClientToScreen(hwnd, &origin);
        if (HWND parent = GetAncestor(hwnd, GA_PARENT);
            parent && (GetWindowLongPtrW(hwnd, GWL_STYLE) & WS_CHILD))
            ScreenToClient(parent, &origin);
        SendMessageW(hwnd, WM_MOVE, 0, MAKELPARAM(WORD(origin.x), WORD(origin.y)));
    }
    if (!(pos->flags & SWP_NOSIZE)) {
        RECT client;
        GetClientRect(hwnd, &client);
        // Minimized is checked before maximized.
        WPARAM kind = IsIconic(hwnd) ? SIZE_MINIMIZED : IsZoomed(hwnd) ? SIZE_MAXIMIZED : SIZE_RESTORED;
        SendMessageW(hwnd, WM_SIZE, kind, MAKELPARAM(WORD(client.right), WORD(client.bottom)));
    }
}

// An activated window gives the focus back to the control that had it when it was last active,
// when that control can still take it; otherwise it takes the focus itself.
void activated(HWND hwnd) {
    // SetFocus takes the manager's lock itself, so it is called only after this scope ends.
    HWND restore = nullptr;
    {
        auto& wm = WindowManager::instance();
        Lock lock = wm.lock();
        Window* w = wm.find(hwnd);
        // A minimized window neither restores focus nor takes it.
        if (!w || (w->style & WS_MINIMIZE)) return;
        Window* last = wm.find(w->last_focus);
        if (last && is_visible(wm, *last) && !(last->style & WS_DISABLED)) restore = w->last_focus;
    }
    // A remembered control that now lies outside this window is ignored, and the window takes the
    // focus instead.
    if (restore && (restore == hwnd || IsChild(hwnd, restore))) {
        SetFocus(restore);
        return;
    }
    SetFocus(hwnd);
}

LRESULT control_colour(UINT message, HDC dc) {
    // Edit and list box controls get window colours; every other control kind gets the button-face
    // background.
    bool window_background = message == WM_CTLCOLOREDIT || message == WM_CTLCOLORLISTBOX;
    SetTextColor(dc, GetSysColor(COLOR_WINDOWTEXT));
    SetBkColor(dc, GetSysColor(window_background ? COLOR_WINDOW : COLOR_BTNFACE));
    return reinterpret_cast<LRESULT>(GetSysColorBrush(window_background ? COLOR_WINDOW : COLOR_BTNFACE));
}

LRESULT system_command(HWND hwnd, WPARAM command) {
    // The low four bits are masked off before matching. Unknown commands do nothing and return 0.
    switch (command & 0xFFF0) {
    case SC_CLOSE:
        SendMessageW(hwnd, WM_CLOSE, 0, 0);
        return 0;
    case SC_MINIMIZE:
        ShowWindow(hwnd, SW_MINIMIZE);
        return 0;
    case SC_MAXIMIZE:
        ShowWindow(hwnd, SW_MAXIMIZE);
        return 0;
    case SC_RESTORE:
        ShowWindow(hwnd, SW_RESTORE);
        return 0;
    default:
        return 0;
    }
}

} // namespace

} // namespace fk::window

namespace fk::win {

using namespace fk::window;

LRESULT DefWindowProcW(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) {
    switch (message) {
    case WM_NCCREATE: {
        auto* cs = reinterpret_cast<const CREATESTRUCTW*>(lparam);
        // The creation title becomes the window text, and TRUE lets creation go on.
        if (cs && cs->lpszName) set_text(hwnd, cs->lpszName);
        return TRUE;
    }
    case WM_SETTEXT:
        return set_text(hwnd, reinterpret_cast<const char16_t*>(lparam));
    case WM_GETTEXT:
        return get_text(hwnd, wparam, reinterpret_cast<char16_t*>(lparam));
    case WM_GETTEXTLENGTH:
        return text_length(hwnd);
    case WM_CLOSE:
        DestroyWindow(hwnd);
        return 0;
    case WM_SYSCOMMAND:
        return system_command(hwnd, wparam);
    case WM_PAINT: {
        PAINTSTRUCT ps;
        BeginPaint(hwnd, &ps);
        EndPaint(hwnd, &ps);
        return 0;
    }
    case WM_ERASEBKGND:
        return erase_background(hwnd, reinterpret_cast<HDC>(wparam));
    case WM_NCPAINT:
        paint_non_client(hwnd);
        return 0;
    case WM_NCACTIVATE:
        // A change of activation redraws only the frame of a captioned window: the empty rectangle
        // combined with RDW_FRAME and RDW_NOCHILDREN invalidates nothing in the client area.
        if ((GetWindowLongPtrW(hwnd, GWL_STYLE) & WS_CAPTION) == WS_CAPTION) {
            RECT none{};
            RedrawWindow(hwnd, &none, nullptr, RDW_INVALIDATE | RDW_FRAME | RDW_NOCHILDREN);
        }
        return TRUE;
    case WM_NCHITTEST:
        return hit_test(hwnd, POINT{GET_X_LPARAM(lparam), GET_Y_LPARAM(lparam)});
    case WM_NCLBUTTONDOWN:
        // A click on the close box becomes SC_CLOSE, then WM_CLOSE, which by default destroys the
        // window.
        if (LRESULT(wparam) == HTCLOSE) SendMessageW(hwnd, WM_SYSCOMMAND, SC_CLOSE, lparam);
        return 0;
    case WM_WINDOWPOSCHANGED:
        window_pos_changed(hwnd, reinterpret_cast<const WINDOWPOS*>(lparam));
        return 0;
    case WM_ACTIVATE:
        if (LOWORD(wparam) != WA_INACTIVE) activated(hwnd);
        return 0;
    case WM_MOUSEACTIVATE:
        // A child asks its parent first, and a nonzero answer from the parent wins. Otherwise the
        // window is activated.
        if (GetWindowLongPtrW(hwnd, GWL_STYLE) & WS_CHILD) {
            if (LRESULT answer = SendMessageW(GetParent(hwnd), WM_MOUSEACTIVATE, wparam, lparam))
                return answer;
        }
        return MA_ACTIVATE;
    case WM_SYSKEYDOWN:
        // Bit 29 of lparam is set when Alt is held, so Alt+F4 closes the root window even from a
        // focused child.
        if (wparam == VK_F4 && (lparam & (1 << 29)))
            SendMessageW(GetAncestor(hwnd, GA_ROOT), WM_SYSCOMMAND, SC_CLOSE, 0);
        return 0;
    case WM_CANCELMODE:
        // Capture is released only if this window holds it.
        if (GetCapture() == hwnd) ReleaseCapture();
        return 0;
    case WM_CTLCOLORMSGBOX:
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORLISTBOX:
    case WM_CTLCOLORBTN:
    case WM_CTLCOLORDLG:
    case WM_CTLCOLORSCROLLBAR:
    case WM_CTLCOLORSTATIC:
        return control_colour(message, reinterpret_cast<HDC>(wparam));
    default:
        return 0;
    }
}

LRESULT CallWindowProcW(WNDPROC proc, HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) {
    // A null procedure is not called, and the result is 0.
    return proc ? proc(hwnd, message, wparam, lparam) : 0;
}

} // namespace fk::win

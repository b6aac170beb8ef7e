/*
 * Builds dialog boxes from in-memory templates and drives them. create_dialog registers the class
 * once and makes a per-window DialogState holding the procedure, font, base units, default button
 * and modal bookkeeping. It then creates the frame and controls and sends WM_INITDIALOG.
 * dialog_window_proc offers each message to the user procedure first and falls back to
 * default_dialog_handling; DWLP_MSGRESULT carries most answers. run_modal disables the owner and
 * pumps messages through IsDialogMessage until the ModalWindow closes; EndDialog records the
 * result and wakes that loop. The rest are control-by-ID helpers and the Tab, arrow, Return,
 * Escape and access-key navigation that IsDialogMessage applies.
 */
#include "platform/window/widgets/Dialog.h"

#include "platform/gdi/GdiOwners.h"
#include "platform/gdi/Gdi.h"
#include "platform/window/widgets/DialogInternal.h"
#include "platform/window/widgets/GdiCast.h"
#include "platform/window/widgets/Icon.h"
#include "platform/window/widgets/StandardWidgets.h"
#include "platform/window/widgets/TextMeasure.h"

#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

namespace fk::window {

using namespace fk::win;

namespace {

// The class name used by the usual dialog class.
constexpr const char16_t* dialog_class = u"#32770";
constexpr int state_index = 32; // after the DWLP_ slots
// The extra window bytes hold the slots below state_index plus one pointer to the DialogState.
constexpr int dialog_extra = state_index + static_cast<int>(sizeof(void*));

// Per-dialog state reached through the window's extra bytes; the window owns it once created is
// set and frees it at WM_NCDESTROY.
struct DialogState {
    DialogProc proc;
    HFONT font = nullptr; // owned
    DialogBaseUnits units;
    int default_id = 0;
    HWND initial_focus = nullptr;
    // Until create_dialog sets this, the state still belongs to create_dialog's unique_ptr, and
    // WM_NCDESTROY must not free it.
    bool created = false;
    bool modal = false;
    // EndDialog can run before run_modal starts, for example during WM_INITDIALOG. ended and
    // result keep the outcome until the loop reads it.
    bool ended = false;
    INT_PTR result = 0;
    // Points to run_modal's local ModalWindow, and only while that loop runs.
    ModalWindow* modal_window = nullptr;
    HWND disabled_owner = nullptr; // enabled again when the dialog ends
};

DialogState* state_of(HWND hwnd) {
    // Returns null for a handle that no longer names a window; callers use this to notice that the
    // dialog was destroyed partway through a call.
    if (!IsWindow(hwnd)) return nullptr;
    return reinterpret_cast<DialogState*>(GetWindowLongPtr(hwnd, state_index));
}

// Messages whose answer is the dialog procedure's return value rather than DWLP_MSGRESULT.
bool answers_directly(UINT message) {
    // The WM_CTLCOLOR* range answers with the brush the procedure returns.
    return message == WM_INITDIALOG || (message >= WM_CTLCOLORMSGBOX && message <= WM_CTLCOLORSTATIC);
}

// Only direct children, in the order GetWindow walks them; the tab order follows this order.
std::vector<HWND> direct_children(HWND dialog) {
    std::vector<HWND> all;
    for (HWND child = GetWindow(dialog, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT))
        all.push_back(child);
    return all;
}

// A tab stop must have WS_TABSTOP and also be visible and enabled.
bool is_tab_stop(HWND hwnd) {
    return (GetWindowLong(hwnd, GWL_STYLE) & WS_TABSTOP) && IsWindowVisible(hwnd) && IsWindowEnabled(hwnd);
}

// The direct child of `dialog` that holds `hwnd` (or is it).
HWND child_holding(HWND dialog, HWND hwnd) {
    // Returns null when hwnd is not inside the dialog, because the walk runs off the top.
    while (hwnd && GetParent(hwnd) != dialog)
        hwnd = GetParent(hwnd);
    return hwnd;
}

HWND next_tab_stop(HWND dialog, HWND from, bool backwards) {
    std::vector<HWND> const children = direct_children(dialog);
    int const n = static_cast<int>(children.size());
    if (n == 0) return nullptr;
    HWND const current = child_holding(dialog, from);
    // start stays -1 when from is null or outside the dialog: a forward search then begins at
    // index 0 and a backward one at n - 1.
    int start = -1;
    for (int i = 0; i < n; ++i)
        if (children[static_cast<std::size_t>(i)] == current) start = i;
    for (int k = 1; k <= n; ++k) {
        // With n = 4 and start = 1, forward visits 2, 3, 0, 1 and backward visits 0, 3, 2, 1. The
        // current control comes last, so it is returned only when it is the sole stop.
        int const i = backwards ? ((start < 0 ? n : start) - k + 2 * n) % n : (start + k + n) % n;
        HWND const candidate = children[static_cast<std::size_t>(i)];
        if (is_tab_stop(candidate)) return candidate;
    }
    return nullptr;
}

void focus_control(HWND control) {
    if (!control) return;
    // Controls that report DLGC_HASSETSEL get all their text selected on entry.
    if (SendMessage(control, WM_GETDLGCODE, 0, 0) & DLGC_HASSETSEL) SendMessage(control, EM_SETSEL, 0, -1);
    SetFocus(control);
}

// Acts like a click: WM_COMMAND with BN_CLICKED and the control's handle, which is null when no
// control has that ID.
void send_command(HWND dialog, int id) {
    SendMessage(dialog, WM_COMMAND, MAKEWPARAM(static_cast<WORD>(id), BN_CLICKED),
                reinterpret_cast<LPARAM>(GetDlgItem(dialog, id)));
}

void set_default_id(HWND dialog, DialogState& state, int id) {
    // The old default is demoted only if it is drawn as default, and the new one promoted only if
    // it is a plain push button. The ID is stored either way.
    if (HWND old = GetDlgItem(dialog, state.default_id))
        if (SendMessage(old, WM_GETDLGCODE, 0, 0) & DLGC_DEFPUSHBUTTON)
            SendMessage(old, BM_SETSTYLE, BS_PUSHBUTTON, TRUE);
    state.default_id = id;
    if (HWND button = GetDlgItem(dialog, id))
        if (SendMessage(button, WM_GETDLGCODE, 0, 0) & DLGC_UNDEFPUSHBUTTON)
            SendMessage(button, BM_SETSTYLE, BS_DEFPUSHBUTTON, TRUE);
}

LRESULT default_dialog_handling(HWND hwnd, DialogState& state, UINT message, WPARAM wparam, LPARAM lparam) {
    switch (message) {
    case WM_ERASEBKGND: {
        RECT client;
        GetClientRect(hwnd, &client);
        // wparam carries the device context to fill with the button-face colour.
        FillRect(reinterpret_cast<HDC>(wparam), &client, GetSysColorBrush(COLOR_BTNFACE));
        return 1;
    }
    case WM_CLOSE:
        // Closing the window becomes a Cancel command, so it reaches the dialog procedure as
        // WM_COMMAND first.
        send_command(hwnd, IDCANCEL);
        return 0;
    case WM_COMMAND:
        // As the usual dialog classes do: OK and Cancel end a dialog whose procedure lets them by.
        if ((LOWORD(wparam) == IDOK || LOWORD(wparam) == IDCANCEL) && HIWORD(wparam) == BN_CLICKED)
            EndDialog(hwnd, LOWORD(wparam));
        return 0;
    case DM_GETDEFID:
        // The ID goes in the low word with DC_HASDEFID in the high word, or 0 when there is no
        // default; dialog_key_down checks the high word.
        return state.default_id
                   ? MAKELPARAM(static_cast<WORD>(state.default_id), static_cast<WORD>(DC_HASDEFID))
                   : 0;
    case DM_SETDEFID:
        set_default_id(hwnd, state, static_cast<int>(wparam));
        return TRUE;
    case WM_NEXTDLGCTL:
        // A nonzero low word of lparam means wparam is the control to focus; otherwise a nonzero
        // wparam means step backwards.
        if (LOWORD(lparam))
            focus_control(reinterpret_cast<HWND>(wparam));
        else
            focus_control(next_tab_stop(hwnd, GetFocus(), wparam != 0));
        return 0;
    case WM_SETFOCUS:
        // When the dialog window itself gets the focus, it passes the focus on to a control.
        focus_control(state.initial_focus ? state.initial_focus : next_tab_stop(hwnd, nullptr, false));
        return 0;
    default:
        return DefWindowProc(hwnd, message, wparam, lparam);
    }
}

LRESULT dialog_window_proc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) {
    // WM_NCCREATE is the first message carrying the create parameter. Storing the pointer here
    // lets state_of work for every later message; earlier messages find no state and go to
    // DefWindowProc.
    if (message == WM_NCCREATE) {
        auto const* create = reinterpret_cast<const CREATESTRUCTW*>(lparam);
        SetWindowLongPtr(hwnd, state_index, reinterpret_cast<LONG_PTR>(create->lpCreateParams));
    }
    DialogState* state = state_of(hwnd);
    if (!state) return DefWindowProc(hwnd, message, wparam, lparam);
    if (message == WM_NCDESTROY) {
        // The slot is cleared before the state is freed, so any later lookup gets null.
        SetWindowLongPtr(hwnd, state_index, 0);
        if (state->created) {
            std::unique_ptr<DialogState> owned(state);
            if (owned->font) DeleteObject(gdi_object(owned->font));
        }
        return DefWindowProc(hwnd, message, wparam, lparam);
    }
    // WM_NCCREATE never reaches the procedure.
    if (state->proc && message != WM_NCCREATE) {
        DialogProc const proc = state->proc; // the procedure may end the dialog and free its state
        // Reset first, so a procedure that returns TRUE without setting a result answers 0.
        SetWindowLongPtr(hwnd, DWLP_MSGRESULT, 0);
        INT_PTR const handled = proc(hwnd, message, wparam, lparam);
        // A nonzero return means handled. WM_INITDIALOG and WM_CTLCOLOR* answer with that return
        // value, everything else with DWLP_MSGRESULT.
        if (handled) return answers_directly(message) ? handled : GetWindowLongPtr(hwnd, DWLP_MSGRESULT);
        // Looked up again because the procedure may have destroyed the window, freeing the state
        // the old pointer refers to.
        state = state_of(hwnd);
        if (!state) return 0;
    }
    return default_dialog_handling(hwnd, *state, message, wparam, lparam);
}

void register_dialog_class() {
    static std::once_flag once;
    // call_once registers the standard widgets and this class exactly once, even with concurrent
    // first callers.
    std::call_once(once, [] {
        register_standard_widgets();
        WNDCLASSW wc;
        wc.style = CS_GLOBALCLASS | CS_SAVEBITS | CS_DBLCLKS;
        wc.lpfnWndProc = &dialog_window_proc;
        wc.cbWndExtra = dialog_extra;
        wc.lpszClassName = dialog_class;
        RegisterClassW(&wc);
    });
}

RECT item_rect(const DialogItemTemplate& item, const DialogBaseUnits& units, TemplateUnits kind) {
    // Pixel templates are used as given; dialog-unit templates are scaled by the font's base
    // units.
    if (kind == TemplateUnits::Pixels) return {item.x, item.y, item.x + item.cx, item.y + item.cy};
    return units.to_pixels(item.x, item.y, item.cx, item.cy);
}

// The dialog's window rectangle: its client area from the template, framed, placed relative to
// the owner (or centred with DS_CENTER).
RECT dialog_rect(const DialogTemplate& dialog, HWND owner, const DialogBaseUnits& units, TemplateUnits kind) {
    RECT client = kind == TemplateUnits::Pixels ? RECT{0, 0, dialog.cx, dialog.cy}
                                                : units.to_pixels(0, 0, dialog.cx, dialog.cy);
    RECT frame = client;
    // Grows the client size by the frame and caption for this style, so width and height cover the
    // whole window.
    AdjustWindowRectEx(&frame, dialog.style, FALSE, dialog.ex_style);
    LONG const width = frame.width();
    LONG const height = frame.height();
    // DS_CENTER centres on the owner's top-level window, or on the screen when there is no owner
    // or the dialog is a child. It is clamped at 0: a 400-wide dialog on a 1920-wide screen gets
    // left = 760.
    if (dialog.style & DS_CENTER) {
        RECT area{0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
        if (owner && !(dialog.style & WS_CHILD)) GetWindowRect(GetAncestor(owner, GA_ROOT), &area);
        LONG const left = std::max<LONG>(0, area.left + (area.width() - width) / 2);
        LONG const top = std::max<LONG>(0, area.top + (area.height() - height) / 2);
        return {left, top, left + width, top + height};
    }
    POINT origin{kind == TemplateUnits::Pixels ? LONG(dialog.x) : units.to_pixels_x(dialog.x),
                 kind == TemplateUnits::Pixels ? LONG(dialog.y) : units.to_pixels_y(dialog.y)};
    // A top-level dialog's template position is taken relative to the owner's client area; a
    // WS_CHILD dialog keeps parent-client coordinates.
    if (owner && !(dialog.style & WS_CHILD)) ClientToScreen(owner, &origin);
    return {origin.x, origin.y, origin.x + width, origin.y + height};
}

void create_items(HWND hwnd, HINSTANCE instance, const DialogTemplate& dialog, DialogState& state,
                  TemplateUnits kind) {
    for (DialogItemTemplate const& item : dialog.items) {
        RECT r = item_rect(item, state.units, kind);
        // Icon statics are resized to an icon_size square whatever size the template gives.
        bool const icon = core::equals_ignoring_ascii_case(item.class_name, u"STATIC") &&
                          (item.style & SS_TYPEMASK) == SS_ICON;
        if (icon) r = {r.left, r.top, r.left + icon_size, r.top + icon_size};
        HWND const control =
            CreateWindowExW(item.ex_style, item.class_name.c_str(), item.text.c_str(),
                            item.style | WS_CHILD | WS_VISIBLE, r.left, r.top, r.width(), r.height(), hwnd,
                            reinterpret_cast<HMENU>(static_cast<std::intptr_t>(item.id)), instance, nullptr);
        // A control that fails to create is skipped and the rest are still made.
        if (!control) continue;
        SendMessage(control, WM_SETFONT, reinterpret_cast<WPARAM>(state.font), FALSE);
        if (icon && item.icon) SendMessage(control, STM_SETICON, reinterpret_cast<WPARAM>(item.icon), 0);
        // The first control that reports itself as a default push button becomes the default ID,
        // unless one is already set.
        if (state.default_id == 0 && (SendMessage(control, WM_GETDLGCODE, 0, 0) & DLGC_DEFPUSHBUTTON))
            state.default_id = item.id;
    }
}

} // namespace

HFONT create_dialog_font(const std::u16string& face, int points) {
    HDC const screen = GetDC(nullptr);
    int const dpi = screen ? GetDeviceCaps(screen, LOGPIXELSY) : 96;
    if (screen) ReleaseDC(nullptr, screen);
    // A negative height asks for that character height in pixels: 8 points at 96 dpi gives
    // -MulDiv(8, 96, 72) = -11. 96 dpi is assumed without a screen DC.
    return CreateFontW(-MulDiv(points, dpi, 72), 0, 0, 0, FW_NORMAL, 0, 0, 0, DEFAULT_CHARSET, 0, 0,
                       DEFAULT_QUALITY, 0, face.c_str());
}

DialogBaseUnits dialog_base_units(HFONT font) {
    DialogBaseUnits units;
    gdi::OwnedDC memory(CreateCompatibleDC(nullptr));
    HDC const dc = memory.get();
    if (!dc) return units;
    gdi::SelectedObject with_font(dc, font);
    SIZE const extent = TextMeasure::extent(dc, u"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz");
    // The 52 letters measure twice the average width per 26, and (+1)/2 rounds it: an extent of
    // 312 gives 312/26 = 12, then (12+1)/2 = 6.
    if (extent.cx > 0) units.x = (extent.cx / 26 + 1) / 2;
    units.y = TextMeasure::line_height(dc);
    return units;
}

HWND create_dialog(HINSTANCE instance, const DialogTemplate& dialog, HWND owner, DialogProc proc,
                   LPARAM init_param, TemplateUnits kind) {
    register_dialog_class();
    auto state = std::make_unique<DialogState>();
    state->proc = std::move(proc);
    // A point size of 0 falls back to 8.
    state->font = create_dialog_font(dialog.font_face, dialog.point_size ? dialog.point_size : 8);
    state->units = dialog_base_units(state->font);
    RECT const r = dialog_rect(dialog, owner, state->units, kind);
    DWORD ex_style = dialog.ex_style;
    if (dialog.style & DS_MODALFRAME) ex_style |= WS_EX_DLGMODALFRAME;
    HWND const hwnd =
        CreateWindowExW(ex_style, dialog_class, dialog.caption.c_str(), dialog.style & ~WS_VISIBLE, r.left,
                        r.top, r.width(), r.height(), owner, nullptr, instance, state.get());
    if (!hwnd) {
        // On failure the unique_ptr frees the state, but the font must be deleted here because
        // only WM_NCDESTROY does that for a created state.
        if (state->font) DeleteObject(gdi_object(state->font));
        return nullptr;
    }
    DialogState& owned = *state;
    owned.created = true;
    state.release(); // the window owns it now and frees it at WM_NCDESTROY
    SendMessage(hwnd, WM_SETFONT, reinterpret_cast<WPARAM>(owned.font), FALSE);
    create_items(hwnd, instance, dialog, owned, kind);
    HWND const first = next_tab_stop(hwnd, nullptr, false);
    // wparam names the first tab stop; a nonzero answer asks for focus on it.
    LRESULT const focus_first = SendMessage(hwnd, WM_INITDIALOG, reinterpret_cast<WPARAM>(first), init_param);
    // Null when the procedure destroyed the dialog during WM_INITDIALOG; create_dialog then
    // returns null.
    if (DialogState* alive = state_of(hwnd)) {
        if (focus_first) alive->initial_focus = first;
        if (dialog.style & WS_VISIBLE) {
            ShowWindow(hwnd, SW_SHOW);
            if (focus_first) focus_control(first);
        }
    }
    return IsWindow(hwnd) ? hwnd : nullptr;
}

INT_PTR run_modal(HWND hwnd, HWND owner, const ModalDescription& description) {
    DialogState* state = state_of(hwnd);
    if (!state) return -1;
    state->modal = true;
    // Only an enabled owner is disabled and remembered, so the owner is re-enabled only when this
    // call disabled it.
    HWND const root_owner = owner ? GetAncestor(owner, GA_ROOT) : nullptr;
    if (root_owner && IsWindowEnabled(root_owner)) {
        EnableWindow(root_owner, FALSE);
        state->disabled_owner = root_owner;
    }

    ShowWindow(hwnd, SW_SHOW);
    SetActiveWindow(hwnd);
    if (state->initial_focus) focus_control(state->initial_focus);
    if (!IsChild(hwnd, GetFocus())) {
        // Focus given while the dialog was hidden did not hold: the default button, else the first stop.
        HWND const button = GetDlgItem(hwnd, state->default_id);
        focus_control(button ? button : next_tab_stop(hwnd, nullptr, false));
    }
    UpdateWindow(hwnd);

    ModalWindow window(description.kind, hwnd, window_text(hwnd), description.text, description.style);
    state->modal_window = &window;
    // EndDialog reaches the ModalWindow only through modal_window, so an end that came earlier is
    // handed on here.
    if (state->ended) window.set_result(static_cast<int>(state->result));
    if (window.is_open()) announce_modal_opened(window);

    while (window.is_open()) {
        MSG message;
        BOOL const got = GetMessage(&message, nullptr, 0, 0);
        // WM_QUIT is posted again so the outer message loop ends too; its exit code is in wParam.
        if (got == 0) {
            PostQuitMessage(static_cast<int>(message.wParam)); // the outer loop ends too
            break;
        }
        // A GetMessage error also ends the loop.
        if (got < 0) break;
        // Keys typed ahead go to the control that has the focus when they are read, as a person
        // typing while the focus moves expects.
        if (message.message >= WM_KEYFIRST && message.message <= WM_KEYLAST) {
            HWND const focus = GetFocus();
            // Keys are redirected only within this dialog, and only to a focus inside it.
            if (focus && (focus == hwnd || IsChild(hwnd, focus)) &&
                (message.hwnd == hwnd || IsChild(hwnd, message.hwnd)))
                message.hwnd = focus;
        }
        // Navigation keys and access keys are consumed by IsDialogMessage; everything else is
        // translated and dispatched as usual.
        if (!IsDialogMessage(hwnd, &message)) {
            TranslateMessage(&message);
            DispatchMessage(&message);
        }
    }
    INT_PTR result = 0;
    HWND disabled_owner = nullptr;
    if (DialogState* alive = state_of(hwnd)) {
        alive->modal_window = nullptr;
        // A loop that ended without EndDialog (quit or error) reports IDCANCEL.
        result = alive->ended ? alive->result : IDCANCEL;
        disabled_owner = std::exchange(alive->disabled_owner, nullptr);
    } else {
        // The window is gone along with its state, so the result comes from the ModalWindow and
        // the owner to re-enable from root_owner.
        result = window.result();
        disabled_owner = root_owner;
    }
    if (disabled_owner && IsWindow(disabled_owner)) EnableWindow(disabled_owner, TRUE);
    announce_modal_closed(window);
    // A modal dialog is destroyed here; EndDialog only hides it.
    if (IsWindow(hwnd)) DestroyWindow(hwnd);
    return result;
}

} // namespace fk::window

namespace fk::win {

using window::TemplateUnits;

INT_PTR DialogBoxIndirectParam(HINSTANCE instance, const DialogTemplate& dialog, HWND owner, DialogProc proc,
                               LPARAM init_param) {
    HWND const hwnd = window::create_dialog(instance, dialog, owner, std::move(proc), init_param,
                                            TemplateUnits::DialogUnits);
    // -1 reports that the dialog could not be created.
    if (!hwnd) return -1;
    std::u16string text;
    // The texts of the non-icon STATIC items, joined with newlines, become the ModalDescription
    // text.
    for (DialogItemTemplate const& item : dialog.items)
        if (core::equals_ignoring_ascii_case(item.class_name, u"STATIC") &&
            (item.style & SS_TYPEMASK) != SS_ICON) {
            if (!text.empty()) text += u"\n";
            text += item.text;
        }
    return window::run_modal(hwnd, owner, {ModalKind::Dialog, text, dialog.style});
}

HWND CreateDialogIndirectParam(HINSTANCE instance, const DialogTemplate& dialog, HWND owner, DialogProc proc,
                               LPARAM init_param) {
    return window::create_dialog(instance, dialog, owner, std::move(proc), init_param,
                                 TemplateUnits::DialogUnits);
}

BOOL EndDialog(HWND dialog, INT_PTR result) {
    window::DialogState* state = window::state_of(dialog);
    if (!state) return FALSE;
    // A modeless dialog is destroyed at once. For a modal one, only the first call's result
    // counts, and run_modal destroys the window later.
    if (!state->modal) return DestroyWindow(dialog);
    if (state->ended) return TRUE;
    state->ended = true;
    state->result = result;
    if (state->modal_window) state->modal_window->set_result(static_cast<int>(result));
    // The owner comes back before the dialog hides, so that the activation returns to it.
    if (HWND owner = std::exchange(state->disabled_owner, nullptr); owner && IsWindow(owner))
        EnableWindow(owner, TRUE);
    ShowWindow(dialog, SW_HIDE);
    PostMessage(dialog, WM_NULL, 0, 0); // wakes the modal loop if it waits
    return TRUE;
}

LRESULT SendDlgItemMessage(HWND dialog, int id, UINT message, WPARAM wparam, LPARAM lparam) {
    HWND const control = GetDlgItem(dialog, id);
    // 0 when no control has that ID.
    return control ? SendMessage(control, message, wparam, lparam) : 0;
}

BOOL SetDlgItemText(HWND dialog, int id, std::u16string_view text) {
    HWND const control = GetDlgItem(dialog, id);
    if (!control) return FALSE;
    // Copied into a string because a string_view need not be NUL-terminated.
    std::u16string const terminated(text);
    return SendMessage(control, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(terminated.c_str())) ? TRUE : FALSE;
}

std::u16string GetDlgItemText(HWND dialog, int id) {
    HWND const control = GetDlgItem(dialog, id);
    return control ? window::window_text(control) : std::u16string();
}

BOOL SetDlgItemInt(HWND dialog, int id, UINT value, BOOL is_signed) {
    // With is_signed the value is read as an int: 4294967295 is written as "-1".
    std::string const digits = is_signed ? std::to_string(static_cast<int>(value)) : std::to_string(value);
    return SetDlgItemText(dialog, id, core::from_utf8(digits));
}

UINT GetDlgItemInt(HWND dialog, int id, BOOL* translated, BOOL is_signed) {
    // translated stays FALSE on every failure path below, and the function then returns 0.
    if (translated) *translated = FALSE;
    std::u16string const text = GetDlgItemText(dialog, id);
    std::size_t i = text.find_first_not_of(u' ');
    // A text that is empty or all spaces is not a number.
    if (i == std::u16string::npos) return 0;
    bool negative = false;
    if (is_signed && text[i] == u'-') {
        negative = true;
        ++i;
    }
    long long value = 0;
    std::size_t digits = 0;
    for (; i < text.size() && text[i] >= u'0' && text[i] <= u'9'; ++i, ++digits) {
        value = value * 10 + (text[i] - u'0');
        // Accumulation stops once the value passes 0xFFFFFFFF, so overlong digit runs cannot
        // overflow.
        if (value > 0xFFFFFFFFLL) return 0;
    }
    // At least one digit is required, and only spaces may follow: " 42 " reads, "12a" does not.
    if (digits == 0 || text.find_first_not_of(u' ', i) != std::u16string::npos) return 0;
    if (negative) value = -value;
    // Signed input must fit an int32: "-2147483648" is accepted, "3000000000" is rejected. " -42 "
    // returns 0xFFFFFFD6 with translated TRUE.
    if (is_signed && (value < INT32_MIN || value > INT32_MAX)) return 0;
    if (translated) *translated = TRUE;
    return static_cast<UINT>(value);
}

BOOL CheckDlgButton(HWND dialog, int id, UINT check) {
    HWND const control = GetDlgItem(dialog, id);
    if (!control) return FALSE;
    // Returns TRUE once the control exists, whatever the control does with BM_SETCHECK.
    SendMessage(control, BM_SETCHECK, check, 0);
    return TRUE;
}

UINT IsDlgButtonChecked(HWND dialog, int id) {
    // A missing control answers 0, read as unchecked.
    return static_cast<UINT>(SendDlgItemMessage(dialog, id, BM_GETCHECK, 0, 0));
}

BOOL MapDialogRect(HWND dialog, RECT* rect) {
    window::DialogState* state = window::state_of(dialog);
    if (!state || !rect) return FALSE;
    // All four coordinates are taken as dialog units and scaled with the dialog's own base units.
    DialogBaseUnits const& units = state->units;
    *rect = {units.to_pixels_x(rect->left), units.to_pixels_y(rect->top), units.to_pixels_x(rect->right),
             units.to_pixels_y(rect->bottom)};
    return TRUE;
}

namespace {

// The push button whose label marks `ch` as its access key ("&Yes" for Y), or null.
HWND button_for_access_key(HWND dialog, char16_t ch) {
    // Folds only ASCII lowercase to uppercase, so "&y" and "&Y" match either case of the letter.
    auto const fold = [](char16_t c) { return (c >= u'a' && c <= u'z') ? char16_t(c - 32) : c; };
    for (HWND child = GetWindow(dialog, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
        // Any enabled child reporting DLGC_BUTTON qualifies, which ButtonWidget does for check
        // boxes as well as push buttons; the first match in child order wins.
        if (!(SendMessage(child, WM_GETDLGCODE, 0, 0) & DLGC_BUTTON) || !IsWindowEnabled(child)) continue;
        std::u16string const label = window::window_text(child);
        std::size_t const amp = label.find(u'&');
        // Only the first '&' in a label is considered.
        if (amp != std::u16string::npos && amp + 1 < label.size() && fold(label[amp + 1]) == fold(ch))
            return child;
    }
    return nullptr;
}

BOOL dialog_key_down(HWND dialog, const MSG& message) {
    // The control is asked with the message itself so it can claim the key; DLGC_WANTALLKEYS takes
    // every key.
    LRESULT const code =
        SendMessage(message.hwnd, WM_GETDLGCODE, message.wParam, reinterpret_cast<LPARAM>(&message));
    if (code & DLGC_WANTALLKEYS) return FALSE;
    switch (message.wParam) {
    case VK_TAB: {
        if (code & DLGC_WANTTAB) return FALSE;
        // A negative key state means Shift is down, which steps backwards.
        bool const backwards = GetKeyState(VK_SHIFT) < 0;
        window::focus_control(window::next_tab_stop(dialog, GetFocus(), backwards));
        return TRUE;
    }
    case VK_RETURN: {
        HWND const focus = GetFocus();
        int id = 0;
        // A focused push button wins; otherwise the dialog's default ID; otherwise IDOK.
        if (focus && (SendMessage(focus, WM_GETDLGCODE, 0, 0) & (DLGC_DEFPUSHBUTTON | DLGC_UNDEFPUSHBUTTON)))
            id = GetDlgCtrlID(focus);
        if (!id) {
            LRESULT const def = SendMessage(dialog, DM_GETDEFID, 0, 0);
            id = HIWORD(static_cast<std::uintptr_t>(def)) == DC_HASDEFID
                     ? LOWORD(static_cast<std::uintptr_t>(def))
                     : IDOK;
        }
        HWND const button = GetDlgItem(dialog, id);
        // A disabled button swallows Return with no command. A missing button still sends the
        // command, so IDOK reaches the procedure.
        if (button && !IsWindowEnabled(button)) return TRUE;
        window::send_command(dialog, id);
        return TRUE;
    }
    case VK_ESCAPE:
        // Escape always sends IDCANCEL, whether or not a Cancel button exists.
        window::send_command(dialog, IDCANCEL);
        return TRUE;
    case VK_LEFT:
    case VK_UP:
    case VK_RIGHT:
    case VK_DOWN:
        // Controls that leave the arrows to the dialog (buttons, check boxes) pass the focus on.
        if (code & DLGC_WANTARROWS) return FALSE;
        window::focus_control(
            window::next_tab_stop(dialog, GetFocus(), message.wParam == VK_LEFT || message.wParam == VK_UP));
        return TRUE;
    default:
        return FALSE;
    }
}

} // namespace

BOOL IsDialogMessage(HWND dialog, const MSG* message) {
    if (!message || !IsWindow(dialog)) return FALSE;
    // Messages for windows outside this dialog are left to the caller.
    if (message->hwnd != dialog && !IsChild(dialog, message->hwnd)) return FALSE;
    switch (message->message) {
    case WM_KEYDOWN:
        return dialog_key_down(dialog, *message);
    case WM_CHAR:
    case WM_SYSCHAR: {
        char16_t const ch = static_cast<char16_t>(message->wParam);
        // Alt+letter (WM_SYSCHAR) always tries access keys. A plain character tries them only when
        // the focused control does not want characters, so typing into an edit or combo is not
        // taken over.
        if (message->message == WM_CHAR) {
            LRESULT const code =
                SendMessage(message->hwnd, WM_GETDLGCODE, message->wParam, reinterpret_cast<LPARAM>(message));
            if (code & (DLGC_WANTCHARS | DLGC_WANTALLKEYS)) return FALSE;
        }
        if (HWND const button = button_for_access_key(dialog, ch)) {
            // The button carries out the click itself through BM_CLICK, and the result is reported
            // as consumed.
            SendMessage(button, BM_CLICK, 0, 0);
            return TRUE;
        }
        return FALSE;
    }
    default:
        return FALSE;
    }
}

} // namespace fk::win

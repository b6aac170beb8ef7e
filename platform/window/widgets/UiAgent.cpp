/*
 * Holds the process-wide UI agent and the interactive flag as atomics. It also carries out
 * ModalWindow actions by sending the messages that user input would cause: BM_CLICK, WM_SYSCOMMAND
 * with SC_CLOSE, a SETCURSEL followed by a SELCHANGE command, and synthesised keystrokes. Each
 * action returns a failure Status with a description when its control or its effect is missing.
 * announce_modal_opened hands the window to the agent. With no agent and no interaction, it
 * answers the window with its default at once.
 */
#include "platform/window/widgets/UiAgent.h"

#include "platform/window/InputStream.h"
#include "platform/window/WinUser.h"
#include "platform/window/widgets/WidgetMessages.h"

#include <atomic>
#include <vector>

namespace fk::win {

namespace {

std::atomic<UiAgent*> g_agent{nullptr};
std::atomic<bool> g_interactive{false};

core::Error failure(std::u16string description) {
    return core::Error::from(core::E_FAIL, std::move(description));
}

std::u16string class_name(HWND hwnd) {
    // The buffer is zeroed, so a failed call gives an empty name. Names longer than 63 characters
    // are cut short.
    char16_t buffer[64] = {};
    GetClassNameW(hwnd, buffer, 64);
    return buffer;
}

// Compares ignoring ASCII case, so "Button" matches "BUTTON".
bool is_class(HWND hwnd, std::u16string_view name) {
    return core::equals_ignoring_ascii_case(class_name(hwnd), name);
}

bool is_push_button(HWND hwnd) {
    if (!is_class(hwnd, u"BUTTON")) return false;
    DWORD const type = static_cast<DWORD>(GetWindowLong(hwnd, GWL_STYLE)) & BS_TYPEMASK;
    return type == BS_PUSHBUTTON || type == BS_DEFPUSHBUTTON;
}

std::u16string without_access_keys(std::u16string_view label) {
    std::u16string plain;
    for (std::size_t i = 0; i < label.size(); ++i) {
        // The character after '&' is always kept, so "&Yes" becomes "Yes" and "A&&B" becomes
        // "A&B". A trailing '&' stays.
        if (label[i] == u'&' && i + 1 < label.size()) ++i;
        plain += label[i];
    }
    return plain;
}

BOOL collect_child(HWND hwnd, LPARAM param) {
    reinterpret_cast<std::vector<HWND>*>(param)->push_back(hwnd);
    return TRUE;
}

std::vector<HWND> children(HWND parent) {
    std::vector<HWND> all;
    // EnumChildWindows visits all descendants, not only direct children.
    EnumChildWindows(parent, &collect_child, reinterpret_cast<LPARAM>(&all));
    return all;
}

} // namespace

ModalWindow::ModalWindow(ModalKind kind, HWND hwnd, std::u16string caption, std::u16string text, UINT style)
    : m_kind(kind), m_hwnd(hwnd), m_caption(std::move(caption)), m_text(std::move(text)), m_style(style) {}

std::vector<ModalButton> ModalWindow::buttons() const {
    std::vector<ModalButton> found;
    for (HWND child : children(m_hwnd))
        if (is_push_button(child))
            found.push_back({GetDlgCtrlID(child), without_access_keys(window::window_text(child))});
    return found;
}

int ModalWindow::default_button() const {
    LRESULT const answer = SendMessage(m_hwnd, DM_GETDEFID, 0, 0);
    // DM_GETDEFID sets DC_HASDEFID in the high word when a default is known. Otherwise the first
    // child with BS_DEFPUSHBUTTON style is used.
    if (HIWORD(static_cast<std::uintptr_t>(answer)) == DC_HASDEFID)
        return LOWORD(static_cast<std::uintptr_t>(answer));
    for (HWND child : children(m_hwnd))
        if (is_push_button(child) && (GetWindowLong(child, GWL_STYLE) & BS_TYPEMASK) == BS_DEFPUSHBUTTON)
            return GetDlgCtrlID(child);
    return 0;
}

bool ModalWindow::is_open() const {
    // Once set_result marks the window closed, it stays closed even while its handle still exists.
    return !m_closed && IsWindow(m_hwnd);
}

HWND ModalWindow::control(int id) const {
    return GetDlgItem(m_hwnd, id);
}

core::Status ModalWindow::press(int id) {
    if (!is_open()) return failure(u"the window is closed");
    HWND const button = control(id);
    if (!button || !is_class(button, u"BUTTON"))
        return failure(u"no button with id " + core::from_utf8(std::to_string(id)));
    if (!IsWindowEnabled(button)) return failure(u"the button is disabled");
    // BM_CLICK sends the button through its own click handling, which notifies the owner as a real
    // click would.
    SendMessage(button, BM_CLICK, 0, 0);
    return {};
}

core::Status ModalWindow::press(std::u16string_view label) {
    std::u16string const wanted = without_access_keys(label);
    for (ModalButton const& button : buttons())
        if (core::equals_ignoring_ascii_case(button.label, wanted)) return press(button.id);
    return failure(u"no button labelled \"" + std::u16string(label) + u"\"");
}

core::Status ModalWindow::answer_default() {
    // A default id of 0 means there is no default button.
    if (int const id = default_button()) return press(id);
    return close();
}

core::Status ModalWindow::close() {
    if (!is_open()) return failure(u"the window is closed");
    SendMessage(m_hwnd, WM_SYSCOMMAND, SC_CLOSE, 0);
    // A window that ignores SC_CLOSE, such as a box with no Escape answer, is still open here and
    // is reported as a failure.
    if (is_open()) return failure(u"the window cannot be closed from its system menu");
    return {};
}

core::Status ModalWindow::pick(int control_id, int index) {
    HWND const list = control(control_id);
    if (!list) return failure(u"no control with id " + core::from_utf8(std::to_string(control_id)));
    bool const combo = is_class(list, u"COMBOBOX");
    if (!combo && !is_class(list, u"LISTBOX")) return failure(u"the control is not a list");
    // Any return value other than the requested index counts as a missing item.
    if (SendMessage(list, combo ? CB_SETCURSEL : LB_SETCURSEL, static_cast<WPARAM>(index), 0) != index)
        return failure(u"no item " + core::from_utf8(std::to_string(index)));
    // The selection change is announced to the window itself, as if it came from the control, with
    // the control's id and handle.
    SendMessage(m_hwnd, WM_COMMAND,
                MAKEWPARAM(static_cast<WORD>(control_id), combo ? CBN_SELCHANGE : LBN_SELCHANGE),
                reinterpret_cast<LPARAM>(list));
    return {};
}

core::Status ModalWindow::pick(int control_id, std::u16string_view item) {
    HWND const list = control(control_id);
    if (!list) return failure(u"no control with id " + core::from_utf8(std::to_string(control_id)));
    bool const combo = is_class(list, u"COMBOBOX");
    std::u16string const text(item);
    // Any control that is not a combo box is searched as a list box. A wparam of -1 searches from
    // the first item.
    LRESULT const index = SendMessage(list, combo ? CB_FINDSTRINGEXACT : LB_FINDSTRINGEXACT,
                                      static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(text.c_str()));
    if (index < 0) return failure(u"no item \"" + text + u"\"");
    return pick(control_id, static_cast<int>(index));
}

core::Status ModalWindow::type(int control_id, std::u16string_view text) {
    HWND const field = control(control_id);
    if (!field) return failure(u"no control with id " + core::from_utf8(std::to_string(control_id)));
    // SetFocus also returns null when no window had the focus before, so GetFocus confirms whether
    // the field took it.
    if (SetFocus(field) == nullptr && GetFocus() != field)
        return failure(u"the control cannot take the focus");
    window::InputStream().type(text);
    // Pumps the queued keystrokes so the field has received the text before this returns.
    pump_pending();
    return {};
}

core::Status ModalWindow::set_check(int control_id, bool checked) {
    HWND const box = control(control_id);
    if (!box || !is_class(box, u"BUTTON"))
        return failure(u"no check box with id " + core::from_utf8(std::to_string(control_id)));
    auto const state = [box] {
        return SendMessage(box, BM_GETCHECK, 0, 0) == static_cast<LRESULT>(BST_CHECKED);
    };
    // Sends at most one click. If one click does not reach the requested state, as with a
    // three-state box, the check below reports it.
    if (state() != checked) SendMessage(box, BM_CLICK, 0, 0);
    if (state() != checked) return failure(u"the check box did not change");
    return {};
}

UiAgent* install_ui_agent(UiAgent* agent) {
    // Returns the previous agent so a caller such as ScopedUiAgent can restore it.
    return g_agent.exchange(agent);
}
UiAgent* ui_agent() {
    return g_agent.load();
}

void set_interactive(bool interactive) {
    g_interactive.store(interactive);
}
bool is_interactive() {
    return g_interactive.load();
}

void announce_modal_opened(ModalWindow& window) {
    if (UiAgent* agent = ui_agent()) {
        agent->modal_opened(window);
    } else if (!is_interactive()) {
        // Nobody can answer: take the default button (or close it as Escape would), and ignore a
        // window that refuses that too; its loop then runs until the program closes it.
        (void)window.answer_default();
    }
}

void announce_modal_closed(const ModalWindow& window) {
    // Only an agent is told of the closing; with no agent this does nothing.
    if (UiAgent* agent = ui_agent()) agent->modal_closed(window);
}

} // namespace fk::win

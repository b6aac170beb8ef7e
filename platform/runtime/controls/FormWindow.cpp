/*
 * Connects runtime forms to native popup windows and turns a person's input into calls on those
 * forms. FormWindow::create registers one window class per process and records each new window in
 * a per-thread map from handle to FormWindow; the window procedure looks windows up there, and the
 * destructor removes the entry before destroying the window. Painting renders the form into a
 * surface drawn aside and copies it in. Key, character and mouse messages become key strokes and
 * mouse calls on the form that should take them, and are dropped when another visible form is in
 * front. ClipWindow is a child window that paints nothing and passes its mouse messages to the
 * form window.
 */
#include "platform/runtime/controls/FormWindow.h"

#include "platform/gdi/Desktop.h"
#include "platform/gdi/Gdi.h"
#include "platform/runtime/controls/Form.h"
#include "platform/runtime/controls/KeySequence.h"
#include "platform/window/WinUser.h"
#include "platform/window/WindowConstants.h"

#include <cstdio>
#include <algorithm>
#include <map>

namespace fk::vb {

namespace {

constexpr char16_t kClassName[] = u"FormkitRuntimeForm";

// The windows of the runtime forms of this thread: a window's procedure runs on the thread that
// created it, which is its form's thread.
std::map<win::HWND, FormWindow*>& windows() {
    thread_local std::map<win::HWND, FormWindow*> map;
    return map;
}

bool register_class() {
    // Runs once per process on the first call; its result is kept, so a failed registration is not
    // tried again.
    static bool const registered = [] {
        win::WNDCLASSW wc{};
        wc.lpfnWndProc = &FormWindow::procedure;
        wc.lpszClassName = kClassName;
        return win::RegisterClassW(&wc) != 0;
    }();
    return registered;
}

// Used both when the window is created and whenever it follows the form's geometry.
win::RECT pixel_rect(const Form& form) {
    return Control::to_pixels(form.left(), form.top(), form.width(), form.height());
}

KeyModifier held_modifiers() {
    KeyModifier modifiers = KeyModifier::None;
    // GetKeyState sets the sign bit while a key is down, so a negative value means the key is
    // held.
    if (win::GetKeyState(win::VK_SHIFT) < 0) modifiers = modifiers | KeyModifier::Shift;
    if (win::GetKeyState(win::VK_CONTROL) < 0) modifiers = modifiers | KeyModifier::Ctrl;
    if (win::GetKeyState(win::VK_MENU) < 0) modifiers = modifiers | KeyModifier::Alt;
    return modifiers;
}

std::int16_t shift_mask(KeyModifier modifiers) {
    // Shift, Ctrl and Alt become bits 1, 2 and 4: Ctrl+Alt gives 6.
    return std::int16_t((has(modifiers, KeyModifier::Shift) ? 1 : 0) | (has(modifiers, KeyModifier::Ctrl) ? 2 : 0) |
                        (has(modifiers, KeyModifier::Alt) ? 4 : 0));
}

// A failure inside a person's input has no caller to report to: it goes to standard error.
void report(const core::Status& status) {
    if (!status) std::fprintf(stderr, "formkit: %s\n", core::to_utf8(status.error().description).c_str());
}

// Keys whose stroke the runtime takes at the key-down: those that type no printable character.
bool is_key_without_text(win::UINT vk) {
    if (vk == 0x08 || vk == 0x09 || vk == 0x0D || vk == 0x1B) return true; // Backspace, Tab, Enter, Esc
    if (vk >= 0x21 && vk <= 0x2E) return true;                              // paging, arrows, Insert, Delete
    return vk >= 0x70 && vk <= 0x87;                                        // F1..F24
}

char16_t control_character_of(win::UINT vk) {
    // Only the four keys listed above carry a character; any other key's stroke carries 0.
    return (vk == 0x08 || vk == 0x09 || vk == 0x0D || vk == 0x1B) ? char16_t(vk) : char16_t(0);
}

// A form shown after this one (a modal form, a popup) is in front and takes the input meant for
// the forms behind it.
bool behind_another(const Form& target) {
    Form* front = Form::active_form();
    // The active form blocks input only while it has a visible window; a form never blocks itself.
    return front && front != &target && front->window() && win::IsWindowVisible(front->window());
}

} // namespace

core::Result<std::unique_ptr<FormWindow>> FormWindow::create(Form& form) {
    if (!register_class()) return core::Error{core::E_FAIL, u"the form window class cannot be registered"};
    win::RECT const r = pixel_rect(form);
    core::String const title = form.caption();
    // A plain WS_POPUP window has no frame or caption, so its outer rectangle is exactly the
    // form's pixel rectangle.
    win::HWND hwnd = win::CreateWindowExW(0, kClassName, title.c_str(), win::WS_POPUP, r.left, r.top,
                                          r.right - r.left, r.bottom - r.top, nullptr, nullptr, nullptr, nullptr);
    if (!hwnd) return core::Error{core::E_FAIL, u"the form's window cannot be created"};
    auto window = std::unique_ptr<FormWindow>(new FormWindow(form, hwnd));
    // Recorded only after creation succeeds, so messages sent during CreateWindowExW get default
    // handling.
    windows()[hwnd] = window.get();
    return window;
}

FormWindow::~FormWindow() {
    // Erased first, so messages sent while the window is being destroyed no longer reach this
    // object.
    windows().erase(m_hwnd);
    win::DestroyWindow(m_hwnd);
}

Form* FormWindow::form_of(win::HWND hwnd) {
    auto const found = windows().find(hwnd);
    // Null for a handle that is not a form window of this thread.
    return found == windows().end() ? nullptr : &found->second->m_form;
}

void FormWindow::show() {
    follow_geometry();
    win::ShowWindow(m_hwnd, win::SW_SHOW);
    // A null insert-after handle means the top of the z-order; the window is then made foreground
    // and given the keyboard focus.
    win::SetWindowPos(m_hwnd, nullptr, 0, 0, 0, 0, win::SWP_NOMOVE | win::SWP_NOSIZE);
    win::SetForegroundWindow(m_hwnd);
    win::SetFocus(m_hwnd);
}

void FormWindow::hide() {
    win::ShowWindow(m_hwnd, win::SW_HIDE);
}

void FormWindow::follow_geometry() {
    win::RECT const r = pixel_rect(m_form);
    win::RECT now{};
    win::GetWindowRect(m_hwnd, &now);
    // Compared first so that a form that has not moved or resized causes no SetWindowPos call.
    if (now.left == r.left && now.top == r.top && now.right == r.right && now.bottom == r.bottom) return;
    win::SetWindowPos(m_hwnd, nullptr, r.left, r.top, r.right - r.left, r.bottom - r.top,
                      win::SWP_NOZORDER | win::SWP_NOACTIVATE);
}

void FormWindow::set_title(core::StringView title) {
    core::String const text(title);
    win::SetWindowTextW(m_hwnd, text.c_str());
}

void FormWindow::invalidate() {
    follow_geometry();
    // No background erase is asked for, matching WM_ERASEBKGND returning 1.
    win::InvalidateRect(m_hwnd, nullptr, win::FALSE);
}

win::LRESULT FormWindow::procedure(win::HWND hwnd, win::UINT message, win::WPARAM wparam, win::LPARAM lparam) {
    auto const found = windows().find(hwnd);
    // Handles not in this thread's map, including windows still inside CreateWindowExW, get
    // default handling.
    if (found == windows().end()) return win::DefWindowProcW(hwnd, message, wparam, lparam);
    FormWindow& self = *found->second;
    switch (message) {
    case win::WM_PAINT:
        self.paint();
        return 0;
    case win::WM_ERASEBKGND:
        return 1; // the form renderer fills the whole client area
    case win::WM_KEYDOWN:
    case win::WM_SYSKEYDOWN:
        self.key_down(win::UINT(wparam));
        return 0;
    case win::WM_CHAR:
    case win::WM_SYSCHAR:
        self.character(char16_t(wparam));
        return 0;
    case win::WM_MOUSEMOVE:
    case win::WM_LBUTTONDOWN:
    case win::WM_LBUTTONUP:
    case win::WM_LBUTTONDBLCLK:
    case win::WM_RBUTTONDOWN:
    case win::WM_RBUTTONUP:
    case win::WM_MBUTTONDOWN:
    case win::WM_MBUTTONUP:
        self.mouse(message, lparam);
        return 0;
    case win::WM_CLOSE:
        // Returning 0 keeps DefWindowProcW from destroying the window; unloading the form decides
        // what happens to it.
        report(self.m_form.unload());
        return 0;
    default:
        return win::DefWindowProcW(hwnd, message, wparam, lparam);
    }
}

void FormWindow::paint() {
    win::PAINTSTRUCT ps{};
    win::HDC dc = win::BeginPaint(m_hwnd, &ps);
    if (!dc) return;
    win::RECT client{};
    win::GetClientRect(m_hwnd, &client);
    int const width = client.right - client.left, height = client.bottom - client.top;
    // BeginPaint and EndPaint still pair up for an empty client area, which validates the update
    // region.
    if (width > 0 && height > 0) {
        // Drawn aside and copied, so that the window's clip (windows above it, the screen's edge)
        // holds for the whole picture.
        auto const lock = gdi::lock_graphics();
        gdi::Surface picture(width, height);
        // A failed render is reported, and the surface is still copied whatever it holds.
        report(m_form.render(picture, {0, 0}));
        win::HDC source = gdi::create_dc_on_surface(picture, {0, 0}, picture.bounds());
        win::BitBlt(dc, 0, 0, width, height, source, 0, 0, win::SRCCOPY);
        gdi::release_surface_dc(source);
    }
    win::EndPaint(m_hwnd, &ps);
}

void FormWindow::key_down(win::UINT vk) {
    // Modifier keys alone send nothing; they take part only through held_modifiers.
    if (vk == win::VK_SHIFT || vk == win::VK_CONTROL || vk == win::VK_MENU) return;
    KeyModifier const modifiers = held_modifiers();
    bool const chord = has(modifiers, KeyModifier::Ctrl) || has(modifiers, KeyModifier::Alt);
    Form& target = m_form.key_target();
    if (behind_another(target)) return;
    if (chord && ((vk >= 'A' && vk <= 'Z') || (vk >= '0' && vk <= '9'))) {
        // A letter or digit with Ctrl or Alt, as the key-string language's "^a" gives it.
        char16_t const c = vk <= '9' ? char16_t(vk) : char16_t(vk - 'A' + 'a');
        KeyStroke stroke = key_stroke_for_character(c);
        stroke.modifiers = stroke.modifiers | modifiers;
        report(target.send_key(stroke));
        return;
    }
    // Printable characters come as WM_CHAR; the runtime takes each stroke whole there.
    if (!is_key_without_text(vk)) return;
    report(target.send_key(KeyStroke{std::uint16_t(vk), control_character_of(vk), modifiers}));
}

void FormWindow::character(char16_t c) {
    // Characters below space and DEL are dropped here, since their keys were sent at key-down.
    if (c < 0x20 || c == 0x7F) return; // control characters came with their key
    KeyModifier const modifiers = held_modifiers();
    // A character typed with Ctrl or Alt was already sent at key-down, so it is not sent a second
    // time.
    if (has(modifiers, KeyModifier::Ctrl) || has(modifiers, KeyModifier::Alt)) return;
    Form& target = m_form.key_target();
    if (behind_another(target)) return;
    report(target.send_key(key_stroke_for_character(c)));
}

void FormWindow::mouse(win::UINT message, win::LPARAM lparam) {
    win::POINT point{win::GET_X_LPARAM(lparam), win::GET_Y_LPARAM(lparam)};
    std::int16_t const shift = shift_mask(held_modifiers());
    Form& target = m_form.mouse_target(point);
    if (message == win::WM_MOUSEMOVE) {
        // While a button is held, moves still arrive even with another form in front, so a drag
        // that began here ends here.
        if (m_buttons == 0 && behind_another(target)) return;
        report(m_mouse.move(target, point, shift));
        return;
    }
    // Left-button messages keep the default Left; a double-click counts as a press, and
    // WM_LBUTTONUP is the left release.
    MouseButton button = MouseButton::Left;
    bool down = false;
    switch (message) {
    case win::WM_LBUTTONDOWN:
    case win::WM_LBUTTONDBLCLK:
        down = true;
        break;
    case win::WM_RBUTTONDOWN:
        button = MouseButton::Right;
        down = true;
        break;
    case win::WM_RBUTTONUP:
        button = MouseButton::Right;
        break;
    case win::WM_MBUTTONDOWN:
        button = MouseButton::Middle;
        down = true;
        break;
    case win::WM_MBUTTONUP:
        button = MouseButton::Middle;
        break;
    default:
        break;
    }
    // m_buttons is a set of held buttons, with int(button) as each button's bit. Capture is taken
    // on the first press and released when the last held button goes up, so moves and releases
    // outside the window still arrive.
    int const bit = int(button);
    if (down) {
        if (behind_another(target)) return;
        if (m_buttons == 0) win::SetCapture(m_hwnd);
        m_buttons |= bit;
        report(m_mouse.press(target, button, point, std::uint32_t(win::GetMessageTime()), shift));
        return;
    }
    // A release without a recorded press, such as one whose press was refused, is ignored.
    if (!(m_buttons & bit)) return;
    m_buttons &= ~bit;
    if (m_buttons == 0) win::ReleaseCapture();
    report(m_mouse.release(target, button, point, shift));
}

namespace {

constexpr char16_t kClipClassName[] = u"FormkitRuntimeClip";

// WM_PAINT only validates the region and the background is never erased, so the window itself
// draws nothing.
win::LRESULT clip_procedure(win::HWND hwnd, win::UINT message, win::WPARAM wparam, win::LPARAM lparam) {
    switch (message) {
    case win::WM_PAINT: {
        win::PAINTSTRUCT ps{};
        win::BeginPaint(hwnd, &ps);
        win::EndPaint(hwnd, &ps);
        return 0;
    }
    case win::WM_ERASEBKGND:
        return 1;
    case win::WM_MOUSEMOVE:
    case win::WM_LBUTTONDOWN:
    case win::WM_LBUTTONUP:
    case win::WM_LBUTTONDBLCLK:
    case win::WM_RBUTTONDOWN:
    case win::WM_RBUTTONUP:
    case win::WM_MBUTTONDOWN:
    case win::WM_MBUTTONUP: {
        // The container under the point is drawn by the form: the form's window takes it.
        win::HWND const form = win::GetParent(hwnd);
        win::POINT point{win::GET_X_LPARAM(lparam), win::GET_Y_LPARAM(lparam)};
        // The point is mapped from this window's client area to the form window's, then packed
        // back as signed 16-bit values so that negative coordinates survive.
        win::MapWindowPoints(hwnd, form, &point, 1);
        return win::SendMessageW(form, message, wparam,
                                 win::MAKELPARAM(win::WORD(std::int16_t(point.x)), win::WORD(std::int16_t(point.y))));
    }
    default:
        return win::DefWindowProcW(hwnd, message, wparam, lparam);
    }
}

} // namespace

core::Result<std::unique_ptr<ClipWindow>> ClipWindow::create(win::HWND form_window, win::RECT rect) {
    // A class of its own, registered once per process like the form class.
    static bool const registered = [] {
        win::WNDCLASSW wc{};
        wc.lpfnWndProc = &clip_procedure;
        wc.lpszClassName = kClipClassName;
        return win::RegisterClassW(&wc) != 0;
    }();
    if (!registered) return core::Error{core::E_FAIL, u"the clipping window class cannot be registered"};
    // A visible child of form_window, placed at rect in the parent's client coordinates.
    win::HWND hwnd = win::CreateWindowExW(0, kClipClassName, u"", win::WS_CHILD | win::WS_VISIBLE, rect.left,
                                          rect.top, rect.right - rect.left, rect.bottom - rect.top, form_window,
                                          nullptr, nullptr, nullptr);
    if (!hwnd) return core::Error{core::E_FAIL, u"the clipping window cannot be created"};
    return std::unique_ptr<ClipWindow>(new ClipWindow(hwnd));
}

ClipWindow::~ClipWindow() {
    // Destroying a parent destroys its children, so the window may already be gone; IsWindow
    // checks for that.
    if (win::IsWindow(m_hwnd)) win::DestroyWindow(m_hwnd);
}

void ClipWindow::place(win::RECT rect) {
    win::RECT now{};
    // GetWindowRect gives screen coordinates, so the corner is mapped into the parent's client
    // area before it is compared.
    win::GetWindowRect(m_hwnd, &now);
    win::POINT corner{now.left, now.top};
    win::ScreenToClient(win::GetParent(m_hwnd), &corner);
    if (corner.x == rect.left && corner.y == rect.top && now.right - now.left == rect.right - rect.left &&
        now.bottom - now.top == rect.bottom - rect.top)
        return;
    // A negative width or height is clamped to 0.
    win::SetWindowPos(m_hwnd, nullptr, rect.left, rect.top, std::max(0, int(rect.right - rect.left)),
                      std::max(0, int(rect.bottom - rect.top)), win::SWP_NOZORDER | win::SWP_NOACTIVATE);
}

} // namespace fk::vb

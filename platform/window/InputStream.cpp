// Synthetic input: routes each key stroke and mouse event to its window's thread queue, as the
// desktop's input thread would.

#include "platform/window/InputStream.h"

#include "platform/window/Input.h"
#include "platform/window/Internal.h"
#include "platform/window/NonClient.h"

#include <cstdlib>
#include <map>

namespace fk::window {

using namespace win;

namespace {

// The last client button-down that did not become a double click; the next button-down is compared
// against it.
struct LastClick {
    HWND hwnd = nullptr;
    UINT message = 0;
    DWORD time = 0;
    POINT point;
};
// Cleared after a double click, so a third click in a row starts a new pair.
LastClick g_last_click; // guarded by the window manager lock

// Press watchers, guarded by the window manager lock.
std::map<int, std::function<void(UINT)>>& press_watchers() {
    // Keyed by watcher id, so unwatch_presses erases by id and the watchers run in the order they
    // were added.
    static std::map<int, std::function<void(UINT)>> watchers;
    return watchers;
}
// Read and incremented under the lock by watch_presses, so each registration gets a new id,
// starting at 1.
int g_next_watcher = 1;

// Runs with the window manager lock held, on the injecting thread.
void notify_press(UINT vk) {
    for (auto& [id, watcher] : press_watchers())
        watcher(vk);
}

bool down(UINT vk) {
    return (async_key_state()[vk] & 0x80) != 0;
}

// Read after the current key was applied to the state. Ctrl and Shift down give MOD_CONTROL |
// MOD_SHIFT; either Windows key gives MOD_WIN.
UINT current_modifiers() {
    UINT mods = 0;
    if (down(VK_MENU)) mods |= MOD_ALT;
    if (down(VK_CONTROL)) mods |= MOD_CONTROL;
    if (down(VK_SHIFT)) mods |= MOD_SHIFT;
    if (down(VK_LWIN) || down(VK_RWIN)) mods |= MOD_WIN;
    return mods;
}

// The window keys go to: the focus of the foreground window's thread (or of the calling thread),
// else that thread's active window. `queue` is that thread's queue.
Window* keyboard_target(WindowManager& wm, bool& to_active, std::shared_ptr<ThreadQueue>& queue) {
    // With no live foreground window, the calling thread's queue takes the keys.
    if (Window* fg = wm.find(wm.foreground)) queue = fg->queue;
    if (!queue) queue = current_queue_ptr();
    to_active = false;
    // Without a focus, the key goes to the active window with to_active set, which makes it a
    // system key; the result is null when the thread has neither.
    if (Window* focus = wm.find(queue->focus)) return focus;
    to_active = true;
    return wm.find(queue->active);
}

// Messages are built with a null hwnd; the target's handle is filled in here.
void post_to(Window& w, MSG msg) {
    msg.hwnd = w.handle;
    w.queue->post(msg);
}

// Masked to 0xFF so the value indexes the 256-entry key state. was_down is read before the change,
// so the repeat bit and no_repeat hot keys can tell an auto-repeat from a first press.
void key_event(UINT vk, bool is_down, char16_t packet = 0) {
    vk &= 0xFF;
    auto& wm = WindowManager::instance();
    Lock lock = wm.lock();
    bool was_down = down(vk);
    if (vk != VK_PACKET) set_key(async_key_state(), vk, is_down);
    if (is_down && vk != VK_PACKET) notify_press(vk);
    UINT mods = current_modifiers();
    if (is_down) {
        // Modifiers must be equal, not just included: a MOD_CONTROL hot key on 'S' does not fire
        // while Shift is also down. A match is posted as WM_HOTKEY, and the stroke goes nowhere
        // else.
        for (const HotKey& k : wm.hot_keys()) {
            if (k.vk != vk || k.modifiers != mods || (k.no_repeat && was_down)) continue;
            MSG msg{k.hwnd,       WM_HOTKEY, WPARAM(k.id), MAKELPARAM(WORD(mods), WORD(vk)),
                    input_time(), wm.cursor};
            if (Window* w = wm.find(k.hwnd))
                post_to(*w, msg);
            else if (auto q = wm.queue_of(k.thread_id))
                q->post(msg);
            return;
        }
    }
    bool to_active = false;
    std::shared_ptr<ThreadQueue> queue;
    Window* target = keyboard_target(wm, to_active, queue);
    // Alt counts only without Ctrl. Alt combinations, F10, keys sent to the active window and
    // Alt's own release become WM_SYSKEY* messages.
    bool alt = down(VK_MENU) && !down(VK_CONTROL);
    bool system = alt || vk == VK_F10 || to_active || (vk == VK_MENU && !is_down);
    // Repeat count 1, scan code in bits 16-23, extended flag in bit 24, Alt in bit 29. Example: a
    // first press of 'W' gives 1 | 0x11 << 16 = 0x00110001, and its release adds 0xC0000000.
    LPARAM lparam =
        1 | (LPARAM(scan_code_of(vk)) << 16) | (is_extended_key(vk) ? (1 << 24) : 0) | (alt ? (1 << 29) : 0);
    if (is_down)
        lparam |= was_down ? (1 << 30) : 0;
    else
        lparam |= LPARAM(0xC0000000u);
    UINT message = is_down ? (system ? WM_SYSKEYDOWN : WM_KEYDOWN) : (system ? WM_SYSKEYUP : WM_KEYUP);
    // The packet character rides in the last field, where TranslateMessage reads it back for
    // VK_PACKET.
    MSG msg{nullptr, message, vk, lparam, input_time(), wm.cursor, packet};
    if (target) {
        post_to(*target, msg);
        return;
    }
    // No window has the keyboard (Alt+F4 just closed the focused form): the stroke still goes to
    // the thread, as a message for no window, so that the thread's key state sees the key released
    // when the message is retrieved and Alt is not left down for the next window.
    if (vk != VK_PACKET) queue->post(msg);
}

WPARAM mouse_key_flags() {
    WPARAM flags = 0;
    if (down(VK_LBUTTON)) flags |= MK_LBUTTON;
    if (down(VK_RBUTTON)) flags |= MK_RBUTTON;
    if (down(VK_MBUTTON)) flags |= MK_MBUTTON;
    if (down(VK_SHIFT)) flags |= MK_SHIFT;
    if (down(VK_CONTROL)) flags |= MK_CONTROL;
    return flags;
}

UINT button_vk(MouseButton b) {
    return b == MouseButton::Left ? VK_LBUTTON : b == MouseButton::Right ? VK_RBUTTON : VK_MBUTTON;
}

// Client messages WM_xBUTTONDOWN/UP/DBLCLK, and their non-client forms.
UINT button_message(MouseButton b, int kind, bool client) {
    // The Win32 numbering puts each button's down, up and double-click messages in a row, for
    // client and non-client messages alike. Left, kind 1, client gives WM_LBUTTONDOWN + 1 =
    // WM_LBUTTONUP.
    UINT base = b == MouseButton::Left    ? WM_LBUTTONDOWN
                : b == MouseButton::Right ? WM_RBUTTONDOWN
                                          : WM_MBUTTONDOWN;
    UINT nc_base = b == MouseButton::Left    ? WM_NCLBUTTONDOWN
                   : b == MouseButton::Right ? WM_NCRBUTTONDOWN
                                             : WM_NCMBUTTONDOWN;
    return (client ? base : nc_base) + UINT(kind);
}

// A window under a disabled parent (a form behind a modal dialog) takes no clicks either.
bool enabled_with_ancestors(HWND hwnd) {
    // Climbs through parents only while the window has WS_CHILD; the first top-level window ends
    // the walk.
    for (HWND h = hwnd; h; h = (GetWindowLongPtrW(h, GWL_STYLE) & WS_CHILD) ? GetParent(h) : nullptr)
        if (!IsWindowEnabled(h)) return false;
    return true;
}

// Hit-tests with the window's own WM_NCHITTEST when it lives on this thread.
LRESULT hit_of(HWND hwnd, POINT screen) {
    // A window of another thread is hit-tested from its geometry instead of by its procedure.
    if (GetWindowThreadProcessId(hwnd, nullptr) == GetCurrentThreadId())
        return SendMessageW(hwnd, WM_NCHITTEST, 0, MAKELPARAM(WORD(screen.x), WORD(screen.y)));
    return hit_test(hwnd, screen);
}

// Activates the clicked window's top-level window when it asks for it; false when the click is
// eaten by the activation.
bool activate_on_click(HWND target, LRESULT hit, UINT message) {
    // Another thread's window, an already active window and a WS_EX_NOACTIVATE window let the
    // click through without WM_MOUSEACTIVATE.
    if (GetWindowThreadProcessId(target, nullptr) != GetCurrentThreadId()) return true;
    HWND top = GetAncestor(target, GA_ROOT);
    if (!top || top == GetActiveWindow() || (GetWindowLongPtrW(top, GWL_EXSTYLE) & WS_EX_NOACTIVATE))
        return true;
    LRESULT answer =
        SendMessageW(target, WM_MOUSEACTIVATE, WPARAM(top), MAKELPARAM(WORD(hit), WORD(message)));
    if (answer == MA_ACTIVATE || answer == MA_ACTIVATEANDEAT) SetActiveWindow(top);
    // Both EAT answers drop the click.
    return answer != MA_ACTIVATEANDEAT && answer != MA_NOACTIVATEANDEAT;
}

// Under the lock it moves the pointer, sets the button's key state, tells the watchers and reads
// the capture. Without the lock it finds, hit-tests and activates the window, which calls window
// procedures. It then locks again to post. A move (kind -1) touches no key state.
void mouse_event(MouseButton button, POINT screen, int kind /* 0 down, 1 up, -1 move */) {
    auto& wm = WindowManager::instance();
    HWND target;
    bool captured;
    {
        Lock lock = wm.lock();
        wm.cursor = screen;
        if (kind >= 0) set_key(async_key_state(), button_vk(button), kind == 0);
        if (kind == 0) notify_press(button_vk(button));
        captured = wm.find(wm.capture) != nullptr;
        target = captured ? wm.capture : nullptr;
    }
    if (!target) target = WindowFromPoint(screen);
    if (!target || (!captured && !enabled_with_ancestors(target))) return;
    // Under capture every event is a client message, wherever the pointer is.
    LRESULT hit = captured ? HTCLIENT : hit_of(target, screen);
    if (hit == HTNOWHERE || hit == HTTRANSPARENT || hit == HTERROR) return;
    bool client = hit == HTCLIENT;
    UINT message = kind < 0 ? (client ? WM_MOUSEMOVE : WM_NCMOUSEMOVE) : button_message(button, kind, client);
    // Activation runs window procedures that may destroy the target, hence the checks that follow.
    if (kind == 0 && !activate_on_click(target, hit, message)) return;
    if (!IsWindow(target)) return;
    Lock lock = wm.lock();
    Window* w = wm.find(target);
    if (!w) return;
    DWORD time = input_time();
    // Example: take a class with CS_DBLCLKS and a 500 ms double-click time. A left click at (100,
    // 50) and another at (102, 49) 300 ms later on the same window post WM_LBUTTONDOWN and then
    // WM_LBUTTONDBLCLK.
    if (kind == 0 && client) {
        bool double_click =
            (w->window_class->style & CS_DBLCLKS) && g_last_click.hwnd == target &&
            g_last_click.message == message && time - g_last_click.time <= GetDoubleClickTime() &&
            std::abs(screen.x - g_last_click.point.x) <= 2 && std::abs(screen.y - g_last_click.point.y) <= 2;
        if (double_click) {
            message += 2; // WM_xBUTTONDOWN -> WM_xBUTTONDBLCLK
            g_last_click = {};
        } else {
            g_last_click = {target, message, time, screen};
        }
    }
    LPARAM lparam;
    WPARAM wparam;
    if (client) {
        // MAKELPARAM keeps 16 bits per coordinate, so -3 becomes 0xFFFD. Non-client messages carry
        // screen points and the hit code.
        POINT o = client_origin(wm, *w);
        lparam = MAKELPARAM(WORD(screen.x - o.x), WORD(screen.y - o.y));
        wparam = mouse_key_flags();
    } else {
        lparam = MAKELPARAM(WORD(screen.x), WORD(screen.y));
        wparam = WPARAM(hit);
    }
    post_to(*w, MSG{nullptr, message, wparam, lparam, time, screen});
}

} // namespace

void InputStream::key_down(UINT vk) {
    key_event(vk, true);
}
void InputStream::key_up(UINT vk) {
    key_event(vk, false);
}

// Down and up carry the same time stamp.
void InputStream::press(UINT vk) {
    key_down(vk);
    key_up(vk);
}

// "\r\n" gives one Enter. Characters that need Ctrl are typed as Ctrl plus the letter key. Other
// unmapped characters go as a VK_PACKET down and up carrying the character.
void InputStream::type(std::u16string_view text) {
    for (std::size_t i = 0; i < text.size(); ++i) {
        char16_t ch = text[i];
        if (ch == u'\n' && i > 0 && text[i - 1] == u'\r') continue;
        SHORT scan = key_for_char(ch);
        if (scan == -1 || (scan & 0x600)) {
            if (scan != -1 && (scan & 0x200)) {
                key_down(VK_CONTROL);
                press(UINT(scan & 0xFF));
                key_up(VK_CONTROL);
                continue;
            }
            key_event(VK_PACKET, true, ch);
            key_event(VK_PACKET, false, ch);
            continue;
        }
        UINT vk = UINT(scan & 0xFF);
        bool need_shift = (scan & 0x100) != 0;
        bool caps;
        bool shift_down;
        {
            auto& wm = WindowManager::instance();
            Lock lock = wm.lock();
            caps = (async_key_state()[VK_CAPITAL] & 0x01) != 0;
            shift_down = down(VK_SHIFT);
        }
        // Caps Lock flips the need for Shift on letters only: with it on, 'A' is typed without
        // Shift.
        if (caps && vk >= 'A' && vk <= 'Z') need_shift = !need_shift;
        // Shift is changed only when it differs from what the character needs, and it is restored
        // afterwards. Typing 'a' with Shift held releases Shift, presses A and presses Shift
        // again.
        bool press_shift = need_shift && !shift_down;
        bool release_shift = !need_shift && shift_down;
        if (press_shift) key_down(VK_SHIFT);
        if (release_shift) key_up(VK_SHIFT);
        press(vk);
        if (press_shift) key_up(VK_SHIFT);
        if (release_shift) key_down(VK_SHIFT);
    }
}

void InputStream::move_to(POINT screen) {
    mouse_event(MouseButton::Left, screen, -1);
}
void InputStream::button_down(MouseButton button, POINT screen) {
    mouse_event(button, screen, 0);
}
void InputStream::button_up(MouseButton button, POINT screen) {
    mouse_event(button, screen, 1);
}

void InputStream::click(MouseButton button, POINT screen) {
    button_down(button, screen);
    button_up(button, screen);
}

// Both clicks share time and point, so the second down becomes WM_xBUTTONDBLCLK for classes with
// CS_DBLCLKS.
void InputStream::double_click(MouseButton button, POINT screen) {
    click(button, screen);
    click(button, screen);
}

POINT InputStream::screen_point(HWND hwnd, POINT client) {
    ClientToScreen(hwnd, &client);
    return client;
}

// Only the stamp clock moves; nothing sleeps.
void InputStream::wait(DWORD milliseconds) {
    advance_input_time(milliseconds);
}

int watch_presses(std::function<void(UINT vk)> on_press) {
    Lock lock = WindowManager::instance().lock();
    int const id = g_next_watcher++;
    press_watchers().emplace(id, std::move(on_press));
    return id;
}

void unwatch_presses(int id) {
    Lock lock = WindowManager::instance().lock();
    press_watchers().erase(id);
}

// Unlike key_event, this leaves the key state untouched, uses the caller's modifiers and ignores
// no_repeat.
bool offer_key_down(UINT vk, UINT modifiers) {
    vk &= 0xFF;
    auto& wm = WindowManager::instance();
    Lock lock = wm.lock();
    notify_press(vk);
    for (const HotKey& k : wm.hot_keys()) {
        if (k.vk != vk || k.modifiers != modifiers) continue;
        MSG msg{k.hwnd, WM_HOTKEY, WPARAM(k.id), MAKELPARAM(WORD(modifiers), WORD(vk)), input_time(), wm.cursor};
        if (Window* w = wm.find(k.hwnd))
            post_to(*w, msg);
        else if (auto q = wm.queue_of(k.thread_id))
            q->post(msg);
        return true;
    }
    return false;
}

std::vector<int> hot_key_ids(HWND hwnd) {
    auto& wm = WindowManager::instance();
    Lock lock = wm.lock();
    std::vector<int> ids;
    for (const HotKey& k : wm.hot_keys())
        if (k.hwnd == hwnd) ids.push_back(k.id);
    return ids;
}

} // namespace fk::window

// Key state, pointer, hit-testing of windows under a point, hot keys and atoms.

#include "platform/window/Input.h"

#include "platform/window/Internal.h"

#include <algorithm>
#include <atomic>

namespace fk::window {

using namespace win;

namespace {

// The offset added to the tick count, so advance_input_time can move input time ahead without
// touching the clock.
std::atomic<DWORD> g_input_offset{0};

bool is_int_atom(const void* name) {
    // Values below 0x10000 are integer atoms passed in place of a string pointer and must never be
    // dereferenced.
    return reinterpret_cast<std::uintptr_t>(name) < 0x10000;
}
ATOM int_atom(const void* name) {
    return ATOM(reinterpret_cast<std::uintptr_t>(name));
}

// The screen point is moved into the parent's client coordinates. A point outside the client area,
// such as on the frame, yields the parent. The first visible child that contains the point is
// searched recursively. A disabled child yields its parent instead.
HWND deepest_child_at(WindowManager& wm, Window& parent, POINT screen) {
    POINT o = client_origin(wm, parent);
    RECT client = client_rect(parent);
    POINT local{screen.x - o.x, screen.y - o.y};
    if (!contains(client, local)) return parent.handle;
    for (HWND child : parent.children) {
        Window* c = wm.find(child);
        if (!c || !(c->style & WS_VISIBLE) || !contains(c->rect, local)) continue;
        if (c->style & WS_DISABLED) return parent.handle;
        return deepest_child_at(wm, *c, screen);
    }
    return parent.handle;
}

} // namespace

KeyState& async_key_state() {
    // One table for all threads; GetAsyncKeyState reads it under the manager's lock.
    static KeyState state{};
    return state;
}

DWORD input_time() {
    // DWORD addition wraps around just as the tick count does.
    return GetTickCount() + g_input_offset.load();
}
void advance_input_time(DWORD milliseconds) {
    g_input_offset.fetch_add(milliseconds);
}

} // namespace fk::window

namespace fk::win {

using namespace fk::window;

SHORT GetKeyState(int vk) {
    // Bit 0x80 (down) maps to 0x8000 and bit 0x01 (toggled) is kept: a state of 0x81 gives 0x8001.
    // The key code is masked to 0–255.
    BYTE s = current_queue().key_state[vk & 0xFF];
    return SHORT(((s & 0x80) ? 0x8000 : 0) | (s & 0x01));
}

SHORT GetAsyncKeyState(int vk) {
    auto& wm = WindowManager::instance();
    Lock lock = wm.lock();
    // Only whether the key is down is reported; the toggle bit is not.
    return (async_key_state()[vk & 0xFF] & 0x80) ? SHORT(0x8000) : SHORT(0);
}

BOOL GetKeyboardState(BYTE* state_256) {
    if (!state_256) return FALSE;
    const auto& s = current_queue().key_state;
    // Copies all 256 bytes, so the buffer must hold that many.
    std::copy(s.begin(), s.end(), state_256);
    return TRUE;
}

SHORT VkKeyScanW(char16_t ch) {
    return key_for_char(ch);
}

BOOL GetCursorPos(POINT* point) {
    if (!point) return FALSE;
    auto& wm = WindowManager::instance();
    Lock lock = wm.lock();
    *point = wm.cursor;
    return TRUE;
}

BOOL SetCursorPos(int x, int y) {
    RECT screen = screen_bounds();
    auto& wm = WindowManager::instance();
    Lock lock = wm.lock();
    // Clamped to the screen: with screen.right at 1024, x = 5000 becomes 1023 and x = -3 becomes
    // 0.
    wm.cursor = {std::clamp<LONG>(x, 0, screen.right - 1), std::clamp<LONG>(y, 0, screen.bottom - 1)};
    return TRUE;
}

UINT GetDoubleClickTime() {
    return 500;
}

HWND WindowFromPoint(POINT point) {
    auto& wm = WindowManager::instance();
    Lock lock = wm.lock();
    // The first visible top-level window containing the point, in top_levels() order, is searched.
    for (HWND top : wm.top_levels()) {
        Window* w = wm.find(top);
        if (!w || !(w->style & WS_VISIBLE) || !contains(w->rect, point)) continue;
        return deepest_child_at(wm, *w, point);
    }
    return nullptr;
}

HWND ChildWindowFromPointEx(HWND parent, POINT point, UINT flags) {
    auto& wm = WindowManager::instance();
    Lock lock = wm.lock();
    Window* p = wm.find(parent);
    // Here the point is in the parent's client coordinates. Outside the client area gives null;
    // inside it but on no child gives the parent.
    if (!p || !contains(client_rect(*p), point)) return nullptr;
    for (HWND child : p->children) {
        Window* c = wm.find(child);
        if (!c || !contains(c->rect, point)) continue;
        // With CWP_ALL, invisible, disabled and transparent children all count.
        if ((flags & CWP_SKIPINVISIBLE) && !(c->style & WS_VISIBLE)) continue;
        if ((flags & CWP_SKIPDISABLED) && (c->style & WS_DISABLED)) continue;
        if ((flags & CWP_SKIPTRANSPARENT) && (c->ex_style & WS_EX_TRANSPARENT)) continue;
        return child;
    }
    return parent;
}

HWND ChildWindowFromPoint(HWND parent, POINT point) {
    return ChildWindowFromPointEx(parent, point, CWP_ALL);
}

BOOL RegisterHotKey(HWND hwnd, int id, UINT modifiers, UINT vk) {
    auto& wm = WindowManager::instance();
    Lock lock = wm.lock();
    Window* w = nullptr;
    if (hwnd && !(w = wm.find(hwnd))) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return FALSE;
    }
    // Only these four modifiers are compared. MOD_NOREPEAT is stored separately.
    UINT mods = modifiers & (MOD_ALT | MOD_CONTROL | MOD_SHIFT | MOD_WIN);
    auto& keys = wm.hot_keys();
    // A key combination can be registered only once across all windows and threads, even when the
    // same window and id register it again.
    for (const HotKey& k : keys)
        if (k.modifiers == mods && k.vk == (vk & 0xFF)) {
            SetLastError(ERROR_HOTKEY_ALREADY_REGISTERED);
            return FALSE;
        }
    DWORD thread = w ? w->thread_id : GetCurrentThreadId();
    // A registration with the same window, id and thread, bound to another key, is replaced.
    std::erase_if(keys,
                  [&](const HotKey& k) { return k.hwnd == hwnd && k.id == id && k.thread_id == thread; });
    keys.push_back(HotKey{hwnd, thread, id, mods, vk & 0xFF, (modifiers & MOD_NOREPEAT) != 0});
    return TRUE;
}

BOOL UnregisterHotKey(HWND hwnd, int id) {
    auto& wm = WindowManager::instance();
    Lock lock = wm.lock();
    // With a window, the registration is matched on any thread; without one, only the calling
    // thread's registration is matched.
    DWORD thread = hwnd ? 0 : GetCurrentThreadId();
    auto& keys = wm.hot_keys();
    auto it = std::find_if(keys.begin(), keys.end(), [&](const HotKey& k) {
        return k.hwnd == hwnd && k.id == id && (hwnd || k.thread_id == thread);
    });
    if (it == keys.end()) {
        SetLastError(ERROR_HOTKEY_NOT_REGISTERED);
        return FALSE;
    }
    keys.erase(it);
    return TRUE;
}

ATOM GlobalAddAtomW(const char16_t* name) {
    if (!name) return 0;
    // Integer atoms are not stored; values at or above first_string_atom give 0.
    if (is_int_atom(name)) return int_atom(name) < AtomTable::first_string_atom ? int_atom(name) : 0;
    ATOM atom = WindowManager::instance().atoms().add(name);
    if (!atom) SetLastError(ERROR_INVALID_PARAMETER);
    return atom;
}

ATOM GlobalAddAtomA(const char* name) {
    // Null pointers and integer atoms are passed on unchanged, since they are not text to widen.
    if (!name || is_int_atom(name)) return GlobalAddAtomW(reinterpret_cast<const char16_t*>(name));
    std::u16string wide = widen(name);
    return GlobalAddAtomW(wide.c_str());
}

ATOM GlobalFindAtomW(const char16_t* name) {
    if (!name) return 0;
    if (is_int_atom(name)) return int_atom(name) < AtomTable::first_string_atom ? int_atom(name) : 0;
    ATOM atom = WindowManager::instance().atoms().find(name);
    if (!atom) SetLastError(ERROR_FILE_NOT_FOUND);
    return atom;
}

ATOM GlobalFindAtomA(const char* name) {
    if (!name || is_int_atom(name)) return GlobalFindAtomW(reinterpret_cast<const char16_t*>(name));
    std::u16string wide = widen(name);
    return GlobalFindAtomW(wide.c_str());
}

ATOM GlobalDeleteAtom(ATOM atom) {
    // Returns 0 on success and the atom itself on failure.
    if (WindowManager::instance().atoms().remove(atom)) return 0;
    SetLastError(ERROR_INVALID_HANDLE);
    return atom;
}

UINT GlobalGetAtomNameW(ATOM atom, char16_t* buffer, int size) {
    auto name = WindowManager::instance().atoms().name(atom);
    if (!name || !buffer || size <= 0) {
        SetLastError(ERROR_INVALID_HANDLE);
        return 0;
    }
    // Truncates to size - 1 and returns the number of characters copied, without the terminator.
    std::size_t n = std::min<std::size_t>(name->size(), std::size_t(size - 1));
    std::copy_n(name->data(), n, buffer);
    buffer[n] = u'\0';
    return UINT(n);
}

UINT RegisterWindowMessageW(const char16_t* name) {
    // A null or empty name gives 0 without touching the table.
    if (!name || !*name) return 0;
    return WindowManager::instance().message_names().add(name);
}

} // namespace fk::win

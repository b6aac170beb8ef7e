// Window relations, window longs and window text.

#include "platform/window/Internal.h"

#include <algorithm>
#include <cstring>

namespace fk::win {

using namespace fk::window;

BOOL IsWindow(HWND hwnd) {
    // The desktop handle counts as a window without a record and without taking the lock.
    if (handle_value(hwnd) == desktop_handle_value) return TRUE;
    auto& wm = WindowManager::instance();
    Lock lock = wm.lock();
    return wm.find(hwnd) ? TRUE : FALSE;
}

BOOL IsChild(HWND parent, HWND hwnd) {
    auto& wm = WindowManager::instance();
    Lock lock = wm.lock();
    // Walks up only through child windows, so an owner never counts; the result is TRUE when any
    // ancestor on that path is the given parent.
    for (Window* w = wm.find(hwnd); w && w->is_child() && w->parent; w = wm.find(w->parent))
        if (w->parent == parent) return TRUE;
    return FALSE;
}

BOOL IsWindowVisible(HWND hwnd) {
    auto& wm = WindowManager::instance();
    Lock lock = wm.lock();
    Window* w = wm.find(hwnd);
    return w && is_visible(wm, *w) ? TRUE : FALSE;
}

BOOL IsWindowEnabled(HWND hwnd) {
    auto& wm = WindowManager::instance();
    Lock lock = wm.lock();
    Window* w = wm.find(hwnd);
    return w && !(w->style & WS_DISABLED) ? TRUE : FALSE;
}

BOOL IsIconic(HWND hwnd) {
    return (GetWindowLongPtrW(hwnd, GWL_STYLE) & WS_MINIMIZE) ? TRUE : FALSE;
}
BOOL IsZoomed(HWND hwnd) {
    return (GetWindowLongPtrW(hwnd, GWL_STYLE) & WS_MAXIMIZE) ? TRUE : FALSE;
}

HWND GetParent(HWND hwnd) {
    LockedWindow w(hwnd);
    if (!w) return nullptr;
    if (w->is_child()) return w->parent;
    // A top-level window reports its owner only if it is a popup; otherwise the result is null.
    return (w->style & WS_POPUP) ? w->owner : nullptr;
}

HWND SetParent(HWND hwnd, HWND new_parent) {
    auto& wm = WindowManager::instance();
    HWND old_parent = nullptr;
    {
        Lock lock = wm.lock();
        Window* w = wm.find(hwnd);
        // The call is rejected for an unknown window, an unknown new parent, or the window itself
        // as its new parent.
        if (!w || (new_parent && !wm.find(new_parent)) || new_parent == hwnd) {
            SetLastError(ERROR_INVALID_WINDOW_HANDLE);
            return nullptr;
        }
        // Walks up from the new parent; meeting the window itself means the move would create a
        // cycle.
        for (HWND p = new_parent; p; p = wm.find(p) ? wm.find(p)->parent : nullptr)
            if (p == hwnd) {
                SetLastError(ERROR_INVALID_PARAMETER);
                return nullptr;
            }
        old_parent = w->parent;
        // The old screen area is invalidated before unlinking, while the position under the old
        // parent can still be computed.
        if (is_visible(wm, *w)) invalidate_screen_locked(wm, screen_rect(wm, *w));
        auto& old_list = wm.siblings(*w);
        old_list.erase(std::remove(old_list.begin(), old_list.end(), hwnd), old_list.end());
        w->parent = new_parent;
        // A window that gains a parent loses its owner.
        if (new_parent) w->owner = nullptr;
        auto& new_list = wm.siblings(*w);
        // The window goes to the head of its new sibling list, which is the top of the z-order.
        new_list.insert(new_list.begin(), hwnd);
        if (is_visible(wm, *w)) invalidate_locked(wm, *w, nullptr, true, true);
        wake_painters(wm);
    }
    // flush_desktop runs after the lock is released.
    flush_desktop();
    return old_parent;
}

HWND GetWindow(HWND hwnd, UINT relation) {
    LockedWindow w(hwnd);
    if (!w) return nullptr;
    auto& wm = w.wm();
    if (relation == GW_OWNER) return w->is_child() ? nullptr : w->owner;
    if (relation == GW_CHILD) return w->children.empty() ? nullptr : w->children.front();
    if (relation == GW_ENABLEDPOPUP) {
        // Returns the first top-level window in z-order that this window owns and that is both
        // visible and enabled.
        for (HWND top : wm.top_levels())
            if (Window* t = wm.find(top);
                t && t->owner == hwnd && (t->style & WS_VISIBLE) && !(t->style & WS_DISABLED))
                return top;
        return nullptr;
    }
    // The sibling relations work on the list that siblings() returns; a window missing from that
    // list yields null.
    const auto& list = wm.siblings(*w);
    auto it = std::find(list.begin(), list.end(), hwnd);
    if (it == list.end()) return nullptr;
    switch (relation) {
    case GW_HWNDFIRST:
        return list.front();
    case GW_HWNDLAST:
        return list.back();
    case GW_HWNDNEXT:
        return it + 1 == list.end() ? nullptr : *(it + 1);
    case GW_HWNDPREV:
        return it == list.begin() ? nullptr : *(it - 1);
    default:
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
}

HWND GetAncestor(HWND hwnd, UINT flags) {
    auto& wm = WindowManager::instance();
    Lock lock = wm.lock();
    Window* w = wm.find(hwnd);
    if (!w) return nullptr;
    switch (flags) {
    case GA_PARENT:
        // A top-level window reports the desktop as its parent.
        return w->is_child() ? w->parent : desktop_handle();
    case GA_ROOT:
        return top_level_of(wm, hwnd);
    case GA_ROOTOWNER: {
        HWND root = top_level_of(wm, hwnd);
        // Starting from the root, follows the owner chain to the last owner found.
        for (Window* r = wm.find(root); r && r->owner; r = wm.find(r->owner))
            root = r->owner;
        return root;
    }
    default:
        return nullptr;
    }
}

HWND GetTopWindow(HWND hwnd) {
    // A null or desktop handle asks for the first top-level window in z-order; any other handle
    // asks for its first child.
    if (!hwnd || handle_value(hwnd) == desktop_handle_value) {
        auto& wm = WindowManager::instance();
        Lock lock = wm.lock();
        return wm.top_levels().empty() ? nullptr : wm.top_levels().front();
    }
    return GetWindow(hwnd, GW_CHILD);
}

HWND GetDesktopWindow() {
    return desktop_handle();
}

namespace {

// Depth first: each window is listed before its own children.
void collect_descendants(WindowManager& wm, HWND hwnd, std::vector<HWND>& out) {
    Window* w = wm.find(hwnd);
    if (!w) return;
    for (HWND child : w->children) {
        out.push_back(child);
        collect_descendants(wm, child, out);
    }
}

// The list is a snapshot taken earlier, so callbacks run without the lock and may create or
// destroy windows. Windows destroyed meanwhile are skipped, and a FALSE from the callback stops
// the walk at once with FALSE.
BOOL enumerate(const std::vector<HWND>& list, WNDENUMPROC callback, LPARAM param) {
    for (HWND hwnd : list)
        if (IsWindow(hwnd) && !callback(hwnd, param)) return FALSE;
    return TRUE;
}

} // namespace

BOOL EnumChildWindows(HWND parent, WNDENUMPROC callback, LPARAM param) {
    std::vector<HWND> list;
    {
        auto& wm = WindowManager::instance();
        Lock lock = wm.lock();
        // With no parent, or the desktop, every window is listed, each top-level window followed
        // by its descendants.
        if (!parent || handle_value(parent) == desktop_handle_value) {
            for (HWND top : wm.top_levels()) {
                list.push_back(top);
                collect_descendants(wm, top, list);
            }
        } else {
            collect_descendants(wm, parent, list);
        }
    }
    return callback ? enumerate(list, callback, param) : FALSE;
}

BOOL EnumWindows(WNDENUMPROC callback, LPARAM param) {
    std::vector<HWND> list;
    {
        auto& wm = WindowManager::instance();
        Lock lock = wm.lock();
        list = wm.top_levels();
    }
    return callback ? enumerate(list, callback, param) : FALSE;
}

BOOL EnumThreadWindows(DWORD thread_id, WNDENUMPROC callback, LPARAM param) {
    std::vector<HWND> list;
    {
        auto& wm = WindowManager::instance();
        Lock lock = wm.lock();
        // Only top-level windows of the thread are listed, not their children.
        for (HWND top : wm.top_levels())
            if (Window* w = wm.find(top); w && w->thread_id == thread_id) list.push_back(top);
    }
    return callback ? enumerate(list, callback, param) : FALSE;
}

HWND GetDlgItem(HWND parent, int id) {
    LockedWindow p(parent);
    if (!p) return nullptr;
    auto& wm = p.wm();
    // Only direct children are searched, and the first match in z-order wins.
    for (HWND child : p->children)
        if (Window* c = wm.find(child); c && c->id == id) return child;
    return nullptr;
}

int GetDlgCtrlID(HWND hwnd) {
    auto& wm = WindowManager::instance();
    Lock lock = wm.lock();
    Window* w = wm.find(hwnd);
    // A top-level window reports 0 even if an id was set on it.
    return w && w->is_child() ? int(w->id) : 0;
}

HWND FindWindowW(const char16_t* class_name, const char16_t* window_name) {
    auto& wm = WindowManager::instance();
    Lock lock = wm.lock();
    std::shared_ptr<WindowClass> wanted;
    if (class_name) {
        // A value below 0x10000 is an atom passed in place of a pointer. An unknown class, whether
        // given by atom or by name, finds nothing.
        auto atom = reinterpret_cast<std::uintptr_t>(class_name);
        wanted = atom < 0x10000 ? wm.find_class(ATOM(atom)) : wm.find_class(std::u16string_view(class_name));
        if (!wanted) return nullptr;
    }
    for (HWND top : wm.top_levels()) {
        Window* w = wm.find(top);
        if (!w || (wanted && w->window_class != wanted)) continue;
        // Titles compare exactly, case included. Only top-level windows are searched, and the
        // first match in z-order wins.
        if (window_name && w->text != window_name) continue;
        return top;
    }
    return nullptr;
}

LONG_PTR GetWindowLongPtrW(HWND hwnd, int index) {
    LockedWindow w(hwnd);
    if (!w) return 0;
    switch (index) {
    case GWLP_WNDPROC:
        return reinterpret_cast<LONG_PTR>(w->proc);
    case GWLP_HINSTANCE:
        return reinterpret_cast<LONG_PTR>(w->instance);
    case GWLP_HWNDPARENT:
        return reinterpret_cast<LONG_PTR>(w->is_child() ? w->parent : w->owner);
    case GWLP_ID:
        return w->id;
    case GWL_STYLE:
        return LONG_PTR(w->style);
    case GWL_EXSTYLE:
        return LONG_PTR(w->ex_style);
    case GWLP_USERDATA:
        return w->user_data;
    default:
        break;
    }
    // Other indices are byte offsets into the window's extra bytes. With 16 extra bytes and an
    // 8-byte LONG_PTR, offsets 0 through 8 are valid and offset 9 fails.
    if (index < 0 || std::size_t(index) + sizeof(LONG_PTR) > w->extra.size()) {
        SetLastError(1413); // ERROR_INVALID_INDEX
        return 0;
    }
    LONG_PTR value;
    // memcpy is used because the offset need not be aligned.
    std::memcpy(&value, w->extra.data() + index, sizeof value);
    return value;
}

namespace {

// The WM_STYLECHANGING handler may rewrite styleNew, and the value stored is whatever it leaves
// there. The old style is returned, or 0 if the window vanished while the message ran.
LONG_PTR set_style(HWND hwnd, int index, DWORD value) {
    DWORD old = DWORD(GetWindowLongPtrW(hwnd, index));
    STYLESTRUCT change{old, value};
    SendMessageW(hwnd, WM_STYLECHANGING, WPARAM(index), LPARAM(&change));
    {
        auto& wm = WindowManager::instance();
        Lock lock = wm.lock();
        Window* w = wm.find(hwnd);
        if (!w) return 0;
        (index == GWL_STYLE ? w->style : w->ex_style) = change.styleNew;
    }
    SendMessageW(hwnd, WM_STYLECHANGED, WPARAM(index), LPARAM(&change));
    return LONG_PTR(old);
}

} // namespace

LONG_PTR SetWindowLongPtrW(HWND hwnd, int index, LONG_PTR value) {
    // Style changes go through the handler messages, so they are made without holding the lock
    // around the sends.
    if (index == GWL_STYLE || index == GWL_EXSTYLE) {
        if (!IsWindow(hwnd)) {
            SetLastError(ERROR_INVALID_WINDOW_HANDLE);
            return 0;
        }
        return set_style(hwnd, index, DWORD(value));
    }
    LockedWindow w(hwnd);
    if (!w) return 0;
    auto& wm = w.wm();
    LONG_PTR old = 0;
    switch (index) {
    case GWLP_WNDPROC:
        old = reinterpret_cast<LONG_PTR>(w->proc);
        w->proc = reinterpret_cast<WNDPROC>(value);
        return old;
    case GWLP_HINSTANCE:
        old = reinterpret_cast<LONG_PTR>(w->instance);
        w->instance = reinterpret_cast<HINSTANCE>(value);
        return old;
    case GWLP_HWNDPARENT:
        // A child's parent cannot be changed this way; the call returns the parent unchanged.
        if (w->is_child()) return reinterpret_cast<LONG_PTR>(w->parent);
        old = reinterpret_cast<LONG_PTR>(w->owner);
        // The owner becomes the top-level window of the given one, so naming a child as owner
        // makes its root the owner.
        w->owner = value ? top_level_of(wm, reinterpret_cast<HWND>(value)) : nullptr;
        return old;
    case GWLP_ID:
        old = w->id;
        w->id = value;
        return old;
    case GWLP_USERDATA:
        old = w->user_data;
        w->user_data = value;
        return old;
    default:
        break;
    }
    if (index < 0 || std::size_t(index) + sizeof(LONG_PTR) > w->extra.size()) {
        SetLastError(1413); // ERROR_INVALID_INDEX
        return 0;
    }
    std::memcpy(&old, w->extra.data() + index, sizeof old);
    std::memcpy(w->extra.data() + index, &value, sizeof value);
    return old;
}

BOOL SetWindowTextW(HWND hwnd, const char16_t* text) {
    if (!IsWindow(hwnd)) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return FALSE;
    }
    // A null text is sent as an empty string; the result is whether the handler returned nonzero.
    return SendMessageW(hwnd, WM_SETTEXT, 0, LPARAM(text ? text : u"")) ? TRUE : FALSE;
}

BOOL SetWindowTextA(HWND hwnd, const char* text) {
    std::u16string wide = widen(text);
    return SetWindowTextW(hwnd, wide.c_str());
}

// On the window's own thread the text comes from WM_GETTEXT, so controls can answer it; for a
// window of another thread it is read directly, as a thread may not be blocked on a busy one.
int GetWindowTextW(HWND hwnd, char16_t* buffer, int max_count) {
    if (!buffer || max_count <= 0) return 0;
    {
        LockedWindow w(hwnd);
        if (!w) {
            buffer[0] = u'\0';
            return 0;
        }
        if (w->thread_id != GetCurrentThreadId()) {
            // The copy is truncated to leave room for the terminator: text "Hello" with a
            // max_count of 4 copies "Hel" and returns 3.
            int n = std::min<int>(int(w->text.size()), max_count - 1);
            std::copy_n(w->text.data(), n, buffer);
            buffer[n] = u'\0';
            return n;
        }
    }
    return int(SendMessageW(hwnd, WM_GETTEXT, WPARAM(max_count), LPARAM(buffer)));
}

int GetWindowTextLengthW(HWND hwnd) {
    {
        LockedWindow w(hwnd);
        if (!w) return 0;
        // A window of another thread reports the stored text length directly; the caller's own
        // windows ask their procedure.
        if (w->thread_id != GetCurrentThreadId()) return int(w->text.size());
    }
    return int(SendMessageW(hwnd, WM_GETTEXTLENGTH, 0, 0));
}

} // namespace fk::win

// Window classes, window creation and destruction, relations, window longs and text.

#include "platform/window/Internal.h"

#include "platform/core/String.h"

#include <algorithm>
#include <cstring>

namespace fk::window {

using namespace win;

// A null pointer yields an empty string, so callers that must keep null apart from empty test the
// pointer themselves.
std::u16string widen(const char* text) {
    return text ? core::from_utf8(text) : std::u16string();
}

// Asks for the length, allocates one more unit for the terminator, then cuts to the count actually
// copied (clamped at zero), so text that shrank between the two calls leaves no trailing zeros.
std::u16string window_text(HWND hwnd) {
    int length = GetWindowTextLengthW(hwnd);
    std::u16string text(std::size_t(length) + 1, u'\0');
    int copied = GetWindowTextW(hwnd, text.data(), length + 1);
    text.resize(std::size_t(std::max(0, copied)));
    return text;
}

namespace {

// Names may arrive as 16-bit integer atoms cast to pointers; any value below 0x10000 is taken as
// one and never dereferenced.
bool is_int_atom(const void* name) {
    return reinterpret_cast<std::uintptr_t>(name) < 0x10000;
}

// Null gives null; every caller holds the manager's lock around this lookup.
std::shared_ptr<WindowClass> lookup_class(WindowManager& wm, const char16_t* name) {
    if (!name) return nullptr;
    if (is_int_atom(name)) return wm.find_class(ATOM(reinterpret_cast<std::uintptr_t>(name)));
    return wm.find_class(std::u16string_view(name));
}

// Null, atom or empty names and negative extra-byte counts fail with ERROR_INVALID_PARAMETER. The
// lock covers only add_class, and any zero atom it returns is reported as a duplicate name.
ATOM register_class(const WNDCLASSEXW& wc) {
    if (!wc.lpszClassName || is_int_atom(wc.lpszClassName) || !*wc.lpszClassName || wc.cbWndExtra < 0 ||
        wc.cbClsExtra < 0) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    auto c = std::make_shared<WindowClass>();
    c->name = wc.lpszClassName;
    c->style = wc.style;
    c->proc = wc.lpfnWndProc;
    c->class_extra = wc.cbClsExtra;
    c->window_extra = wc.cbWndExtra;
    c->instance = wc.hInstance;
    c->icon = wc.hIcon;
    c->cursor = wc.hCursor;
    c->background = wc.hbrBackground;
    if (wc.lpszMenuName && !is_int_atom(wc.lpszMenuName)) c->menu_name = wc.lpszMenuName;
    auto& wm = WindowManager::instance();
    Lock lock = wm.lock();
    ATOM atom = wm.add_class(std::move(c));
    if (!atom) SetLastError(ERROR_CLASS_ALREADY_EXISTS);
    return atom;
}

// register_class reads only the fields copied here, so the extended-only ones left unset are never
// read.
WNDCLASSEXW from_plain(const WNDCLASSW& wc) {
    WNDCLASSEXW ex;
    ex.style = wc.style;
    ex.lpfnWndProc = wc.lpfnWndProc;
    ex.cbClsExtra = wc.cbClsExtra;
    ex.cbWndExtra = wc.cbWndExtra;
    ex.hInstance = wc.hInstance;
    ex.hIcon = wc.hIcon;
    ex.hCursor = wc.hCursor;
    ex.hbrBackground = wc.hbrBackground;
    ex.lpszMenuName = wc.lpszMenuName;
    ex.lpszClassName = wc.lpszClassName;
    return ex;
}

// Serves both narrow structs; the converted names live until register_class returns, and it copies
// the class name into the record.
template <typename A>
ATOM register_narrow(const A& wc) {
    std::u16string name = widen(wc.lpszClassName);
    std::u16string menu = wc.lpszMenuName && !is_int_atom(wc.lpszMenuName) ? widen(wc.lpszMenuName) : u"";
    WNDCLASSEXW ex;
    ex.style = wc.style;
    ex.lpfnWndProc = wc.lpfnWndProc;
    ex.cbClsExtra = wc.cbClsExtra;
    ex.cbWndExtra = wc.cbWndExtra;
    ex.hInstance = wc.hInstance;
    ex.hIcon = wc.hIcon;
    ex.hCursor = wc.hCursor;
    ex.hbrBackground = wc.hbrBackground;
    ex.lpszMenuName = menu.empty() ? nullptr : menu.c_str();
    ex.lpszClassName = wc.lpszClassName ? name.c_str() : nullptr;
    return register_class(ex);
}

} // namespace

} // namespace fk::window

namespace fk::win {

using namespace fk::window;

// A null struct returns 0 without setting the last error.
ATOM RegisterClassW(const WNDCLASSW* wc) {
    return wc ? register_class(from_plain(*wc)) : 0;
}
ATOM RegisterClassExW(const WNDCLASSEXW* wc) {
    return wc ? register_class(*wc) : 0;
}
ATOM RegisterClassA(const WNDCLASSA* wc) {
    return wc ? register_narrow(*wc) : 0;
}
ATOM RegisterClassExA(const WNDCLASSEXA* wc) {
    return wc ? register_narrow(*wc) : 0;
}

// The instance is ignored. A class that still has windows cannot be removed; CreateWindowExW
// increments its window_count.
BOOL UnregisterClassW(const char16_t* class_name, HINSTANCE) {
    auto& wm = WindowManager::instance();
    Lock lock = wm.lock();
    auto c = lookup_class(wm, class_name);
    if (!c) {
        SetLastError(ERROR_CLASS_DOES_NOT_EXIST);
        return FALSE;
    }
    if (c->window_count > 0) {
        SetLastError(ERROR_CLASS_HAS_WINDOWS);
        return FALSE;
    }
    return wm.remove_class(c) ? TRUE : FALSE;
}

BOOL UnregisterClassA(const char* class_name, HINSTANCE instance) {
    std::u16string name = widen(class_name);
    return UnregisterClassW(name.c_str(), instance);
}

// A null out pointer fails like an unknown class, and the menu name is always reported as null.
BOOL GetClassInfoW(HINSTANCE, const char16_t* class_name, WNDCLASSW* out) {
    auto& wm = WindowManager::instance();
    Lock lock = wm.lock();
    auto c = lookup_class(wm, class_name);
    if (!c || !out) {
        SetLastError(ERROR_CLASS_DOES_NOT_EXIST);
        return FALSE;
    }
    out->style = c->style;
    out->lpfnWndProc = c->proc;
    out->cbClsExtra = c->class_extra;
    out->cbWndExtra = c->window_extra;
    out->hInstance = c->instance;
    out->hIcon = c->icon;
    out->hCursor = c->cursor;
    out->hbrBackground = c->background;
    out->lpszMenuName = nullptr;
    out->lpszClassName = c->name.c_str(); // lives as long as the class
    return TRUE;
}

// Copies at most max_count - 1 units plus a terminator: for a class named "Button" and max_count 4
// the buffer gets "But" and 3 is returned.
int GetClassNameW(HWND hwnd, char16_t* buffer, int max_count) {
    auto& wm = WindowManager::instance();
    Lock lock = wm.lock();
    Window* w = wm.find(hwnd);
    if (!w || !buffer || max_count <= 0) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return 0;
    }
    const std::u16string& name = w->window_class->name;
    int n = std::min<int>(int(name.size()), max_count - 1);
    std::copy_n(name.data(), n, buffer);
    buffer[n] = u'\0';
    return n;
}

// Works in two phases: under the lock it validates, applies defaults, inserts the record and links
// it among its siblings; after unlocking it sends the creation messages, during which the
// procedure may destroy the window, hence the repeated IsWindow checks.
HWND CreateWindowExW(DWORD ex_style, const char16_t* class_name, const char16_t* window_name, DWORD style,
                     int x, int y, int width, int height, HWND parent, HMENU menu, HINSTANCE instance,
                     void* param) {
    auto queue = current_queue_ptr();
    auto& wm = WindowManager::instance();
    HWND hwnd = nullptr;
    // CREATESTRUCTW gets the caller's style, including WS_VISIBLE and without the defaults added
    // below.
    const DWORD requested_style = style;
    {
        Lock lock = wm.lock();
        auto c = lookup_class(wm, class_name);
        if (!c) {
            SetLastError(ERROR_CANNOT_FIND_WND_CLASS);
            return nullptr;
        }
        // A message-only parent counts as none, so WS_CHILD then fails with
        // ERROR_TLW_WITH_WSCHILD.
        if (parent == HWND_MESSAGE) parent = nullptr;
        HWND owner = nullptr;
        if (style & WS_CHILD) {
            if (!parent || !wm.find(parent)) {
                SetLastError(parent ? ERROR_INVALID_WINDOW_HANDLE : ERROR_TLW_WITH_WSCHILD);
                return nullptr;
            }
        } else if (parent) {
            if (!wm.find(parent)) {
                SetLastError(ERROR_INVALID_WINDOW_HANDLE);
                return nullptr;
            }
            owner = top_level_of(wm, parent);
            parent = nullptr;
        }
        if (!(style & (WS_CHILD | WS_POPUP))) style |= WS_CLIPSIBLINGS | WS_CAPTION;
        RECT screen = screen_bounds();
        // A default x replaces y too: children go to 0,0, others cascade 0, 26, ..., 182 and then
        // wrap; the static counter is touched only under the lock.
        if (x == CW_USEDEFAULT) {
            static int cascade = 0;
            x = y = (style & WS_CHILD) ? 0 : 26 * (cascade++ % 8);
        }
        // A default width replaces height too: three quarters of the screen, 1440 by 810 on a 1920
        // by 1080 screen; children get 0 by 0.
        if (width == CW_USEDEFAULT) {
            width = (style & WS_CHILD) ? 0 : screen.width() * 3 / 4;
            height = (style & WS_CHILD) ? 0 : screen.height() * 3 / 4;
        }
        auto w = std::make_unique<Window>();
        w->window_class = c;
        w->queue = queue;
        w->thread_id = queue->thread_id();
        w->proc = c->proc;
        // Kept hidden through the creation messages; ShowWindow applies WS_VISIBLE at the end.
        w->style = style & ~WS_VISIBLE;
        w->ex_style = ex_style;
        w->parent = parent;
        w->owner = owner;
        w->rect = {x, y, x + std::max(0, width), y + std::max(0, height)};
        w->restore_rect = w->rect;
        // For children the menu argument is the control id.
        w->id = (style & WS_CHILD) ? LONG_PTR(reinterpret_cast<std::uintptr_t>(menu)) : 0;
        w->instance = instance;
        w->extra.assign(std::size_t(c->window_extra), 0);
        // The Window object does not move with its unique_ptr, and this reference is used only on
        // the success path while the lock is held.
        Window& record = *w;
        hwnd = wm.insert(std::move(w));
        if (!hwnd) {
            SetLastError(ERROR_NOT_ENOUGH_MEMORY); // every window handle is in use
            return nullptr;
        }
        ++c->window_count;
        auto& list = wm.siblings(record);
        if (parent)
            list.push_back(hwnd); // new children go to the bottom: creation order is tab order
        else
            list.insert(list.begin() + std::ptrdiff_t(top_insert_index(wm, record, list)), hwnd);
    }

    CREATESTRUCTW cs;
    cs.lpCreateParams = param;
    cs.hInstance = instance;
    cs.hMenu = menu;
    // An owned window reports its owner as the parent.
    cs.hwndParent = parent ? parent : GetWindow(hwnd, GW_OWNER);
    cs.x = x;
    cs.y = y;
    cs.cx = width;
    cs.cy = height;
    cs.style = LONG(requested_style);
    cs.lpszName = window_name;
    cs.lpszClass = class_name;
    cs.dwExStyle = ex_style;
    // Zero from WM_NCCREATE or -1 from WM_CREATE destroys the window and fails creation.
    if (!SendMessageW(hwnd, WM_NCCREATE, 0, LPARAM(&cs)) ||
        SendMessageW(hwnd, WM_CREATE, 0, LPARAM(&cs)) == -1) {
        DestroyWindow(hwnd);
        return nullptr;
    }
    if (!IsWindow(hwnd)) return nullptr;
    RECT client;
    GetClientRect(hwnd, &client);
    // Sizes and origins are packed into two 16-bit words; the origin is in the parent's client
    // coordinates for children.
    SendMessageW(hwnd, WM_SIZE, SIZE_RESTORED, MAKELPARAM(WORD(client.right), WORD(client.bottom)));
    POINT origin{0, 0};
    ClientToScreen(hwnd, &origin);
    if (parent) ScreenToClient(parent, &origin);
    SendMessageW(hwnd, WM_MOVE, 0, MAKELPARAM(WORD(origin.x), WORD(origin.y)));
    if (parent && !(ex_style & WS_EX_NOPARENTNOTIFY))
        SendMessageW(parent, WM_PARENTNOTIFY, MAKEWPARAM(WM_CREATE, WORD(GetDlgCtrlID(hwnd))), LPARAM(hwnd));
    if (!IsWindow(hwnd)) return nullptr;
    // Children are shown without activation.
    if (style & WS_VISIBLE) ShowWindow(hwnd, (style & WS_CHILD) ? SW_SHOWNA : SW_SHOW);
    return IsWindow(hwnd) ? hwnd : nullptr;
}

// An integer-atom class passes through as the same pointer value; a null window name stays null.
HWND CreateWindowExA(DWORD ex_style, const char* class_name, const char* window_name, DWORD style, int x,
                     int y, int width, int height, HWND parent, HMENU menu, HINSTANCE instance, void* param) {
    std::u16string cls = is_int_atom(class_name) ? u"" : widen(class_name);
    std::u16string name = widen(window_name);
    const char16_t* cls_arg =
        is_int_atom(class_name) ? reinterpret_cast<const char16_t*>(class_name) : cls.c_str();
    return CreateWindowExW(ex_style, cls_arg, window_name ? name.c_str() : nullptr, style, x, y, width,
                           height, parent, menu, instance, param);
}

} // namespace fk::win

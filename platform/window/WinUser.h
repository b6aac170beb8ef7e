#pragma once

// The window manager's Win32-vocabulary interface: window classes and windows, per-thread message
// queues, SendMessage/PostMessage, message loops, focus, keyboard and mouse state, capture, hot keys,
// global atoms and timers. Names and numbers are those of Windows; strings are UTF-16 (the "W"
// forms), and the "A" forms take UTF-8. Every window belongs to the thread that created it; its
// window procedure only ever runs on that thread.

#include "platform/core/WinTypes.h"
#include "platform/window/LastError.h"
#include "platform/window/WindowConstants.h"

#include <cstddef>
#include <string>

namespace fk::win {

using LONG_PTR = std::intptr_t;
using ULONG_PTR = std::uintptr_t;
using UINT_PTR = std::uintptr_t;
using HANDLE = void*;

using WNDPROC = LRESULT (*)(HWND, UINT, WPARAM, LPARAM);
using TIMERPROC = void (*)(HWND, UINT, UINT_PTR, DWORD);
using WNDENUMPROC = BOOL (*)(HWND, LPARAM);

struct WNDCLASSW {
    UINT style = 0;
    WNDPROC lpfnWndProc = nullptr;
    int cbClsExtra = 0;
    int cbWndExtra = 0;
    HINSTANCE hInstance = nullptr;
    HICON hIcon = nullptr;
    HCURSOR hCursor = nullptr;
    HBRUSH hbrBackground = nullptr; // a brush, or a system colour index + 1
    const char16_t* lpszMenuName = nullptr;
    const char16_t* lpszClassName = nullptr;
};

struct WNDCLASSA {
    UINT style = 0;
    WNDPROC lpfnWndProc = nullptr;
    int cbClsExtra = 0;
    int cbWndExtra = 0;
    HINSTANCE hInstance = nullptr;
    HICON hIcon = nullptr;
    HCURSOR hCursor = nullptr;
    HBRUSH hbrBackground = nullptr;
    const char* lpszMenuName = nullptr;
    const char* lpszClassName = nullptr;
};

struct WNDCLASSEXW {
    UINT cbSize = sizeof(WNDCLASSEXW);
    UINT style = 0;
    WNDPROC lpfnWndProc = nullptr;
    int cbClsExtra = 0;
    int cbWndExtra = 0;
    HINSTANCE hInstance = nullptr;
    HICON hIcon = nullptr;
    HCURSOR hCursor = nullptr;
    HBRUSH hbrBackground = nullptr;
    const char16_t* lpszMenuName = nullptr;
    const char16_t* lpszClassName = nullptr;
    HICON hIconSm = nullptr;
};

struct WNDCLASSEXA {
    UINT cbSize = sizeof(WNDCLASSEXA);
    UINT style = 0;
    WNDPROC lpfnWndProc = nullptr;
    int cbClsExtra = 0;
    int cbWndExtra = 0;
    HINSTANCE hInstance = nullptr;
    HICON hIcon = nullptr;
    HCURSOR hCursor = nullptr;
    HBRUSH hbrBackground = nullptr;
    const char* lpszMenuName = nullptr;
    const char* lpszClassName = nullptr;
    HICON hIconSm = nullptr;
};

using WNDCLASS = WNDCLASSW;
using WNDCLASSEX = WNDCLASSEXW;

// The creation record WM_NCCREATE and WM_CREATE carry in lParam. The strings are UTF-16 also when
// the window was created with CreateWindowExA.
struct CREATESTRUCTW {
    void* lpCreateParams = nullptr;
    HINSTANCE hInstance = nullptr;
    HMENU hMenu = nullptr;
    HWND hwndParent = nullptr;
    int cy = 0;
    int cx = 0;
    int y = 0;
    int x = 0;
    LONG style = 0;
    const char16_t* lpszName = nullptr;
    const char16_t* lpszClass = nullptr;
    DWORD dwExStyle = 0;
};
using CREATESTRUCT = CREATESTRUCTW;

// WM_WINDOWPOSCHANGING / WM_WINDOWPOSCHANGED record; x, y are in the parent's client coordinates
// (screen coordinates for top-level windows).
struct WINDOWPOS {
    HWND hwnd = nullptr;
    HWND hwndInsertAfter = nullptr;
    int x = 0;
    int y = 0;
    int cx = 0;
    int cy = 0;
    UINT flags = 0;
};

// WM_STYLECHANGING / WM_STYLECHANGED record (wParam GWL_STYLE or GWL_EXSTYLE).
struct STYLESTRUCT {
    DWORD styleOld = 0;
    DWORD styleNew = 0;
};

struct MSG {
    HWND hwnd = nullptr;
    UINT message = 0;
    WPARAM wParam = 0;
    LPARAM lParam = 0;
    DWORD time = 0;
    POINT pt;
    DWORD lPrivate = 0; // for VK_PACKET key strokes: the UTF-16 character they carry
};

struct PAINTSTRUCT {
    HDC hdc = nullptr;
    BOOL fErase = FALSE; // TRUE when the background still has to be erased (WM_ERASEBKGND returned 0)
    RECT rcPaint;        // the area to paint, client coordinates
    BOOL fRestore = FALSE;
    BOOL fIncUpdate = FALSE;
    BYTE rgbReserved[32] = {};
};

constexpr const char16_t* MAKEINTATOM(ATOM atom) {
    return reinterpret_cast<const char16_t*>(static_cast<std::uintptr_t>(atom));
}
constexpr short GET_X_LPARAM(LPARAM lp) {
    return static_cast<short>(LOWORD(static_cast<std::uintptr_t>(lp)));
}
constexpr short GET_Y_LPARAM(LPARAM lp) {
    return static_cast<short>(HIWORD(static_cast<std::uintptr_t>(lp)));
}
constexpr WPARAM MAKEWPARAM(WORD lo, WORD hi) {
    return WPARAM(DWORD(lo) | (DWORD(hi) << 16));
}

// ---- Window classes ------------------------------------------------------------------------------
// Class names are case-insensitive and process-wide. Registering a name that exists fails with 0 and
// ERROR_CLASS_ALREADY_EXISTS, leaving the existing class untouched.
ATOM RegisterClassW(const WNDCLASSW* wc);
ATOM RegisterClassA(const WNDCLASSA* wc);
ATOM RegisterClassExW(const WNDCLASSEXW* wc);
ATOM RegisterClassExA(const WNDCLASSEXA* wc);
inline ATOM RegisterClass(const WNDCLASSW* wc) {
    return RegisterClassW(wc);
}
inline ATOM RegisterClass(const WNDCLASSA* wc) {
    return RegisterClassA(wc);
}
inline ATOM RegisterClassEx(const WNDCLASSEXW* wc) {
    return RegisterClassExW(wc);
}
inline ATOM RegisterClassEx(const WNDCLASSEXA* wc) {
    return RegisterClassExA(wc);
}
// Fails with ERROR_CLASS_HAS_WINDOWS while windows of the class exist.
BOOL UnregisterClassW(const char16_t* class_name, HINSTANCE instance);
BOOL UnregisterClassA(const char* class_name, HINSTANCE instance);
BOOL GetClassInfoW(HINSTANCE instance, const char16_t* class_name, WNDCLASSW* out);
int GetClassNameW(HWND hwnd, char16_t* buffer, int max_count);

// ---- Windows -------------------------------------------------------------------------------------
// `parent` is the parent of a WS_CHILD window and the owner of any other (an owner is always a
// top-level window: a child given as owner stands for its top-level ancestor). The class name may
// be a MAKEINTATOM of the class atom.
HWND CreateWindowExW(DWORD ex_style, const char16_t* class_name, const char16_t* window_name, DWORD style,
                     int x, int y, int width, int height, HWND parent, HMENU menu, HINSTANCE instance,
                     void* param);
HWND CreateWindowExA(DWORD ex_style, const char* class_name, const char* window_name, DWORD style, int x,
                     int y, int width, int height, HWND parent, HMENU menu, HINSTANCE instance, void* param);
inline HWND CreateWindowEx(DWORD ex_style, const char16_t* class_name, const char16_t* window_name,
                           DWORD style, int x, int y, int width, int height, HWND parent, HMENU menu,
                           HINSTANCE instance, void* param) {
    return CreateWindowExW(ex_style, class_name, window_name, style, x, y, width, height, parent, menu,
                           instance, param);
}
inline HWND CreateWindowEx(DWORD ex_style, const char* class_name, const char* window_name, DWORD style,
                           int x, int y, int width, int height, HWND parent, HMENU menu, HINSTANCE instance,
                           void* param) {
    return CreateWindowExA(ex_style, class_name, window_name, style, x, y, width, height, parent, menu,
                           instance, param);
}
// Destroys the window, the windows it owns and its children: WM_DESTROY goes to the window before
// its children, WM_NCDESTROY to the children before the window. Only the owner thread may destroy.
BOOL DestroyWindow(HWND hwnd);
// FALSE for 0, for never-issued values and for destroyed windows (also once the slot is reused).
BOOL IsWindow(HWND hwnd);
BOOL IsChild(HWND parent, HWND hwnd);
BOOL IsWindowVisible(HWND hwnd); // the window and all its ancestors have WS_VISIBLE
BOOL IsWindowEnabled(HWND hwnd);
BOOL IsIconic(HWND hwnd);
BOOL IsZoomed(HWND hwnd);
// Returns TRUE when the window was disabled before the call. Sends WM_ENABLE when the state changes;
// a window being disabled loses the focus.
BOOL EnableWindow(HWND hwnd, BOOL enable);
// Returns TRUE when the window was visible before the call.
BOOL ShowWindow(HWND hwnd, int command);

// The parent of a child window; the owner of a WS_POPUP top-level window; otherwise 0.
HWND GetParent(HWND hwnd);
// Makes `hwnd` a child of `new_parent` (0: top-level). Returns the previous parent.
HWND SetParent(HWND hwnd, HWND new_parent);
HWND GetWindow(HWND hwnd, UINT relation);
HWND GetAncestor(HWND hwnd, UINT flags);
HWND GetTopWindow(HWND hwnd); // first (topmost) child; 0 for the top-level list
HWND GetDesktopWindow();      // stands for the screen; never destroyed, not a parent of windows
BOOL EnumChildWindows(HWND parent, WNDENUMPROC callback, LPARAM param); // all descendants, pre-order
BOOL EnumWindows(WNDENUMPROC callback, LPARAM param);                   // top-level windows
BOOL EnumThreadWindows(DWORD thread_id, WNDENUMPROC callback, LPARAM param);
HWND GetDlgItem(HWND parent, int id);
int GetDlgCtrlID(HWND hwnd);
HWND FindWindowW(const char16_t* class_name, const char16_t* window_name);

LONG_PTR GetWindowLongPtrW(HWND hwnd, int index);
LONG_PTR SetWindowLongPtrW(HWND hwnd, int index, LONG_PTR value); // returns the previous value
inline LONG_PTR GetWindowLongPtr(HWND hwnd, int index) {
    return GetWindowLongPtrW(hwnd, index);
}
inline LONG_PTR SetWindowLongPtr(HWND hwnd, int index, LONG_PTR value) {
    return SetWindowLongPtrW(hwnd, index, value);
}
inline LONG GetWindowLong(HWND hwnd, int index) {
    return static_cast<LONG>(GetWindowLongPtrW(hwnd, index));
}
inline LONG SetWindowLong(HWND hwnd, int index, LONG value) {
    return static_cast<LONG>(SetWindowLongPtrW(hwnd, index, value));
}

BOOL SetWindowTextW(HWND hwnd, const char16_t* text);
BOOL SetWindowTextA(HWND hwnd, const char* text);
int GetWindowTextW(HWND hwnd, char16_t* buffer, int max_count); // returns characters copied
int GetWindowTextLengthW(HWND hwnd);
inline BOOL SetWindowText(HWND hwnd, const char16_t* text) {
    return SetWindowTextW(hwnd, text);
}
inline BOOL SetWindowText(HWND hwnd, const char* text) {
    return SetWindowTextA(hwnd, text);
}
inline int GetWindowText(HWND hwnd, char16_t* buffer, int max_count) {
    return GetWindowTextW(hwnd, buffer, max_count);
}
inline int GetWindowTextLength(HWND hwnd) {
    return GetWindowTextLengthW(hwnd);
}

// ---- Geometry ------------------------------------------------------------------------------------
// Window rectangles are in screen pixels; client rectangles start at (0, 0).
BOOL GetWindowRect(HWND hwnd, RECT* rect);
BOOL GetClientRect(HWND hwnd, RECT* rect);
BOOL ClientToScreen(HWND hwnd, POINT* point);
BOOL ScreenToClient(HWND hwnd, POINT* point);
// Converts points from `from`'s client coordinates to `to`'s (0 stands for the screen).
int MapWindowPoints(HWND from, HWND to, POINT* points, UINT count);
// x, y are in the parent's client coordinates (screen coordinates for top-level windows).
BOOL MoveWindow(HWND hwnd, int x, int y, int width, int height, BOOL repaint);
BOOL SetWindowPos(HWND hwnd, HWND insert_after, int x, int y, int cx, int cy, UINT flags);
BOOL BringWindowToTop(HWND hwnd);
// Size of the frame around the client area that a window of these styles has.
BOOL AdjustWindowRectEx(RECT* rect, DWORD style, BOOL menu, DWORD ex_style);

// ---- Painting ------------------------------------------------------------------------------------
// `rect` in client coordinates, 0 for the whole client area. Invalidating a window also invalidates
// the visible children under the rectangle, so painting (parents before children) leaves them on top.
BOOL InvalidateRect(HWND hwnd, const RECT* rect, BOOL erase);
BOOL ValidateRect(HWND hwnd, const RECT* rect);
BOOL GetUpdateRect(HWND hwnd, RECT* rect, BOOL erase);
BOOL RedrawWindow(HWND hwnd, const RECT* rect, HRGN region, UINT flags);
// Sends WM_PAINT at once if the window (or a child) has something to paint.
BOOL UpdateWindow(HWND hwnd);
// The DC draws on the desktop framebuffer, clipped to the visible part of the client area. Erasing
// (WM_ERASEBKGND) happens inside BeginPaint when the invalidation asked for it.
HDC BeginPaint(HWND hwnd, PAINTSTRUCT* paint);
BOOL EndPaint(HWND hwnd, const PAINTSTRUCT* paint);
HDC GetDC(HWND hwnd);       // client-area DC; GetDC(0) draws on the whole screen
HDC GetWindowDC(HWND hwnd); // whole-window DC, frame included
int ReleaseDC(HWND hwnd, HDC dc);

// ---- Window procedures ---------------------------------------------------------------------------
LRESULT DefWindowProcW(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam);
inline LRESULT DefWindowProc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) {
    return DefWindowProcW(hwnd, message, wparam, lparam);
}
LRESULT CallWindowProcW(WNDPROC proc, HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam);
inline LRESULT CallWindowProc(WNDPROC proc, HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) {
    return CallWindowProcW(proc, hwnd, message, wparam, lparam);
}

// ---- Messages ------------------------------------------------------------------------------------
// On the window's own thread SendMessage calls the window procedure directly. From another thread
// it queues the call for the owner and waits; the owner runs it the next time it looks at its queue
// (GetMessage, PeekMessage, WaitMessage, MsgWaitForMultipleObjects, or its own cross-thread
// SendMessage), so two threads sending to each other never deadlock. A window destroyed or a thread
// ended before the call runs yields 0.
LRESULT SendMessageW(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam);
inline LRESULT SendMessage(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) {
    return SendMessageW(hwnd, message, wparam, lparam);
}
// Safe from any thread. PostMessage(0, ...) posts to the calling thread's queue.
BOOL PostMessageW(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam);
inline BOOL PostMessage(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) {
    return PostMessageW(hwnd, message, wparam, lparam);
}
BOOL PostThreadMessageW(DWORD thread_id, UINT message, WPARAM wparam, LPARAM lparam);
inline BOOL PostThreadMessage(DWORD thread_id, UINT message, WPARAM wparam, LPARAM lparam) {
    return PostThreadMessageW(thread_id, message, wparam, lparam);
}
// Releases the thread waiting in SendMessage for the message being processed, with `result`.
BOOL ReplyMessage(LRESULT result);
// TRUE while processing a message sent from another thread.
BOOL InSendMessage();

// Returns 0 on WM_QUIT, -1 on an invalid window filter, otherwise nonzero. `hwnd` 0 takes messages of
// every window of the thread and thread messages; a window takes its own and its descendants';
// (HWND)-1 takes thread messages only. Order: sent messages from other threads (run, never
// returned), posted and input messages in arrival order, WM_QUIT, WM_PAINT, WM_TIMER. WM_PAINT stays
// until the window is validated (BeginPaint), also with PM_REMOVE.
BOOL GetMessageW(MSG* msg, HWND hwnd, UINT filter_min, UINT filter_max);
BOOL PeekMessageW(MSG* msg, HWND hwnd, UINT filter_min, UINT filter_max, UINT remove);
inline BOOL GetMessage(MSG* msg, HWND hwnd, UINT filter_min, UINT filter_max) {
    return GetMessageW(msg, hwnd, filter_min, filter_max);
}
inline BOOL PeekMessage(MSG* msg, HWND hwnd, UINT filter_min, UINT filter_max, UINT remove) {
    return PeekMessageW(msg, hwnd, filter_min, filter_max, remove);
}
// Posts WM_CHAR / WM_SYSCHAR for a key-down that produces a character. Returns TRUE for key messages.
BOOL TranslateMessage(const MSG* msg);
LRESULT DispatchMessageW(const MSG* msg);
inline LRESULT DispatchMessage(const MSG* msg) {
    return DispatchMessageW(msg);
}
void PostQuitMessage(int exit_code);
// Waits until the queue has something (processing sent messages meanwhile).
BOOL WaitMessage();
// No kernel objects exist here: `count` must be 0. Returns WAIT_OBJECT_0 when input of the mask is
// in the queue, WAIT_TIMEOUT when the time ran out.
DWORD MsgWaitForMultipleObjects(DWORD count, const HANDLE* handles, BOOL wait_all, DWORD milliseconds,
                                DWORD wake_mask);
DWORD GetQueueStatus(UINT flags); // high word: kinds present now
LONG GetMessageTime();
DWORD GetMessagePos();

// Runs what is in the calling thread's queue now (sent, posted, input, paint, due timers) and
// returns; messages posted meanwhile wait for the next call. Re-entrant: a window procedure may call
// it. A WM_QUIT met is put back for the thread's outer loop, and ends the pump. Returns the number
// of messages dispatched.
std::size_t pump_pending();

// The id of the calling thread as the window manager counts threads (never 0).
DWORD GetCurrentThreadId();
DWORD GetWindowThreadProcessId(HWND hwnd, DWORD* process_id);
DWORD GetTickCount();

// ---- Timers --------------------------------------------------------------------------------------
UINT_PTR SetTimer(HWND hwnd, UINT_PTR id, UINT elapse_ms, TIMERPROC callback);
BOOL KillTimer(HWND hwnd, UINT_PTR id);

// ---- Focus, activation, capture ------------------------------------------------------------------
// Focus and active window are per thread. SetFocus sends WM_KILLFOCUS to the old and WM_SETFOCUS
// to the new window (a WM_KILLFOCUS handler that moves the focus elsewhere wins), activates the new
// one's top-level window, and fails (0) for a window that is, or sits in, a disabled or minimised
// window, or belongs to another thread. Hiding or destroying the focus window moves the focus to
// its parent. Returns the previous focus.
HWND SetFocus(HWND hwnd);
HWND GetFocus();
HWND GetActiveWindow();
// Sends WM_NCACTIVATE and WM_ACTIVATE to the old and the new active window and brings the new one to
// the top. DefWindowProc's WM_ACTIVATE gives the focus back to the descendant that last had it
// (when it can still take it), else to the window itself. Hiding or destroying the active window
// activates its owner, else the topmost other window of the thread.
HWND SetActiveWindow(HWND hwnd);
HWND GetForegroundWindow();
BOOL SetForegroundWindow(HWND hwnd);
HWND SetCapture(HWND hwnd);
BOOL ReleaseCapture();
HWND GetCapture();

// ---- Keyboard and mouse state --------------------------------------------------------------------
// High bit (negative value): down; low bit: toggled. GetKeyState follows the messages the thread has
// retrieved; GetAsyncKeyState the input as it is injected.
SHORT GetKeyState(int vk);
SHORT GetAsyncKeyState(int vk);
BOOL GetKeyboardState(BYTE* state_256);
// The key (low byte) and shift state (high byte: 1 Shift, 2 Ctrl, 4 Alt) that type `ch` on a US
// keyboard; -1 when no key does.
SHORT VkKeyScanW(char16_t ch);
BOOL GetCursorPos(POINT* point);
BOOL SetCursorPos(int x, int y);
UINT GetDoubleClickTime();
// The deepest visible, enabled window under a screen point (0 over the bare desktop).
HWND WindowFromPoint(POINT point);
// The child of `parent` under a point in parent client coordinates; `parent` itself when no child is
// there; 0 outside the parent.
HWND ChildWindowFromPoint(HWND parent, POINT point);
HWND ChildWindowFromPointEx(HWND parent, POINT point, UINT flags);

// ---- Hot keys and atoms --------------------------------------------------------------------------
// A key down matching a registered hot key (modifiers and virtual key) is delivered as WM_HOTKEY
// (wParam id, lParam MAKELPARAM(modifiers, vk)) to the registering window, instead of WM_KEYDOWN.
// The same combination may be registered only once. A window's hot keys end with it.
BOOL RegisterHotKey(HWND hwnd, int id, UINT modifiers, UINT vk);
BOOL UnregisterHotKey(HWND hwnd, int id);

// Global atoms: reference-counted, case-insensitive strings numbered 0xC000..0xFFFF. "#123" (or a
// MAKEINTATOM below 0xC000) names the integer atom 123. GlobalDeleteAtom returns 0 on success.
ATOM GlobalAddAtomW(const char16_t* name);
ATOM GlobalAddAtomA(const char* name);
ATOM GlobalFindAtomW(const char16_t* name);
ATOM GlobalFindAtomA(const char* name);
ATOM GlobalDeleteAtom(ATOM atom);
UINT GlobalGetAtomNameW(ATOM atom, char16_t* buffer, int size);
inline ATOM GlobalAddAtom(const char16_t* name) {
    return GlobalAddAtomW(name);
}
inline ATOM GlobalAddAtom(const char* name) {
    return GlobalAddAtomA(name);
}
inline ATOM GlobalFindAtom(const char16_t* name) {
    return GlobalFindAtomW(name);
}
inline ATOM GlobalFindAtom(const char* name) {
    return GlobalFindAtomA(name);
}
// Message numbers 0xC000..0xFFFF, the same for the same (case-insensitive) name.
UINT RegisterWindowMessageW(const char16_t* name);

} // namespace fk::win

namespace fk::window {

// Convenience for platform code: the window's text as a string (sends WM_GETTEXT on its own thread).
std::u16string window_text(win::HWND hwnd);

} // namespace fk::window

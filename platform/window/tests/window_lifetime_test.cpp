/*
 * Checks a window's life from class registration to destruction. It covers duplicate and
 * case-insensitive class names, the creation record and message order, failed creation, destroy
 * order across children and owned windows, and stale handles. It also covers parent, owner and
 * sibling relations, window longs, text and subclassing, dialog extra bytes, enabling, closing and
 * system error text. Most windows come from make_top and make_child on the logging class. The
 * singleton MessageLog records their messages, and handlers added with on can answer them.
 */
#include "platform/window/WinUser.h"
#include "platform/window/tests/MessageLog.h"

#include <gtest/gtest.h>

using namespace fk::win;
using fk::window::test::destroy_all_windows;
using fk::window::test::logging_class;
using fk::window::test::make_child;
using fk::window::test::make_top;
using fk::window::test::MessageLog;

namespace {

class WindowLifetime : public ::testing::Test {
protected:
    void SetUp() override { MessageLog::instance().reset(); }
    void TearDown() override { destroy_all_windows(); }
    MessageLog& log = MessageLog::instance();
};

// Only forwards to DefWindowProcW, for the classes registered directly in these tests.
LRESULT plain_proc(HWND h, UINT m, WPARAM w, LPARAM l) {
    return DefWindowProcW(h, m, w, l);
}

TEST_F(WindowLifetime, RegisteringAClassTwiceFailsAndKeepsTheFirst) {
    WNDCLASSA wc;
    wc.lpfnWndProc = plain_proc;
    wc.cbWndExtra = 16;
    wc.lpszClassName = "LumoraIPCWND";
    // The first registration asks for 16 extra bytes; the second below asks for 0, to show that
    // the stored class keeps 16.
    ATOM first = RegisterClassA(&wc);
    ASSERT_NE(first, 0);
    wc.cbWndExtra = 0;
    // Cleared so that the error read next can only come from the failed registration.
    SetLastError(0);
    EXPECT_EQ(RegisterClassA(&wc), 0);
    EXPECT_EQ(GetLastError(), ERROR_CLASS_ALREADY_EXISTS);
    WNDCLASSW info;
    ASSERT_TRUE(GetClassInfoW(nullptr, u"lumoraipcwnd", &info)); // names are case-insensitive
    EXPECT_EQ(info.cbWndExtra, 16);
    // The class works after the failed second registration, also by atom.
    HWND hwnd = CreateWindowExA(0, "LumoraIPCWND", "LumoraIPCWND", WS_OVERLAPPEDWINDOW, 100, 100, 100, 100,
                                nullptr, nullptr, nullptr, nullptr);
    ASSERT_TRUE(IsWindow(hwnd));
    // Created without WS_VISIBLE, so the window stays hidden; its title is the class name.
    EXPECT_FALSE(IsWindowVisible(hwnd));
    EXPECT_EQ(fk::window::window_text(hwnd), u"LumoraIPCWND");
    // MAKEINTATOM passes the atom from the first registration in place of a class name.
    HWND by_atom =
        CreateWindowExW(0, MAKEINTATOM(first), u"", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr, nullptr, nullptr);
    EXPECT_TRUE(IsWindow(by_atom));
    // Unregistering fails while any window of the class lives. After both windows are destroyed it
    // succeeds, which also lets a repeated run register the class again.
    EXPECT_FALSE(UnregisterClassA("LumoraIPCWND", nullptr));
    EXPECT_EQ(GetLastError(), ERROR_CLASS_HAS_WINDOWS);
    DestroyWindow(hwnd);
    DestroyWindow(by_atom);
    EXPECT_TRUE(UnregisterClassA("LumoraIPCWND", nullptr));
}

TEST_F(WindowLifetime, CreationRecordAndMessageOrder) {
    int marker = 0;
    CREATESTRUCTW seen{};
    log.on(WM_CREATE, [&](HWND, UINT, WPARAM, LPARAM l) -> std::optional<LRESULT> {
        // lParam of WM_CREATE points at the creation record; it is copied so the test can read it
        // after CreateWindowExW returns.
        seen = *reinterpret_cast<CREATESTRUCTW*>(l);
        return 0;
    });
    // The instance is only passed through and compared, never used as a module.
    auto instance = reinterpret_cast<HINSTANCE>(std::uintptr_t(0x1234));
    DWORD style = WS_OVERLAPPEDWINDOW | WS_VISIBLE;
    HWND hwnd = CreateWindowExW(WS_EX_TOOLWINDOW, logging_class(), u"Form1", style, 10, 20, 300, 200, nullptr,
                                nullptr, instance, &marker);
    ASSERT_TRUE(IsWindow(hwnd));
    // lpCreateParams is the last CreateWindowExW argument, here &marker, handed through unchanged.
    EXPECT_EQ(seen.lpCreateParams, &marker);
    EXPECT_EQ(seen.hInstance, instance);
    EXPECT_EQ(DWORD(seen.style), style);
    EXPECT_EQ(seen.dwExStyle, DWORD(WS_EX_TOOLWINDOW));
    EXPECT_EQ(seen.x, 10);
    EXPECT_EQ(seen.cy, 200);
    EXPECT_EQ(std::u16string(seen.lpszName), u"Form1");
    // These seven messages are picked from the log in arrival order; creating a visible top-level
    // window ends with its activation and focus.
    std::vector<UINT> order = log.messages_of(
        hwnd, {WM_NCCREATE, WM_CREATE, WM_SIZE, WM_MOVE, WM_SHOWWINDOW, WM_ACTIVATE, WM_SETFOCUS});
    EXPECT_EQ(order, (std::vector<UINT>{WM_NCCREATE, WM_CREATE, WM_SIZE, WM_MOVE, WM_SHOWWINDOW, WM_ACTIVATE,
                                        WM_SETFOCUS}));
    EXPECT_EQ(GetActiveWindow(), hwnd);
    EXPECT_EQ(GetFocus(), hwnd);
}

TEST_F(WindowLifetime, CreateFailsCleanly) {
    EXPECT_EQ(CreateWindowExW(0, u"NoSuchClass", u"", 0, 0, 0, 1, 1, nullptr, nullptr, nullptr, nullptr),
              nullptr);
    EXPECT_EQ(GetLastError(), ERROR_CANNOT_FIND_WND_CLASS);
    // A child needs a parent, so make_child with a null parent fails with ERROR_TLW_WITH_WSCHILD.
    EXPECT_EQ(make_child(nullptr, {0, 0, 10, 10}), nullptr);
    EXPECT_EQ(GetLastError(), ERROR_TLW_WITH_WSCHILD);
    // WM_CREATE answering -1 refuses the window; it gets WM_DESTROY and is gone.
    log.on(WM_CREATE, [](HWND, UINT, WPARAM, LPARAM) -> std::optional<LRESULT> { return -1; });
    // Answering -1 makes creation return null, yet the log holds the handle's WM_DESTROY and
    // WM_NCDESTROY, and that handle is no longer valid.
    EXPECT_EQ(make_top(), nullptr);
    auto destroyed = log.sequence({WM_DESTROY, WM_NCDESTROY});
    ASSERT_EQ(destroyed.size(), 2u);
    EXPECT_FALSE(IsWindow(destroyed[0].first));
}

TEST_F(WindowLifetime, DestroyTakesChildrenAndOwnedWindowsInOrder) {
    HWND owner = make_top(WS_OVERLAPPEDWINDOW);
    HWND child = make_child(owner, {0, 0, 50, 50});
    HWND grandchild = make_child(child, {0, 0, 10, 10});
    // child is passed as the owner, but the owner stored is child's top-level window.
    HWND owned = make_top(WS_OVERLAPPEDWINDOW, {0, 0, 100, 100}, child); // owner is child's top-level
    EXPECT_EQ(GetWindow(owned, GW_OWNER), owner);
    EXPECT_EQ(GetParent(owned), nullptr); // not a popup: GetParent does not report the owner
    log.clear();
    ASSERT_TRUE(DestroyWindow(owner));
    for (HWND h : {owner, child, grandchild, owned})
        EXPECT_FALSE(IsWindow(h));
    auto seq = log.sequence({WM_DESTROY, WM_NCDESTROY});
    using P = std::pair<HWND, UINT>;
    // The owned window is destroyed first and fully. Then the owner gets WM_DESTROY before its
    // children, top down, while WM_NCDESTROY runs bottom up, with the owner last.
    EXPECT_EQ(seq, (std::vector<P>{{owned, WM_DESTROY},
                                   {owned, WM_NCDESTROY},
                                   {owner, WM_DESTROY},
                                   {child, WM_DESTROY},
                                   {grandchild, WM_DESTROY},
                                   {grandchild, WM_NCDESTROY},
                                   {child, WM_NCDESTROY},
                                   {owner, WM_NCDESTROY}}));
}

TEST_F(WindowLifetime, StaleHandlesStayInvalidWhenTheSlotIsReused) {
    HWND first = make_top(WS_POPUP);
    ASSERT_TRUE(DestroyWindow(first));
    HWND second = make_top(WS_POPUP);
    ASSERT_TRUE(IsWindow(second));
    // The new window may reuse first's slot, yet its handle differs, so the stale one stays
    // invalid.
    EXPECT_NE(first, second);
    EXPECT_FALSE(IsWindow(first));
    EXPECT_FALSE(IsWindow(nullptr));
    // A handle value that was never issued is rejected as well.
    EXPECT_FALSE(IsWindow(handle_cast<HWND>(0x123456789ull)));
    // Cleared so that ERROR_INVALID_WINDOW_HANDLE is known to come from the call below.
    SetLastError(0);
    EXPECT_EQ(GetWindowLongPtrW(first, GWL_STYLE), 0);
    EXPECT_EQ(GetLastError(), ERROR_INVALID_WINDOW_HANDLE);
    EXPECT_FALSE(DestroyWindow(first));
    EXPECT_FALSE(PostMessageW(first, WM_USER, 0, 0));
    // A send to a stale handle returns 0 without running any procedure.
    EXPECT_EQ(SendMessageW(first, WM_GETTEXTLENGTH, 0, 0), 0);
    EXPECT_FALSE(SetWindowTextW(first, u"x"));
    RECT r;
    EXPECT_FALSE(GetWindowRect(first, &r));
}

TEST_F(WindowLifetime, DestroyFromInsideWmDestroyOfAChildIsHarmless) {
    HWND parent = make_top(WS_POPUP);
    HWND child = make_child(parent, {0, 0, 10, 10});
    // Each WM_DESTROY destroys the other window while a destruction is already under way.
    log.on(WM_DESTROY, [&](HWND h, UINT, WPARAM, LPARAM) -> std::optional<LRESULT> {
        if (h == parent) {
            // The parent's WM_DESTROY comes before its children's, so child is still valid here
            // and the call succeeds.
            EXPECT_TRUE(DestroyWindow(child));
        }
        if (h == child) {
            EXPECT_TRUE(DestroyWindow(parent)); // already being destroyed
        }
        return 0;
    });
    EXPECT_TRUE(DestroyWindow(parent));
    EXPECT_FALSE(IsWindow(parent));
    EXPECT_FALSE(IsWindow(child));
    // Each window still gets exactly one WM_NCDESTROY despite the repeated DestroyWindow calls.
    EXPECT_EQ(log.messages_of(child, {WM_NCDESTROY}).size(), 1u);
    EXPECT_EQ(log.messages_of(parent, {WM_NCDESTROY}).size(), 1u);
}

TEST_F(WindowLifetime, RelationsAndZOrder) {
    HWND parent = make_top(WS_POPUP | WS_VISIBLE);
    // The last argument is the control ID that GetDlgItem and GetDlgCtrlID read back.
    HWND a = make_child(parent, {0, 0, 10, 10}, WS_CHILD | WS_VISIBLE, 1);
    HWND b = make_child(parent, {0, 0, 10, 10}, WS_CHILD | WS_VISIBLE, 2);
    // New children go to the bottom: GetWindow walks them in creation order.
    EXPECT_EQ(GetWindow(parent, GW_CHILD), a);
    EXPECT_EQ(GetWindow(a, GW_HWNDNEXT), b);
    EXPECT_EQ(GetWindow(b, GW_HWNDPREV), a);
    EXPECT_EQ(GetWindow(b, GW_HWNDNEXT), nullptr);
    EXPECT_EQ(GetParent(a), parent);
    EXPECT_TRUE(IsChild(parent, b));
    EXPECT_EQ(GetDlgItem(parent, 2), b);
    EXPECT_EQ(GetDlgCtrlID(a), 1);
    // BringWindowToTop moves b ahead of a among its siblings, so GW_CHILD now finds b.
    EXPECT_TRUE(BringWindowToTop(b));
    EXPECT_EQ(GetWindow(parent, GW_CHILD), b);
    HWND other = make_top(WS_POPUP | WS_VISIBLE);
    // SetParent returns the previous parent.
    EXPECT_EQ(SetParent(a, other), parent);
    EXPECT_EQ(GetParent(a), other);
    EXPECT_FALSE(IsChild(parent, a));
    EXPECT_EQ(SetParent(other, a), nullptr); // a window cannot become its own descendant's child
    // GA_ROOT walks up the parents to the top-level window, now other.
    EXPECT_EQ(GetAncestor(a, GA_ROOT), other);
    // A popup's parent is its owner.
    HWND popup = make_top(WS_POPUP, {0, 0, 5, 5}, parent);
    // Unlike the overlapped owned window earlier, a WS_POPUP reports its owner through GetParent.
    EXPECT_EQ(GetParent(popup), parent);
}

LRESULT subclass_proc(HWND h, UINT m, WPARAM w, LPARAM l);
// Holds the procedure that subclassing replaced. subclass_proc answers WM_USER + 7 itself with 77
// and passes every other message to it through CallWindowProcW.
WNDPROC g_previous = nullptr;
LRESULT subclass_proc(HWND h, UINT m, WPARAM w, LPARAM l) {
    if (m == WM_USER + 7) return 77;
    return CallWindowProcW(g_previous, h, m, w, l);
}

TEST_F(WindowLifetime, WindowLongsTextAndSubclassing) {
    HWND hwnd = make_top(WS_POPUP);
    EXPECT_EQ(GetWindowLongPtrW(hwnd, GWLP_USERDATA), 0);
    // SetWindowLongPtrW returns the previous value, 0 on a fresh window.
    EXPECT_EQ(SetWindowLongPtrW(hwnd, GWLP_USERDATA, 42), 0);
    EXPECT_EQ(GetWindowLongPtrW(hwnd, GWLP_USERDATA), 42);
    EXPECT_EQ(DWORD(GetWindowLongPtrW(hwnd, GWL_STYLE)), DWORD(WS_POPUP));
    SetWindowLongPtrW(hwnd, GWL_STYLE, LONG_PTR(WS_POPUP | WS_TABSTOP));
    EXPECT_EQ(DWORD(GetWindowLongPtrW(hwnd, GWL_STYLE)), DWORD(WS_POPUP | WS_TABSTOP));
    // A GWL_STYLE change through SetWindowLongPtrW sends the changing and changed pair.
    EXPECT_EQ(log.messages_of(hwnd, {WM_STYLECHANGING, WM_STYLECHANGED}),
              (std::vector<UINT>{WM_STYLECHANGING, WM_STYLECHANGED}));
    // No extra bytes were asked for.
    EXPECT_EQ(GetWindowLongPtrW(hwnd, 0), 0);

    // The return value is the replaced procedure, logging_proc of the logging class.
    g_previous = reinterpret_cast<WNDPROC>(
        SetWindowLongPtrW(hwnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(subclass_proc)));
    EXPECT_EQ(g_previous, &fk::window::test::logging_proc);
    // 77 proves the new procedure runs; WM_SETTEXT below shows other messages still pass through
    // to logging_proc.
    EXPECT_EQ(SendMessageW(hwnd, WM_USER + 7, 0, 0), 77);
    log.clear();
    EXPECT_TRUE(SetWindowTextW(hwnd, u"Olá, ATENÇÃO"));
    EXPECT_EQ(log.messages_of(hwnd, {WM_SETTEXT}).size(), 1u); // reached the original procedure
    // "Olá, ATENÇÃO" has 12 characters, each one UTF-16 unit.
    EXPECT_EQ(GetWindowTextLengthW(hwnd), 12);
    char16_t small[5];
    // A 5-unit buffer holds 4 characters and the terminator; the return counts the 4 copied.
    EXPECT_EQ(GetWindowTextW(hwnd, small, 5), 4);
    EXPECT_EQ(std::u16string(small), u"Olá,");
    // The narrow text comes back through window_text as the same seven characters in UTF-16.
    EXPECT_TRUE(SetWindowTextA(hwnd, "ATENÇÃO"));
    EXPECT_EQ(fk::window::window_text(hwnd), u"ATENÇÃO");
}

TEST_F(WindowLifetime, ExtraBytesAndDialogLongs) {
    WNDCLASSW wc;
    wc.lpfnWndProc = plain_proc;
    // DLGWINDOWEXTRA extra bytes make room for the dialog slots DWLP_MSGRESULT and DWLP_USER, both
    // starting at 0.
    wc.cbWndExtra = DLGWINDOWEXTRA;
    wc.lpszClassName = u"FkTestExtra";
    ASSERT_NE(RegisterClassW(&wc), 0);
    HWND hwnd =
        CreateWindowExW(0, u"FkTestExtra", u"", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr, nullptr, nullptr);
    EXPECT_EQ(SetWindowLongPtrW(hwnd, DWLP_USER, 99), 0);
    EXPECT_EQ(GetWindowLongPtrW(hwnd, DWLP_USER), 99);
    EXPECT_EQ(GetWindowLongPtrW(hwnd, DWLP_MSGRESULT), 0);
    SetLastError(0);
    // Offset DLGWINDOWEXTRA lies past the extra bytes, so the read fails with 0 and sets an error.
    EXPECT_EQ(GetWindowLongPtrW(hwnd, DLGWINDOWEXTRA), 0);
    EXPECT_NE(GetLastError(), 0u);
    DestroyWindow(hwnd);
    EXPECT_TRUE(UnregisterClassW(u"FkTestExtra", nullptr)); // registered again by a repeated run
}

TEST_F(WindowLifetime, EnableWindowSendsWmEnableAndTakesTheFocusAway) {
    HWND top = make_top(WS_POPUP | WS_VISIBLE);
    HWND edit = make_child(top, {0, 0, 10, 10});
    SetFocus(edit);
    ASSERT_EQ(GetFocus(), edit);
    log.clear();
    EXPECT_FALSE(EnableWindow(edit, FALSE)); // was enabled
    EXPECT_FALSE(IsWindowEnabled(edit));
    EXPECT_EQ(GetFocus(), nullptr);
    // WM_KILLFOCUS comes before WM_ENABLE, and afterwards no window has the focus.
    EXPECT_EQ(log.messages_of(edit, {WM_KILLFOCUS, WM_ENABLE}), (std::vector<UINT>{WM_KILLFOCUS, WM_ENABLE}));
    EXPECT_EQ(SetFocus(edit), nullptr); // a disabled window takes no focus
    EXPECT_EQ(GetFocus(), nullptr);
    // Disabling again returns TRUE because the window was already disabled, and the WM_ENABLE
    // count stays at 1.
    EXPECT_TRUE(EnableWindow(edit, FALSE)); // already disabled: no message
    EXPECT_EQ(log.messages_of(edit, {WM_ENABLE}).size(), 1u);
    // Enabling returns TRUE for the same reason and sends the second WM_ENABLE.
    EXPECT_TRUE(EnableWindow(edit, TRUE));
    EXPECT_TRUE(IsWindowEnabled(edit));
    EXPECT_EQ(log.messages_of(edit, {WM_ENABLE}).size(), 2u);
}

TEST_F(WindowLifetime, CloseDestroysByDefault) {
    HWND hwnd = make_top(WS_OVERLAPPEDWINDOW | WS_VISIBLE);
    // SC_CLOSE with no handler of its own ends in destruction; with the only active window gone,
    // both activation and focus are null.
    SendMessageW(hwnd, WM_SYSCOMMAND, SC_CLOSE, 0);
    EXPECT_FALSE(IsWindow(hwnd));
    EXPECT_EQ(GetActiveWindow(), nullptr);
    EXPECT_EQ(GetFocus(), nullptr);
}

TEST(LastErrorText, FormatMessageGivesTheSystemsTextForAFailedCreation) {
    SetLastError(0);
    EXPECT_EQ(CreateWindowExA(0, "NoSuchClassAnywhere", "", WS_CHILD, 0, 0, 10, 10, nullptr, nullptr, nullptr,
                              nullptr),
              nullptr);
    DWORD const error = GetLastError();
    EXPECT_EQ(error, ERROR_CANNOT_FIND_WND_CLASS);
    char* text = nullptr;
    // FORMAT_MESSAGE_ALLOCATE_BUFFER makes the call allocate the text and store its address
    // through the pointer cast to char*. The caller frees it with LocalFree, which returns null on
    // success.
    DWORD const length =
        FormatMessageA(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                       nullptr, error, 0x400, reinterpret_cast<char*>(&text), 0, nullptr);
    ASSERT_NE(text, nullptr);
    EXPECT_STREQ(text, "Cannot find window class.\r\n");
    // The length leaves out the terminator: 25 characters of text plus CR and LF give 27.
    EXPECT_EQ(length, 27u);
    EXPECT_EQ(LocalFree(text), nullptr);

    // Into a caller's buffer: too small fails, large enough is copied.
    char small[8];
    // The 19 characters plus the terminator do not fit in 8 bytes, so the call returns 0.
    EXPECT_EQ(FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM, nullptr, ERROR_ACCESS_DENIED, 0, small, sizeof small, nullptr),
              0u);
    char buffer[64];
    EXPECT_EQ(FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM, nullptr, ERROR_ACCESS_DENIED, 0, buffer, sizeof buffer,
                             nullptr),
              19u);
    // The returned 19 counts the characters copied, not the terminator.
    EXPECT_STREQ(buffer, "Access is denied.\r\n");
    // A code without text fails and leaves the pointer alone.
    char* none = nullptr;
    EXPECT_EQ(FormatMessageA(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM, nullptr, 987654, 0,
                             reinterpret_cast<char*>(&none), 0, nullptr),
              0u);
    EXPECT_EQ(none, nullptr);
}

} // namespace

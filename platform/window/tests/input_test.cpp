/*
 * Drives synthetic keyboard and mouse input through InputStream and checks the recorded messages
 * for focus changes, key and character order, system keys, hot keys, clicks, double clicks,
 * capture and disabled windows. Each case starts with a visible top-level form holding two
 * children, edit and other. Their creation messages are pumped and the log is cleared before the
 * test body, so assertions see only what the test caused. Injected input is queued and reaches
 * windows only when pump_pending runs, and TearDown destroys every window of the thread and resets
 * log and handlers.
 */
#include "platform/window/InputStream.h"
#include "platform/window/WinUser.h"
#include "platform/window/tests/MessageLog.h"

#include <gtest/gtest.h>

using namespace fk::win;
using fk::window::InputStream;
using fk::window::MouseButton;
using fk::window::test::destroy_all_windows;
using fk::window::test::Logged;
using fk::window::test::make_child;
using fk::window::test::make_top;
using fk::window::test::MessageLog;

namespace {

class Input : public ::testing::Test {
protected:
    void SetUp() override {
        MessageLog::instance().reset();
        // Visible, so the form can be activated and receive focus and mouse input; the two
        // children are at client rectangles that do not overlap.
        form = make_top(WS_OVERLAPPEDWINDOW | WS_VISIBLE, {100, 100, 500, 400});
        edit = make_child(form, {10, 10, 110, 30});
        other = make_child(form, {10, 50, 110, 70});
        // Pumps the creation and activation messages, then clears them so each test's log begins
        // with its own actions.
        pump_pending();
        log.clear();
    }
    void TearDown() override { destroy_all_windows(); }
    // The WM_KEYFIRST to WM_KEYLAST range also covers WM_CHAR and WM_SYSCHAR, so character
    // messages are kept alongside key down and key up.
    std::vector<Logged> keys_of(HWND hwnd) {
        std::vector<Logged> out;
        for (auto& e : log.entries())
            if (e.hwnd == hwnd && e.message >= WM_KEYFIRST && e.message <= WM_KEYLAST) out.push_back(e);
        return out;
    }
    MessageLog& log = MessageLog::instance();
    InputStream input;
    HWND form = nullptr, edit = nullptr, other = nullptr;
};

TEST_F(Input, FocusMovesWithKillThenSet) {
    // SetFocus returns the previous focus window; after SetUp the form itself holds the focus, so
    // the first call returns form.
    EXPECT_EQ(SetFocus(edit), form);
    EXPECT_EQ(SetFocus(other), edit);
    EXPECT_EQ(GetFocus(), other);
    // Focus moves in two steps: the losing window gets WM_KILLFOCUS before the gaining window gets
    // WM_SETFOCUS.
    auto seq = log.sequence({WM_SETFOCUS, WM_KILLFOCUS});
    using P = std::pair<HWND, UINT>;
    EXPECT_EQ(seq,
              (std::vector<P>{
                  {form, WM_KILLFOCUS}, {edit, WM_SETFOCUS}, {edit, WM_KILLFOCUS}, {other, WM_SETFOCUS}}));
    auto entries = log.entries();
    auto set = std::find_if(entries.begin(), entries.end(),
                            [&](auto& e) { return e.hwnd == other && e.message == WM_SETFOCUS; });
    EXPECT_EQ(reinterpret_cast<HWND>(set->wparam), edit); // the window that lost the focus
    EXPECT_EQ(SetFocus(other), other);                    // no change, no messages
    // Still four entries, because setting focus to the window that already has it adds neither
    // message.
    EXPECT_EQ(log.sequence({WM_SETFOCUS, WM_KILLFOCUS}).size(), 4u);
}

TEST_F(Input, HidingOrDestroyingTheFocusWindowMovesFocusToItsParent) {
    SetFocus(edit);
    // Focus falls back to the hidden child's parent form, not to its sibling.
    ShowWindow(edit, SW_HIDE);
    EXPECT_EQ(GetFocus(), form);
    SetFocus(other);
    DestroyWindow(other);
    EXPECT_EQ(GetFocus(), form);
}

TEST_F(Input, ActivationReturnsTheFocusToTheLastFocusedControl) {
    SetFocus(edit);
    // The owned popup becomes active when created visible and, having no child, takes the focus
    // itself.
    HWND dialog = make_top(WS_POPUP | WS_CAPTION | WS_VISIBLE, {200, 200, 300, 300}, form);
    EXPECT_EQ(GetActiveWindow(), dialog);
    EXPECT_EQ(GetFocus(), dialog);
    DestroyWindow(dialog); // the owner comes back active
    EXPECT_EQ(GetActiveWindow(), form);
    // Focus returns to edit, the control that had it when the form lost activation, not to the
    // form.
    EXPECT_EQ(GetFocus(), edit);
}

TEST_F(Input, TypingGivesKeyDownCharacterKeyUpWithShiftState) {
    SetFocus(edit);
    std::vector<SHORT> shift_in_char;
    // Records the Shift state as each WM_CHAR is dispatched; GetKeyState is negative while the key
    // is down.
    log.on(WM_CHAR, [&](HWND, UINT, WPARAM, LPARAM) -> std::optional<LRESULT> {
        shift_in_char.push_back(GetKeyState(VK_SHIFT));
        return 0;
    });
    // For "aB" the stream emits A down and up, then Shift down, B down and up, and Shift up, as
    // the expected list below shows.
    input.type(u"aB");
    EXPECT_TRUE(keys_of(edit).empty());       // queued until the thread pumps
    EXPECT_EQ(GetAsyncKeyState(VK_SHIFT), 0); // Shift is up again after "B"
    pump_pending();
    std::vector<std::pair<UINT, WPARAM>> got;
    for (auto& e : keys_of(edit))
        got.emplace_back(e.message, e.wparam);
    using P = std::pair<UINT, WPARAM>;
    // Translation during the pump places each WM_CHAR right after its key down, so the character
    // sits between down and up.
    EXPECT_EQ(got, (std::vector<P>{{WM_KEYDOWN, 'A'},
                                   {WM_CHAR, u'a'},
                                   {WM_KEYUP, 'A'},
                                   {WM_KEYDOWN, VK_SHIFT},
                                   {WM_KEYDOWN, 'B'},
                                   {WM_CHAR, u'B'},
                                   {WM_KEYUP, 'B'},
                                   {WM_KEYUP, VK_SHIFT}}));
    ASSERT_EQ(shift_in_char.size(), 2u);
    // The first character was handled with Shift up and the second with Shift down, matching the
    // thread key state at retrieval rather than the asynchronous state checked before pumping.
    EXPECT_GE(shift_in_char[0], 0);
    EXPECT_LT(shift_in_char[1], 0);
    auto keys = keys_of(edit);
    // keys[2] is the key up of A in the sequence above.
    EXPECT_EQ(keys[2].lparam & LPARAM(0xC0000000u),
              LPARAM(0xC0000000u));                 // key up: previous state and transition
    EXPECT_EQ((keys[0].lparam >> 16) & 0xFF, 0x1E); // scan code of A
}

TEST_F(Input, CharactersNoKeyTypesArriveAsThemselves) {
    SetFocus(edit);
    // The accented letters have no key on the layout, as the KeyScan test checks for one of them,
    // yet they arrive as WM_CHAR with their own code, as do carriage return and tab.
    input.type(u"çã\r\t");
    pump_pending();
    std::vector<WPARAM> chars;
    for (auto& e : keys_of(edit))
        if (e.message == WM_CHAR) chars.push_back(e.wparam);
    EXPECT_EQ(chars, (std::vector<WPARAM>{u'ç', u'ã', u'\r', u'\t'}));
}

TEST_F(Input, ControlAndAltKeys) {
    SetFocus(edit);
    // With Control held, C translates to the control code 3 because C is the third letter; Alt is
    // not down, so these are ordinary key messages.
    input.key_down(VK_CONTROL);
    input.press('C');
    input.key_up(VK_CONTROL);
    // While Alt is held, key messages become WM_SYSKEYDOWN and WM_SYSKEYUP, including those for
    // Alt itself, and Alt+F5 yields no character.
    input.key_down(VK_MENU);
    input.press(VK_F4 + 1); // Alt+F5: a system key, nothing closes
    input.key_up(VK_MENU);
    pump_pending();
    std::vector<std::pair<UINT, WPARAM>> got;
    for (auto& e : keys_of(edit))
        got.emplace_back(e.message, e.wparam);
    using P = std::pair<UINT, WPARAM>;
    EXPECT_EQ(got, (std::vector<P>{{WM_KEYDOWN, VK_CONTROL},
                                   {WM_KEYDOWN, 'C'},
                                   {WM_CHAR, 3},
                                   {WM_KEYUP, 'C'},
                                   {WM_KEYUP, VK_CONTROL},
                                   {WM_SYSKEYDOWN, VK_MENU},
                                   {WM_SYSKEYDOWN, VK_F5},
                                   {WM_SYSKEYUP, VK_F5},
                                   {WM_SYSKEYUP, VK_MENU}}));
    // Only Alt+F4 closes the form; F5 with Alt leaves it in place.
    EXPECT_TRUE(IsWindow(form));
}

TEST_F(Input, AltF4ClosesTheForm) {
    SetFocus(edit);
    input.key_down(VK_MENU);
    input.press(VK_F4);
    input.key_up(VK_MENU);
    pump_pending();
    // Alt+F4 with focus on a child closes the form that holds it.
    EXPECT_FALSE(IsWindow(form));
}

// After Alt+F4 closes the focused form, the release of Alt still reaches the thread's key state,
// whether it was queued for the form before it closed or came when no window had the keyboard.
TEST_F(Input, AltReleasedAfterAltF4ClosedTheFormIsNotLeftDown) {
    // Builds a fresh form with a focused field and checks that Ctrl+C gives exactly the character
    // 3; WM_SYSCHAR is collected too, so any system character would show, and VK_MENU must read as
    // up.
    auto ctrl_c_gives_ctrl_char = [&](const char* what) {
        HWND next = make_top(WS_OVERLAPPEDWINDOW | WS_VISIBLE, {100, 100, 300, 300});
        HWND field = make_child(next, {10, 10, 110, 30});
        SetFocus(field);
        pump_pending();
        log.clear();
        input.key_down(VK_CONTROL);
        input.press('C');
        input.key_up(VK_CONTROL);
        pump_pending();
        std::vector<WPARAM> chars;
        for (auto& e : keys_of(field))
            if (e.message == WM_CHAR || e.message == WM_SYSCHAR) chars.push_back(e.wparam);
        EXPECT_EQ(chars, (std::vector<WPARAM>{3})) << what;
        EXPECT_GE(GetKeyState(VK_MENU), 0) << what;
        // Also resets the log and handlers, so the second scenario starts empty.
        destroy_all_windows();
    };

    SetFocus(edit);
    input.key_down(VK_MENU);
    input.press(VK_F4);
    input.key_up(VK_MENU); // queued for the form, which is gone when it is retrieved
    pump_pending();
    ASSERT_FALSE(IsWindow(form));
    ctrl_c_gives_ctrl_char("Alt released in the queue of the closed form");

    // Second scenario: Alt is released only after the form has closed and no window has focus.
    HWND second = make_top(WS_OVERLAPPEDWINDOW | WS_VISIBLE, {100, 100, 300, 300});
    SetFocus(make_child(second, {10, 10, 110, 30}));
    input.key_down(VK_MENU);
    input.press(VK_F4);
    pump_pending();
    ASSERT_FALSE(IsWindow(second));
    EXPECT_EQ(GetFocus(), nullptr);
    input.key_up(VK_MENU); // no window has the keyboard now
    pump_pending();
    ctrl_c_gives_ctrl_char("Alt released with no window to receive it");
}

TEST_F(Input, HotKeyWithAGlobalAtomReplacesTheKeyStroke) {
    SetFocus(edit);
    // A string atom is at or above 0xC000, and its name compares without case, so the W and Find
    // calls with other casing return the same atom, and the W call adds a second reference.
    ATOM atom = GlobalAddAtomA("LumoraHotKeyAtom");
    ASSERT_GE(atom, 0xC000);
    EXPECT_EQ(GlobalAddAtomW(u"lumorahotkeyatom"), atom); // a second reference
    EXPECT_EQ(GlobalFindAtomA("LUMORAHOTKEYATOM"), atom);
    // Escape with no modifiers is bound to other, so a second registration of the same combination
    // fails for any window.
    ASSERT_TRUE(RegisterHotKey(other, atom, 0, VK_ESCAPE));
    EXPECT_FALSE(RegisterHotKey(form, 5, 0, VK_ESCAPE)); // the combination is taken
    EXPECT_EQ(GetLastError(), ERROR_HOTKEY_ALREADY_REGISTERED);
    input.press(VK_ESCAPE);
    pump_pending();
    auto hot = log.messages_of(other, {WM_HOTKEY});
    ASSERT_EQ(hot.size(), 1u);
    auto entries = log.entries();
    auto it = std::find_if(entries.begin(), entries.end(), [](auto& e) { return e.message == WM_HOTKEY; });
    // WM_HOTKEY carries the id in wParam; lParam holds the modifiers in its low word and the
    // virtual key in its high word, here 0 and VK_ESCAPE.
    EXPECT_EQ(it->wparam, WPARAM(atom));
    EXPECT_EQ(it->lparam, MAKELPARAM(0, VK_ESCAPE));
    std::vector<UINT> edit_keys;
    for (auto& e : keys_of(edit))
        edit_keys.push_back(e.message);
    EXPECT_EQ(edit_keys, (std::vector<UINT>{WM_KEYUP})); // the key down became the hot key
    // The registration ends with its window; the atom keeps its references.
    DestroyWindow(other);
    // Destroying other removed its registration, so unregistering it fails and the combination is
    // free for the form under id 5.
    EXPECT_FALSE(UnregisterHotKey(other, atom));
    EXPECT_TRUE(RegisterHotKey(form, 5, 0, VK_ESCAPE));
    EXPECT_TRUE(UnregisterHotKey(form, 5));
    // The atom has two references, so the first two deletes return 0 and only the second removes
    // the name; a delete with no references left returns the atom itself.
    EXPECT_EQ(GlobalDeleteAtom(atom), 0);
    EXPECT_EQ(GlobalFindAtomA("LumoraHotKeyAtom"), atom);
    EXPECT_EQ(GlobalDeleteAtom(atom), 0);
    EXPECT_EQ(GlobalFindAtomA("LumoraHotKeyAtom"), 0);
    EXPECT_EQ(GlobalDeleteAtom(atom), atom); // no references left
    EXPECT_EQ(GlobalAddAtomA("#300"), 300);  // integer atoms are their number
}

TEST_F(Input, ClicksDoubleClicksAndCapture) {
    // Converts client coordinates of edit to screen coordinates for the stream.
    POINT in_edit = InputStream::screen_point(edit, {5, 6});
    input.click(MouseButton::Left, in_edit);
    // The second click comes soon enough to be a double click, and the logging class is registered
    // with CS_DBLCLKS by default, so its press arrives as WM_LBUTTONDBLCLK; the wait makes the
    // third press a plain down again.
    input.click(MouseButton::Left, in_edit);
    input.wait(1000);
    input.click(MouseButton::Left, in_edit);
    pump_pending();
    auto mouse = log.messages_of(edit, {WM_LBUTTONDOWN, WM_LBUTTONUP, WM_LBUTTONDBLCLK});
    EXPECT_EQ(mouse, (std::vector<UINT>{WM_LBUTTONDOWN, WM_LBUTTONUP, WM_LBUTTONDBLCLK, WM_LBUTTONUP,
                                        WM_LBUTTONDOWN, WM_LBUTTONUP}));
    auto entries = log.entries();
    auto down =
        std::find_if(entries.begin(), entries.end(), [](auto& e) { return e.message == WM_LBUTTONDOWN; });
    // lParam holds the client coordinates 5 and 6 that screen_point started from, and wParam the
    // left button.
    EXPECT_EQ(down->lparam, MAKELPARAM(5, 6));
    EXPECT_EQ(down->wparam, MK_LBUTTON);

    log.clear();
    // With capture on edit, both right-button messages go to edit, although the press is over
    // other and the release is outside every window.
    SetCapture(edit);
    EXPECT_EQ(GetCapture(), edit);
    input.button_down(MouseButton::Right, InputStream::screen_point(other, {1, 1}));
    input.button_up(MouseButton::Right, {0, 0}); // outside every window
    pump_pending();
    EXPECT_EQ(log.messages_of(edit, {WM_RBUTTONDOWN, WM_RBUTTONUP}),
              (std::vector<UINT>{WM_RBUTTONDOWN, WM_RBUTTONUP}));
    EXPECT_TRUE(log.messages_of(other, {WM_RBUTTONDOWN}).empty());
    ReleaseCapture();
    // WM_CAPTURECHANGED reaches edit during ReleaseCapture itself, since nothing is pumped before
    // this check.
    EXPECT_EQ(log.messages_of(edit, {WM_CAPTURECHANGED}).size(), 1u);
    EXPECT_EQ(GetCapture(), nullptr);
}

TEST_F(Input, ClicksOnDisabledWindowsAreNotDelivered) {
    // Disabling the form also blocks clicks on its child; neither window gets the button message.
    EnableWindow(form, FALSE);
    input.click(MouseButton::Left, InputStream::screen_point(edit, {1, 1}));
    pump_pending();
    EXPECT_TRUE(log.messages_of(edit, {WM_LBUTTONDOWN}).empty());
    EXPECT_TRUE(log.messages_of(form, {WM_LBUTTONDOWN}).empty());
}

TEST_F(Input, ClickOnTheCloseBoxClosesTheWindow) {
    RECT r;
    GetWindowRect(form, &r);
    // The point is measured from the top right corner of the window rectangle so that it lands on
    // the caption's close box.
    input.click(MouseButton::Left, {r.right - 4 - 2 - 6, r.top + 4 + 8});
    pump_pending();
    EXPECT_FALSE(IsWindow(form));
}

// The low byte is the virtual key and the high byte the shift state, 0x100 meaning Shift: '(' is
// Shift with the 9 key, and -1 means the layout has no key for the character.
TEST(KeyScan, UsLayout) {
    EXPECT_EQ(VkKeyScanW(u'a'), SHORT('A'));
    EXPECT_EQ(VkKeyScanW(u'A'), SHORT(0x100 | 'A'));
    EXPECT_EQ(VkKeyScanW(u'('), SHORT(0x100 | '9'));
    EXPECT_EQ(VkKeyScanW(u'.'), SHORT(VK_OEM_PERIOD));
    EXPECT_EQ(VkKeyScanW(u'ç'), -1);
}

} // namespace

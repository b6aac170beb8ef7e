/*
 * Drives the standard EDIT, COMBOBOX, BUTTON and LISTBOX widgets with synthesised keyboard and
 * mouse input and with their own messages. It checks text, selection, check state and the
 * notifications sent to the parent. WidgetTestWindow creates each child with a control id and
 * records (id, code) notifications. pump_pending must run after input so the widget has handled it
 * before a check. Painting is checked by counting colours on the desktop surface.
 */
#include "platform/gdi/Desktop.h"
#include "platform/gdi/Gdi.h"
#include "platform/window/InputStream.h"
#include "platform/window/widgets/WidgetMessages.h"
#include "platform/window/widgets/tests/WidgetTestWindow.h"

#include <gtest/gtest.h>

namespace fk::window {
namespace {

using namespace fk::win;
using testing::Notification;
using testing::WidgetTestWindow;

std::u16string text_of(HWND hwnd) {
    return window_text(hwnd);
}

// Both out-values start at a value no test expects, so an out-parameter the edit leaves unwritten
// fails the comparison.
std::pair<DWORD, DWORD> selection(HWND edit) {
    DWORD start = 0xdeadbeef;
    DWORD end = 0xdeadbeef;
    SendMessage(edit, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
    return {start, end};
}

// Each test gets a focused edit with id 7. take() drops the notifications raised by creation and
// focusing, so counts start at zero.
class EditField : public ::testing::Test {
protected:
    void SetUp() override {
        edit = parent.child(u"EDIT", u"", WS_BORDER | ES_LEFT, 7);
        ASSERT_NE(edit, nullptr);
        SetFocus(edit);
        parent.take();
    }
    // The pump after typing lets the edit process every key before the caller inspects it.
    void type(std::u16string_view text) {
        input.type(text);
        pump_pending();
    }
    // Shift is held only around this one key, so later presses are unshifted.
    void press(UINT vk, bool shift = false) {
        if (shift) input.key_down(VK_SHIFT);
        input.press(vk);
        if (shift) input.key_up(VK_SHIFT);
        pump_pending();
    }

    WidgetTestWindow parent;
    InputStream input;
    HWND edit = nullptr;
};

// Trace: "abc" gives three EN_CHANGE. Left puts the caret before c, so X gives "abXc". Back
// removes X, and Home then Delete removes a, leaving "bc" with the caret at 0.
TEST_F(EditField, TypedKeysInsertAndNotifyEachChange) {
    type(u"abc");
    EXPECT_EQ(text_of(edit), u"abc");
    EXPECT_EQ(parent.count(EN_CHANGE), 3);
    press(VK_LEFT);
    type(u"X");
    EXPECT_EQ(text_of(edit), u"abXc");
    press(VK_BACK);
    press(VK_HOME);
    press(VK_DELETE);
    EXPECT_EQ(text_of(edit), u"bc");
    EXPECT_EQ(selection(edit), std::make_pair(DWORD(0), DWORD(0)));
}

// The caret at 1 plus two Shift+Right selects 1..3 ("23"), and x replaces it, giving "1x45" with
// the caret at 2. Shift+End then extends from that anchor to 4. Shift+Home goes to 0, and the
// selection is still reported low to high as (0, 2).
TEST_F(EditField, ShiftArrowsSelectAndTypingReplacesTheSelection) {
    type(u"12345");
    press(VK_HOME);
    press(VK_RIGHT);
    press(VK_RIGHT, true);
    press(VK_RIGHT, true);
    EXPECT_EQ(selection(edit), std::make_pair(DWORD(1), DWORD(3)));
    type(u"x");
    EXPECT_EQ(text_of(edit), u"1x45");
    press(VK_END, true);
    EXPECT_EQ(selection(edit), std::make_pair(DWORD(2), DWORD(4)));
    press(VK_HOME, true);
    EXPECT_EQ(selection(edit), std::make_pair(DWORD(0), DWORD(2)));
}

// Tab, Return and Escape insert nothing into this single-line edit.
TEST_F(EditField, ControlKeysInsertNothing) {
    type(u"a\tb");
    press(VK_RETURN);
    press(VK_ESCAPE);
    EXPECT_EQ(text_of(edit), u"ab");
}

// WM_SETTEXT notifies once and puts the caret at 0. An end of -1 selects to the end, 6..11. The
// packed EM_GETSEL result holds the start in the low word and the end in the high word.
TEST_F(EditField, MessagesSetSelectionAndReplaceIt) {
    SendMessage(edit, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(u"hello world"));
    EXPECT_EQ(parent.count(EN_CHANGE), 1);
    EXPECT_EQ(selection(edit), std::make_pair(DWORD(0), DWORD(0)));
    SendMessage(edit, EM_SETSEL, 6, -1);
    LRESULT const packed = SendMessage(edit, EM_GETSEL, 0, 0);
    EXPECT_EQ(LOWORD(static_cast<std::uintptr_t>(packed)), 6);
    EXPECT_EQ(HIWORD(static_cast<std::uintptr_t>(packed)), 11);
    SendMessage(edit, EM_REPLACESEL, 0, reinterpret_cast<LPARAM>(u"there"));
    EXPECT_EQ(text_of(edit), u"hello there");
    // After EM_REPLACESEL the caret sits after the inserted text: 6 + 5 = 11.
    EXPECT_EQ(selection(edit), std::make_pair(DWORD(11), DWORD(11)));
    EXPECT_EQ(SendMessage(edit, WM_GETTEXTLENGTH, 0, 0), 11);
    char16_t small[6] = {};
    // A buffer of 6 receives 5 characters plus the terminator, and the call returns the 5 copied.
    EXPECT_EQ(SendMessage(edit, WM_GETTEXT, 6, reinterpret_cast<LPARAM>(small)), 5);
    EXPECT_EQ(std::u16string(small), u"hello");
}

// With a limit of 4, the characters 5 and 6 are refused, and each refusal raises EN_MAXTEXT.
// Replacing 1..3 frees 2 places, so only "ab" of "abcdef" goes in: "1" + "ab" + "4".
TEST_F(EditField, LimitStopsTypingAndTruncatesReplacement) {
    SendMessage(edit, EM_LIMITTEXT, 4, 0);
    EXPECT_EQ(SendMessage(edit, EM_GETLIMITTEXT, 0, 0), 4);
    type(u"123456");
    EXPECT_EQ(text_of(edit), u"1234");
    EXPECT_EQ(parent.count(EN_MAXTEXT), 2);
    SendMessage(edit, EM_SETSEL, 1, 3);
    SendMessage(edit, EM_REPLACESEL, 0, reinterpret_cast<LPARAM>(u"abcdef"));
    EXPECT_EQ(text_of(edit), u"1ab4");
}

// Read-only blocks every editing key and raises no EN_CHANGE; take() first clears the change from
// WM_SETTEXT. EM_REPLACESEL still edits the text. Once writable again, typing at the caret left at
// 1 gives "F!ixed".
TEST_F(EditField, ReadOnlyRefusesKeysButNotMessages) {
    SendMessage(edit, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(u"fixed"));
    SendMessage(edit, EM_SETREADONLY, TRUE, 0);
    EXPECT_TRUE(GetWindowLong(edit, GWL_STYLE) & ES_READONLY);
    parent.take();
    press(VK_END);
    type(u"x");
    press(VK_BACK);
    press(VK_HOME);
    press(VK_DELETE);
    EXPECT_EQ(text_of(edit), u"fixed");
    EXPECT_EQ(parent.count(EN_CHANGE), 0);
    SendMessage(edit, EM_SETSEL, 0, 1);
    SendMessage(edit, EM_REPLACESEL, 0, reinterpret_cast<LPARAM>(u"F"));
    EXPECT_EQ(text_of(edit), u"Fixed");
    SendMessage(edit, EM_SETREADONLY, FALSE, 0);
    type(u"!");
    EXPECT_EQ(text_of(edit), u"F!ixed");
}

// Focus moves 7 → 8 → 7. Each move reports the loser's EN_KILLFOCUS before the gainer's
// EN_SETFOCUS.
TEST_F(EditField, FocusChangesNotifyTheParent) {
    HWND const other = parent.child(u"EDIT", u"", 0, 8, 10, 40);
    SetFocus(other);
    SetFocus(edit);
    std::vector<Notification> const notes = parent.take();
    std::vector<Notification> const expected{
        {7, EN_KILLFOCUS}, {8, EN_SETFOCUS}, {8, EN_KILLFOCUS}, {7, EN_SETFOCUS}};
    EXPECT_EQ(notes, expected);
}

// Text and styles given at creation take effect; ES_READONLY keeps typed x out.
TEST_F(EditField, CreationTextAndStylesAreTaken) {
    HWND const field = parent.child(u"EDIT", u"start", ES_READONLY | ES_CENTER, 9, 10, 40);
    EXPECT_EQ(text_of(field), u"start");
    SetFocus(field);
    type(u"x");
    EXPECT_EQ(text_of(field), u"start");
}

// Counts the desktop pixels of a colour inside a window's client area.
int pixels_of(HWND hwnd, COLORREF colour, LONG from_x = 0, LONG to_x = 10000) {
    // Columns are clipped to [max(from_x, 0), min(client width, to_x)) in client coordinates. The
    // graphics lock is held while the desktop is read.
    RECT client;
    GetClientRect(hwnd, &client);
    POINT origin{0, 0};
    ClientToScreen(hwnd, &origin);
    auto lock = gdi::lock_graphics();
    gdi::Surface const& desktop = gdi::desktop_surface();
    int count = 0;
    for (LONG y = 0; y < client.bottom; ++y)
        for (LONG x = std::max<LONG>(from_x, 0); x < std::min<LONG>(client.right, to_x); ++x)
            count += desktop.pixel(origin.x + x, origin.y + y) == gdi::pixel_of(colour);
    return count;
}

// "MM" at 2..4 is drawn in the highlight colour while the edit has focus. The thresholds of 20
// pixels only require that something was drawn.
TEST_F(EditField, PaintsTextSelectionAndCaret) {
    SendMessage(edit, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(u"MMMM"));
    SendMessage(edit, EM_SETSEL, 2, 4);
    UpdateWindow(edit);
    COLORREF const highlight = GetSysColor(COLOR_HIGHLIGHT);
    EXPECT_GT(pixels_of(edit, highlight), 20);
    EXPECT_GT(pixels_of(edit, GetSysColor(COLOR_WINDOWTEXT)), 20);
    // Without the focus the selection is not shown.
    SetFocus(parent.hwnd());
    UpdateWindow(edit);
    EXPECT_EQ(pixels_of(edit, highlight), 0);
}

// In a 150-wide field, a right-aligned "1" leaves columns 0..99 free of ink and puts some ink at
// 130 and beyond.
TEST_F(EditField, RightAlignedTextSitsAtTheRightEdge) {
    HWND const field = parent.child(u"EDIT", u"1", ES_RIGHT, 9, 10, 60, 150, 22);
    UpdateWindow(field);
    COLORREF const ink = GetSysColor(COLOR_WINDOWTEXT);
    EXPECT_EQ(pixels_of(field, ink, 0, 100), 0);
    EXPECT_GT(pixels_of(field, ink, 130), 3);
}

// Each test gets a focused drop-down list with id 3, three items and no selection.
class ComboList : public ::testing::Test {
protected:
    void SetUp() override {
        combo = parent.child(u"COMBOBOX", u"", CBS_DROPDOWNLIST, 3);
        ASSERT_NE(combo, nullptr);
        for (const char16_t* item : {u"0 - Nenhum", u"1 - Moeda", u"2 - Cpf"})
            SendMessage(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(item));
        SetFocus(combo);
        parent.take();
    }
    // Returns CB_ERR while nothing is selected.
    int current() const { return static_cast<int>(SendMessage(combo, CB_GETCURSEL, 0, 0)); }
    // The 64-character buffer holds every item used here.
    std::u16string item(int index) const {
        char16_t buffer[64] = {};
        SendMessage(combo, CB_GETLBTEXT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(buffer));
        return buffer;
    }
    void press(UINT vk) {
        input.press(vk);
        pump_pending();
    }

    WidgetTestWindow parent;
    InputStream input;
    HWND combo = nullptr;
};

// CB_SETCURSEL returns the index and sends no CBN_SELCHANGE. An index of 5 is past the three
// items, so it returns CB_ERR and clears the selection.
TEST_F(ComboList, SetCurSelSelectsSilently) {
    EXPECT_EQ(current(), CB_ERR);
    EXPECT_EQ(SendMessage(combo, CB_GETCOUNT, 0, 0), 3);
    EXPECT_EQ(SendMessage(combo, CB_SETCURSEL, 2, 0), 2);
    EXPECT_EQ(current(), 2);
    EXPECT_EQ(text_of(combo), u"2 - Cpf");
    EXPECT_EQ(SendMessage(combo, CB_SETCURSEL, 5, 0), CB_ERR);
    EXPECT_EQ(current(), CB_ERR);
    EXPECT_EQ(parent.count(CBN_SELCHANGE), 0);
}

// Down from no selection picks 0. The selections run 0, 1, 2, (no change), 1, 0, so five
// CBN_SELCHANGE are sent.
TEST_F(ComboList, ArrowKeysMoveTheSelectionAndNotify) {
    press(VK_DOWN);
    EXPECT_EQ(current(), 0);
    press(VK_DOWN);
    press(VK_DOWN);
    press(VK_DOWN); // already at the last item: nothing changes
    EXPECT_EQ(current(), 2);
    press(VK_UP);
    EXPECT_EQ(current(), 1);
    press(VK_HOME);
    EXPECT_EQ(current(), 0);
    EXPECT_EQ(parent.count(CBN_SELCHANGE), 5);
}

// "1 - Moeda" is 9 characters. Index 7 does not exist. A start of -1 searches from the top, and "2
// - CPF" matching index 2 shows the exact search ignores case. Resetting clears the selection and
// the shown text.
TEST_F(ComboList, ItemsReadBackAndReset) {
    EXPECT_EQ(item(1), u"1 - Moeda");
    EXPECT_EQ(SendMessage(combo, CB_GETLBTEXTLEN, 1, 0), 9);
    EXPECT_EQ(SendMessage(combo, CB_GETLBTEXT, 7, 0), CB_ERR);
    EXPECT_EQ(
        SendMessage(combo, CB_FINDSTRINGEXACT, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(u"2 - CPF")),
        2);
    SendMessage(combo, CB_SETCURSEL, 1, 0);
    SendMessage(combo, CB_RESETCONTENT, 0, 0);
    EXPECT_EQ(SendMessage(combo, CB_GETCOUNT, 0, 0), 0);
    EXPECT_EQ(current(), CB_ERR);
    EXPECT_EQ(text_of(combo), u"");
}

// CBS_SORT ignores case: abacate, Banana, pera, so index 1 is Banana.
TEST_F(ComboList, SortedComboPlacesItemsInOrder) {
    HWND const sorted = parent.child(u"COMBOBOX", u"", CBS_DROPDOWNLIST | CBS_SORT, 4, 10, 60);
    for (const char16_t* item : {u"pera", u"Banana", u"abacate"})
        SendMessage(sorted, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(item));
    char16_t buffer[16] = {};
    SendMessage(sorted, CB_GETLBTEXT, 1, reinterpret_cast<LPARAM>(buffer));
    EXPECT_EQ(std::u16string(buffer), u"Banana");
}

// A click on the box drops the list window just below it. A click in that list picks an item,
// closes the list, destroys its window and returns focus to the combo. The three notifications
// arrive in that order.
TEST_F(ComboList, ClickDropsTheListAndAClickOnAnItemPicksIt) {
    input.click(MouseButton::Left, InputStream::screen_point(combo, {5, 5}));
    pump_pending();
    ASSERT_TRUE(SendMessage(combo, CB_GETDROPPEDSTATE, 0, 0));
    RECT box;
    GetWindowRect(combo, &box);
    // The list lies under the box; its third row is the third item.
    HWND const list = WindowFromPoint({box.left + 5, box.bottom + 3});
    ASSERT_NE(list, nullptr);
    ASSERT_NE(list, combo);
    RECT rows;
    GetClientRect(list, &rows);
    // The list is assumed to show exactly the three items, so one row is a third of its height;
    // the click lands in the middle of row 2.
    LONG const row_height = rows.height() / 3;
    input.click(MouseButton::Left, InputStream::screen_point(list, {5, 2 * row_height + row_height / 2}));
    pump_pending();
    pump_pending();
    EXPECT_EQ(current(), 2);
    EXPECT_FALSE(SendMessage(combo, CB_GETDROPPEDSTATE, 0, 0));
    EXPECT_FALSE(IsWindow(list));
    EXPECT_EQ(GetFocus(), combo);
    std::vector<Notification> const expected{{3, CBN_DROPDOWN}, {3, CBN_SELCHANGE}, {3, CBN_CLOSEUP}};
    EXPECT_EQ(parent.take(), expected);
}

// F4 opens the list. Down while open selects 0. Escape closes it with one CBN_CLOSEUP.
TEST_F(ComboList, F4AndEscapeOpenAndCloseTheList) {
    press(VK_F4);
    EXPECT_TRUE(SendMessage(combo, CB_GETDROPPEDSTATE, 0, 0));
    press(VK_DOWN);
    EXPECT_EQ(current(), 0);
    press(VK_ESCAPE);
    EXPECT_FALSE(SendMessage(combo, CB_GETDROPPEDSTATE, 0, 0));
    EXPECT_EQ(parent.count(CBN_CLOSEUP), 1);
}

class CheckBox : public ::testing::Test {
protected:
    WidgetTestWindow parent;
    InputStream input;
};

// BM_CLICK, a mouse click and Space each toggle the box and each sends BN_CLICKED, three in all.
// The mouse click also gives the box focus, so Space reaches it.
TEST_F(CheckBox, AutomaticCheckBoxTogglesOnClicksAndSpace) {
    HWND const box = parent.child(u"BUTTON", u"Usar Calendário", BS_AUTOCHECKBOX, 5);
    EXPECT_EQ(SendMessage(box, BM_GETCHECK, 0, 0), LRESULT(BST_UNCHECKED));
    SendMessage(box, BM_CLICK, 0, 0);
    EXPECT_EQ(SendMessage(box, BM_GETCHECK, 0, 0), LRESULT(BST_CHECKED));
    input.click(MouseButton::Left, InputStream::screen_point(box, {5, 5}));
    pump_pending();
    EXPECT_EQ(SendMessage(box, BM_GETCHECK, 0, 0), LRESULT(BST_UNCHECKED));
    EXPECT_EQ(GetFocus(), box);
    input.press(VK_SPACE);
    pump_pending();
    EXPECT_EQ(SendMessage(box, BM_GETCHECK, 0, 0), LRESULT(BST_CHECKED));
    EXPECT_EQ(parent.count(BN_CLICKED), 3);
}

// BS_CHECKBOX only notifies on a click and keeps its state. BM_SETCHECK changes the state without
// notifying.
TEST_F(CheckBox, PlainCheckBoxOnlyNotifiesAndTakesSetCheck) {
    HWND const box = parent.child(u"BUTTON", u"Aceita", BS_CHECKBOX, 6);
    SendMessage(box, BM_CLICK, 0, 0);
    EXPECT_EQ(SendMessage(box, BM_GETCHECK, 0, 0), LRESULT(BST_UNCHECKED));
    EXPECT_EQ(parent.count(BN_CLICKED), 1);
    SendMessage(box, BM_SETCHECK, BST_CHECKED, 0);
    EXPECT_EQ(SendMessage(box, BM_GETCHECK, 0, 0), LRESULT(BST_CHECKED));
    EXPECT_EQ(parent.count(BN_CLICKED), 1);
}

// A disabled button sends no BN_CLICKED for BM_CLICK.
TEST_F(CheckBox, DisabledButtonIgnoresClicks) {
    HWND const button = parent.child(u"BUTTON", u"OK", BS_PUSHBUTTON, 1);
    EnableWindow(button, FALSE);
    SendMessage(button, BM_CLICK, 0, 0);
    EXPECT_EQ(parent.count(BN_CLICKED), 0);
}

// With LBS_NOTIFY, Down from no selection picks 0 and End picks 2, giving two LBN_SELCHANGE after
// one pump. Deleting the selected item returns the remaining count of 2 and leaves nothing
// selected.
TEST(ListBox, KeysAndClicksSelectWithNotification) {
    WidgetTestWindow parent;
    HWND const list = parent.child(u"LISTBOX", u"", LBS_NOTIFY, 11, 10, 10, 150, 100);
    for (const char16_t* item : {u"um", u"dois", u"três"})
        SendMessage(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(item));
    SetFocus(list);
    parent.take();
    InputStream input;
    input.press(VK_DOWN);
    input.press(VK_END);
    pump_pending();
    EXPECT_EQ(SendMessage(list, LB_GETCURSEL, 0, 0), 2);
    EXPECT_EQ(parent.count(LBN_SELCHANGE), 2);
    EXPECT_EQ(SendMessage(list, LB_DELETESTRING, 2, 0), 2);
    EXPECT_EQ(SendMessage(list, LB_GETCURSEL, 0, 0), LB_ERR);
}

} // namespace
} // namespace fk::window

/*
 * Tests the dialog code end to end with dialogs built from in-memory templates and run modally or
 * modelessly. A RecordingAgent, installed with ScopedUiAgent, runs its callback while the dialog
 * is open; the callback types, picks, ticks, presses keys or closes. Each test then checks the
 * value that DialogBoxIndirectParam returns and what the dialog procedure wrote into a Settings
 * struct. One test screenshots the About box and checks its pixels with a Python script that uses
 * PIL. The last test announces a hand-made modal window directly.
 */
#include "platform/gdi/Desktop.h"
#include "platform/gdi/Gdi.h"
#include "platform/window/InputStream.h"
#include "platform/window/Screenshot.h"
#include "platform/window/WinUser.h"
#include "platform/window/widgets/Dialog.h"
#include "platform/window/widgets/Icon.h"
#include "platform/window/widgets/tests/RecordingAgent.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace fk::window {
namespace {

using namespace fk::win;
using testing::RecordingAgent;

// The About box of a capture control module: icon, one line of text and a default "Close" button
// with the cancel id.
DialogTemplate about_box() {
    DialogTemplate about;
    about.style = 0x80C800C0; // popup, caption, system menu, modal frame, set font
    about.x = 34;
    about.y = 22;
    about.cx = 260;
    about.cy = 55;
    about.caption = u"About Lumora Control";
    about.font_face = u"MS Sans Serif";
    about.point_size = 8;
    // Each item gives class, text, id, style, a further 0 field, then x, y, width and height in
    // dialog units and, for the SS_ICON static only, the icon. Because Close is the default button
    // and has the id IDCANCEL, every way of dismissing the box returns IDCANCEL.
    about.items = {
        {u"STATIC", u"", 100, SS_ICON, 0, 10, 10, 20, 20, LoadIcon(nullptr, IDI_INFORMATION)},
        {u"STATIC", u"Lumora Control", 101, SS_LEFT | SS_NOPREFIX, 0, 40, 10, 170, 8, nullptr},
        {u"BUTTON", u"Close", IDCANCEL, BS_DEFPUSHBUTTON | WS_TABSTOP | WS_GROUP, 0, 221, 34, 32, 14,
         nullptr},
    };
    return about;
}

std::string temp_path(const char* name) {
    // The screenshot and the checking script both use this path, so the script finds the PNG where
    // the test wrote it.
    const char* home = std::getenv("FORMKIT_HOME");
    return (std::filesystem::path(home ? home : "/tmp") / name).string();
}

TEST(Dialog, AboutBoxClosesByButtonEscapeAndSystemMenu) {
    struct Case {
        const char* name;
        std::function<void(ModalWindow&)> close;
    };
    // The test expects all four cases to end with IDCANCEL: Close carries that id, Escape and the
    // system-menu close map to it, and Enter presses the default button, which here is Close.
    std::vector<Case> const cases{
        {"button", [](ModalWindow& w) { EXPECT_TRUE(w.press(u"Close")); }},
        {"escape", [](ModalWindow&) { InputStream().press(VK_ESCAPE); }},
        {"system menu", [](ModalWindow& w) { EXPECT_TRUE(w.close()); }},
        {"enter", [](ModalWindow&) { InputStream().press(VK_RETURN); }},
    };
    for (Case const& c : cases) {
        // A fresh agent for each case keeps seen at exactly one entry, which the ASSERT below
        // requires.
        RecordingAgent agent(c.close);
        ScopedUiAgent scope(agent);
        EXPECT_EQ(DialogBoxIndirectParam(nullptr, about_box(), nullptr, nullptr, 0), IDCANCEL) << c.name;
        ASSERT_EQ(agent.seen.size(), 1u) << c.name;
        EXPECT_EQ(agent.seen[0].kind, ModalKind::Dialog);
        EXPECT_EQ(agent.seen[0].caption, u"About Lumora Control");
        // text is the static line's text, not the caption; default_button is the id of the
        // BS_DEFPUSHBUTTON item.
        EXPECT_EQ(agent.seen[0].text, u"Lumora Control");
        EXPECT_EQ(agent.seen[0].default_button, IDCANCEL);
    }
}

TEST(Dialog, AboutBoxRendersAndItsScreenshotDecodesWithTheExpectedSizeAndColours) {
    std::string const png = temp_path("about.png");
    RECT window_rect{};
    RECT client_rect{};
    RECT icon_rect{};
    RECT text_rect{};
    // Everything is measured inside the callback because the dialog exists only while
    // DialogBoxIndirectParam runs; the screenshot is taken before the press ends it.
    RecordingAgent agent([&](ModalWindow& window) {
        GetWindowRect(window.hwnd(), &window_rect);
        GetClientRect(window.hwnd(), &client_rect);
        GetWindowRect(GetDlgItem(window.hwnd(), 100), &icon_rect);
        GetWindowRect(GetDlgItem(window.hwnd(), 101), &text_rect);
        EXPECT_TRUE(screenshot_window(window.hwnd(), png));
        EXPECT_TRUE(window.press(IDCANCEL));
    });
    ScopedUiAgent scope(agent);
    ASSERT_EQ(DialogBoxIndirectParam(nullptr, about_box(), nullptr, nullptr, 0), IDCANCEL);

    // 260 x 55 dialog units at the dialog font's base units make the client area.
    HDC const screen = GetDC(nullptr);
    ReleaseDC(nullptr, screen);
    // Dialog units are scaled by the font's base units, so the client area in pixels is larger
    // than the raw 260 x 55. The icon static is expected to take the 32-pixel width of the icon
    // rather than its 20 dialog units.
    EXPECT_GT(client_rect.width(), 260);
    EXPECT_GT(client_rect.height(), 55);
    EXPECT_EQ(icon_rect.width(), 32);

    // Where things are, relative to the screenshot's top left.
    auto const local = [&](const RECT& r) {
        // GetWindowRect gives screen coordinates, and the screenshot covers the whole window, so
        // subtracting the window's top left gives image pixels: an item at screen (350, 240) in a
        // window at (300, 200) becomes "50 40 ...".
        return std::to_string(r.left - window_rect.left) + " " + std::to_string(r.top - window_rect.top) +
               " " + std::to_string(r.right - window_rect.left) + " " +
               std::to_string(r.bottom - window_rect.top);
    };
    COLORREF const face = GetSysColor(COLOR_BTNFACE);
    COLORREF const caption = GetSysColor(COLOR_ACTIVECAPTION);
    std::string const script = temp_path("check_about.py");
    // The script reads, in order, the PNG path, the width and height, the face RGB, the caption
    // RGB, then the icon and text rectangles (four values each). It checks row 8 for the caption
    // colour, a pixel 3 left of the text and 6 below it for the face colour, more than 100 strong
    // blue pixels in the icon and more than 30 dark pixels in the text.
    std::ofstream(script) << R"(import sys
from PIL import Image
png, w, h = sys.argv[1], int(sys.argv[2]), int(sys.argv[3])
face = tuple(int(v) for v in sys.argv[4:7])
caption = tuple(int(v) for v in sys.argv[7:10])
icon = [int(v) for v in sys.argv[10:14]]
text = [int(v) for v in sys.argv[14:18]]
img = Image.open(png).convert("RGB")
assert img.size == (w, h), ("size", img.size, (w, h))
px = img.load()
# The caption bar near the top carries the active caption colour.
assert any(px[x, 8] == caption for x in range(w)), "no caption colour"
# The dialog background is button face, just left of the text and below the icon.
assert px[text[0] - 3, text[3] + 6] == face, ("background", px[text[0] - 3, text[3] + 6])
# The information icon has blue in it.
blue = [px[x, y] for x in range(icon[0], icon[2]) for y in range(icon[1], icon[3]) if px[x, y][2] > 200 and px[x, y][0] < 60]
assert len(blue) > 100, ("icon blue pixels", len(blue))
# The text is dark glyphs on the face colour.
dark = [1 for x in range(text[0], text[2]) for y in range(text[1], text[3]) if sum(px[x, y]) < 200]
assert len(dark) > 30, ("text pixels", len(dark))
print("ok")
)";
    // The arguments must follow the script's argv order exactly; the window size is that of the
    // screenshot image.
    std::string const command =
        "/usr/bin/python3 " + script + " " + png + " " + std::to_string(window_rect.width()) + " " +
        std::to_string(window_rect.height()) + " " + std::to_string(GetRValue(face)) + " " +
        std::to_string(GetGValue(face)) + " " + std::to_string(GetBValue(face)) + " " +
        std::to_string(GetRValue(caption)) + " " + std::to_string(GetGValue(caption)) + " " +
        std::to_string(GetBValue(caption)) + " " + local(icon_rect) + " " + local(text_rect);
    // std::system returns 0 only when the script exits normally; a failed assert exits non-zero,
    // and the command is printed so it can be rerun by hand.
    EXPECT_EQ(std::system(command.c_str()), 0) << command;
}

// A settings dialog: edit field, drop-down list, check box, OK and Cancel.
constexpr int id_name = 10;
constexpr int id_format = 11;
constexpr int id_calendar = 12;

DialogTemplate settings_dialog() {
    DialogTemplate dialog;
    // DS_CENTER places the dialog; there is no DS_SETFONT or font face, unlike the About box.
    dialog.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_CENTER;
    dialog.cx = 200;
    dialog.cy = 90;
    dialog.caption = u"Formatação";
    dialog.items = {
        {u"STATIC", u"Formatar para", 0, SS_LEFT, 0, 7, 9, 60, 8, nullptr},
        {u"EDIT", u"", id_name, ES_LEFT | WS_BORDER | WS_TABSTOP, 0, 70, 7, 120, 12, nullptr},
        {u"COMBOBOX", u"", id_format, CBS_DROPDOWNLIST | WS_TABSTOP, 0, 70, 24, 120, 60, nullptr},
        {u"BUTTON", u"Usar Calendário", id_calendar, BS_AUTOCHECKBOX | WS_TABSTOP, 0, 7, 44, 120, 10,
         nullptr},
        {u"BUTTON", u"OK", IDOK, BS_DEFPUSHBUTTON | WS_TABSTOP, 0, 86, 68, 50, 14, nullptr},
        {u"BUTTON", u"Cancel", IDCANCEL, BS_PUSHBUTTON | WS_TABSTOP, 0, 143, 68, 50, 14, nullptr},
    };
    return dialog;
}

struct Settings {
    std::u16string name;
    // -1 stays until OK is pressed, so it shows whether the results were ever written.
    int format = -1;
    bool calendar = false;
    // Counts CBN_SELCHANGE notifications from the format list.
    int selchanges = 0;
    LPARAM init_param = 0;
};

DialogProc settings_proc(Settings& out) {
    // out is captured by reference, so the Settings must outlive the dialog; each test keeps it in
    // the same scope as the dialog call.
    return [&out](HWND dialog, UINT message, WPARAM wparam, LPARAM lparam) -> INT_PTR {
        switch (message) {
        case WM_INITDIALOG:
            // lparam is the last argument of DialogBoxIndirectParam, 42 in the agent test.
            // Returning TRUE lets the dialog give focus to its first tab stop.
            out.init_param = lparam;
            SetDlgItemText(dialog, id_name, u"inicial");
            for (const char16_t* item : {u"0 - Nenhum", u"1 - Moeda", u"2 - Cpf"})
                SendDlgItemMessage(dialog, id_format, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(item));
            // The tests expect this programmatic selection of index 0 not to count as a selection
            // change: one pick gives selchanges 1.
            SendDlgItemMessage(dialog, id_format, CB_SETCURSEL, 0, 0);
            return TRUE;
        case WM_COMMAND:
            if (LOWORD(wparam) == id_format && HIWORD(wparam) == CBN_SELCHANGE) ++out.selchanges;
            // Results are copied only on OK, so a cancelled dialog leaves format at -1.
            if (LOWORD(wparam) == IDOK) {
                out.name = GetDlgItemText(dialog, id_name);
                out.format = static_cast<int>(SendDlgItemMessage(dialog, id_format, CB_GETCURSEL, 0, 0));
                out.calendar = IsDlgButtonChecked(dialog, id_calendar) == BST_CHECKED;
                EndDialog(dialog, IDOK);
                return TRUE;
            }
            // Commands not handled here, IDCANCEL among them, go to the dialog's default handling;
            // the Escape tests expect that handling to end the dialog with IDCANCEL.
            return FALSE;
        default:
            return FALSE;
        }
    };
}

TEST(Dialog, AgentTypesPicksTicksAndPressesOk) {
    Settings settings;
    RecordingAgent agent([](ModalWindow& window) {
        // The initial text shows that WM_INITDIALOG ran before the agent's callback.
        EXPECT_EQ(GetDlgItemText(window.hwnd(), id_name), u"inicial");
        EXPECT_TRUE(window.type(id_name, u"abc"));
        EXPECT_TRUE(window.pick(id_format, u"2 - Cpf"));
        // A missing item makes pick fail and leaves the selection at index 2.
        EXPECT_FALSE(window.pick(id_format, u"9 - nada"));
        EXPECT_TRUE(window.set_check(id_calendar, true));
        EXPECT_TRUE(window.press(u"OK"));
    });
    ScopedUiAgent scope(agent);
    EXPECT_EQ(DialogBoxIndirectParam(nullptr, settings_dialog(), nullptr, settings_proc(settings), 42), IDOK);
    EXPECT_EQ(settings.init_param, 42);
    // The dialog gave the first tab stop, the edit field, the focus with its text selected.
    EXPECT_EQ(settings.name, u"abc");
    // 2 is the index of "2 - Cpf" in insertion order; the list has no CBS_SORT.
    EXPECT_EQ(settings.format, 2);
    // Only the successful pick counts; the failed pick adds no change.
    EXPECT_EQ(settings.selchanges, 1);
    EXPECT_TRUE(settings.calendar);
}

TEST(Dialog, TabMovesBetweenStopsAndKeysReachTheFocusedControl) {
    Settings settings;
    RecordingAgent agent([](ModalWindow&) {
        // Keys go to whichever control has focus, so the order of Tab presses decides the target
        // of each key.
        InputStream input;
        input.type(u"x");    // replaces the selected "inicial"
        input.press(VK_TAB); // to the drop-down list
        input.press(VK_DOWN);
        input.press(VK_TAB); // to the check box
        input.press(VK_SPACE);
        input.key_down(VK_SHIFT);
        input.press(VK_TAB); // back to the list
        input.key_up(VK_SHIFT);
        input.press(VK_DOWN);
        input.press(VK_RETURN); // the default button
    });
    ScopedUiAgent scope(agent);
    EXPECT_EQ(DialogBoxIndirectParam(nullptr, settings_dialog(), nullptr, settings_proc(settings), 0), IDOK);
    EXPECT_EQ(settings.name, u"x");
    EXPECT_EQ(settings.format, 2);
    // The two VK_DOWN presses move the list from 0 to 1 and then from 1 to 2, one change each.
    EXPECT_EQ(settings.selchanges, 2);
    EXPECT_TRUE(settings.calendar);
}

TEST(Dialog, EscapeCancelsAndLeavesTheResultsAlone) {
    Settings settings;
    RecordingAgent agent([](ModalWindow&) { InputStream().press(VK_ESCAPE); });
    ScopedUiAgent scope(agent);
    EXPECT_EQ(DialogBoxIndirectParam(nullptr, settings_dialog(), nullptr, settings_proc(settings), 0),
              IDCANCEL);
    EXPECT_EQ(settings.format, -1);
}

TEST(Dialog, ModelessDialogAndDialogItemHelpers) {
    DialogTemplate dialog = settings_dialog();
    // Without WS_VISIBLE the modeless dialog would be created hidden.
    dialog.style |= WS_VISIBLE;
    Settings settings;
    HWND const hwnd = CreateDialogIndirectParam(nullptr, dialog, nullptr, settings_proc(settings), 0);
    ASSERT_NE(hwnd, nullptr);
    EXPECT_TRUE(IsWindowVisible(hwnd));
    // -12 travels as UINT and is read back signed because both calls pass TRUE.
    EXPECT_TRUE(SetDlgItemInt(hwnd, id_name, static_cast<UINT>(-12), TRUE));
    BOOL translated = FALSE;
    EXPECT_EQ(static_cast<int>(GetDlgItemInt(hwnd, id_name, &translated, TRUE)), -12);
    EXPECT_TRUE(translated);
    SetDlgItemText(hwnd, id_name, u"12a");
    // The trailing "a" makes "12a" fail to convert: the result is 0 and translated is FALSE.
    EXPECT_EQ(GetDlgItemInt(hwnd, id_name, &translated, FALSE), 0u);
    EXPECT_FALSE(translated);
    RECT r{4, 8, 8, 16};
    // Converts dialog units to pixels; for the 4-unit-wide rectangle the test requires only a
    // positive width.
    EXPECT_TRUE(MapDialogRect(hwnd, &r));
    EXPECT_GT(r.right, r.left);
    // Fails because no item has id 999.
    EXPECT_FALSE(SetDlgItemText(hwnd, 999, u"none"));
    EXPECT_TRUE(EndDialog(hwnd, 0)); // a modeless dialog is destroyed
    EXPECT_FALSE(IsWindow(hwnd));
}

TEST(Dialog, ModalWindowAnnouncedByTheRuntimeReachesTheAgent) {
    WNDCLASSW wc;
    // DefWindowProcW destroys the window on WM_CLOSE, which is what lets window.close() be checked
    // with IsWindow below.
    wc.lpfnWndProc = &DefWindowProcW;
    wc.lpszClassName = u"ModalFormForTest";
    RegisterClassW(&wc);
    HWND const form = CreateWindowExW(0, u"ModalFormForTest", u"FrmCalendario", WS_POPUP | WS_VISIBLE, 0, 0,
                                      172, 189, nullptr, nullptr, nullptr, nullptr);
    RecordingAgent agent([](ModalWindow& window) { EXPECT_TRUE(window.close()); });
    ScopedUiAgent scope(agent);
    // A hand-made Form with empty text, announced directly rather than opened by a dialog call.
    ModalWindow window(ModalKind::Form, form, u"FrmCalendario", u"");
    announce_modal_opened(window);
    ASSERT_EQ(agent.seen.size(), 1u);
    EXPECT_EQ(agent.seen[0].kind, ModalKind::Form);
    EXPECT_FALSE(IsWindow(form)); // closed through WM_CLOSE
    announce_modal_closed(window);
    EXPECT_EQ(agent.closed_results.size(), 1u);
}

} // namespace
} // namespace fk::window

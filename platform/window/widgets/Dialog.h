#pragma once

// Dialogs built from templates: the dialog window, its controls, keyboard navigation (Tab, Enter
// for the default button, Escape for IDCANCEL) and the modal loop.

#include "platform/core/WinTypes.h"
#include "platform/window/WinUser.h"
#include "platform/window/widgets/DialogTemplate.h"
#include "platform/window/widgets/WidgetMessages.h"

#include <functional>
#include <string>
#include <string_view>

namespace fk::win {

using INT_PTR = std::intptr_t;

// A dialog procedure: answers TRUE for a message it handled, FALSE to let the dialog's own
// handling run. WM_INITDIALOG gets the focus control in wParam and the creation parameter in
// lParam; answering TRUE there gives the focus to the first tab stop.
using DialogProc = std::function<INT_PTR(HWND, UINT, WPARAM, LPARAM)>;

// Creates the dialog and its controls, runs it modally and returns the value given to EndDialog,
// or -1 when the dialog could not be created. The owner (may be null) is disabled meanwhile.
INT_PTR DialogBoxIndirectParam(HINSTANCE instance, const DialogTemplate& dialog, HWND owner, DialogProc proc,
                               LPARAM init_param);
// A modeless dialog: created, WM_INITDIALOG sent, shown when its style has WS_VISIBLE.
HWND CreateDialogIndirectParam(HINSTANCE instance, const DialogTemplate& dialog, HWND owner, DialogProc proc,
                               LPARAM init_param);

// Ends a modal dialog with `result` once the current message is handled; destroys a modeless one.
BOOL EndDialog(HWND dialog, INT_PTR result);

LRESULT SendDlgItemMessage(HWND dialog, int id, UINT message, WPARAM wparam, LPARAM lparam);
BOOL SetDlgItemText(HWND dialog, int id, std::u16string_view text);
std::u16string GetDlgItemText(HWND dialog, int id);
BOOL SetDlgItemInt(HWND dialog, int id, UINT value, BOOL is_signed);
UINT GetDlgItemInt(HWND dialog, int id, BOOL* translated, BOOL is_signed);
BOOL CheckDlgButton(HWND dialog, int id, UINT check);
UINT IsDlgButtonChecked(HWND dialog, int id);

// Handles the dialog keys of a message meant for `dialog` or one of its controls: Tab and
// Shift+Tab move the focus between tab stops, Enter presses the default button, Escape sends
// IDCANCEL. Returns TRUE when the message was used.
BOOL IsDialogMessage(HWND dialog, const MSG* message);

// Converts a rectangle in dialog units of `dialog` to pixels.
BOOL MapDialogRect(HWND dialog, RECT* rect);

} // namespace fk::win

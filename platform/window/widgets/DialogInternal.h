#pragma once

// What message boxes share with template dialogs: creating a dialog window from a template in
// dialog units or in pixels, and running it modally with the UI agent told.

#include "platform/window/widgets/Dialog.h"
#include "platform/window/widgets/UiAgent.h"

#include <string>

namespace fk::window {

enum class TemplateUnits { DialogUnits, Pixels };

struct ModalDescription {
    win::ModalKind kind = win::ModalKind::Dialog;
    std::u16string text;
    win::UINT style = 0;
};

win::HWND create_dialog(win::HINSTANCE instance, const win::DialogTemplate& dialog, win::HWND owner,
                        win::DialogProc proc, win::LPARAM init_param, TemplateUnits units);
// Shows the dialog, tells the agent, runs the loop until EndDialog, destroys the dialog.
win::INT_PTR run_modal(win::HWND dialog, win::HWND owner, const ModalDescription& description);

// The font a dialog template names, and its dialog base units.
win::HFONT create_dialog_font(const std::u16string& face, int points);
win::DialogBaseUnits dialog_base_units(win::HFONT font);

} // namespace fk::window

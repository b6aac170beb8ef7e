#pragma once

// Builds the capture component's small dialogs: a caption, rows of a label and a control, and OK and
// Cancel at the bottom, all in dialog units.

#include "platform/window/widgets/Dialog.h"
#include "platform/window/widgets/DialogTemplate.h"

#include <optional>
#include <string>

namespace fk::capture {

class DialogLayout {
public:
    explicit DialogLayout(std::u16string caption, short width = 200);

    // A labelled row: the label on the left, the control (class, style) on the right.
    void add_row(std::u16string label, std::u16string class_name, int id, win::DWORD style,
                 std::u16string text = {});
    // A check box over the whole row.
    void add_check(std::u16string label, int id);
    // The finished template, with OK (default) and Cancel.
    win::DialogTemplate finish();

private:
    win::DialogTemplate m_template;
    short m_y = 7;
};

// The text of an edit field read as a whole number; empty when it is not one.
std::optional<long> dialog_number(win::HWND dialog, int id);

} // namespace fk::capture

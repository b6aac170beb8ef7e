#pragma once

// Message boxes: a modal window with an icon, a text and a row of push buttons, run in a nested
// message loop until a button, Enter, Escape or the system menu closes it.

#include "platform/core/WinTypes.h"
#include "platform/window/widgets/UiAgent.h"
#include "platform/window/widgets/WidgetMessages.h"

#include <string_view>
#include <vector>

namespace fk::win {

// Shows the box owned by `owner` (may be null) and returns the id of the button that closed it
// (IDOK, IDCANCEL, IDYES ...). An empty caption shows "Error". The agent, when one is installed,
// sees it as ModalKind::MessageBox with `style` as given.
int MessageBox(HWND owner, std::u16string_view text, std::u16string_view caption, UINT style);
// The same with UTF-8 texts.
int MessageBoxA(HWND owner, const char* text, const char* caption, UINT style);

} // namespace fk::win

namespace fk::window {

// The buttons a message box style shows, in order, the default one and what Escape answers
// (0 when Escape does nothing).
struct MessageBoxButtons {
    std::vector<win::ModalButton> buttons;
    int default_id = 0;
    int escape_id = 0;
};
MessageBoxButtons message_box_buttons(win::UINT style);

} // namespace fk::window

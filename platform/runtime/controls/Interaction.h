#pragma once

// The runtime's interaction statements: SendKeys, DoEvents and MsgBox.

#include "platform/core/Result.h"
#include "platform/core/String.h"

#include <cstdint>

namespace fk::vb {

enum class SendKeysWait { No, Yes };

// Sends key strokes to the window that has the focus, as if typed ("{TAB}", "+{TAB}", "{DEL}",
// "{RIGHT}", "+{RIGHT}{DEL}", "{END}", plain characters ...). With wait, the keys are processed in a
// nested message loop before SendKeys returns; without wait they are queued behind the key being
// processed now. A malformed string fails with error 5 and sends nothing.
core::Status SendKeys(core::StringView keys, SendKeysWait wait = SendKeysWait::No);

// Runs the pending messages now (re-entrant: an event handler inside may call DoEvents again).
// Returns the number of open forms, as the runtime's DoEvents does.
int DoEvents();

// Message box buttons and answers as the runtime numbers them.
inline constexpr int vbOKOnly = 0;
inline constexpr int vbOKCancel = 1;
inline constexpr int vbYesNo = 4;
inline constexpr int vbInformation = 64;
inline constexpr int vbOK = 1;
inline constexpr int vbCancel = 2;
inline constexpr int vbYes = 6;
inline constexpr int vbNo = 7;

// A modal message box owned by the active form, through the window layer (a UI agent sees it).
// The title defaults to the application's title. Returns the pressed button.
core::Result<int> MsgBox(core::StringView prompt, int buttons = vbOKOnly, core::StringView title = {});

} // namespace fk::vb

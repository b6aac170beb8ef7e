#pragma once

// The key events every focusable intrinsic control raises (KeyDown, KeyPress, KeyUp), in the
// platform's order, with the form's KeyPreview first.

#include "platform/automation/DispatchTable.h"
#include "platform/runtime/controls/Control.h"

#include <functional>

namespace fk::vb {

// Declares KeyDown, KeyPress and KeyUp in a control's table.
void add_key_events(com::DispatchTableCore& table);

// KeyDown(KeyCode, Shift); then, for a stroke with a character, KeyPress(KeyAscii) and
// `character(KeyAscii)` unless a handler set it to 0. A KeyCode set to 0 in KeyDown skips
// `edit_key` (the stroke's action without a character). KeyUp is raised separately, by
// run_key_up, on the control that has the focus when the key is released.
core::Status run_key_events(Control& control, const KeyStroke& stroke,
                            const std::function<core::Status(std::int16_t key_ascii)>& character,
                            const std::function<core::Status()>& edit_key = {});

core::Status run_key_up(Control& control, const KeyStroke& stroke);

std::int16_t shift_mask(KeyModifier modifiers);

} // namespace fk::vb

#pragma once

// Registers the standard widget classes "EDIT", "STATIC", "BUTTON", "COMBOBOX" and "LISTBOX" as
// process-wide classes. Idempotent and thread-safe; message boxes and dialogs call it themselves,
// a host or runtime calls it once before creating widgets with CreateWindowEx.

namespace fk::win {

void register_standard_widgets();

} // namespace fk::win

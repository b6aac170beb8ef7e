#pragma once

// The calendar button of the text box: a click places the shared FrmCalendario just below the
// edit field, hands it the field's date (or today's), shows it modally and writes the picked date
// back into the field.

#include "platform/core/Result.h"
#include "platform/core/WinTypes.h"

namespace fk::tessela {

class txt;

// The window's top-left corner in screen pixels; (0, 0) when the rectangle cannot be read.
void PosicaoDaJanela(win::HWND hwnd, int& left, int& top);

// The click of cmdCalendario.
core::Status cmdCalendario_Click(txt& controle);

} // namespace fk::tessela

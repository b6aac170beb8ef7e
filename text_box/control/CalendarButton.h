#pragma once

// The calendar button of the text box: a click places the shared FrmCalendario just below the
// edit field, hands it the field's date (or today's), shows it modally and writes the picked date
// back into the field.

#include "platform/core/Result.h"

namespace fk::vb {
class Control;
}

namespace fk::tessela {

class txt;

// The control's top-left corner in screen pixels (its window's place: the runtime's controls are
// windowless, so the runtime's screen rectangle of the control); (0, 0) when it cannot be read,
// for a control on no form.
void PosicaoDaJanela(const vb::Control& janela, int& left, int& top);

// The click of cmdCalendario.
core::Status cmdCalendario_Click(txt& controle);

} // namespace fk::tessela

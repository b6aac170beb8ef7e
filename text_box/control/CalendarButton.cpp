// The calendar button of the text box.

#include "text_box/control/CalendarButton.h"

#include "platform/runtime/controls/Interaction.h"
#include "platform/runtime/controls/Screen.h"
#include "platform/runtime/conversions/Conversions.h"
#include "text_box/calendar/FrmCalendario.h"
#include "text_box/control/txt.h"

namespace fk::tessela {

void PosicaoDaJanela(const vb::Control& janela, int& left, int& top) {
    // A control on no form has no screen rectangle, so value_or gives the corner (0, 0).
    win::RECT retangulo = vb::screen_rect(janela).value_or(win::RECT{0, 0, 0, 0});
    left = retangulo.left;
    top = retangulo.top;
}

core::Status cmdCalendario_Click(txt& controle) {
    vb::TextBox& Text1 = controle.edit();
    FrmCalendario& calendario = *FK_TRY(FrmCalendario::instancia());

    // Just below the edit field, left edges aligned; moved back onto the screen at the bottom and
    // right edges.
    int x = 0, y = 0;
    PosicaoDaJanela(Text1, x, y);
    // Screen pixels are converted to twips, and the control's height (not the edit field's) is
    // added to put the popup below it; for a form at (1500, 3000) twips, the field is at (111,
    // 243) pixels, so the top is 3645 twips plus the height.
    int topo = vb::Screen::TwipsPerPixelY() * y + controle.Height();
    int esquerda = vb::Screen::TwipsPerPixelX() * x;
    // Only the bottom and right edges are clamped; a popup off the top or left stays there.
    if (topo + calendario.height() > vb::Screen::Height()) topo = vb::Screen::Height() - calendario.height();
    if (esquerda + calendario.width() > vb::Screen::Width())
        esquerda = vb::Screen::Width() - calendario.width();
    FK_TRY(calendario.move(esquerda, topo, calendario.width(), calendario.height()));

    // Text that is not a date, such as "" or "31/02/2024", opens the calendar at today.
    if (vb::IsDate(Text1.Text()))
        calendario.sData = Text1.Text();
    else
        calendario.sData = FK_TRY(vb::Format(vb::Date(), u"dd/mm/yyyy"));

    vb::DoEvents();
    FK_TRY(calendario.show(vb::ShowMode::Modal));

    // An empty sData means that a key press closed the form, so the text is left as it was, but
    // the focus still returns to the field.
    if (!calendario.sData.empty()) FK_TRY(Text1.set_Text(calendario.sData));
    FK_TRY(controle.Refresh());
    return Text1.SetFocus();
}

} // namespace fk::tessela

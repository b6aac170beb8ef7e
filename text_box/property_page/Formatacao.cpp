// The property page "Formatação" of the text box.

#include "text_box/property_page/Formatacao.h"

#include "platform/runtime/controls/EventCall.h"
#include "platform/runtime/controls/LateBound.h"
#include "platform/runtime/controls/RuntimeError.h"
#include "text_box/format/Formatar.h"

#include <string>

namespace fk::tessela {

namespace {

// Check box values as the runtime reports them: 1 ticked, 0 clear. ApplyChanges compares Value()
// with Marcado, and loading and presetting pass these to set_Value.
constexpr std::int16_t Marcado = 1;
constexpr std::int16_t Desmarcado = 0;

// Decimal text of a number for the two number boxes, via the standard library and then UTF-8 into
// a core string; for example 12 becomes "12".
core::String texto_de(std::int64_t numero) {
    return core::from_utf8(std::to_string(numero));
}

// A Boolean property read late-bound: True only when it holds True (-1).
core::Result<std::int16_t> marcado_se_verdadeiro(com::IDispatch* controle, core::StringView nome) {
    com::Variant valor = FK_TRY(vb::GetProperty(controle, nome));
    // The property must convert to a 16-bit integer. A failed read or conversion returns its error
    // instead of a value, which stops the whole load in SelectionChanged at that property.
    std::int16_t v = FK_TRY(valor.to_i2());
    return com::is_true(v) ? Marcado : Desmarcado;
}

} // namespace

Formatacao::Formatacao() : PropertyPage(u"Formatação") {}

Formatacao::~Formatacao() = default;

// The controls must exist before PropertyPage_Initialize fills the combo. Both change flags are
// cleared last, so a new page reports no pending changes whatever the building steps did.
core::Result<std::unique_ptr<Formatacao>> Formatacao::create() {
    std::unique_ptr<Formatacao> page(new Formatacao());
    FK_TRY(page->monta_controles());
    FK_TRY(page->PropertyPage_Initialize());
    page->set_changed(false);
    page->set_Changed(false);
    return page;
}

vb::PropertyPageClass Formatacao::page_class() {
    vb::PropertyPageClass c;
    c.class_name = u"Formatacao";
    c.clsid = core::Guid{0x5E7A1C20, 0x4B3D, 0x4F61, {0x9A, 0x27, 0x31, 0x0C, 0x8E, 0x55, 0x6D, 0x10}};
    // Factory kept in the class record. It hands the page back through the base pointer and passes
    // on any error from create.
    c.create = []() -> core::Result<std::unique_ptr<vb::PropertyPage>> {
        std::unique_ptr<vb::PropertyPage> page = FK_TRY(create());
        return page;
    };
    return c;
}

// Each child is added by type name and then placed with left, top, width and height in the page's
// units.
core::Status Formatacao::monta_controles() {
    FK_TRY(set_caption(u"Formatação"));
    FK_TRY(move(0, 0, 5400, 3600));
    auto geometria = [](vb::Control& c, int left, int top, int width, int height) {
        return c.move(left, top, width, height);
    };

    // add returns a generic control. The cast relies on the type name given, so "Label" must
    // produce a vb::Label.
    Label1 = static_cast<vb::Label*>(FK_TRY(add(u"Label", u"Label1")));
    FK_TRY(Label1->set_Caption(u"Formatar para"));
    FK_TRY(geometria(*Label1, 525, 630, 975, 195));
    cboFormatar = static_cast<vb::ComboBox*>(FK_TRY(add(u"ComboBox", u"cboFormatar")));
    FK_TRY(cboFormatar->set_Style(2));
    FK_TRY(geometria(*cboFormatar, 1590, 540, 3036, 315));
    Label12 = static_cast<vb::Label*>(FK_TRY(add(u"Label", u"Label12")));
    FK_TRY(Label12->set_Caption(u"MaxLength "));
    FK_TRY(geometria(*Label12, 660, 1170, 840, 195));
    txtMaxLength = static_cast<vb::TextBox*>(FK_TRY(add(u"TextBox", u"txtMaxLength")));
    // Both number boxes start at "0", the same text VazioViraZero puts back.
    FK_TRY(txtMaxLength->set_Text(u"0"));
    FK_TRY(geometria(*txtMaxLength, 1590, 1080, 465, 288));
    LabelDecimais = static_cast<vb::Label*>(FK_TRY(add(u"Label", u"LabelDecimais")));
    FK_TRY(LabelDecimais->set_Caption(u"Casas Decimais"));
    FK_TRY(geometria(*LabelDecimais, 375, 1530, 1125, 195));
    txtCasasDecimais = static_cast<vb::TextBox*>(FK_TRY(add(u"TextBox", u"txtCasasDecimais")));
    FK_TRY(txtCasasDecimais->set_Text(u"0"));
    FK_TRY(geometria(*txtCasasDecimais, 1590, 1440, 465, 288));
    ChkCalendario = static_cast<vb::CheckBox*>(FK_TRY(add(u"CheckBox", u"ChkCalendario")));
    ChkCalendario->set_Caption(u"Usar Calendário");
    FK_TRY(geometria(*ChkCalendario, 315, 2340, 1725, 240));
    chkEfetuaCalculos = static_cast<vb::CheckBox*>(FK_TRY(add(u"CheckBox", u"chkEfetuaCalculos")));
    chkEfetuaCalculos->set_Caption(u"Aceita Efetuar Calculos dentro da Tessela");
    FK_TRY(geometria(*chkEfetuaCalculos, 315, 2610, 4785, 240));
    chkAceitaNegativos = static_cast<vb::CheckBox*>(FK_TRY(add(u"CheckBox", u"chkAceitaNegativos")));
    chkAceitaNegativos->set_Caption(u"Aceita Números Negativos");
    FK_TRY(geometria(*chkAceitaNegativos, 315, 2880, 2895, 240));

    // Shared handler for the calendar and negatives boxes. A click on them changes no other
    // control, so it only marks the page changed.
    auto marca = [this](vb::EventCall&) -> core::Status {
        set_Changed(true);
        return {};
    };
    // The combo and the calculations box get their own handlers because their clicks also change
    // other controls.
    cboFormatar->on(u"Click", [this](vb::EventCall&) { return cboFormatar_Click(); });
    ChkCalendario->on(u"Click", marca);
    chkAceitaNegativos->on(u"Click", marca);
    chkEfetuaCalculos->on(u"Click", [this](vb::EventCall&) { return chkEfetuaCalculos_Click(); });
    // Both number boxes share three handlers. Any edit marks the page changed, key presses are cut
    // down to digits and backspace, and leaving an empty box puts "0" back.
    for (vb::TextBox* caixa : {txtMaxLength, txtCasasDecimais}) {
        caixa->on_Change([this] {
            set_Changed(true);
            return core::Status();
        });
        caixa->on_KeyPress([](std::int16_t& KeyAscii) {
            SoDigitos(KeyAscii);
            return core::Status();
        });
        // The box pointer is captured by value, so each handler refers to its own box and not to
        // the loop variable.
        caixa->on_Validate([caixa](bool&) { return VazioViraZero(*caixa); });
    }
    return {};
}

// Items are added in catalogue order, so a list index is the Formatar value that ApplyChanges
// writes to Formato.
core::Status Formatacao::PropertyPage_Initialize() {
    for (const DescricaoFormato& d : catalogo_formatos())
        FK_TRY(cboFormatar->AddItem(core::String(d.item_lista)));
    return {};
}

// Only the first selected control is read and written; with an empty selection the result is null
// and both load and apply do nothing.
com::IDispatch* Formatacao::primeiro_selecionado() const {
    return SelectedControls().empty() ? nullptr : SelectedControls().front().get();
}

core::Status Formatacao::SelectionChanged() {
    com::IDispatch* controle = primeiro_selecionado();
    if (!controle) return {};
    com::Variant formato = FK_TRY(vb::GetProperty(controle, u"Formato"));
    // Setting the list index fires the combo's Click, which runs Predefine. The lines after it
    // then overwrite the preset texts and ticks with the control's own values, while the enabled
    // states stay as the preset left them. For example, Moeda with MaxLength 20 is first preset to
    // 12 and then shows 20.
    FK_TRY(cboFormatar->set_ListIndex(FK_TRY(formato.to_i2())));
    com::Variant max_length = FK_TRY(vb::GetProperty(controle, u"MaxLength"));
    FK_TRY(txtMaxLength->set_Text(texto_de(FK_TRY(max_length.to_i4()))));
    com::Variant casas = FK_TRY(vb::GetProperty(controle, u"CasasDecimais"));
    FK_TRY(txtCasasDecimais->set_Text(texto_de(FK_TRY(casas.to_i4()))));
    FK_TRY(ChkCalendario->set_Value(FK_TRY(marcado_se_verdadeiro(controle, u"AtivarCalendário"))));
    FK_TRY(chkAceitaNegativos->set_Value(FK_TRY(marcado_se_verdadeiro(controle, u"AceitaNegativos"))));
    // Set last because a change of its value fires its Click, which copies the tick onto
    // chkAceitaNegativos and locks it. A loaded EfetuaCalculos True therefore shows negatives
    // ticked even when the control held False.
    FK_TRY(chkEfetuaCalculos->set_Value(FK_TRY(marcado_se_verdadeiro(controle, u"EfetuaCalculos"))));
    return {};
}

core::Status Formatacao::ApplyChanges() {
    com::IDispatch* controle = primeiro_selecionado();
    if (!controle) return {};
    // The box text goes out as a string and the control converts it. A digit string too large for
    // the property fails here and stops the apply.
    FK_TRY(vb::LetProperty(controle, u"MaxLength", com::Variant(txtMaxLength->Text())));
    FK_TRY(vb::LetProperty(controle, u"CasasDecimais", com::Variant(txtCasasDecimais->Text())));
    FK_TRY(vb::LetProperty(controle, u"AtivarCalendário", com::Variant(ChkCalendario->Value() == Marcado)));
    FK_TRY(
        vb::LetProperty(controle, u"AceitaNegativos", com::Variant(chkAceitaNegativos->Value() == Marcado)));
    FK_TRY(vb::LetProperty(controle, u"EfetuaCalculos", com::Variant(chkEfetuaCalculos->Value() == Marcado)));
    std::int16_t formato = cboFormatar->ListIndex();
    // Formato is written before text, so the number 0 written below is shown in the new format's
    // display form.
    FK_TRY(vb::LetProperty(controle, u"Formato", com::Variant(formato)));
    const auto& predefinicao = descricao_formato(Formatar(formato)).predefinicao;
    // Formats whose preset has texto_zero get the number 0 and Alignment 1. Every other index,
    // including -1 when nothing is chosen, gets Alignment 0 and keeps its text.
    if (formato_valido(Formatar(formato)) && predefinicao.texto_zero) {
        FK_TRY(vb::LetProperty(controle, u"text", com::Variant(std::int16_t(0))));
        FK_TRY(vb::LetProperty(controle, u"Alignment", com::Variant(std::int16_t(1))));
    } else {
        FK_TRY(vb::LetProperty(controle, u"Alignment", com::Variant(std::int16_t(0))));
    }
    return {};
}

core::Status Formatacao::cboFormatar_Click() {
    // The page is marked changed even when Predefine returns early and leaves the boxes as they
    // were.
    set_Changed(true);
    return Predefine(cboFormatar->ListIndex());
}

// The presets of a format, in this order: calendar, decimal places, MaxLength, calculations,
// negatives. A format without presets (Hora) leaves the boxes as they stand.
core::Status Formatacao::Predefine(std::int32_t formato) {
    // An index outside the catalogue, such as -1, changes nothing.
    if (!formato_valido(Formatar(formato))) return {};
    const Predefinicao& p = descricao_formato(Formatar(formato)).predefinicao;
    if (p.max_length_ajuste == Ajuste::NaoPredefinido) return {};

    // The calendar is always cleared and locked first. Only a preset with ativar_calendario_ligado
    // enables it again and ticks it.
    FK_TRY(ChkCalendario->set_Value(Desmarcado));
    FK_TRY(ChkCalendario->set_Enabled(false));
    if (p.ativar_calendario_ligado) {
        FK_TRY(ChkCalendario->set_Enabled(true));
        FK_TRY(ChkCalendario->set_Value(Marcado));
    }

    // The decimal places text is always preset, but the box and its label are enabled only for
    // Oferecido. Moeda writes 2 and locks the box; Percentual writes 2 and leaves it free.
    FK_TRY(txtCasasDecimais->set_Text(texto_de(p.casas_decimais)));
    FK_TRY(txtCasasDecimais->set_Enabled(p.casas_decimais_ajuste == Ajuste::Oferecido));
    FK_TRY(LabelDecimais->set_Enabled(txtCasasDecimais->Enabled()));

    // The label takes its enabled state from the box, so the box must be set first.
    FK_TRY(txtMaxLength->set_Enabled(p.max_length_ajuste == Ajuste::Oferecido));
    FK_TRY(Label12->set_Enabled(txtMaxLength->Enabled()));
    FK_TRY(txtMaxLength->set_Text(texto_de(p.max_length)));

    // Clearing the calculations box fires its Click, which clears negatives and enables it. The
    // next two lines then give negatives its own preset state, so this order must stay.
    FK_TRY(chkEfetuaCalculos->set_Value(Desmarcado));
    FK_TRY(chkEfetuaCalculos->set_Enabled(p.efetua_calculos == Ajuste::Oferecido));
    FK_TRY(chkAceitaNegativos->set_Value(Desmarcado));
    FK_TRY(chkAceitaNegativos->set_Enabled(p.aceita_negativos == Ajuste::Oferecido));
    return {};
}

core::Status Formatacao::chkEfetuaCalculos_Click() {
    // Negatives mirrors the calculations tick and stays locked while calculations is ticked.
    // Unticking calculations frees negatives but also clears it.
    FK_TRY(chkAceitaNegativos->set_Value(chkEfetuaCalculos->Value()));
    FK_TRY(chkAceitaNegativos->set_Enabled(chkEfetuaCalculos->Value() != Marcado));
    set_Changed(true);
    return {};
}

void Formatacao::SoDigitos(std::int16_t& KeyAscii) {
    bool digito = KeyAscii >= '0' && KeyAscii <= '9';
    // Only digits and backspace (8) pass; any other key is set to 0, which the text box drops.
    // Typing "a1-,2x" leaves "12".
    if (!digito && KeyAscii != 8) KeyAscii = 0;
}

core::Status Formatacao::VazioViraZero(vb::TextBox& caixa) {
    // Runs when focus leaves the box. An empty box becomes "0"; any other text is left alone.
    if (caixa.Text().empty()) FK_TRY(caixa.set_Text(u"0"));
    return {};
}

} // namespace fk::tessela

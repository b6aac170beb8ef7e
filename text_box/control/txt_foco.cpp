// Focus, validation, layout and frame painting of `txt`.

#include "platform/core/SystemColors.h"
#include "text_box/control/txt.h"

#include "platform/runtime/controls/Interaction.h"
#include "platform/runtime/controls/Screen.h"
#include "text_box/format/FormataSaida.h"

namespace fk::tessela {

namespace {

constexpr std::uint32_t CorFocada = 255;        // pure red
constexpr std::uint32_t CorNormal = core::syscolour::ActiveCaption; // the active caption colour
constexpr int Moldura = 15;                     // the frame line, in twips

// Text1 as the exit pass sees it; its messages are the runtime's modal message boxes.
class CampoText1 final : public CampoTexto {
public:
    explicit CampoText1(vb::TextBox& campo) : m_campo(campo) {}
    core::String Text() const override { return m_campo.Text(); }
    void SetText(core::String texto) override {
        if (auto status = m_campo.set_Text(texto); !status && !m_erro) m_erro = status.error();
    }
    int32_t MaxLength() const override { return m_campo.MaxLength(); }
    void MsgBox(std::u16string_view prompt, int32_t estilo, std::u16string_view titulo) override {
        if (auto shown = vb::MsgBox(prompt, estilo, titulo); !shown && !m_erro) m_erro = shown.error();
    }
    // The first failure of the platform inside the pass (a handler of Change, the message box).
    const std::optional<core::Error>& erro() const { return m_erro; }

private:
    vb::TextBox& m_campo;
    std::optional<core::Error> m_erro;
};

} // namespace

core::Result<bool> txt::FormataSaida() {
    CampoText1 campo(Text1);
    ConfiguracaoSaida configuracao;
    configuracao.Formato = Formatar(m_Formato);
    configuracao.CasasDecimais = m_CasasDecimais;
    configuracao.EfetuaCalculos = com::is_true(m_EfetuaCalculos);
    bool pode_sair = tessela::FormataSaida(campo, configuracao);
    if (campo.erro()) return *campo.erro();
    return pode_sair;
}

core::Status txt::Text1_GotFocus() {
    FK_TRY(pinta_moldura(CorFocada));
    FK_TRY(Text1.set_SelStart(0));
    return Text1.set_SelLength(std::int32_t(Text1.Text().size()));
}

core::Status txt::Text1_LostFocus() {
    return pinta_moldura(CorNormal);
}

core::Status txt::Text1_Validate(bool& Cancel) {
    if (!FK_TRY(FormataSaida())) Cancel = true;
    return {};
}

// The four frame lines on Pic, in twips: top, left, right, bottom.
core::Status txt::pinta_moldura(std::uint32_t cor) {
    m_cor_moldura = cor;
    const double W = Pic.width(), H = Pic.height();
    Pic.drawing().cls(); // the frame is the only drawing: keep just the current one
    FK_TRY(Pic.Line(0, 0, W, 0, cor));
    FK_TRY(Pic.Line(0, 0, 0, H, cor));
    FK_TRY(Pic.Line(W - Moldura, 0, W - Moldura, H, cor));
    FK_TRY(Pic.Line(0, H - Moldura, W, H - Moldura, cor));
    return {};
}

core::Status txt::PosicionaControles() {
    set_ScaleMode(vb::ScaleMode::Twips);
    FK_TRY(Pic.set_ScaleMode(std::int16_t(vb::ScaleMode::Twips)));
    FK_TRY(Pic.move(0, 0, int(ScaleWidth()), int(ScaleHeight())));
    const int twips_x = vb::Screen::TwipsPerPixelX();
    int largura_texto;
    if (com::is_true(m_AtivarCalendario)) {
        // The button follows the control's Enabled, which Text1 holds.
        FK_TRY(cmdCalendario.set_Enabled(Text1.Enabled()));
        FK_TRY(cmdCalendario.set_visible(true));
        largura_texto = Pic.width() - 90 - (cmdCalendario.width() + twips_x);
    } else {
        FK_TRY(cmdCalendario.set_Enabled(false));
        FK_TRY(cmdCalendario.set_visible(false));
        largura_texto = Pic.width() - 90;
    }
    FK_TRY(Text1.move(45, 45, largura_texto, Pic.height() - 90));
    FK_TRY(cmdCalendario.move(Pic.width() - cmdCalendario.width() - 20, Pic.top() + 20, cmdCalendario.width(),
                             Pic.height() - 30));
    return {};
}

core::Status txt::DesenhaBorda(states estado) {
    Pic.set_BackColor(Text1.BackColor());
    FK_TRY(Pic.set_ScaleMode(std::int16_t(vb::ScaleMode::Twips)));
    FK_TRY(Text1.set_Appearance(0));
    FK_TRY(Text1.set_BorderStyle(0));
    Pic.set_AutoRedraw(true);
    FK_TRY(Pic.set_DrawWidth(1));
    FK_TRY(pinta_moldura(CorNormal));
    if (estado == states::Normal) {
        // The normal look keeps the Enabled and Locked values the application or the saved form set.
        Text1.set_BackColor(Text1.BackColor());
    }
    return {};
}

core::Status txt::redimensiona() {
    FK_TRY(Text1.Font()->set_name(u"Verdana"));
    FK_TRY(set_FontSize(Text1.Font()->size()));
    double altura_linha = FK_TRY(TextHeight(u"n"));
    // In twips whatever the scale: the surface's scale is twips once PosicionaControles has run.
    int altura = int(altura_linha) + 6 * vb::Screen::TwipsPerPixelY();
    if (scale_mode() != vb::ScaleMode::Twips) {
        set_ScaleMode(vb::ScaleMode::Twips);
        altura = int(FK_TRY(TextHeight(u"n"))) + 6 * vb::Screen::TwipsPerPixelY();
    }
    // A new height brings a nested resize at once, which finds the height right.
    if (altura != Height()) FK_TRY(set_Height(altura));
    FK_TRY(PosicionaControles());
    FK_TRY(DesenhaBorda(states::Normal));
    return RaiseEvent(evento::Resize);
}

core::Status txt::Resize() {
    return redimensiona();
}

} // namespace fk::tessela

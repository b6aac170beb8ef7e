#pragma once

// The text box `txt` of the Tessela module: a one-line edit field that types, checks and formats
// Brazilian business values (the formats of Formatar), with an optional calendar button.
//
// It is made of three constituent controls: the picture box `Pic` (the whole surface, carrying
// the one-pixel frame), the edit field `Text1` (which holds most property values) and the push
// button `cmdCalendario` at the right edge.

#include "platform/automation/StdFont.h"
#include "platform/automation/TypeInfo.h"
#include "platform/core/SystemColors.h"
#include "platform/runtime/controls/CommandButton.h"
#include "platform/runtime/controls/PictureBox.h"
#include "platform/runtime/controls/TextBox.h"
#include "platform/runtime/controls/UserControl.h"
#include "text_box/format/Formatar.h"

#include <cstdint>
#include <memory>

namespace fk::tessela {

// The look DesenhaBorda applies (public in the type library; the control always passes Normal).
enum class states : std::int32_t { Normal = 0, Disable = 1, ReadOnly = 2 };

namespace dispid {
inline constexpr com::DISPID BackColor = 0x6803000F;
inline constexpr com::DISPID ForeColor = 0x6803000E;
inline constexpr com::DISPID Enabled = 0x6803000D;
inline constexpr com::DISPID Font = com::DISPID_FONT;
inline constexpr com::DISPID Locked = 0x6803000C;
inline constexpr com::DISPID text = 0x6803000B;
inline constexpr com::DISPID ToolTipText = 0x6803000A;
inline constexpr com::DISPID CasasDecimais = 0x68030009;
inline constexpr com::DISPID EfetuaCalculos = 0x68030008;
inline constexpr com::DISPID MaxLength = 0x68030007;
inline constexpr com::DISPID Alignment = 0x68030006;
inline constexpr com::DISPID AtivarCalendario = 0x68030005;
inline constexpr com::DISPID AceitaNegativos = 0x68030004;
inline constexpr com::DISPID SelStart = 0x68030003;
inline constexpr com::DISPID SelText = 0x68030002;
inline constexpr com::DISPID SelLength = 0x68030001;
inline constexpr com::DISPID Formato = 0x68030000;
} // namespace dispid

namespace evento {
inline constexpr com::DISPID KeyDown = 1;
inline constexpr com::DISPID KeyUp = 2;
inline constexpr com::DISPID KeyPress = 3;
inline constexpr com::DISPID Change = 4;
inline constexpr com::DISPID Resize = 5;
inline constexpr com::DISPID Show = 6;
} // namespace evento

// The tooltips the Boolean properties choose.
inline constexpr std::u16string_view DicaEfetuaCalculos =
    u"Aqui você poderá efetuar calculos matemáticos que será sempre da esquerda para direita";
inline constexpr std::u16string_view DicaAceitaNegativos = u"Este campo aceita numeros negativos";
inline constexpr std::u16string_view DicaCalendario = u"Aperte o botão ao lado para mostrar o calendário";

// The width of the calendar button, in twips.
inline constexpr int LarguraBotaoCalendario = 240;

class txt : public vb::UserControl {
public:
    static vb::UserControlClassInfo class_info();
    static const com::DispatchTable<txt>& table();
    // The module's type library: the coclass, _txt, __txt and the enumerations Formatar and states.
    static std::shared_ptr<const com::TypeLibrary> type_library();

    txt();
    ~txt() override;

    // ---- Properties (gets and lets of _txt; the table declares each one, with its persistence) ----
    std::uint32_t get_BackColor() const { return Text1.BackColor(); }
    void let_BackColor(std::uint32_t value);
    std::uint32_t get_ForeColor() const { return Text1.ForeColor(); }
    void let_ForeColor(std::uint32_t value);
    bool get_Enabled() const { return Text1.Enabled(); }
    core::Status let_Enabled(bool value);
    com::ComPtr<com::IDispatch> get_Font() const;
    core::Status set_Font(com::ComPtr<com::IDispatch> value);
    bool get_Locked() const { return Text1.Locked(); }
    void let_Locked(bool value);
    core::String get_text() const;
    core::Status let_text(core::String value);
    core::String get_ToolTipText() const { return Text1.ToolTipText(); }
    void let_ToolTipText(core::String value);
    std::int16_t get_CasasDecimais() const { return m_CasasDecimais; }
    void let_CasasDecimais(std::int16_t value);
    std::int16_t get_EfetuaCalculos() const { return m_EfetuaCalculos; }
    void let_EfetuaCalculos(std::int16_t value);
    std::int32_t get_MaxLength() const { return Text1.MaxLength(); }
    core::Status let_MaxLength(std::int32_t value);
    std::int16_t get_Alignment() const { return Text1.get_Alignment(); }
    core::Status let_Alignment(std::int32_t value);
    std::int16_t get_AtivarCalendario() const { return m_AtivarCalendario; }
    core::Status let_AtivarCalendario(std::int16_t value);
    std::int16_t get_AceitaNegativos() const { return m_AceitaNegativos; }
    void let_AceitaNegativos(std::int16_t value);
    std::int32_t get_SelStart() const { return Text1.SelStart(); }
    core::Status let_SelStart(std::int32_t value);
    core::String get_SelText() const { return Text1.SelText(); }
    core::Status let_SelText(core::String value);
    std::int32_t get_SelLength() const { return Text1.SelLength(); }
    core::Status let_SelLength(std::int32_t value);
    std::int32_t get_Formato() const { return m_Formato; }
    void let_Formato(std::int32_t value);

    // ---- Engine procedures ----
    core::Status PosicionaControles();
    core::Status DesenhaBorda(states estado);
    // Puts a picture character at the 1-based place Posicao of the text, moving the caret past it.
    core::Status InsereMascara(std::int16_t Posicao, char16_t Caractere);
    // The exit pass over Text1; false after its message when the field must keep the focus. A
    // failure of the platform inside the pass (a handler of Change, the message box) is returned.
    core::Result<bool> FormataSaida();

    // The constituents, for tests and the painting code.
    vb::TextBox& edit() { return Text1; }
    vb::PictureBox& picture() { return Pic; }
    vb::CommandButton& calendar_button() { return cmdCalendario; }
    // The colour of the frame painted last (255 focused, &H80000002 otherwise).
    std::uint32_t frame_colour() const { return m_cor_moldura; }

protected:
    core::Status Construct() override;
    core::Status InitProperties() override;
    core::Status Resize() override;
    core::Status Show() override;
    core::Status AccessKeyPress(std::int16_t KeyAscii) override;

private:
    bool formato_e(Formatar formato) const { return m_Formato == std::int32_t(formato); }
    void liga_eventos();
    core::Status Text1_KeyPress(std::int16_t& KeyAscii);
    core::Status classifica_tecla(std::int16_t& KeyAscii);
    core::Status regra_operadores(std::int16_t& KeyAscii);
    core::Status poe_mascara(std::int16_t p);
    core::Status Text1_GotFocus();
    core::Status Text1_LostFocus();
    core::Status Text1_Validate(bool& Cancel);
    core::Status pinta_moldura(std::uint32_t cor);
    core::Status redimensiona();

    vb::PictureBox& Pic;
    vb::TextBox& Text1;
    vb::CommandButton& cmdCalendario;

    std::int32_t m_Formato = 0;
    std::int16_t m_AtivarCalendario = 0;
    std::int16_t m_AceitaNegativos = 0;
    std::int16_t m_CasasDecimais = 0;
    std::int16_t m_EfetuaCalculos = 0;

    std::uint32_t m_cor_moldura = core::syscolour::ActiveCaption;
};

} // namespace fk::tessela

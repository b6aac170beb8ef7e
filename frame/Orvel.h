#pragma once

// The frame container `Orvel`: a captioned border (rounded XP style or classic etched) around the
// controls placed inside it, which it can take its parent form's background colour for
// (Transparente) and enable or disable as a group, remembering each one's own state (Enabled).

#include "frame/colControles.h"

#include "platform/automation/StdFont.h"
#include "platform/runtime/controls/Label.h"
#include "platform/runtime/controls/UserControl.h"

#include <memory>

namespace fk::orvel {

class Orvel : public vb::UserControl {
public:
    // Dispatch ids of _Orvel and __Orvel.
    static constexpr com::DISPID kEstiloXP = 0x68030000, kForeColor = 0x68030001, kEnabled = 0x68030002,
                                 kTransparente = 0x68030003, kBackColor = 0x68030004, kCaption = 0x68030005;
    static constexpr com::DISPID kClick = 1, kDblClick = 2, kMouseDown = 3, kMouseMove = 4, kMouseUp = 5;

    static vb::UserControlClassInfo class_info();
    static const com::DispatchTable<Orvel>& table();

    Orvel();

    // _Orvel
    core::Result<core::String> get_Caption();
    core::Status let_Caption(core::String New_Caption);
    std::uint32_t get_BackColor() const;
    core::Status let_BackColor(std::uint32_t New_BackColor);
    bool get_Transparente() const { return m_Transparente; }
    core::Status let_Transparente(bool Transp);
    // Enabled and EstiloXP keep the 16-bit Boolean they are given: the style is XP only for exactly
    // True (-1), so a Boolean holding 1 draws the classic border. The bool forms pass True or False.
    com::VARIANT_BOOL get_Enabled() const { return m_Enabled; }
    core::Status let_Enabled(com::VARIANT_BOOL SN);
    core::Status let_Enabled(bool SN) { return let_Enabled(SN ? com::VARIANT_TRUE : com::VARIANT_FALSE); }
    com::ComPtr<com::StdFont> get_Font() const;
    core::Status set_Font(com::ComPtr<com::StdFont> New_Font);
    std::uint32_t get_ForeColor() const;
    core::Status let_ForeColor(std::uint32_t New_ForeColor);
    com::VARIANT_BOOL get_EstiloXP() const { return m_EstiloXP; }
    core::Status let_EstiloXP(com::VARIANT_BOOL New_EstiloXP);
    core::Status let_EstiloXP(bool New_EstiloXP) {
        return let_EstiloXP(New_EstiloXP ? com::VARIANT_TRUE : com::VARIANT_FALSE);
    }

    // The caption label and the remembered states (null after Terminate), for the frame's tests.
    vb::Label& LblTitulo() { return *m_LblTitulo; }
    const colControles* Controles() const { return m_Controles.get(); }

    // Draws the border for a style (XP for exactly True) and sets the caption's colour and
    // visibility; never fails.
    void DesenhaMoldura(com::VARIANT_BOOL estilo);
    // An OLE colour as RGB, or -1 when it cannot be translated.
    static std::int32_t CorDoSistema(std::uint32_t cor);

protected:
    core::Status Construct() override;
    void Initialize() override;
    core::Status InitProperties() override;
    void Terminate() override;
    core::Status Paint() override;
    core::Status AmbientChanged(const core::String& PropertyName) override;
    core::Status Click() override;
    core::Status DblClick() override;
    core::Status MouseDown(std::int16_t Button, std::int16_t Shift, float X, float Y) override;
    core::Status MouseMove(std::int16_t Button, std::int16_t Shift, float X, float Y) override;
    core::Status MouseUp(std::int16_t Button, std::int16_t Shift, float X, float Y) override;

private:
    core::Status AplicaTransparencia(bool ligar);
    void LeEnabled(com::IDispatch* Controle, bool& valor, bool& tem);
    core::String ChaveDoControle(com::IDispatch* Controle);
    void JaRegistrado(com::IDispatch* Controle, bool& registrado);
    core::Status RaiseMouse(com::DISPID id, std::int16_t Button, std::int16_t Shift, float X, float Y);

    vb::Label* m_LblTitulo = nullptr;
    bool m_Transparente = false;
    com::VARIANT_BOOL m_Enabled = com::VARIANT_TRUE;
    com::VARIANT_BOOL m_EstiloXP = com::VARIANT_FALSE;
    std::unique_ptr<colControles> m_Controles = std::make_unique<colControles>();
};

} // namespace fk::orvel

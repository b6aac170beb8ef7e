// The frame's painting: the border in either style, the caption on top of it, and transparency.

#include "frame/Orvel.h"
#include "platform/core/SystemColors.h"

#include "platform/automation/OleColor.h"
#include "platform/gdi/Gdi.h"
#include "platform/gdi/GdiObject.h"
#include "platform/gdi/GdiOwners.h"
#include "platform/runtime/controls/Interaction.h"
#include "platform/runtime/controls/LateBound.h"
#include "platform/runtime/controls/RuntimeError.h"
#include "platform/runtime/conversions/Text.h"

#include <cmath>

namespace fk::orvel {

namespace {

constexpr std::uint32_t kBordaXP = 0x00ADC1C1;
constexpr std::uint32_t kTituloXP = 0x00D54600;
constexpr std::uint32_t kTituloClassico = core::syscolour::ButtonText;

// Single to Long: to the nearest integer, halves to even.
int CLng(float value) {
    return static_cast<int>(std::nearbyint(value));
}

// One outline with a new one-pixel solid pen, which is deselected and deleted afterwards.
void contorno(win::HDC dc, std::uint32_t cor, int left, int top, int right, int bottom, int canto) {
    gdi::OwnedPen pen(win::CreatePen(win::PS_SOLID, 1, cor));
    gdi::SelectedObject anterior(dc, pen);
    win::RoundRect(dc, left, top, right, bottom, canto, canto);
}

} // namespace

std::int32_t Orvel::CorDoSistema(std::uint32_t cor) {
    win::COLORREF rgb = 0;
    if (com::OleTranslateColor(cor, nullptr, &rgb) != core::S_OK) return -1;
    return static_cast<std::int32_t>(rgb);
}

void Orvel::DesenhaMoldura(com::VARIANT_BOOL estilo) {
    // left, top, right, bottom of the border, in pixels once converted.
    float left = 0, top = 6;
    float right = static_cast<float>(ScaleWidth()), bottom = static_cast<float>(ScaleHeight());
    if (scale_mode() == vb::ScaleMode::Twips) {
        right = right / static_cast<float>(vb::Control::twips_per_pixel_x());
        bottom = bottom / static_cast<float>(vb::Control::twips_per_pixel_y());
    }
    win::HDC dc = hDC();
    if (com::is_true(estilo)) {
        m_LblTitulo->set_ForeColor(kTituloXP);
        if (dc) contorno(dc, kBordaXP, CLng(left), CLng(top), CLng(right), CLng(bottom), 6);
    } else {
        m_LblTitulo->set_ForeColor(kTituloClassico);
        if (dc) {
            contorno(dc, static_cast<std::uint32_t>(CorDoSistema(core::syscolour::Highlight3D)),
                     CLng(left + 1), CLng(top + 1), CLng(right), CLng(bottom), 0);
            contorno(dc, static_cast<std::uint32_t>(CorDoSistema(core::syscolour::ButtonShadow)), CLng(left),
                     CLng(top), CLng(right - 1), CLng(bottom - 1), 0);
        }
    }
    // DesenhaMoldura probes and reports nothing: a caption that cannot be shown or hidden keeps its
    // state, and the next read of Caption or repaint tries again.
    (void)m_LblTitulo->set_visible(!vb::Trim(m_LblTitulo->Caption()).empty());
}

core::Status Orvel::Paint() {
    DesenhaMoldura(m_EstiloXP);
    FK_TRY(m_LblTitulo->move(100, 0, m_LblTitulo->width(), m_LblTitulo->height()));
    return m_LblTitulo->ZOrder(0);
}

core::Status Orvel::AplicaTransparencia(bool ligar) {
    FK_TRY(Cls());
    if (ligar) {
        auto parent = FK_TRY(Extender_Parent());
        auto cor = FK_TRY(vb::GetProperty(parent.get(), u"BackColor"));
        FK_TRY(set_BackColor(FK_TRY(vb::colour_of(cor))));
    } else {
        FK_TRY(set_BackColor(core::syscolour::ButtonFace));
    }
    vb::DoEvents();
    DesenhaMoldura(m_EstiloXP);
    m_LblTitulo->set_BackColor(BackColor());
    FK_TRY(m_LblTitulo->Refresh());
    vb::DoEvents();
    return {};
}

core::Status Orvel::AmbientChanged(const core::String& PropertyName) {
    if (vb::UCase(PropertyName) == u"BACKCOLOR" && m_Transparente) return AplicaTransparencia(true);
    return {};
}

} // namespace fk::orvel

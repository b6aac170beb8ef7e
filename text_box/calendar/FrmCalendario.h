#pragma once

// FrmCalendario: the month calendar that the text box opens from its calendar button. The caller
// writes a date "dd/mm/yyyy" into sData, shows the form modally and reads sData back after it has
// closed: the picked day in the same form, or "" when a key press closed it.
//
// The form shows one month as six weeks of seven days, Sunday first, with the year (lblTitulo)
// and the month name (lblNomeMes) on top and arrows to step the year (btnMoveAno) and the month
// (btnMoveMes). One instance per user-interface thread is shared by every caller (instancia()).

#include "platform/core/SystemColors.h"
#include "platform/runtime/controls/CommandButton.h"
#include "platform/runtime/controls/Form.h"
#include "platform/runtime/controls/Label.h"
#include "platform/runtime/controls/LineShape.h"
#include "platform/runtime/controls/PictureBox.h"

#include <array>
#include <cstdint>
#include <memory>

namespace fk::tessela {

// Colours the calendar uses.
inline constexpr std::uint32_t CorLaranja = 0x000080FF;
inline constexpr std::uint32_t CorAmarelo = 0x0000FFFF;   // the picked day
inline constexpr std::uint32_t CorFaceBotao = core::syscolour::ButtonFace; // a normal cell
inline constexpr std::uint32_t CorDomingo = 0x000000FF;
inline constexpr std::uint32_t CorSabado = 0x00C00000;

class FrmCalendario : public vb::Form {
public:
    static core::Result<std::unique_ptr<FrmCalendario>> create();
    // The instance shared by every caller of this thread, created on first use.
    static core::Result<FrmCalendario*> instancia();
    // Ends this thread's shared instance (the next instancia() makes a new one).
    static void descarta_instancia();

    ~FrmCalendario() override;

    // In: the date to open at; out: the picked date, or "".
    core::String sData;

    std::int16_t nDia() const { return m_nDia; }
    std::int16_t nMes() const { return m_nMes; }
    std::int16_t nAno() const { return m_nAno; }

    static core::String NomeDoMes(std::int16_t mes);
    static std::int16_t DiasDoMes(std::int16_t mes, std::int16_t ano);
    core::Status MontaCalendario();

    // The form's controls.
    vb::Label* lblTitulo = nullptr;
    vb::Label* lblNomeMes = nullptr;
    std::array<vb::PictureBox*, 2> btnMoveAno{};
    std::array<vb::CommandButton*, 2> btnMoveMes{};
    std::array<vb::Label*, 7> lblDiaSemana{};
    std::array<vb::Label*, 42> lblDia{};
    // The tool tips of the weekday captions, "Domingo" .. "Sábado".
    static core::StringView DicaDiaSemana(int coluna);

private:
    FrmCalendario();
    core::Status monta_controles();

    core::Status Form_Activate();
    core::Status Form_KeyPress(std::int16_t& KeyAscii);
    core::Status lblDia_Click(int Index);
    core::Status btnMoveMes_Click(int Index);
    core::Status btnMoveAno_Click(int Index);
    core::Status refaz_sData();

    std::int16_t m_nDia = 0;
    std::int16_t m_nMes = 0;
    std::int16_t m_nAno = 0;
};

} // namespace fk::tessela

// FrmCalendario: the month calendar popup of the text box.

#include "text_box/calendar/FrmCalendario.h"

#include "platform/core/SystemColors.h"
#include "platform/gdi/Gdi.h"
#include "platform/gdi/GdiObject.h"
#include "platform/runtime/controls/EventCall.h"
#include "platform/runtime/controls/RuntimeError.h"
#include "platform/runtime/conversions/Conversions.h"

#include <cmath>
#include <limits>
#include <vector>

namespace fk::tessela {

namespace {

// The popup's client area, in twips.
constexpr int LarguraForm = 2580;
constexpr int AlturaForm = 2835;

thread_local std::unique_ptr<FrmCalendario> instancia_da_thread;

// MousePointer 99: the picture in MouseIcon.
constexpr std::int16_t PonteiroPersonalizado = 99;

com::ComPtr<com::StdFont> fonte(std::u16string nome, double pontos) {
    com::FontDesc d;
    d.name = std::move(nome);
    d.size = pontos;
    d.weight = 700;
    return com::StdFont::create(d);
}

// The transparent background of the pictures: the buttons leave this colour out.
constexpr std::uint32_t CorMascara = 0x00C0C0C0;

// A bitmap picture from rows of characters: 'X' black, 'o' white, anything else transparent.
com::ComPtr<com::StdPicture> figura(const char* const* linhas, int largura, int altura) {
    std::vector<std::uint32_t> pixels(std::size_t(largura) * std::size_t(altura));
    for (int y = 0; y < altura; ++y)
        for (int x = 0; x < largura; ++x) {
            char c = linhas[y][x];
            std::uint32_t cor = c == 'X' ? 0 : c == 'o' ? 0x00FFFFFF : CorMascara;
            // COLORREF (0x00BBGGRR) to the bitmap's 0x00RRGGBB pixels.
            pixels[std::size_t(y * largura + x)] =
                ((cor & 0xFF) << 16) | (cor & 0xFF00) | ((cor >> 16) & 0xFF);
        }
    win::HBITMAP bitmap = win::CreateBitmap(largura, altura, 1, 32, pixels.data());
    if (!bitmap) return com::StdPicture::create_empty();
    return com::StdPicture::create_bitmap(
        bitmap, win::SIZE{largura, altura}, com::Ownership::Owned,
        [](win::HBITMAP b) { win::DeleteObject(gdi::as_handle<win::HGDIOBJ>(b)); });
}

// A 16 x 16 arrow for the month buttons: a black triangle whose tip points left (direcao -1, one
// month back) or right (+1). Rows 3 to 12; the base column is 9 (left) or 6 (right) and the rows
// widen towards the tip, four columns away.
com::ComPtr<com::StdPicture> figura_seta(int direcao) {
    constexpr int lado = 16;
    char linhas[lado][lado + 1];
    const char* ponteiros[lado];
    for (int y = 0; y < lado; ++y) {
        for (int x = 0; x < lado; ++x) {
            int meia = y < 8 ? y - 3 : 12 - y;
            int distancia_da_base = direcao < 0 ? 9 - x : x - 6;
            bool tinta = y >= 3 && y <= 12 && distancia_da_base >= 0 && distancia_da_base <= meia;
            linhas[y][x] = tinta ? 'X' : '.';
        }
        linhas[y][lado] = 0;
        ponteiros[y] = linhas[y];
    }
    return figura(ponteiros, lado, lado);
}

// The custom mouse pointer of the arrows and the day cells: a pointing hand.
com::ComPtr<com::StdPicture> figura_cursor() {
    static const char* const linhas[16] = {
        ".....XX.........", "....XooX........", "....XooX........", "....XooX........",
        "....XooXXX......", "....XooXooXXX...", "....XooXooXooXX.", ".XX.XooXooXooXoX",
        "XooXXooooooooXoX", "XoooXoooooooooX.", ".XooooooooooooX.", "..XoooooooooooX.",
        "...XooooooooooX.", "....XoooooooooX.", ".....XooooooooX.", "......XXXXXXXX..",
    };
    return figura(linhas, 16, 16);
}

// The year arrows are picture boxes (19 x 19 pixels): a white triangle drawn on the orange face,
// its tip to the left (direcao -1, one year back) or to the right (+1). Rows 4 to 14; the base
// column is 11 (left) or 7 (right), five columns from the tip.
core::Status desenha_seta(vb::PictureBox& caixa, int direcao) {
    caixa.set_AutoRedraw(true);
    FK_TRY(caixa.set_ScaleMode(3)); // pixels
    FK_TRY(caixa.Cls());
    for (int y = 4; y <= 14; ++y) {
        int meia = y < 9 ? y - 4 : 14 - y;
        int base = direcao < 0 ? 11 : 7;
        int x1 = base, x2 = base + (direcao < 0 ? -meia : meia);
        FK_TRY(caixa.Line(std::min(x1, x2), y, std::max(x1, x2) + 1, y, 0x00FFFFFF));
    }
    return {};
}

// Val of a text as a 16-bit Integer, rounded halves to even; out of range is the runtime's overflow.
core::Result<std::int16_t> inteiro(core::StringView texto) {
    double valor = FK_TRY(vb::Val(texto));
    double arredondado = std::nearbyint(valor);
    if (!(arredondado >= std::numeric_limits<std::int16_t>::min() &&
          arredondado <= std::numeric_limits<std::int16_t>::max()))
        return vb::runtime_error(vb::ErrNumber::Overflow);
    return std::int16_t(arredondado);
}

core::Result<core::String> formata(double valor, core::StringView figura) {
    return vb::Format(valor, figura);
}

} // namespace

FrmCalendario::FrmCalendario() : Form(u"FrmCalendario") {}

FrmCalendario::~FrmCalendario() = default;

core::Result<std::unique_ptr<FrmCalendario>> FrmCalendario::create() {
    std::unique_ptr<FrmCalendario> form(new FrmCalendario());
    FK_TRY(form->monta_controles());
    return form;
}

core::Result<FrmCalendario*> FrmCalendario::instancia() {
    if (!instancia_da_thread) instancia_da_thread = FK_TRY(create());
    return instancia_da_thread.get();
}

void FrmCalendario::descarta_instancia() {
    instancia_da_thread.reset();
}

core::StringView FrmCalendario::DicaDiaSemana(int coluna) {
    static const char16_t* const dicas[7] = {u"Domingo",      u"Segunda-Feira", u"Terça-Feira",
                                             u"Quarta-Feira", u"Quinta-Feira",  u"Sexta-Feira",
                                             u"Sábado"};
    return coluna >= 0 && coluna < 7 ? core::StringView(dicas[coluna]) : core::StringView();
}

core::Status FrmCalendario::monta_controles() {
    FK_TRY(set_caption(u"FrmCalendario"));
    set_border_style(vb::FormBorderStyle::None);
    set_key_preview(true);
    FK_TRY(move(0, 0, LarguraForm, AlturaForm));

    // Adds a control under a unique name first, then gives it its array name and index.
    auto novo = [&](core::StringView classe, core::String nome, int indice) -> core::Result<vb::Control*> {
        core::String provisorio = indice < 0 ? nome : nome + u"_" + core::from_utf8(std::to_string(indice));
        vb::Control* c = FK_TRY(add(classe, provisorio));
        c->set_name(std::move(nome));
        c->set_index(indice);
        return c;
    };

    // The arrows and the day cells show the form's own pointer.
    com::ComPtr<com::IDispatch> cursor(figura_cursor().get());
    auto com_cursor = [&](vb::Control& c) -> core::Status {
        FK_TRY(c.set_mouse_pointer(PonteiroPersonalizado));
        c.set_mouse_icon(cursor);
        return {};
    };

    lblTitulo = static_cast<vb::Label*>(FK_TRY(novo(u"Label", u"lblTitulo", -1)));
    FK_TRY(lblTitulo->move(0, 0, 2565, 285));
    lblTitulo->set_BackColor(CorLaranja);
    lblTitulo->set_ForeColor(0x00FFFFFF);
    FK_TRY(lblTitulo->set_Font(fonte(u"Arial", 11.25)));
    FK_TRY(lblTitulo->set_Alignment(2));

    for (int i = 0; i < 2; ++i) {
        auto* b = static_cast<vb::PictureBox*>(FK_TRY(novo(u"PictureBox", u"btnMoveAno", i)));
        FK_TRY(b->move(i == 0 ? 0 : 2280, 0, 285, 285));
        FK_TRY(b->set_BorderStyle(0));
        b->set_BackColor(CorLaranja);
        b->set_tab_stop(false);
        FK_TRY(desenha_seta(*b, i == 0 ? -1 : 1));
        FK_TRY(com_cursor(*b));
        b->on(u"Click", [this, i](vb::EventCall&) { return btnMoveAno_Click(i); });
        btnMoveAno[i] = b;
    }

    auto separador = [&](int indice, int left, int top, int width) -> core::Status {
        // A thin 3D line: a shadow line with a highlight line one pixel below it.
        auto* sombra = static_cast<vb::Line*>(FK_TRY(novo(u"Line", u"linSeparador", 2 * indice)));
        auto* luz = static_cast<vb::Line*>(FK_TRY(novo(u"Line", u"linSeparador", 2 * indice + 1)));
        sombra->set_X1(left), sombra->set_X2(left + width), sombra->set_Y1(top), sombra->set_Y2(top);
        luz->set_X1(left), luz->set_X2(left + width), luz->set_Y1(top + 15), luz->set_Y2(top + 15);
        sombra->set_BorderColor(core::syscolour::ButtonShadow);
        luz->set_BorderColor(core::syscolour::Highlight3D);
        FK_TRY(sombra->move(left, top, width, 30));
        return luz->move(left, top, width, 30);
    };
    FK_TRY(separador(0, 0, 300, 2565));

    lblNomeMes = static_cast<vb::Label*>(FK_TRY(novo(u"Label", u"lblNomeMes", -1)));
    FK_TRY(lblNomeMes->move(0, 330, 2565, 375));
    FK_TRY(lblNomeMes->set_Font(fonte(u"Times New Roman", 15.75)));
    FK_TRY(lblNomeMes->set_Alignment(2));

    for (int i = 0; i < 2; ++i) {
        auto* b = static_cast<vb::CommandButton*>(FK_TRY(novo(u"CommandButton", u"btnMoveMes", i)));
        FK_TRY(b->move(i == 0 ? 30 : 2205, 360, 330, 330));
        FK_TRY(b->set_Style(1));
        b->set_UseMaskColor(true);
        b->set_MaskColor(CorMascara);
        FK_TRY(b->set_Picture(com::ComPtr<com::IDispatch>(figura_seta(i == 0 ? -1 : 1).get())));
        FK_TRY(com_cursor(*b));
        b->on(u"Click", [this, i](vb::EventCall&) { return btnMoveMes_Click(i); });
        btnMoveMes[i] = b;
    }
    // The month label lies under the arrows: they are drawn over it.
    lblNomeMes->bring_to(vb::Control::ZPosition::Back);
    FK_TRY(separador(1, 30, 690, 2505));

    static const char16_t* const iniciais[7] = {u"D", u"S", u"T", u"Q", u"Q", u"S", u"S"};
    for (int c = 0; c < 7; ++c) {
        auto* l = static_cast<vb::Label*>(FK_TRY(novo(u"Label", u"lblDiaSemana", c)));
        FK_TRY(l->move(30 + 360 * c, 750, 345, 285));
        FK_TRY(l->set_Caption(iniciais[c]));
        l->set_ToolTipText(core::String(DicaDiaSemana(c)));
        l->set_BackColor(0x00C0C0C0);
        l->set_ForeColor(0x00FFFFFF);
        FK_TRY(l->set_Font(fonte(u"Arial", 9)));
        FK_TRY(l->set_Alignment(2));
        lblDiaSemana[c] = l;
    }

    for (int i = 0; i < 42; ++i) {
        auto* l = static_cast<vb::Label*>(FK_TRY(novo(u"Label", u"lblDia", i)));
        FK_TRY(l->move(30 + 360 * (i % 7), 1050 + 300 * (i / 7), 345, 285));
        l->set_BackColor(CorFaceBotao);
        if (i % 7 == 0) l->set_ForeColor(CorDomingo);
        if (i % 7 == 6) l->set_ForeColor(CorSabado);
        FK_TRY(l->set_Alignment(2));
        FK_TRY(com_cursor(*l));
        l->on(u"Click", [this, i](vb::EventCall&) { return lblDia_Click(i); });
        lblDia[i] = l;
    }

    on(u"Activate", [this](vb::EventCall&) { return Form_Activate(); });
    on(u"KeyPress", [this](vb::EventCall& call) -> core::Status {
        std::int16_t KeyAscii = call.i2(0);
        FK_TRY(Form_KeyPress(KeyAscii));
        return call.args[0].assign(com::Variant(KeyAscii));
    });
    set_changed(false);
    return {};
}

core::String FrmCalendario::NomeDoMes(std::int16_t mes) {
    static const char16_t* const nomes[12] = {u"Janeiro",  u"Fevereiro", u"Março",    u"Abril",
                                              u"Maio",     u"Junho",     u"Julho",    u"Agosto",
                                              u"Setembro", u"Outubro",   u"Novembro", u"Dezembro"};
    if (mes < 1 || mes > 12) return u"";
    return nomes[mes - 1];
}

std::int16_t FrmCalendario::DiasDoMes(std::int16_t mes, std::int16_t ano) {
    switch (mes) {
    case 1:
    case 3:
    case 5:
    case 7:
    case 8:
    case 10:
    case 12:
        return 31;
    case 4:
    case 6:
    case 9:
    case 11:
        return 30;
    case 2:
        return ((ano % 4 == 0 && ano % 100 != 0) || ano % 400 == 0) ? 29 : 28;
    default:
        return 0;
    }
}

core::Status FrmCalendario::Form_Activate() {
    m_nDia = FK_TRY(inteiro(FK_TRY(vb::Mid(sData, 1, 2))));
    m_nMes = FK_TRY(inteiro(FK_TRY(vb::Mid(sData, 4, 2))));
    m_nAno = FK_TRY(inteiro(FK_TRY(vb::Mid(sData, 7, 4))));
    FK_TRY(lblTitulo->set_Caption(vb::Trim(vb::Str(m_nAno))));
    FK_TRY(lblNomeMes->set_Caption(NomeDoMes(m_nMes)));
    return MontaCalendario();
}

core::Status FrmCalendario::MontaCalendario() {
    std::int16_t dias = DiasDoMes(m_nMes, m_nAno);
    int inicio = 0;
    if (dias > 0) inicio = vb::Weekday(vb::CalendarDate{m_nAno, m_nMes, 1}) - 1;
    int k = 1;
    for (int i = 0; i < 42; ++i) {
        vb::Label& celula = *lblDia[i];
        if (celula.BackColor() == CorAmarelo) celula.set_BackColor(CorFaceBotao);
        if (i < inicio || k > dias) {
            FK_TRY(celula.set_Caption(u""));
        } else {
            FK_TRY(celula.set_Caption(core::from_utf8(std::to_string(k))));
            if (k == m_nDia) celula.set_BackColor(CorAmarelo);
            ++k;
        }
    }
    return {};
}

core::Status FrmCalendario::refaz_sData() {
    sData = FK_TRY(formata(m_nDia, u"00")) + u"/" + FK_TRY(formata(m_nMes, u"00")) + u"/" +
            FK_TRY(formata(m_nAno, u"0000"));
    return {};
}

core::Status FrmCalendario::lblDia_Click(int Index) {
    const core::String& legenda = lblDia[Index]->Caption();
    if (legenda.empty()) return {};
    sData = FK_TRY(vb::Format(legenda, u"00")) + u"/" + FK_TRY(formata(m_nMes, u"00")) + u"/" +
            FK_TRY(formata(m_nAno, u"0000"));
    return unload();
}

core::Status FrmCalendario::btnMoveMes_Click(int Index) {
    if (Index == 0) {
        m_nMes = std::int16_t(m_nMes - 1);
        if (m_nMes < 1) m_nMes = 12;
    } else {
        m_nMes = std::int16_t(m_nMes + 1);
        if (m_nMes > 12) m_nMes = 1;
    }
    FK_TRY(refaz_sData());
    FK_TRY(lblNomeMes->set_Caption(NomeDoMes(m_nMes)));
    return MontaCalendario();
}

core::Status FrmCalendario::btnMoveAno_Click(int Index) {
    if (Index == 0) {
        m_nAno = std::int16_t(m_nAno - 1);
        if (m_nAno < 1900) m_nAno = 1900;
    } else {
        // Beyond the Integer range the runtime would overflow; 9999 is the bound anyway.
        if (m_nAno < 9999) m_nAno = std::int16_t(m_nAno + 1);
        if (m_nAno > 9999) m_nAno = 9999;
    }
    FK_TRY(refaz_sData());
    FK_TRY(lblTitulo->set_Caption(vb::Trim(vb::Str(m_nAno))));
    return MontaCalendario();
}

core::Status FrmCalendario::Form_KeyPress(std::int16_t& KeyAscii) {
    // The key closes the form and goes no further (a Space must not also press the focused arrow).
    KeyAscii = 0;
    sData = u"";
    return unload();
}

} // namespace fk::tessela

// FrmCalendario: the month calendar popup of the text box.

#include "text_box/calendar/FrmCalendario.h"

#include "platform/gdi/Gdi.h"
#include "platform/gdi/GdiObject.h"
#include "platform/runtime/controls/EventCall.h"
#include "platform/runtime/controls/RuntimeError.h"
#include "platform/runtime/conversions/Conversions.h"

#include <cmath>
#include <limits>

namespace fk::tessela {

namespace {

// The popup's client area, in twips.
constexpr int LarguraForm = 2580;
constexpr int AlturaForm = 2835;

thread_local std::unique_ptr<FrmCalendario> instancia_da_thread;

com::ComPtr<com::StdFont> fonte(std::u16string nome, double pontos) {
    com::FontDesc d;
    d.name = std::move(nome);
    d.size = pontos;
    d.weight = 700;
    return com::StdFont::create(d);
}

// A 16 x 16 arrow on the button's face: a triangle pointing left (direcao -1) or right (+1).
com::ComPtr<com::StdPicture> figura_seta(int direcao) {
    constexpr int lado = 16;
    std::uint32_t fundo = win::GetSysColor(15);
    std::uint32_t pixels[lado][lado];
    for (int y = 0; y < lado; ++y)
        for (int x = 0; x < lado; ++x) {
            // Rows 3..12; the tip at column 5 (left) or 10 (right), the base four columns away.
            int meia = y < 8 ? y - 3 : 12 - y;
            int coluna = direcao < 0 ? x - 5 : 10 - x;
            bool tinta = y >= 3 && y <= 12 && coluna >= 0 && coluna <= meia && meia <= 4;
            std::uint32_t c = tinta ? 0 : fundo;
            pixels[y][x] = ((c & 0xFF) << 16) | (c & 0xFF00) | ((c >> 16) & 0xFF);
        }
    win::HBITMAP bitmap = win::CreateBitmap(lado, lado, 1, 32, pixels);
    if (!bitmap) return com::StdPicture::create_empty();
    return com::StdPicture::create_bitmap(
        bitmap, win::SIZE{lado, lado}, com::Ownership::Owned,
        [](win::HBITMAP b) { win::DeleteObject(gdi::as_handle<win::HGDIOBJ>(b)); });
}

// The year arrows are picture boxes: a white triangle drawn on the orange face.
void desenha_seta(vb::PictureBox& caixa, int direcao) {
    caixa.set_AutoRedraw(true);
    (void)caixa.set_ScaleMode(3); // pixels
    caixa.Cls();
    for (int y = 4; y <= 14; ++y) {
        int meia = y < 9 ? y - 4 : 14 - y;
        int ponta = direcao < 0 ? 6 : 12;
        int x1 = ponta, x2 = ponta + (direcao < 0 ? meia : -meia);
        (void)caixa.Line(std::min(x1, x2), y, std::max(x1, x2) + 1, y, 0x00FFFFFF);
    }
}

// Val of a text as a 16-bit Integer, rounded halves to even; out of range is the runtime's overflow.
core::Result<std::int16_t> inteiro(core::StringView texto) {
    double valor = FK_TRY(vb::Val(texto));
    double arredondado = std::nearbyint(valor);
    if (!(arredondado >= std::numeric_limits<std::int16_t>::min() &&
          arredondado <= std::numeric_limits<std::int16_t>::max()))
        return vb::runtime_error(6);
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
    (void)set_caption(u"FrmCalendario");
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
        desenha_seta(*b, i == 0 ? -1 : 1);
        b->on(u"Click", [this, i](vb::EventCall&) { return btnMoveAno_Click(i); });
        btnMoveAno[i] = b;
    }

    auto separador = [&](int indice, int left, int top, int width) -> core::Status {
        // A thin 3D line: a shadow line with a highlight line one pixel below it.
        auto* sombra = static_cast<vb::Line*>(FK_TRY(novo(u"Line", u"linSeparador", 2 * indice)));
        auto* luz = static_cast<vb::Line*>(FK_TRY(novo(u"Line", u"linSeparador", 2 * indice + 1)));
        sombra->set_X1(left), sombra->set_X2(left + width), sombra->set_Y1(top), sombra->set_Y2(top);
        luz->set_X1(left), luz->set_X2(left + width), luz->set_Y1(top + 15), luz->set_Y2(top + 15);
        sombra->set_BorderColor(0x80000010);
        luz->set_BorderColor(0x80000014);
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
        FK_TRY(b->set_Picture(com::ComPtr<com::IDispatch>(figura_seta(i == 0 ? -1 : 1).get())));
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
        l->on(u"Click", [this, i](vb::EventCall&) { return lblDia_Click(i); });
        lblDia[i] = l;
    }

    on(u"Activate", [this](vb::EventCall&) { return Form_Activate(); });
    on(u"KeyPress", [this](vb::EventCall& call) -> core::Status {
        std::int16_t KeyAscii = call.i2(0);
        FK_TRY(Form_KeyPress(KeyAscii));
        call.args[0].assign(com::Variant(KeyAscii));
        return {};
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

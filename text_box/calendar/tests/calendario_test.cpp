// The calendar popup: its grids cell by cell, navigation, the day click and the key press.

#include "text_box/calendar/FrmCalendario.h"

#include "platform/gdi/Surface.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>

using fk::tessela::CorAmarelo;
using fk::tessela::CorFaceBotao;
using fk::tessela::FrmCalendario;

namespace {

// Converts UTF-16 text to UTF-8 so that EXPECT_EQ failures print readable strings instead of code
// units.
std::string u8(const std::u16string& s) {
    return fk::core::to_utf8(s);
}

// Makes a private form through create(), not the per-thread shared instance, so each test owns and
// destroys its own; the ternary reads the error only when creation failed.
std::unique_ptr<FrmCalendario> novo() {
    auto made = FrmCalendario::create();
    EXPECT_TRUE(made) << (made ? "" : u8(made.error().description));
    return made.release_value();
}

// Opens the form on a date as the caller does: sData set, then shown (Activate fills it).
std::unique_ptr<FrmCalendario> aberto(std::u16string data) {
    auto f = novo();
    f->sData = std::move(data);
    // Shown modeless so the call returns while the form is still open, letting the test click and
    // type into it; showing fires Activate, which reads sData and builds the grid.
    EXPECT_TRUE(f->show(fk::vb::ShowMode::Modeless));
    return f;
}

// The grid checked cell by cell: days 1..dias from cell `primeira` on, every other cell empty,
// only the cell of day `amarelo` (0 for none) yellow.
void confere_grade(FrmCalendario& f, int primeira, int dias, int amarelo) {
    // All 42 cells are checked, so the six weeks of seven cells are covered and stray captions or
    // colours after the last day are caught.
    for (int i = 0; i < 42; ++i) {
        // Maps a cell to the day it should hold: with primeira 1 (March 2004 opens on a Monday),
        // cell 0 gives 0 (empty) and cell 15 gives 15.
        int dia = i - primeira + 1;
        std::u16string esperado = dia >= 1 && dia <= dias ? fk::core::from_utf8(std::to_string(dia)) : u"";
        EXPECT_EQ(u8(f.lblDia[i]->Caption()), u8(esperado)) << "cell " << i;
        // An amarelo of 0 never matches, because only cells with a day of 1 or more have a
        // caption.
        bool deve_ser_amarelo = !esperado.empty() && dia == amarelo;
        EXPECT_EQ(f.lblDia[i]->BackColor(), deve_ser_amarelo ? CorAmarelo : CorFaceBotao) << "cell " << i;
    }
}

// One grid case: the date written into sData, the expected year and month captions, the cell of
// day 1 (Sunday is 0), the month length and the highlighted day.
struct Mes {
    const char* nome;
    std::u16string data;
    const char* titulo;
    const char* mes;
    int primeira, dias, amarelo;
};

// Failing rows are reported by their short name rather than by gtest's byte dump of the struct.
void PrintTo(const Mes& m, std::ostream* os) {
    *os << m.nome;
}

class Grade : public ::testing::TestWithParam<Mes> {};

TEST_P(Grade, CellByCell) {
    const Mes& m = GetParam();
    auto f = aberto(m.data);
    EXPECT_EQ(u8(f->lblTitulo->Caption()), m.titulo);
    EXPECT_EQ(u8(f->lblNomeMes->Caption()), m.mes);
    confere_grade(*f, m.primeira, m.dias, m.amarelo);
}

// The rows cover the leap rules (1900 and 2100 are not leap years, 2000 and 2004 are), a month
// starting on Sunday (cell 0), and January 2000 starting on Saturday, whose day 31 falls in cell
// 36 of the sixth week. They also cover a day the month lacks (no yellow cell), a month out of
// range (empty name and grid) and text that is no date (title "0", empty grid).
INSTANTIATE_TEST_SUITE_P(
    Meses, Grade,
    ::testing::Values(Mes{"Marco2004", u"15/03/2004", "2004", "Março", 1, 31, 15},
                      Mes{"Fevereiro1900", u"10/02/1900", "1900", "Fevereiro", 4, 28, 10},
                      Mes{"Fevereiro2000", u"29/02/2000", "2000", "Fevereiro", 2, 29, 29},
                      Mes{"Fevereiro2004", u"01/02/2004", "2004", "Fevereiro", 0, 29, 1},
                      Mes{"Fevereiro2100", u"28/02/2100", "2100", "Fevereiro", 1, 28, 28},
                      Mes{"Janeiro2000SabadoSeisSemanas", u"31/01/2000", "2000", "Janeiro", 6, 31, 31},
                      Mes{"Dezembro9999", u"31/12/9999", "9999", "Dezembro", 3, 31, 31},
                      Mes{"DiaInexistenteSemAmarelo", u"31/04/2024", "2024", "Abril", 1, 30, 0},
                      Mes{"MesForaDaFaixaGradeVazia", u"10/13/2024", "2024", "", 0, 0, 0},
                      Mes{"TextoSemDataGradeVazia", u"abc", "0", "", 0, 0, 0}),
    [](const auto& info) { return std::string(info.param.nome); });

TEST(NomesEDias, MonthNamesAndLengths) {
    EXPECT_EQ(u8(FrmCalendario::NomeDoMes(1)), "Janeiro");
    EXPECT_EQ(u8(FrmCalendario::NomeDoMes(3)), "Março");
    EXPECT_EQ(u8(FrmCalendario::NomeDoMes(12)), "Dezembro");
    EXPECT_EQ(u8(FrmCalendario::NomeDoMes(0)), "");
    EXPECT_EQ(u8(FrmCalendario::NomeDoMes(13)), "");
    // Indexed by month number, with slot 0 unused; 2023 is not a leap year, so February has 28
    // days.
    const int dias[13] = {0, 31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    for (std::int16_t m = 1; m <= 12; ++m)
        EXPECT_EQ(FrmCalendario::DiasDoMes(m, 2023), dias[m]) << m;
    EXPECT_EQ(FrmCalendario::DiasDoMes(2, 1900), 28);
    EXPECT_EQ(FrmCalendario::DiasDoMes(2, 2000), 29);
    EXPECT_EQ(FrmCalendario::DiasDoMes(2, 2004), 29);
    EXPECT_EQ(FrmCalendario::DiasDoMes(2, 2100), 28);
    EXPECT_EQ(FrmCalendario::DiasDoMes(0, 2004), 0);
    EXPECT_EQ(FrmCalendario::DiasDoMes(13, 2004), 0);
}

// The day 31 is kept across the move, so sData becomes "31/02/2004", which is not a real date; no
// cell turns yellow because February has no day 31, and the form stays open.
TEST(Navegacao, ForwardFromJanuary31ShowsFebruaryWithoutHighlight) {
    auto f = aberto(u"31/01/2004");
    ASSERT_TRUE(f->btnMoveMes[1]->click());
    EXPECT_EQ(u8(f->lblNomeMes->Caption()), "Fevereiro");
    confere_grade(*f, 0, 29, 0);
    EXPECT_EQ(u8(f->sData), "31/02/2004");
    EXPECT_TRUE(f->is_shown());
}

// Stepping past December wraps to January of the same year, 2024 here, without changing the year;
// stepping back wraps again, and sData follows each step.
TEST(Navegacao, MonthsWrapWithinTheSameYear) {
    auto f = aberto(u"05/12/2024");
    ASSERT_TRUE(f->btnMoveMes[1]->click());
    EXPECT_EQ(f->nMes(), 1);
    EXPECT_EQ(u8(f->lblNomeMes->Caption()), "Janeiro");
    EXPECT_EQ(u8(f->lblTitulo->Caption()), "2024");
    EXPECT_EQ(u8(f->sData), "05/01/2024");
    confere_grade(*f, 1, 31, 5); // January 2024 starts on a Monday
    ASSERT_TRUE(f->btnMoveMes[0]->click());
    EXPECT_EQ(u8(f->sData), "05/12/2024");
    confere_grade(*f, 0, 31, 5); // December 2024 starts on a Sunday
}

// Two back clicks from 1901 stop at 1900, and two forward clicks from 9998 stop at 9999, so the
// second click of each pair changes nothing.
TEST(Navegacao, YearsStopAt1900And9999) {
    auto f = aberto(u"01/02/1901");
    ASSERT_TRUE(f->btnMoveAno[0]->on_click(1, 1));
    ASSERT_TRUE(f->btnMoveAno[0]->on_click(1, 1));
    EXPECT_EQ(u8(f->lblTitulo->Caption()), "1900");
    EXPECT_EQ(u8(f->sData), "01/02/1900");
    confere_grade(*f, 4, 28, 1);

    f->sData = u"09/03/9998";
    // Showing the form again re-runs Activate, which reloads the month from the new sData.
    ASSERT_TRUE(f->show(fk::vb::ShowMode::Modeless)); // Activate again reads sData
    ASSERT_TRUE(f->btnMoveAno[1]->on_click(1, 1));
    ASSERT_TRUE(f->btnMoveAno[1]->on_click(1, 1));
    EXPECT_EQ(u8(f->lblTitulo->Caption()), "9999");
    EXPECT_EQ(u8(f->sData), "09/03/9999");
    confere_grade(*f, 1, 31, 9); // March 9999 starts on a Monday
}

// Navigation rewrites sData, so showing the form again opens on July 2011 and not on the June 2010
// it first opened with.
TEST(Navegacao, ReactivationShowsTheMonthLastNavigatedTo) {
    auto f = aberto(u"20/06/2010");
    ASSERT_TRUE(f->btnMoveMes[1]->click());
    ASSERT_TRUE(f->btnMoveAno[1]->on_click(1, 1));
    ASSERT_TRUE(f->show(fk::vb::ShowMode::Modeless));
    EXPECT_EQ(f->nMes(), 7);
    EXPECT_EQ(f->nAno(), 2011);
    EXPECT_EQ(u8(f->lblNomeMes->Caption()), "Julho");
    confere_grade(*f, 5, 31, 20); // July 2011 starts on a Friday
}

TEST(Escolha, DayClickReturnsTheDateAndCloses) {
    auto f = aberto(u"15/09/2024");
    // September 2024 starts in cell 0, so cell 6 holds day 7.
    ASSERT_EQ(u8(f->lblDia[6]->Caption()), "7"); // September 2024 starts on a Sunday
    // The picked date comes back zero-padded, and the click hides the form.
    ASSERT_TRUE(f->lblDia[6]->on_click(2, 2));
    EXPECT_EQ(u8(f->sData), "07/09/2024");
    EXPECT_FALSE(f->is_shown());
}

TEST(Escolha, EmptyCellDoesNothing) {
    auto f = aberto(u"15/03/2004");
    // March 2004 fills cells 1 to 31, so cells 0 and 41 carry no caption; clicking them changes
    // neither sData nor visibility.
    ASSERT_TRUE(f->lblDia[0]->on_click(2, 2));
    ASSERT_TRUE(f->lblDia[41]->on_click(2, 2));
    EXPECT_EQ(u8(f->sData), "15/03/2004");
    EXPECT_TRUE(f->is_shown());
}

// A key case: the key code and character sent, and whether the form should close with sData
// emptied.
struct Tecla {
    const char* nome;
    fk::vb::KeyStroke tecla;
    bool fecha;
};

void PrintTo(const Tecla& t, std::ostream* os) {
    *os << t.nome;
}

class TeclaFecha : public ::testing::TestWithParam<Tecla> {};

TEST_P(TeclaFecha, CharacterKeysCloseEmpty) {
    auto f = aberto(u"15/03/2004");
    ASSERT_TRUE(f->btnMoveMes[1]->click()); // sData now 15/04/2004
    // The forward arrow holds the focus, so Enter or Space could press it; the later month check
    // shows that the form handled the key instead.
    ASSERT_TRUE(f->set_focus(*f->btnMoveMes[1]));
    ASSERT_TRUE(f->send_key(GetParam().tecla));
    if (GetParam().fecha) {
        EXPECT_EQ(u8(f->sData), "");
        EXPECT_FALSE(f->is_shown());
    } else {
        EXPECT_EQ(u8(f->sData), "15/04/2004");
        EXPECT_TRUE(f->is_shown());
    }
    EXPECT_EQ(f->nMes(), 4); // the focused arrow was not pressed by the key
}

// Every key that carries a character closes the form, including Backspace, Space and Enter; the
// right arrow, whose character is 0, leaves it open.
INSTANTIATE_TEST_SUITE_P(Teclas, TeclaFecha,
                         ::testing::Values(Tecla{"Esc", {0x1B, 27}, true}, Tecla{"Letra", {'A', u'a'}, true},
                                           Tecla{"Digito", {'5', u'5'}, true},
                                           Tecla{"Backspace", {0x08, 8}, true},
                                           Tecla{"Espaco", {0x20, u' '}, true},
                                           Tecla{"Enter", {0x0D, 13}, true},
                                           Tecla{"SetaNaoFecha", {0x27, 0}, false}),
                         [](const auto& info) { return std::string(info.param.nome); });

// Two calls on one thread return the same pointer, while another thread gets its own instance;
// each thread discards only its own instance, so later tests start fresh.
TEST(Instancia, OnePerThread) {
    auto a = FrmCalendario::instancia();
    ASSERT_TRUE(a);
    auto b = FrmCalendario::instancia();
    ASSERT_TRUE(b);
    EXPECT_EQ(a.value(), b.value());
    FrmCalendario* outra = nullptr;
    // The thread is joined before outra is read, so the write inside the lambda is complete when
    // it is checked.
    std::thread([&] {
        auto c = FrmCalendario::instancia();
        ASSERT_TRUE(c);
        outra = c.value();
        EXPECT_NE(outra, a.value());
        FrmCalendario::descarta_instancia();
    }).join();
    EXPECT_NE(outra, nullptr);
    FrmCalendario::descarta_instancia();
}

TEST(Aparencia, LayoutAndLook) {
    auto f = novo();
    // These 2580 x 2835 twips are the sizes that the button tests use to keep the popup on the
    // screen.
    EXPECT_EQ(f->width(), 2580);
    EXPECT_EQ(f->height(), 2835);
    EXPECT_TRUE(f->key_preview());
    // Cells step 360 twips across and 300 down from (30, 1050), so cell 41 (row 5, column 6) sits
    // at 2190, 2550.
    EXPECT_EQ(f->lblDia[41]->left(), 30 + 360 * 6);
    EXPECT_EQ(f->lblDia[41]->top(), 1050 + 300 * 5);
    // Column 0 is Sunday, drawn in CorDomingo, and column 6 is Saturday, drawn in CorSabado.
    EXPECT_EQ(f->lblDia[0]->ForeColor(), 0x000000FFu);
    EXPECT_EQ(f->lblDia[6]->ForeColor(), 0x00C00000u);
    EXPECT_EQ(f->btnMoveMes[1]->left(), 2205);
    EXPECT_EQ(f->btnMoveAno[1]->left(), 2280);
    EXPECT_EQ(u8(f->lblDiaSemana[2]->Caption()), "T");
    EXPECT_EQ(u8(std::u16string(FrmCalendario::DicaDiaSemana(6))), "Sábado");
    EXPECT_EQ(u8(f->lblTitulo->Font()->name()), "Arial");
    // Looking a control up by name and index reaches the same object as the array.
    EXPECT_EQ(f->find(u"lblDia", 13), f->lblDia[13]);
    // The weekday tooltips, and the form's own pointer over the arrows and the day cells.
    EXPECT_EQ(u8(f->lblDiaSemana[0]->ToolTipText()), "Domingo");
    EXPECT_EQ(u8(f->lblDiaSemana[3]->ToolTipText()), "Quarta-Feira");
    EXPECT_EQ(u8(f->lblDiaSemana[6]->ToolTipText()), "Sábado");
    std::vector<fk::vb::Control*> com_cursor{f->btnMoveAno[0], f->btnMoveAno[1], f->btnMoveMes[0],
                                             f->btnMoveMes[1]};
    com_cursor.insert(com_cursor.end(), f->lblDia.begin(), f->lblDia.end());
    for (fk::vb::Control* c : com_cursor) {
        // The arrows and day cells carry pointer 99 and a custom icon, while the title keeps
        // pointer 0.
        EXPECT_EQ(c->mouse_pointer(), 99) << u8(c->display_name());
        EXPECT_TRUE(c->mouse_icon()) << u8(c->display_name());
    }
    EXPECT_EQ(f->lblTitulo->mouse_pointer(), 0);
}

// The ink of one colour inside a rectangle of a rendered form: how many pixels its leftmost and
// its rightmost column hold. An arrow pointing left has its one-pixel tip in the leftmost column
// and its base, the tallest column, at the right.
struct Ponta {
    int esquerda = 0, direita = 0;
};

// The first pass finds the leftmost and rightmost columns that hold any ink. The second counts the
// inked pixels in each of those two columns. A rectangle with no ink returns zeros.
Ponta colunas_extremas(const fk::gdi::Surface& imagem, fk::win::RECT r, std::uint32_t tinta) {
    int primeira = -1, ultima = -1;
    for (int x = r.left; x < r.right; ++x)
        for (int y = r.top; y < r.bottom; ++y)
            if (imagem.pixel(x, y) == tinta) {
                if (primeira < 0) primeira = x;
                ultima = x;
            }
    Ponta p;
    if (primeira < 0) return p;
    for (int y = r.top; y < r.bottom; ++y) {
        p.esquerda += imagem.pixel(primeira, y) == tinta;
        p.direita += imagem.pixel(ultima, y) == tinta;
    }
    return p;
}

TEST(Aparencia, ArrowsPointTheWayTheyStep) {
    auto f = aberto(u"15/03/2004");
    // 172 x 189 pixels is the form's 2580 x 2835 twips at 15 twips per pixel.
    fk::gdi::Surface imagem(172, 189);
    ASSERT_TRUE(f->render(imagem, {0, 0}));
    auto pixels = [](fk::vb::Control& c) {
        return fk::vb::Control::to_pixels(c.left(), c.top(), c.width(), c.height());
    };
    // The month arrows: black on the button face, inside the focused button's dotted focus
    // rectangle (4 pixels in from its edge).
    auto face = [&](fk::vb::Control& c) {
        fk::win::RECT r = pixels(c);
        // The 5-pixel inset excludes the black dotted focus rectangle, which would otherwise count
        // as arrow ink.
        return fk::win::RECT{r.left + 5, r.top + 5, r.right - 5, r.bottom - 5};
    };
    Ponta atras = colunas_extremas(imagem, face(*f->btnMoveMes[0]), 0);
    Ponta frente = colunas_extremas(imagem, face(*f->btnMoveMes[1]), 0);
    EXPECT_EQ(atras.esquerda, 2) << "the back arrow's tip on the left";
    EXPECT_EQ(atras.direita, 10);
    EXPECT_EQ(frente.esquerda, 10);
    EXPECT_EQ(frente.direita, 2) << "the forward arrow's tip on the right";
    // The year arrows: white on orange.
    Ponta ano_atras = colunas_extremas(imagem, pixels(*f->btnMoveAno[0]), 0xFFFFFF);
    Ponta ano_frente = colunas_extremas(imagem, pixels(*f->btnMoveAno[1]), 0xFFFFFF);
    EXPECT_LT(ano_atras.esquerda, ano_atras.direita);
    EXPECT_GT(ano_frente.esquerda, ano_frente.direita);
}

} // namespace

// The text box's calendar button: what the popup receives, where it is placed, what comes back.

#include "text_box/calendar/FrmCalendario.h"
#include "text_box/control/CalendarButton.h"
#include "text_box/control/txt.h"

#include "platform/automation/Dispatch.h"
#include "platform/runtime/controls/Screen.h"
#include "platform/runtime/conversions/Conversions.h"
#include "platform/window/widgets/UiAgent.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace fk::tessela {
namespace {

std::string u8(core::StringView s) {
    return core::to_utf8(s);
}

// Answers the calendar popup when it opens: records what it was handed, then runs the action.
class Agente : public win::UiAgent {
public:
    void modal_opened(win::ModalWindow& window) override {
        ++aberturas;
        if (window.kind() != win::ModalKind::Form || window.caption() != u"FrmCalendario") return;
        FrmCalendario& f = *FrmCalendario::instancia().value();
        recebido = f.sData;
        topo = f.top();
        esquerda = f.left();
        if (acao) acao(f);
    }
    std::function<void(FrmCalendario&)> acao;
    std::u16string recebido;
    int topo = -1, esquerda = -1, aberturas = 0;
};

class BotaoCalendario : public ::testing::Test {
protected:
    void SetUp() override {
        vb::set_regional_settings(vb::RegionalSettings::brazilian_portuguese());
        vb::set_clock([] { return vb::CalendarDate{2024, 9, 7}; });
        anterior = win::install_ui_agent(&agente);
        form = vb::Form::create(u"Form1").release_value();
        ASSERT_TRUE(form->move(0, 0, 6000, 4000));
        control = com::make_com<txt>();
        auto placed =
            form->add_object(com::ComPtr<com::IUnknown>(control->unknown()), u"Tessela.txt", u"txt1");
        ASSERT_TRUE(placed) << u8(placed.error().description);
        site = placed.value();
        ASSERT_TRUE(site->move(120, 600, 2000, 300));
        outro = form->add(u"TextBox", u"Outro").value();
        ASSERT_TRUE(com::put_property(site->dispatch(), u"Formato", com::Variant(std::int32_t(13))));
        ASSERT_TRUE(com::put_property(site->dispatch(), u"AtivarCalendário", com::Variant(true)));
        ASSERT_TRUE(form->show());
        ASSERT_TRUE(form->set_focus(*outro));
    }
    void TearDown() override {
        (void)form->unload();
        form.reset();
        control = nullptr;
        FrmCalendario::descarta_instancia();
        win::install_ui_agent(anterior);
        vb::reset_clock();
    }
    void clica() {
        auto status = control->calendar_button().click();
        ASSERT_TRUE(status) << u8(status.error().description);
    }
    void texto(std::u16string t) { ASSERT_TRUE(control->edit().set_Text(t)); }

    win::UiAgent* anterior = nullptr;
    Agente agente;
    std::unique_ptr<vb::Form> form;
    com::ComPtr<txt> control;
    vb::Control* site = nullptr;
    vb::Control* outro = nullptr;
};

TEST_F(BotaoCalendario, DayPickedGoesIntoTheFieldWithTheFocusAndWholeTextSelected) {
    texto(u"25/12/2024");
    agente.acao = [](FrmCalendario& f) { ASSERT_TRUE(f.lblDia[2]->on_click(1, 1)); }; // 1/12/2024 is a Sunday
    clica();
    EXPECT_EQ(u8(agente.recebido), "25/12/2024");
    EXPECT_EQ(u8(control->edit().Text()), "03/12/2024");
    EXPECT_EQ(form->focused_control(), &control->edit());
    EXPECT_EQ(control->edit().SelStart(), 0);
    EXPECT_EQ(control->edit().SelLength(), 10);
}

TEST_F(BotaoCalendario, NotADateOpensOnToday) {
    for (std::u16string t : {u"", u"31/02/2024", u"abc"}) {
        texto(t);
        agente.acao = [](FrmCalendario& f) { ASSERT_TRUE(f.lblDia[6]->on_click(1, 1)); };
        clica();
        EXPECT_EQ(u8(agente.recebido), "07/09/2024") << u8(t);
        EXPECT_EQ(u8(control->edit().Text()), "07/09/2024") << u8(t);
    }
}

TEST_F(BotaoCalendario, KeyPressLeavesTheTextAndStillReturnsTheFocus) {
    texto(u"25/12/2024");
    agente.acao = [](FrmCalendario& f) {
        ASSERT_TRUE(f.btnMoveMes[1]->click());
        ASSERT_TRUE(f.send_key(vb::KeyStroke{0x1B, 27}));
    };
    clica();
    EXPECT_EQ(u8(control->edit().Text()), "25/12/2024");
    EXPECT_EQ(form->focused_control(), &control->edit());
    EXPECT_EQ(control->edit().SelLength(), 10);
}

TEST_F(BotaoCalendario, ClosedOtherwiseReturnsTheLastDateWrittenUnchecked) {
    texto(u"31/01/2024");
    agente.acao = [](FrmCalendario& f) {
        ASSERT_TRUE(f.btnMoveMes[1]->click());
    }; // left open: closed as Escape
    clica();
    EXPECT_EQ(u8(control->edit().Text()), "31/02/2024");
}

TEST_F(BotaoCalendario, OneSharedPopupForEveryControl) {
    auto outro_txt = com::make_com<txt>();
    auto placed = form->add_object(com::ComPtr<com::IUnknown>(outro_txt->unknown()), u"Tessela.txt", u"txt2");
    ASSERT_TRUE(placed);
    FrmCalendario* visto = nullptr;
    agente.acao = [&](FrmCalendario& f) {
        visto = &f;
        ASSERT_TRUE(f.lblDia[6]->on_click(1, 1));
    };
    clica();
    FrmCalendario* primeiro = visto;
    ASSERT_TRUE(outro_txt->calendar_button().click());
    EXPECT_EQ(visto, primeiro);
    EXPECT_EQ(u8(outro_txt->edit().Text()), "07/09/2024");
}

// Where the popup goes for a form at a place on the 1024 x 768 screen (15360 x 11520 twips). The
// edit field lies 3 pixels inside the control, which lies at (8, 40) pixels in the form, so its
// top-left corner is the form's place plus (11, 43) pixels.
struct Lugar {
    const char* nome;
    int form_left, form_top; // twips
    int left;                // the popup's expected Left, twips
    int top;                 // its expected Top less the control's height, when not at the bottom
    bool no_fundo = false;   // moved up onto the screen's bottom edge
};
// A failing row is named by its name, not by a dump of its bytes.
void PrintTo(const Lugar& row, std::ostream* os) {
    *os << row.nome;
}


class Posicao : public BotaoCalendario, public ::testing::WithParamInterface<Lugar> {};

TEST_P(Posicao, PlacedBelowTheFieldAndKeptOnTheScreen) {
    const Lugar& lugar = GetParam();
    ASSERT_EQ(vb::Screen::Width(), 15360);
    ASSERT_EQ(vb::Screen::Height(), 11520);
    ASSERT_TRUE(form->move(lugar.form_left, lugar.form_top, 6000, 4000));
    agente.acao = [](FrmCalendario& f) { ASSERT_TRUE(f.send_key(vb::KeyStroke{0x1B, 27})); };
    clica();
    ASSERT_EQ(agente.aberturas, 1);
    EXPECT_EQ(agente.esquerda, lugar.left);
    if (lugar.no_fundo)
        EXPECT_EQ(agente.topo, 11520 - 2835) << "its bottom on the screen's bottom edge";
    else
        EXPECT_EQ(agente.topo, lugar.top + control->Height());
}

INSTANTIATE_TEST_SUITE_P(
    Tela, Posicao,
    ::testing::Values(Lugar{"BelowTheField", 1500, 3000, (100 + 11) * 15, (200 + 43) * 15},
                      Lugar{"AtTheBottomEdgeMovedUp", 1500, 9000, (100 + 11) * 15, 0, true},
                      Lugar{"AtTheRightEdgeMovedLeft", 14000, 3000, 15360 - 2580, (200 + 43) * 15},
                      Lugar{"AtBothEdges", 14000, 9000, 15360 - 2580, 0, true},
                      // No clamping at the top and left edges.
                      Lugar{"OffTheTopLeftStaysThere", -3000, -3000, (-200 + 11) * 15, (-200 + 43) * 15}),
    [](const auto& info) { return std::string(info.param.nome); });

TEST(PosicaoDaJanela, AControlOnNoFormGivesZero) {
    vb::TextBox solto(u"Solto");
    ASSERT_TRUE(solto.move(150, 150, 600, 300));
    int x = 7, y = 7;
    PosicaoDaJanela(solto, x, y);
    EXPECT_EQ(x, 0);
    EXPECT_EQ(y, 0);
}

} // namespace
} // namespace fk::tessela

// The property page "Formatação" on a real text box: loading, presets, the check box rules, the
// number boxes and applying by property name.

#include "text_box/control/txt.h"
#include "text_box/property_page/Formatacao.h"

#include "platform/automation/Dispatch.h"
#include "platform/runtime/conversions/Conversions.h"

#include <gtest/gtest.h>

#include <string>

namespace fk::tessela {
namespace {

// UTF-8 copy used for gtest messages and for comparing against narrow literals.
std::string u8(core::StringView s) {
    return core::to_utf8(s);
}

class FormatacaoTest : public ::testing::Test {
protected:
    // Brazilian Portuguese settings make numbers show with a comma decimal, as the "0,00" check
    // expects. Each test places a fresh txt on a real form as txt1 and builds a fresh page.
    void SetUp() override {
        vb::set_regional_settings(vb::RegionalSettings::brazilian_portuguese());
        form = vb::Form::create(u"Form1").release_value();
        control = com::make_com<txt>();
        auto placed =
            form->add_object(com::ComPtr<com::IUnknown>(control->unknown()), u"Tessela.txt", u"txt1");
        ASSERT_TRUE(placed) << u8(placed.error().description);
        site = placed.value();
        auto made = Formatacao::create();
        ASSERT_TRUE(made) << u8(made.error().description);
        page = made.release_value();
    }
    // The page goes before the form, and the form before the last reference to the control is
    // dropped.
    void TearDown() override {
        page.reset();
        form.reset();
        control = nullptr;
    }

    // put and get reach the control by property name through its site, the same late-bound route
    // the page uses.
    void put(std::u16string_view name, com::Variant value) {
        auto status = com::put_property(site->dispatch(), name, std::move(value));
        ASSERT_TRUE(status) << u8(name) << ": " << u8(status.error().description);
    }
    com::Variant get(std::u16string_view name) {
        auto value = com::get_property(site->dispatch(), name);
        EXPECT_TRUE(value) << u8(name);
        return value.value_or(com::Variant());
    }
    // -99999 and "?" make a failed read show up as a mismatch in the assertion.
    std::int32_t i4(std::u16string_view name) { return get(name).to_i4().value_or(-99999); }
    std::u16string str(std::u16string_view name) { return get(name).to_string().value_or(u"?"); }

    // Selecting runs the page's SelectionChanged, which loads the control's values into the page.
    void select() {
        auto status = page->set_selected_controls({com::ComPtr<com::IDispatch>(site->dispatch())});
        ASSERT_TRUE(status) << u8(status.error().description);
    }
    // set_ListIndex fires the combo's Click, so choose presets the boxes as a user's pick would.
    void choose(std::int16_t index) { ASSERT_TRUE(page->cboFormatar->set_ListIndex(index)); }
    void apply() {
        auto status = page->apply();
        ASSERT_TRUE(status) << u8(status.error().description);
    }

    std::unique_ptr<vb::Form> form;
    com::ComPtr<txt> control;
    vb::Control* site = nullptr;
    std::unique_ptr<Formatacao> page;
};

// ListIndex -1 means no format is chosen until a selection loads one.
TEST_F(FormatacaoTest, CreatedWithTheFifteenFormatsAndInitialTexts) {
    ASSERT_EQ(page->cboFormatar->ListCount(), 15);
    EXPECT_EQ(u8(page->cboFormatar->List(0).value()), "0 - Nenhum");
    EXPECT_EQ(u8(page->cboFormatar->List(12).value()), "12 - Número Fracionado");
    EXPECT_EQ(u8(page->cboFormatar->List(14).value()), "14 - Hora");
    EXPECT_EQ(page->cboFormatar->ListIndex(), -1);
    EXPECT_EQ(u8(page->txtMaxLength->Text()), "0");
    EXPECT_EQ(u8(page->Label12->Caption()), "MaxLength ");
    EXPECT_EQ(u8(page->chkEfetuaCalculos->Caption()), "Aceita Efetuar Calculos dentro da Tessela");
    EXPECT_EQ(u8(page->caption()), "Formatação");
    EXPECT_FALSE(page->Changed());
}

// Moeda's preset would give 12 and 0; the loaded 20 and 2 win, while the enabled states are
// Moeda's.
TEST_F(FormatacaoTest, LoadingKeepsTheControlsValuesOverThePresets) {
    put(u"Formato", com::Variant(std::int32_t(1)));
    put(u"MaxLength", com::Variant(std::int32_t(20)));
    put(u"CasasDecimais", com::Variant(std::int16_t(2)));
    select();
    EXPECT_EQ(u8(page->cboFormatar->Text()), "1 - Moeda");
    EXPECT_EQ(u8(page->txtMaxLength->Text()), "20");
    EXPECT_TRUE(page->txtMaxLength->Enabled());
    EXPECT_EQ(u8(page->txtCasasDecimais->Text()), "2");
    EXPECT_FALSE(page->txtCasasDecimais->Enabled());
    EXPECT_FALSE(page->LabelDecimais->Enabled());
    EXPECT_TRUE(page->chkEfetuaCalculos->Enabled());
}

// AceitaNegativos is stored False, yet loading the ticked calculations box copies the tick onto
// negatives. Applying then writes True (-1) to both and leaves the page unchanged.
TEST_F(FormatacaoTest, LoadedEfetuaCalculosTicksAndLocksNegatives) {
    put(u"Formato", com::Variant(std::int32_t(11)));
    put(u"EfetuaCalculos", com::Variant(true));
    put(u"AceitaNegativos", com::Variant(false));
    select();
    EXPECT_EQ(page->chkEfetuaCalculos->Value(), 1);
    EXPECT_EQ(page->chkAceitaNegativos->Value(), 1);
    EXPECT_FALSE(page->chkAceitaNegativos->Enabled());
    apply();
    EXPECT_EQ(i4(u"AceitaNegativos"), -1);
    EXPECT_EQ(i4(u"EfetuaCalculos"), -1);
    EXPECT_FALSE(page->Changed());
}

TEST_F(FormatacaoTest, UntickingCalculationsUnticksAndFreesNegatives) {
    put(u"Formato", com::Variant(std::int32_t(1)));
    put(u"EfetuaCalculos", com::Variant(true));
    select();
    // Cleared so the following check proves the click itself marked the page.
    page->set_Changed(false);
    ASSERT_TRUE(page->chkEfetuaCalculos->set_Value(0));
    EXPECT_EQ(page->chkAceitaNegativos->Value(), 0);
    EXPECT_TRUE(page->chkAceitaNegativos->Enabled());
    EXPECT_TRUE(page->Changed());
}

// One row of expected preset results: each box's text and whether it and its label are enabled.
struct Preset {
    const char* nome;
    std::int16_t formato;
    const char* max_length;
    bool max_length_livre;
    const char* casas;
    bool casas_livres;
    bool calendario_marcado;
    bool calendario_livre;
    bool calculos_livres;
};

// Lets gtest name a failing case by its format instead of dumping the struct's bytes.
void PrintTo(const Preset& p, std::ostream* os) {
    *os << p.nome;
}

class Presets : public FormatacaoTest, public ::testing::WithParamInterface<Preset> {};

TEST_P(Presets, ChoosingAFormatPresetsTheBoxes) {
    const Preset& p = GetParam();
    // The 99 and the ticked calculations box make each check prove that the preset overwrote them.
    ASSERT_TRUE(page->txtMaxLength->set_Text(u"99"));
    ASSERT_TRUE(page->chkEfetuaCalculos->set_Value(1));
    choose(p.formato);
    EXPECT_TRUE(page->Changed());
    EXPECT_EQ(u8(page->txtMaxLength->Text()), p.max_length);
    EXPECT_EQ(page->txtMaxLength->Enabled(), p.max_length_livre);
    EXPECT_EQ(page->Label12->Enabled(), p.max_length_livre);
    EXPECT_EQ(u8(page->txtCasasDecimais->Text()), p.casas);
    EXPECT_EQ(page->txtCasasDecimais->Enabled(), p.casas_livres);
    EXPECT_EQ(page->LabelDecimais->Enabled(), p.casas_livres);
    EXPECT_EQ(page->ChkCalendario->Value(), p.calendario_marcado ? 1 : 0);
    EXPECT_EQ(page->ChkCalendario->Enabled(), p.calendario_livre);
    EXPECT_EQ(page->chkEfetuaCalculos->Value(), 0);
    EXPECT_EQ(page->chkAceitaNegativos->Value(), 0);
    EXPECT_EQ(page->chkEfetuaCalculos->Enabled(), p.calculos_livres);
    EXPECT_EQ(page->chkAceitaNegativos->Enabled(), p.calculos_livres);
}

// Each case is named after its format. Hora is left out because it has no preset and is tested on
// its own.
INSTANTIATE_TEST_SUITE_P(
    Formatos, Presets,
    ::testing::Values(Preset{"Nenhum", 0, "0", true, "0", false, false, false, false},
                      Preset{"Moeda", 1, "12", true, "2", false, false, false, true},
                      Preset{"Cpf", 2, "14", false, "0", false, false, false, false},
                      Preset{"CNPJ", 3, "18", false, "0", false, false, false, false},
                      Preset{"CEP", 4, "10", false, "0", false, false, false, false},
                      Preset{"Percentual", 5, "7", true, "2", true, false, false, true},
                      Preset{"Telefone", 6, "13", false, "0", false, false, false, false},
                      Preset{"MaiusculoMinusculo", 9, "0", true, "0", false, false, false, false},
                      Preset{"ZeroAEsquerda", 10, "0", true, "0", false, false, false, false},
                      Preset{"NumeroInteiro", 11, "0", true, "0", false, false, false, true},
                      Preset{"NumeroFracionado", 12, "16", true, "2", true, false, false, true},
                      Preset{"Data", 13, "10", false, "0", false, true, true, false}),
    [](const auto& info) { return std::string(info.param.nome); });

// Percentual first leaves both boxes free with 7 and 2. Hora then keeps them and the calculations
// tick, and applying writes MaxLength 7 with Alignment 0 because Hora writes no zero.
TEST_F(FormatacaoTest, HoraKeepsWhatTheBoxesShowed) {
    select();
    choose(5); // Percentual: 7, 2, boxes free
    ASSERT_TRUE(page->chkEfetuaCalculos->set_Value(1));
    page->set_Changed(false);
    choose(14);
    EXPECT_TRUE(page->Changed());
    EXPECT_EQ(u8(page->txtMaxLength->Text()), "7");
    EXPECT_EQ(u8(page->txtCasasDecimais->Text()), "2");
    EXPECT_TRUE(page->txtCasasDecimais->Enabled());
    EXPECT_EQ(page->chkEfetuaCalculos->Value(), 1);
    apply();
    EXPECT_EQ(i4(u"Formato"), 14);
    EXPECT_EQ(i4(u"MaxLength"), 7);
    EXPECT_EQ(i4(u"Alignment"), 0);
}

// Data's preset ticks the calendar. Its text stays "abc" and the earlier Alignment 1 is reset to
// 0.
TEST_F(FormatacaoTest, ApplyingDataSetsTheCalendarAndLeftAlignment) {
    put(u"text", com::Variant(u"abc"));
    put(u"Alignment", com::Variant(std::int32_t(1)));
    select();
    choose(13);
    apply();
    EXPECT_EQ(i4(u"Formato"), 13);
    EXPECT_EQ(i4(u"AtivarCalendário"), -1);
    EXPECT_EQ(i4(u"MaxLength"), 10);
    EXPECT_EQ(i4(u"Alignment"), 0);
    EXPECT_EQ(u8(str(u"text")), "abc");
}

// "abc" is replaced by the number 0; the preset's 16 and 2 reach the control, and the calendar
// stays off.
TEST_F(FormatacaoTest, ApplyingNumeroFracionadoWritesZeroRightAligned) {
    put(u"text", com::Variant(u"abc"));
    select();
    choose(12);
    apply();
    EXPECT_EQ(i4(u"Formato"), 12);
    EXPECT_EQ(i4(u"MaxLength"), 16);
    EXPECT_EQ(i4(u"CasasDecimais"), 2);
    // The number 0 is put after Formato, so the control shows it in the format's display form.
    EXPECT_EQ(u8(str(u"text")), "0,00");
    EXPECT_EQ(i4(u"Alignment"), 1);
    EXPECT_EQ(i4(u"AtivarCalendário"), 0);
}

// ZeroAEsquerda also writes the number 0, shown as "0" with no decimal places, and gets Alignment
// 1.
TEST_F(FormatacaoTest, ApplyingZeroAEsquerdaWritesZero) {
    select();
    choose(10);
    apply();
    EXPECT_EQ(u8(str(u"text")), "0");
    EXPECT_EQ(i4(u"Alignment"), 1);
}

// The second control keeps its Formato 0 although it is in the selection.
TEST_F(FormatacaoTest, OnlyTheFirstSelectedControlIsWritten) {
    auto other = com::make_com<txt>();
    auto placed = form->add_object(com::ComPtr<com::IUnknown>(other->unknown()), u"Tessela.txt", u"txt2");
    ASSERT_TRUE(placed);
    ASSERT_TRUE(page->set_selected_controls({com::ComPtr<com::IDispatch>(site->dispatch()),
                                             com::ComPtr<com::IDispatch>(placed.value()->dispatch())}));
    choose(2);
    apply();
    EXPECT_EQ(i4(u"Formato"), 2);
    EXPECT_EQ(com::get_property(placed.value()->dispatch(), u"Formato").value().to_i4().value(), 0);
}

TEST_F(FormatacaoTest, NumberBoxesTakeDigitsOnlyAndEmptyBecomesZero) {
    // The page must be shown and the box focused to receive real key strokes. Selecting one
    // character makes the first accepted digit replace the initial "0".
    ASSERT_TRUE(page->show());
    ASSERT_TRUE(page->set_focus(*page->txtMaxLength));
    ASSERT_TRUE(page->txtMaxLength->set_SelStart(0));
    ASSERT_TRUE(page->txtMaxLength->set_SelLength(1));
    for (char16_t c : std::u16string(u"a1-,2x"))
        ASSERT_TRUE(page->send_key(vb::key_stroke_for_character(c)));
    EXPECT_EQ(u8(page->txtMaxLength->Text()), "12");
    // Two backspaces empty "12". Moving focus away then fires Validate, which brings back "0".
    ASSERT_TRUE(page->send_key(vb::KeyStroke{0x08, 8}));
    ASSERT_TRUE(page->send_key(vb::KeyStroke{0x08, 8}));
    EXPECT_EQ(u8(page->txtMaxLength->Text()), "");
    ASSERT_TRUE(page->set_focus(*page->txtCasasDecimais));
    EXPECT_EQ(u8(page->txtMaxLength->Text()), "0");
    EXPECT_TRUE(page->Changed());
    (void)page->unload();
}

TEST_F(FormatacaoTest, ADigitStringTooLongForTheNumberFailsOnApply) {
    select();
    // All digits, so the key filter would pass it, but the value is too large for CasasDecimais.
    // Apply fails and the property keeps 0.
    ASSERT_TRUE(page->txtCasasDecimais->set_Text(u"99999999"));
    auto status = page->apply();
    EXPECT_FALSE(status);
    EXPECT_EQ(i4(u"CasasDecimais"), 0);
}

} // namespace
} // namespace fk::tessela

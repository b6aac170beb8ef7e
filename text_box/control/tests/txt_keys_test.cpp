// Typing into txt: the character filter, masks, sign and operator rules, length limit, Enter and
// Esc, and the exit pass with its messages when the focus leaves.

#include "TxtFixture.h"

#include <gmock/gmock.h>

namespace fk::tessela::testing {
namespace {

// One typing case. The fields from calcula on default to off, so most rows leave them out, and a
// max_length of 0 leaves MaxLength unset.
struct TypingRow {
    const char* name;
    std::int32_t formato;
    std::u16string start; // text before typing; the caret is put at caret (-1: at the end)
    int caret;
    std::u16string typed;
    std::u16string shown;
    bool calcula = false;
    bool negativos = false;
    std::int32_t max_length = 0;
};
// A failing row is named by its name, not by a dump of its bytes.
void PrintTo(const TypingRow& row, std::ostream* os) {
    *os << row.name;
}


class Typing : public TxtTest, public ::testing::WithParamInterface<TypingRow> {};

// Properties are put before the text, and the caret is set after enter() because entering selects
// the whole text. Without SelStart, the first key would replace the start text instead of
// inserting at the caret.
TEST_P(Typing, GivesTheText) {
    const auto& row = GetParam();
    put(u"Formato", row.formato);
    if (row.calcula) put(u"EfetuaCalculos", true);
    if (row.negativos) put(u"AceitaNegativos", true);
    if (row.max_length) put(u"MaxLength", row.max_length);
    // Set on the edit field directly, so the start text goes in as written, without the mask.
    ASSERT_TRUE(control->edit().set_Text(row.start));
    enter();
    ASSERT_TRUE(control->edit().set_SelStart(row.caret < 0 ? std::int32_t(row.start.size()) : row.caret));
    type(row.typed);
    EXPECT_EQ(text(), row.shown);
}

// Worked cases: with the CPF mask the dot appears when the fourth digit is typed, so 1234 shows
// 123.4. Typing 9 at caret 3 of 123.456 steps over the dot (123.9456), but in 1234567 it adds the
// missing dot (123.94567). A CNPJ takes letters, upper-cased, but not after its dash. MaxLength 14
// refuses a twelfth CPF digit. Telefone puts (11) around the first two digits, and a digit typed
// at place 1 prefixes another parenthesis. Money turns a point into a comma and drops operators
// unless EfetuaCalculos is on.
INSTANTIATE_TEST_SUITE_P(
    Masks, Typing,
    ::testing::Values(
        TypingRow{"Cpf1234", 2, u"", -1, u"1234", u"123.4"},
        TypingRow{"CpfFull", 2, u"", -1, u"12345678909", u"123.456.789-09"},
        TypingRow{"CpfRefusesLettersAndPunctuation", 2, u"", -1, u"1a ,.2", u"12"},
        TypingRow{"CpfInTheMiddleStepsOverTheDot", 2, u"123.456", 3, u"9", u"123.9456"},
        TypingRow{"CpfInTheMiddleInsertsAMissingDot", 2, u"1234567", 3, u"9", u"123.94567"},
        TypingRow{"CpfFullRefusesTheFifteenth", 2, u"", -1, u"123456789090", u"123.456.789-09", false, false,
                  14},
        TypingRow{"Cnpj", 3, u"", -1, u"12345678000195", u"12.345.678/0001-95"},
        TypingRow{"CnpjInTheMiddleStepsOverTheDot", 3, u"12.345", 2, u"9", u"12.9345"},
        TypingRow{"CnpjInTheMiddleStepsOverTheSlash", 3, u"12.345.678/0001", 10, u"9", u"12.345.678/90001"},
        TypingRow{"CnpjInTheMiddleInsertsAMissingDot", 3, u"12345", 2, u"9", u"12.9345"},
        TypingRow{"CnpjInTheMiddleTakesALetter", 3, u"12.345", 4, u"a", u"12.3A45"},
        TypingRow{"CnpjAlphanumeric", 3, u"", -1, u"12abc678xy0195", u"12.ABC.678/XY01-95"},
        TypingRow{"CnpjCheckDigitsStayDigits", 3, u"12.ABC.678/XY01-", -1, u"a9", u"12.ABC.678/XY01-9"},
        TypingRow{"Cep", 4, u"", -1, u"12345678", u"12.345-678"},
        TypingRow{"CepInTheMiddleStepsOverTheDash", 4, u"12.345-678", 6, u"9", u"12.345-9678"},
        TypingRow{"CepInTheMiddleInsertsAMissingDot", 4, u"12345678", 2, u"9", u"12.9345678"},
        TypingRow{"Telefone", 6, u"", -1, u"1198765432", u"(11)9876-5432"},
        TypingRow{"Telefone119", 6, u"", -1, u"119", u"(11)9"},
        TypingRow{"TelefoneInTheMiddleStepsOverTheParenthesis", 6, u"(11)9876-5432", 3, u"5",
                  u"(11)59876-5432"},
        TypingRow{"TelefoneInTheMiddleInsertsAMissingParenthesis", 6, u"(1198", 3, u"7", u"(11)798"},
        // At the first place the parenthesis is put in front again, whatever the text holds.
        TypingRow{"TelefoneAtTheFirstPlacePrefixesAgain", 6, u"(11)98", 1, u"2", u"((211)98"},
        TypingRow{"Data", 13, u"", -1, u"25122024", u"25/12/2024"},
        TypingRow{"DataInTheMiddleStepsOverTheSlash", 13, u"25/12/2024", 2, u"1", u"25/112/2024"},
        TypingRow{"DataInTheMiddleInsertsAMissingSlash", 13, u"2512", 2, u"0", u"25/012"},
        TypingRow{"Hora", 14, u"", -1, u"1230", u"12:30"},
        TypingRow{"HoraThirdGroup", 14, u"", -1, u"123045", u"12:30:45"},
        TypingRow{"HoraInTheMiddleStepsOverTheColon", 14, u"12:30", 2, u"4", u"12:430"},
        TypingRow{"HoraInTheMiddleInsertsAMissingColon", 14, u"1230", 2, u"4", u"12:430"},
        TypingRow{"MoedaPointBecomesComma", 1, u"", -1, u"12.5", u"12,5"},
        TypingRow{"MoedaDropsOperators", 1, u"", -1, u"1+2-3*4/5", u"12345"},
        TypingRow{"MoedaCalculates", 1, u"", -1, u"1+2-3*4/5", u"1+2-3*4/5", true},
        TypingRow{"MoedaCalculatesWithNegatives", 1, u"", -1, u"2-1", u"2-1", true, true},
        TypingRow{"InteiroKeepsThePoint", 11, u"", -1, u"1.2,3-", u"1.2,3"},
        TypingRow{"NegativePrefixesOnce", 11, u"12", -1, u"--3", u"-123", false, true},
        TypingRow{"NegativeDropsOtherOperators", 0, u"", -1, u"1+2*3/4", u"1234", false, true},
        TypingRow{"NenhumTakesEverything", 0, u"", -1, u"Ab 1+.", u"Ab 1+."},
        TypingRow{"NenhumLengthLimit", 0, u"", -1, u"abcdef", u"abc", false, false, 3},
        TypingRow{"ZeroAEsquerdaDigitsOnly", 10, u"", -1, u"1.2a-3", u"123"}),
    [](const auto& info) { return std::string(info.param.name); });

// The mask inserts its separator by sending navigation keys of its own while the 4 (code 52) is
// handled, and those nested keys reach the host as KeyDown events too. That gives at least three
// KeyDowns in all, with the 4's KeyUp still last.
TEST_F(TxtTest, TheMaskKeysAreSeenByTheHost) {
    put(u"Formato", 2);
    enter();
    type(u"123");
    // Drops the events of 123, which needs no separator, so only the fourth digit's events are
    // checked.
    log.take();
    type(u"4");
    EXPECT_EQ(text(), u"123.4");
    // KeyPress of "4", then the nested navigation keys of the mask, then the character's key up.
    auto lines = log.take();
    EXPECT_EQ(lines.front(), "txt1.KeyDown(52,0)");
    EXPECT_EQ(lines[1], "txt1.KeyPress(52)");
    EXPECT_GE(
        std::count_if(lines.begin(), lines.end(), [](auto& l) { return l.starts_with("txt1.KeyDown"); }), 3);
    EXPECT_EQ(lines.back(), "txt1.KeyUp(52,0)");
}

// The handler runs on each KeyPress before the filter. 9 becomes 0 and is dropped. x becomes a
// point, which money turns into a comma although it would refuse an x. So typing 19x5 gives 1,5.
TEST_F(TxtTest, AHostChangesOrCancelsKeyAscii) {
    put(u"Formato", 1);
    enter();
    log.on_event = [](vb::Control&, vb::EventCall& call) {
        if (call.name != u"KeyPress") return;
        std::int16_t k = call.args[0].to_i2().value();
        if (k == u'9') (void)call.args[0].assign(com::Variant(std::int16_t(0)));
        if (k == u'x') (void)call.args[0].assign(com::Variant(std::int16_t(u'.')));
    };
    type(u"19x5");
    EXPECT_EQ(text(), u"1,5");
}

// At the limit a key is still taken when it replaces the selected text: abc fully selected, plus
// x, gives x.
TEST_F(TxtTest, AWholeSelectionIsReplacedAtTheLengthLimit) {
    put(u"MaxLength", 3);
    ASSERT_TRUE(control->edit().set_Text(u"abc"));
    enter(); // selects the whole text
    EXPECT_EQ(control->edit().SelLength(), 3);
    type(u"x");
    EXPECT_EQ(text(), u"x");
}

// The text 123 is full at MaxLength 3 under the CPF mask, yet Backspace at its end removes the 3.
// Neither the length limit nor the character filter holds it back.
TEST_F(TxtTest, BackspaceIsNeverFiltered) {
    put(u"Formato", 2);
    put(u"MaxLength", 3);
    ASSERT_TRUE(control->edit().set_Text(u"123"));
    enter();
    ASSERT_TRUE(control->edit().set_SelStart(3));
    key(0x08);
    EXPECT_EQ(text(), u"12");
}

// Enter moves to the next tab stop, Depois, and Esc moves to the previous one, Antes, following
// the fixture's tab indexes.
TEST_F(TxtTest, EnterMovesOnAndEscMovesBack) {
    enter();
    type(u"ab");
    key(0x0D);
    EXPECT_EQ(focused(), u"Depois");
    EXPECT_EQ(text(), u"ab") << "Enter inserts nothing";
    enter();
    key(0x1B);
    EXPECT_EQ(focused(), u"Antes");
}

// The access key c answers to Alt with the C key and gives the focus as entering does: frame
// colour 255 and the whole text selected. Alt+X is no access key, and the focus stays on Depois.
TEST_F(TxtTest, AltWithAnAccessKeyGivesTheFieldTheFocus) {
    control->set_AccessKeys(u"c");
    ASSERT_TRUE(control->edit().set_Text(u"abc"));
    ASSERT_TRUE(form->set_focus(*depois));
    key('C', vb::KeyModifier::Alt);
    EXPECT_EQ(focused(), u"Text1");
    EXPECT_EQ(control->frame_colour(), 255u);
    EXPECT_EQ(control->edit().SelLength(), 3);
    EXPECT_EQ(text(), u"abc") << "the access key types nothing";

    ASSERT_TRUE(form->set_focus(*depois));
    key('X', vb::KeyModifier::Alt);
    EXPECT_EQ(focused(), u"Depois");
}

// On entering, the text is selected from 0 to its end and the frame is drawn as four lines in
// colour 255. Leaving repaints it in 0x80000002.
TEST_F(TxtTest, FocusPaintsTheFrameAndSelectsTheText) {
    ASSERT_TRUE(control->edit().set_Text(u"abc"));
    enter();
    EXPECT_EQ(control->frame_colour(), 255u);
    EXPECT_EQ(control->edit().SelStart(), 0);
    EXPECT_EQ(control->edit().SelLength(), 3);
    const auto& lines = control->picture().drawing().lines();
    ASSERT_EQ(lines.size(), 4u);
    ASSERT_TRUE(form->set_focus(*depois));
    EXPECT_EQ(control->frame_colour(), 0x80000002u);
}

// 12345678900 has wrong check digits, since the valid CPF ends in 09. Enter starts the exit pass,
// which shows one message whose style, masked with 0xF0, is 64, and keeps the focus in the edit
// field.
TEST_F(TxtTest, AWrongCpfKeepsTheFocusWithItsMessage) {
    put(u"Formato", 2);
    enter();
    type(u"12345678900");
    key(0x0D);
    ASSERT_EQ(recorder.messages.size(), 1u);
    EXPECT_EQ(recorder.messages[0].caption, u"ATENÇÃO");
    EXPECT_EQ(recorder.messages[0].text, u"CPF Inválido");
    EXPECT_EQ(recorder.messages[0].style & 0xF0, 64u);
    EXPECT_EQ(focused(), u"Text1");
    EXPECT_EQ(control->frame_colour(), 255u);

    // Corrected, the field is left and keeps its masked text.
    ASSERT_TRUE(control->edit().set_Text(u"123.456.789-09"));
    // With the CPF now valid, Enter leaves with no second message, and the text property returns
    // the masked text.
    key(0x0D);
    EXPECT_EQ(recorder.messages.size(), 1u);
    EXPECT_EQ(focused(), u"Depois");
    EXPECT_EQ(get(u"text").bstr(), u"123.456.789-09");
}

struct ExitRow {
    const char* name;
    std::int32_t formato;
    std::u16string typed_text;
    std::u16string after;
    std::u16string message; // empty: accepted
    std::int16_t casas = 0;
    bool calcula = false;
    std::int32_t max_length = 0;
};
// A failing row is named by its name, not by a dump of its bytes.
void PrintTo(const ExitRow& row, std::ostream* os) {
    *os << row.name;
}


class ExitPass : public TxtTest, public ::testing::WithParamInterface<ExitRow> {};

// The text is set after enter() so the field holds it while it has the focus, and moving the focus
// to Depois runs the exit pass. When a message is shown, the text stays as typed and the focus
// returns to Text1.
TEST_P(ExitPass, LeavingTheField) {
    const auto& row = GetParam();
    put(u"Formato", row.formato);
    put(u"CasasDecimais", row.casas);
    if (row.calcula) put(u"EfetuaCalculos", true);
    if (row.max_length) put(u"MaxLength", row.max_length);
    enter();
    ASSERT_TRUE(control->edit().set_Text(row.typed_text));
    ASSERT_TRUE(form->set_focus(*depois));
    EXPECT_EQ(text(), row.after);
    if (row.message.empty()) {
        EXPECT_TRUE(recorder.messages.empty());
        EXPECT_EQ(focused(), u"Depois");
    } else {
        ASSERT_EQ(recorder.messages.size(), 1u);
        EXPECT_EQ(recorder.messages[0].text, row.message);
        EXPECT_EQ(focused(), u"Text1");
    }
}

// Worked cases: 1/2/2024 is padded to 01/02/2024, and 24:15 becomes 00:15. A seconds group is
// refused on exit, though typing accepts it. With EfetuaCalculos, 10+5*2 gives 30,00, so * binds
// before +. Money gets two decimals and Fracionado gets CasasDecimais places (0,500 for 3).
// Inteiro rounds 1234,5 up to 1.235, and ZeroAEsquerda pads 123 to MaxLength 6. Blank money and
// integer become 0,00 and 0, while percent keeps its text.
INSTANTIATE_TEST_SUITE_P(
    Formats, ExitPass,
    ::testing::Values(ExitRow{"CpfValid", 2, u"123.456.789-09", u"123.456.789-09", u""},
                      ExitRow{"CpfInvalid", 2, u"123.456.789-00", u"123.456.789-00", u"CPF Inválido"},
                      ExitRow{"CnpjValid", 3, u"12.345.678/0001-95", u"12.345.678/0001-95", u""},
                      ExitRow{"CnpjInvalid", 3, u"12.345.678/0001-94", u"12.345.678/0001-94",
                              u"CNPJ Inválido"},
                      ExitRow{"DataValid", 13, u"1/2/2024", u"01/02/2024", u""},
                      ExitRow{"DataInvalid", 13, u"31/02/2024", u"31/02/2024", u"Data informada é inválida"},
                      ExitRow{"Hora24", 14, u"24:15", u"00:15", u""},
                      ExitRow{"HoraInvalid", 14, u"12:30:45", u"12:30:45", u"Hora informada é inválida"},
                      ExitRow{"MoedaBlank", 1, u"", u"0,00", u""},
                      ExitRow{"MoedaFormats", 1, u"1234,5", u"1.234,50", u""},
                      ExitRow{"MoedaNotANumber", 1, u"abc", u"abc", u"Número informado é inválido"},
                      ExitRow{"MoedaCalculates", 1, u"10+5*2", u"30,00", u"", 0, true},
                      ExitRow{"Fracionado", 12, u"0,5", u"0,500", u"", 3},
                      ExitRow{"ZeroAEsquerda", 10, u"123", u"000123", u"", 0, false, 6},
                      ExitRow{"Cep", 4, u"12345678", u"12.345-678", u""},
                      ExitRow{"Telefone", 6, u"1234567890", u"(12)3456-7890", u""},
                      ExitRow{"Maiusculo", 7, u"abc", u"ABC", u""},
                      ExitRow{"Minusculo", 8, u"ÉRICA Silva", u"érica silva", u""},
                      ExitRow{"InteiroRoundsHalfAwayFromZero", 11, u"1234,5", u"1.235", u""},
                      ExitRow{"InteiroTakesItsDecimalsFromCasasDecimais", 11, u"7", u"7,00", u"", 2},
                      ExitRow{"InteiroBlank", 11, u"", u"0", u""},
                      ExitRow{"InteiroNotANumber", 11, u"1,2,3", u"1,2,3", u"Número informado é inválido"},
                      ExitRow{"PercentualBlank", 5, u"", u"0", u""},
                      ExitRow{"PercentualKeepsItsText", 5, u"12,5", u"12,5", u""},
                      ExitRow{"MaiusculoMinusculo", 9, u"maria da silva", u"Maria da Silva", u""},
                      ExitRow{"Nenhum", 0, u"x y", u"x y", u""}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace fk::tessela::testing

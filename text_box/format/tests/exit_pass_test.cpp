/*
 * Runs table-driven tests of FormataSaida, the exit pass that formats, checks and may refuse a
 * field's text according to its format, decimal places, calculator flag and maximum length. Each
 * row runs in a CampoMemoria under Brazil and United States settings. Rows marked Trocados swap
 * "," and "." in both the input and the expected text, while rows marked Iguais use the same
 * texts. A refused exit must leave exactly one message, with the same title and style every time;
 * an accepted exit leaves none. The clock is fixed, so dates typed without a year take 2026.
 */
#include "platform/runtime/conversions/DateTime.h"
#include "text_box/format/FormataSaida.h"
#include "text_box/format/tests/FormatTestSupport.h"

using namespace fk;
using namespace fk::tessela;
using namespace fk::tessela::testing;

namespace {

// Whether a row runs under United States settings too, and how its texts change there.
enum class Separadores {
    Trocados, // "," and "." exchanged in the input and the result
    Iguais,   // the texts are the same under both settings
};

struct SaidaRow {
    const char* name;
    Formatar formato;
    // Moeda gives two places even when a row asks for 7 or 0, and Número Fracionado takes two
    // places when casas is negative.
    int16_t casas;
    bool calculos;
    // For Zero a Esquerda, this sets the count of zero places: 6 turns "123" into "000123", and 0
    // gives no padding, so "0042" becomes "42".
    int32_t max_length;
    const char16_t* texto;
    const char16_t* resultado;
    const char16_t* mensagem; // nullptr when the field may be left
    Separadores separadores;
};
// A failing row is named by its name, not by a dump of its bytes.
void PrintTo(const SaidaRow& row, std::ostream* os) {
    *os << row.name;
}


// Short aliases keep each row on one line.
constexpr auto F = Separadores::Trocados;
constexpr auto I = Separadores::Iguais;
// A null message marks a row whose exit is accepted.
constexpr const char16_t* Ok = nullptr;
// This is the refusal message shared by the number formats (Moeda, Zero a Esquerda, Número Inteiro
// and Número Fracionado).
constexpr const char16_t* Numero = u"Número informado é inválido";

// The calculator runs first, so "abc" under Moeda becomes "0,00" and an empty CPF becomes "0" and
// is then refused. A failed calculation keeps the typed text and refuses it. Blank Moeda,
// Percentual, Zero a Esquerda and Número Inteiro fields get a zero, while blank CPF and Data
// fields stay empty. Hora replaces a leading "24" before checking, so a refused "24:75" is left as
// "00:75". CEP and Telefone pass texts that are not numbers unchanged, while Zero a Esquerda
// refuses them.
const SaidaRow saida_rows[] = {
    // Nenhum
    {"NenhumUnchanged", Formatar::Nenhum, 0, false, 0, u"12+3 abc", u"12+3 abc", Ok, I},
    {"NenhumCalculates", Formatar::Nenhum, 0, true, 0, u"12+3", u"15", Ok, I},
    {"OutOfRangeLikeNenhum", static_cast<Formatar>(42), 0, false, 0, u"1234,5", u"1234,5", Ok, F},
    {"OutOfRangeStillCalculates", static_cast<Formatar>(-1), 0, true, 0, u"2*3", u"6", Ok, I},
    // Moeda
    {"MoedaStandard", Formatar::Moeda, 7, false, 0, u"1234,5", u"1.234,50", Ok, F},
    {"MoedaBlank", Formatar::Moeda, 0, false, 0, u"", u"0,00", Ok, F},
    {"MoedaSpaces", Formatar::Moeda, 0, false, 0, u"   ", u"0,00", Ok, F},
    {"MoedaNegativeRounded", Formatar::Moeda, 0, false, 0, u"-1234,567", u"-1.234,57", Ok, F},
    {"MoedaDecimalTie", Formatar::Moeda, 0, false, 0, u"2,675", u"2,68", Ok, F},
    {"MoedaNotANumber", Formatar::Moeda, 0, false, 0, u"abc", u"abc", Numero, I},
    {"MoedaPercentSign", Formatar::Moeda, 0, false, 0, u"12,50%", u"12,50%", Numero, F},
    {"MoedaCalculatorMakesZero", Formatar::Moeda, 0, true, 0, u"abc", u"0,00", Ok, F},
    {"MoedaCalculation", Formatar::Moeda, 0, true, 0, u"100+20*3", u"360,00", Ok, F},
    {"MoedaFailedCalculationKeepsText", Formatar::Moeda, 0, true, 0, u"5-8+1", u"5-8+1", Numero, I},
    {"MoedaDivisionByZero", Formatar::Moeda, 0, true, 0, u"5/0", u"5/0", Numero, I},
    // Cpf and CNPJ
    {"CpfValid", Formatar::Cpf, 0, false, 14, u"123.456.789-09", u"123.456.789-09", Ok, I},
    {"CpfInvalid", Formatar::Cpf, 0, false, 14, u"123.456.789-00", u"123.456.789-00", u"CPF Inválido", I},
    {"CpfBlank", Formatar::Cpf, 0, false, 14, u"", u"", Ok, I},
    {"CpfSpacesUnchecked", Formatar::Cpf, 0, false, 14, u"   ", u"   ", Ok, I},
    {"CpfCalculatorMakesZeroThenRefused", Formatar::Cpf, 0, true, 14, u"", u"0", u"CPF Inválido", I},
    {"CnpjValid", Formatar::CNPJ, 0, false, 18, u"12.345.678/0001-95", u"12.345.678/0001-95", Ok, I},
    {"CnpjInvalid", Formatar::CNPJ, 0, false, 18, u"12.345.678/0001-94", u"12.345.678/0001-94",
     u"CNPJ Inválido", I},
    {"CnpjAlphanumeric", Formatar::CNPJ, 0, false, 18, u"12.ABC.345/01DE-35", u"12.ABC.345/01DE-35", Ok, I},
    // CEP and Telefone
    {"CepDigits", Formatar::CEP, 0, false, 10, u"12345678", u"12.345-678", Ok, I},
    {"CepShort", Formatar::CEP, 0, false, 10, u"12345", u"00.012-345", Ok, I},
    {"CepMasked", Formatar::CEP, 0, false, 10, u"12.345-678", u"12.345-678", Ok, I},
    {"CepNotANumberAccepted", Formatar::CEP, 0, false, 10, u"12-34", u"12-34", Ok, I},
    {"TelefoneDigits", Formatar::Telefone, 0, false, 13, u"1234567890", u"(12)3456-7890", Ok, I},
    {"TelefoneShort", Formatar::Telefone, 0, false, 13, u"12345678", u"(00)1234-5678", Ok, I},
    {"TelefoneMasked", Formatar::Telefone, 0, false, 13, u"(12)3456-7890", u"(12)3456-7890", Ok, I},
    {"TelefonePartial", Formatar::Telefone, 0, false, 13, u"(12)3456-78", u"(12)3456-78", Ok, I},
    // Percentual
    {"PercentualUnchanged", Formatar::Percentual, 2, false, 7, u"12,5", u"12,5", Ok, F},
    {"PercentualBlank", Formatar::Percentual, 2, false, 7, u"", u"0", Ok, I},
    {"PercentualNotCheckedOrChanged", Formatar::Percentual, 2, false, 7, u"abc", u"abc", Ok, I},
    // Case
    {"MaiusculoAccents", Formatar::Maiusculo, 0, false, 0, u"ação", u"AÇÃO", Ok, I},
    {"MinusculoAccents", Formatar::Minusculo, 0, false, 0, u"ÉRICA Ç", u"érica ç", Ok, I},
    {"MaiusculoMinusculo", Formatar::MaiusculoMinusculo, 0, false, 0, u"JOSÉ DA SILVA E SOUZA",
     u"José da Silva e Souza", Ok, I},
    {"MaiusculoSpacesKept", Formatar::Maiusculo, 0, false, 0, u"  ", u"  ", Ok, I},
    // Zero a Esquerda
    {"ZeroPadded", Formatar::ZeroAEsquerda, 0, false, 6, u"123", u"000123", Ok, I},
    {"ZeroRounded", Formatar::ZeroAEsquerda, 0, false, 4, u"12,6", u"0013", Ok, F},
    {"ZeroNegative", Formatar::ZeroAEsquerda, 0, false, 4, u"-5", u"-0005", Ok, I},
    {"ZeroLonger", Formatar::ZeroAEsquerda, 0, false, 4, u"123456", u"123456", Ok, I},
    {"ZeroNoMaxLength", Formatar::ZeroAEsquerda, 0, false, 0, u"0042", u"42", Ok, I},
    {"ZeroBlank", Formatar::ZeroAEsquerda, 0, false, 3, u"", u"000", Ok, I},
    {"ZeroNotANumber", Formatar::ZeroAEsquerda, 0, false, 4, u"12a", u"12a", Numero, I},
    // Número Inteiro and Número Fracionado
    {"InteiroRounded", Formatar::NumeroInteiro, 0, false, 0, u"1234,6", u"1.235", Ok, F},
    {"InteiroWithDecimals", Formatar::NumeroInteiro, 2, false, 0, u"1234", u"1.234,00", Ok, F},
    {"InteiroBlank", Formatar::NumeroInteiro, 0, false, 0, u"", u"0", Ok, I},
    {"InteiroBadGrouping", Formatar::NumeroInteiro, 0, false, 0, u"1.5", u"1.5", Numero, F},
    {"FracionadoPadded", Formatar::NumeroFracionado, 3, false, 16, u"0,5", u"0,500", Ok, F},
    {"FracionadoNegativeNoParentheses", Formatar::NumeroFracionado, 2, false, 16, u"-0,125", u"-0,13", Ok, F},
    {"FracionadoCalculation", Formatar::NumeroFracionado, 2, true, 16, u"10/4", u"2,50", Ok, F},
    {"FracionadoNotANumber", Formatar::NumeroFracionado, 2, false, 16, u"12,5,3", u"12,5,3", Numero, F},
    {"FracionadoCalculatorMakesZero", Formatar::NumeroFracionado, 2, true, 16, u"12,5,3", u"0,00", Ok, F},
    {"FracionadoNegativeDecimalsTakeTheDefault", Formatar::NumeroFracionado, -1, false, 16, u"0,5", u"0,50",
     Ok, F},
    // Data
    {"DataKept", Formatar::Data, 0, false, 10, u"01/02/2003", u"01/02/2003", Ok, I},
    {"DataRewritten", Formatar::Data, 0, false, 10, u"1/2/2003", u"01/02/2003", Ok, I},
    {"DataTwoDigitYear", Formatar::Data, 0, false, 10, u"1/2/03", u"01/02/2003", Ok, I},
    {"DataNoYear", Formatar::Data, 0, false, 10, u"1/2", u"01/02/2026", Ok, I},
    {"DataNoSuchDay", Formatar::Data, 0, false, 10, u"31/02/2003", u"31/02/2003",
     u"Data informada é inválida", I},
    {"DataDigitsOnly", Formatar::Data, 0, false, 10, u"01022003", u"01022003", u"Data informada é inválida",
     I},
    {"DataBlank", Formatar::Data, 0, false, 10, u"", u"", Ok, I},
    // Hora
    {"HoraKept", Formatar::Hora, 0, false, 5, u"12:30", u"12:30", Ok, I},
    {"HoraHourAlone", Formatar::Hora, 0, false, 5, u"12", u"12", Ok, I},
    {"HoraTwentyFour", Formatar::Hora, 0, false, 5, u"24:15", u"00:15", Ok, I},
    {"HoraTwentyFourRefused", Formatar::Hora, 0, false, 5, u"24:75", u"00:75", u"Hora informada é inválida",
     I},
    {"HoraTooLate", Formatar::Hora, 0, false, 5, u"25:00", u"25:00", u"Hora informada é inválida", I},
    {"HoraBadMinutes", Formatar::Hora, 0, false, 5, u"12:60", u"12:60", u"Hora informada é inválida", I},
    {"HoraWithSeconds", Formatar::Hora, 0, false, 8, u"12:30:15", u"12:30:15", u"Hora informada é inválida",
     I},
};

class FormataSaidaTest : public ::testing::TestWithParam<std::tuple<Regional, SaidaRow>> {
protected:
    // The fixed date lets "1/2" complete to 01/02/2026, and TearDown restores the clock for other
    // tests.
    void SetUp() override {
        vb::set_clock([] { return vb::CalendarDate{2026, 12, 11}; });
    }
    void TearDown() override { vb::reset_clock(); }
};

TEST_P(FormataSaidaTest, ExitPath) {
    auto [regional, row] = GetParam();
    vb::ScopedRegionalSettings scope(settings_of(regional));
    // The swap applies only to Trocados rows, and to both the input and the expected text.
    auto regional_text = [&](const char16_t* text) {
        return row.separadores == Separadores::Trocados ? with_separators(text, regional)
                                                        : core::String(text);
    };
    CampoMemoria campo(regional_text(row.texto), row.max_length);
    ConfiguracaoSaida configuracao{row.formato, row.casas, row.calculos};

    // The return value says whether the field may be left; any rewritten text is left in campo.
    bool saiu = FormataSaida(campo, configuracao);

    EXPECT_EQ(utf8(campo.Text()), utf8(regional_text(row.resultado)));
    if (row.mensagem == nullptr) {
        EXPECT_TRUE(saiu);
        EXPECT_TRUE(campo.mensagens().empty());
    } else {
        EXPECT_FALSE(saiu);
        ASSERT_EQ(campo.mensagens().size(), 1u);
        EXPECT_EQ(utf8(campo.mensagens()[0]), utf8(row.mensagem));
        // Every refusal uses this title and style 64.
        EXPECT_EQ(utf8(campo.ultimo_titulo()), "ATENÇÃO");
        EXPECT_EQ(campo.ultimo_estilo(), 64);
    }
}

INSTANTIATE_TEST_SUITE_P(Rows, FormataSaidaTest,
                         ::testing::Combine(both_settings(), ::testing::ValuesIn(saida_rows)),
                         row_name<SaidaRow>);

// Under United States settings, "2/13/2003" is padded to "02/13/2003" in month-day order.
TEST(FormataSaidaRegionalTest, DatesAreRewrittenInTheSettingsOrder) {
    vb::ScopedRegionalSettings scope(vb::RegionalSettings::united_states_english());
    CampoMemoria campo(u"2/13/2003", 10);
    EXPECT_TRUE(FormataSaida(campo, {Formatar::Data, 0, false}));
    EXPECT_EQ(utf8(campo.Text()), "02/13/2003");
    CampoMemoria brasileiro(u"13/02/2003", 10);
    EXPECT_FALSE(FormataSaida(brasileiro, {Formatar::Data, 0, false}))
        << "month 13 under United States settings";
}

// The second attempt reads the text set after the refusal and accepts it. The count stays at 1,
// because the accepted exit adds no message and the earlier one remains.
TEST(FormataSaidaRegionalTest, RefusedTextIsReadAgainOnTheNextAttempt) {
    CampoMemoria campo(u"123.456.789-00", 14);
    EXPECT_FALSE(FormataSaida(campo, {Formatar::Cpf, 0, false}));
    campo.SetText(u"123.456.789-09");
    EXPECT_TRUE(FormataSaida(campo, {Formatar::Cpf, 0, false}));
    EXPECT_EQ(campo.mensagens().size(), 1u);
}
} // namespace

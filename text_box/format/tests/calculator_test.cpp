/*
 * Tests ExtraiNumero, which returns the text in front of the first operator, and EfetuaCalculo,
 * which evaluates an expression strictly left to right without precedence. EfetuaCalculo writes
 * the result into its argument and leaves the argument untouched when it fails. Calculation rows
 * are written with Brazilian separators and run under both settings, with with_separators
 * converting them for United States runs.
 */
#include "text_box/format/Calculadora.h"
#include "text_box/format/tests/FormatTestSupport.h"

#include <optional>

using namespace fk;
using namespace fk::tessela;
using namespace fk::tessela::testing;

struct ExtraiRow {
    const char* name;
    const char16_t* texto;
    const char16_t* numero;
};
// A failing row is named by its name, not by a dump of its bytes.
void PrintTo(const ExtraiRow& row, std::ostream* os) {
    *os << row.name;
}


// A text that starts with an operator gives an empty number, since nothing stands before the "-".
// A text with no operator comes back whole.
const ExtraiRow extrai_rows[] = {
    {"BeforeFirstOperator", u"100+20*3", u"100"}, {"NoOperator", u"12,5", u"12,5"},
    {"StartsWithOperator", u"-5+3", u""},         {"Division", u"8/2", u"8"},
    {"Multiplication", u"abc*2", u"abc"},         {"Empty", u"", u""},
};

class ExtraiNumeroTest : public ::testing::TestWithParam<ExtraiRow> {};

TEST_P(ExtraiNumeroTest, TextInFrontOfTheFirstOperator) {
    EXPECT_EQ(utf8(ExtraiNumero(GetParam().texto)), utf8(GetParam().numero));
}

INSTANTIATE_TEST_SUITE_P(Rows, ExtraiNumeroTest, ::testing::ValuesIn(extrai_rows),
                         [](const auto& info) { return std::string(info.param.name); });

// The expression and its result in Brazilian texts; nullptr for a failed calculation.
struct CalculoRow {
    const char* name;
    const char16_t* expressao;
    const char16_t* resultado;
};
// A failing row is named by its name, not by a dump of its bytes.
void PrintTo(const CalculoRow& row, std::ostream* os) {
    *os << row.name;
}


// "100+20*3" is (100+20)*3 = 360. A text that is not a number, or an empty one, becomes 0. A
// negative intermediate result followed by another operator fails ("5-8" succeeds, "5-8+1" does
// not). An exponent-form intermediate such as "1E-05" also fails as an operand. Division by zero
// and overflow fail.
const CalculoRow calculo_rows[] = {
    {"LeftToRight", u"100+20*3", u"360"},
    {"NoPrecedence", u"2+3*4", u"20"},
    {"SubtractionsInOrder", u"10-2-3", u"5"},
    {"DivisionsInOrder", u"8/2/2", u"2"},
    {"DecimalOperand", u"2,5*2", u"5"},
    {"GroupedOperand", u"1.000+1", u"1001"},
    {"FractionResult", u"10/4", u"2,5"},
    {"OneThird", u"1/3", u"0,333333333333333"},
    {"NegativeResult", u"2-5", u"-3"},
    {"SpacesAroundOperands", u" 2 + 3 ", u"5"},
    {"NumberUnchanged", u"7", u"7"},
    {"GroupedNumberUnchanged", u"1.234,5", u"1.234,5"},
    {"NegativeNumberUnchanged", u"-7", u"-7"},
    {"NotANumberBecomesZero", u"abc", u"0"},
    {"TwoDecimalSeparatorsBecomeZero", u"12,5,3", u"0"},
    {"EmptyBecomesZero", u"", u"0"},
    {"SmallResultInExponentForm", u"1/100000", u"1E-05"},
    {"NegativeThenNothing", u"5-8", u"-3"},
    {"NegativeThenMore", u"5-8+1", nullptr},
    {"LeadingOperator", u"-5+3", nullptr},
    {"TwoOperators", u"2+*3", nullptr},
    {"TrailingOperator", u"5+", nullptr},
    {"LetterOperand", u"3x+1", nullptr},
    {"DivisionByZero", u"5/0", nullptr},
    {"ZeroByZero", u"0/0", nullptr},
    {"Overflow", u"1e300*1e300", nullptr},
    {"ExponentResultThenMore", u"1/100000+1", nullptr},
};

class CalculadoraTest : public ::testing::TestWithParam<std::tuple<Regional, CalculoRow>> {};

TEST_P(CalculadoraTest, StrictlyLeftToRight) {
    auto [regional, row] = GetParam();
    // The chosen settings are current only while the scope lives.
    vb::ScopedRegionalSettings scope(settings_of(regional));
    core::String texto = with_separators(row.expressao, regional);
    // The copy lets the test prove that a failed calculation leaves the text exactly as given.
    const core::String original = texto;
    ResultadoCalculo resultado = EfetuaCalculo(texto);
    if (row.resultado == nullptr) {
        EXPECT_EQ(resultado, ResultadoCalculo::Falhou);
        EXPECT_EQ(utf8(texto), utf8(original)) << "a failed calculation leaves the text as it was";
    } else {
        EXPECT_EQ(resultado, ResultadoCalculo::Concluido);
        EXPECT_EQ(utf8(texto), utf8(with_separators(row.resultado, regional)));
    }
}

// Each row runs under Brazil and United States settings, and row_name joins the settings name and
// the row name.
INSTANTIATE_TEST_SUITE_P(Rows, CalculadoraTest,
                         ::testing::Combine(both_settings(), ::testing::ValuesIn(calculo_rows)),
                         row_name<CalculoRow>);

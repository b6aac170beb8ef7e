/*
 * Checks ValidaCPF and ValidaCNPJ on masked and unmasked texts. The rows show that the empty text
 * and "00" pass while a lone "0" fails. Repeated digits such as "111.111.111-11" pass. Characters
 * that are neither digits nor CNPJ letters count as zero.
 */
#include "text_box/format/DigitosVerificadores.h"
#include "text_box/format/tests/FormatTestSupport.h"

using namespace fk::tessela;
using namespace fk::tessela::testing;

struct DigitosRow {
    const char* name;
    const char16_t* texto;
    bool valido;
};
// A failing row is named by its name, not by a dump of its bytes.
void PrintTo(const DigitosRow& row, std::ostream* os) {
    *os << row.name;
}


// A 14-character CPF text loses its 4th and 8th characters, so "x" and "y" vanish and the text
// passes, while digits in those spots are lost and the check fails. A leading space makes the text
// fail.
const DigitosRow cpf_rows[] = {
    {"Masked", u"123.456.789-09", true},
    {"Unmasked", u"12345678909", true},
    {"WrongDigits", u"123.456.789-00", false},
    {"WrongDigitsUnmasked", u"12345678900", false},
    {"FirstDigitWrong", u"123.456.789-19", false},
    {"RepeatedZeros", u"000.000.000-00", true},
    {"RepeatedOnes", u"111.111.111-11", true},
    {"JustTwoZeros", u"00", true},
    {"JustOneZero", u"0", false},
    {"Empty", u"", true},
    {"DashWithoutDots", u"123456789-09", true},
    {"FourteenWithoutDotsInPlace", u"1234567890-909", false},
    {"FourteenLosesFourthAndEighth", u"123x456y789-09", true},
    {"AnotherValid", u"529.982.247-25", true},
    {"AnotherInvalid", u"529.982.247-26", false},
    {"LettersCountZero", u"abc.def.ghi-00", true},
    {"SpacesAround", u" 12345678909", false},
};

class CpfTest : public ::testing::TestWithParam<DigitosRow> {};

TEST_P(CpfTest, CheckDigits) {
    EXPECT_EQ(ValidaCPF(GetParam().texto), GetParam().valido);
}

INSTANTIATE_TEST_SUITE_P(Rows, CpfTest, ::testing::ValuesIn(cpf_rows),
                         [](const auto& info) { return std::string(info.param.name); });

// In a CNPJ, letters count their code minus 48, so "A" counts 17, and lower case counts like upper
// case. The two check digits must still be digits, so "3Z" fails.
const DigitosRow cnpj_rows[] = {
    {"Masked", u"12.345.678/0001-95", true},
    {"Unmasked", u"12345678000195", true},
    {"WrongDigits", u"12.345.678/0001-94", false},
    {"RepeatedZeros", u"00.000.000/0000-00", true},
    {"JustTwoZeros", u"00", true},
    {"JustOneZero", u"0", false},
    {"Empty", u"", true},
    {"AnotherValid", u"11.222.333/0001-81", true},
    {"AnotherInvalid", u"11.222.333/0001-80", false},
    // Alphanumeric CNPJs: letters count their code minus 48.
    {"AlphanumericUnmasked", u"12ABC34501DE35", true},
    {"AlphanumericMasked", u"12.ABC.345/01DE-35", true},
    {"AlphanumericWrongDigit", u"12.ABC.345/01DE-34", false},
    {"AlphanumericLowerCase", u"12.abc.345/01de-35", true},
    {"CheckDigitsStayNumeric", u"12.ABC.345/01DE-3Z", false},
    {"OtherCharactersStillZero", u"00.000.000/000#-00", true},
};

class CnpjTest : public ::testing::TestWithParam<DigitosRow> {};

TEST_P(CnpjTest, CheckDigits) {
    EXPECT_EQ(ValidaCNPJ(GetParam().texto), GetParam().valido);
}

INSTANTIATE_TEST_SUITE_P(Rows, CnpjTest, ::testing::ValuesIn(cnpj_rows),
                         [](const auto& info) { return std::string(info.param.name); });

// For the base "112223330001", only the pair 81 passes, matching the row "11.222.333/0001-81".
TEST(CnpjTest, NumericCnpjsKeepTheirOldResult) {
    // A numeric CNPJ must give exactly what digit-only rules give: check all 100 digit pairs of one base.
    int valid = 0;
    for (int pair = 0; pair < 100; ++pair) {
        std::u16string texto = u"112223330001";
        texto.push_back(static_cast<char16_t>(u'0' + pair / 10));
        texto.push_back(static_cast<char16_t>(u'0' + pair % 10));
        if (ValidaCNPJ(texto)) {
            ++valid;
            EXPECT_EQ(pair, 81);
        }
    }
    EXPECT_EQ(valid, 1);
}

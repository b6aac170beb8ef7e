/*
 * Tests the text routines: PrimeiraMaiuscula's title casing with particles, AjustaHora's in-place
 * "24" replacement, AplicaMascara's picture rule under both settings, and the bound on
 * MascaraZeros. Only AplicaMascara depends on the settings, so only its rows run twice.
 */
#include "platform/runtime/conversions/RegionalSettings.h"
#include "text_box/format/Rotinas.h"
#include "text_box/format/tests/FormatTestSupport.h"

using namespace fk;
using namespace fk::tessela;
using namespace fk::tessela::testing;

struct TituloRow {
    const char* name;
    const char16_t* texto;
    const char16_t* resultado;
};
// A failing row is named by its name, not by a dump of its bytes.
void PrintTo(const TituloRow& row, std::ostream* os) {
    *os << row.name;
}


// Words split only on spaces, so a hyphen, apostrophe or tab stays inside a word and only the
// word's first character is raised. A particle stays lower case even at the start, as in "da
// Silva". Inner runs of spaces are kept and the ends are trimmed.
const TituloRow titulo_rows[] = {
    {"ParticlesStayLower", u"JOSÉ DA SILVA E SOUZA", u"José da Silva e Souza"},
    {"ParticleDas", u"MARIA DAS DORES", u"Maria das Dores"},
    {"ParticleE", u"joão e maria", u"João e Maria"},
    {"LeadingParticle", u"da silva", u"da Silva"},
    {"ParticleA", u"a casa", u"a Casa"},
    {"AllParticles", u"DE DA DO DAS DOS A E", u"de da do das dos a e"},
    {"NotAParticle", u"dom pedro", u"Dom Pedro"},
    {"InnerSpacesKeptEndsTrimmed", u"  ana   paula  ", u"Ana   Paula"},
    {"HyphenAndApostropheInsideWords", u"maria-clara d'ávila", u"Maria-clara D'ávila"},
    {"AccentedInitial", u"ÉRICA", u"Érica"},
    {"TabIsPartOfTheWord", u"ana\tpaula", u"Ana\tpaula"},
    {"DigitsFirst", u"3º andar", u"3º Andar"},
    {"Empty", u"", u""},
    {"OnlySpaces", u"    ", u""},
};

class PrimeiraMaiusculaTest : public ::testing::TestWithParam<TituloRow> {};

TEST_P(PrimeiraMaiusculaTest, TitleCaseWithParticles) {
    EXPECT_EQ(utf8(PrimeiraMaiuscula(GetParam().texto)), utf8(GetParam().resultado));
}

INSTANTIATE_TEST_SUITE_P(Rows, PrimeiraMaiusculaTest, ::testing::ValuesIn(titulo_rows),
                         [](const auto& info) { return std::string(info.param.name); });

// Only the first two characters decide the change: "2475" becomes "0075", while "23:15" and the
// single "2" are left as they are.
TEST(AjustaHoraTest, TwentyFourBecomesZeroInPlace) {
    core::String hora = u"24:15";
    EXPECT_EQ(utf8(AjustaHora(hora)), "00:15");
    EXPECT_EQ(utf8(hora), "00:15") << "the argument holds the result too";
    core::String outra = u"23:15";
    EXPECT_EQ(utf8(AjustaHora(outra)), "23:15");
    core::String curta = u"2";
    EXPECT_EQ(utf8(AjustaHora(curta)), "2");
    core::String sem_dois_pontos = u"2475";
    EXPECT_EQ(utf8(AjustaHora(sem_dois_pontos)), "0075");
}

// The picture rule, with Brazilian texts (United States runs swap the separators of the input).
struct MascaraRow {
    const char* name;
    const char16_t* texto;
    const char16_t* mascara;
    const char16_t* resultado;
};
// A failing row is named by its name, not by a dump of its bytes.
void PrintTo(const MascaraRow& row, std::ostream* os) {
    *os << row.name;
}


// Digits fill the zero places from the left. A short number gets leading zeros, and extra digits
// go in front of the first place. An empty picture gives the bare rounded number. Texts that do
// not parse, including already masked ones, come back unchanged, and "1,5E3" parses as 1500.
const MascaraRow mascara_rows[] = {
    {"CepFull", u"12345678", u"00.000-000", u"12.345-678"},
    {"CepShortGetsZeros", u"12345", u"00.000-000", u"00.012-345"},
    {"CepAlreadyMaskedUnchanged", u"12.345-678", u"00.000-000", u"12.345-678"},
    {"CepNotANumberUnchanged", u"12a45", u"00.000-000", u"12a45"},
    {"TelefoneFull", u"1234567890", u"(00)0000-0000", u"(12)3456-7890"},
    {"TelefoneShort", u"12345678", u"(00)0000-0000", u"(00)1234-5678"},
    {"TelefoneExtraDigitsInFront", u"12345678901", u"(00)0000-0000", u"(123)4567-8901"},
    {"TelefoneMaskedUnchanged", u"(12)3456-7890", u"(00)0000-0000", u"(12)3456-7890"},
    {"TelefonePartialUnchanged", u"(12)3456-78", u"(00)0000-0000", u"(12)3456-78"},
    {"ZerosPadded", u"123", u"000000", u"000123"},
    {"ZerosRounded", u"12,6", u"0000", u"0013"},
    {"ZerosTieAwayFromZero", u"12,5", u"0000", u"0013"},
    {"ZerosNegative", u"-5", u"0000", u"-0005"},
    {"ZerosNegativeRoundedToZero", u"-0,4", u"0000", u"0000"},
    {"ZerosLonger", u"123456", u"0000", u"123456"},
    {"ZerosEmptyPicture", u"0042", u"", u"42"},
    {"ZerosOfExponent", u"1,5E3", u"000000", u"001500"},
};

class AplicaMascaraTest : public ::testing::TestWithParam<std::tuple<Regional, MascaraRow>> {};

TEST_P(AplicaMascaraTest, PictureRule) {
    auto [regional, row] = GetParam();
    vb::ScopedRegionalSettings scope(settings_of(regional));
    // Only the input is regional; pictures and results have no separators of the settings.
    core::String texto = with_separators(row.texto, regional);
    core::String esperado = row.resultado;
    // A row that expects its input back must expect the converted input, since that is what is
    // returned. Other results have no regional separators and stay as written.
    if (utf8(row.texto) == utf8(row.resultado)) esperado = texto;
    EXPECT_EQ(utf8(AplicaMascara(texto, row.mascara)), utf8(esperado));
}

INSTANTIATE_TEST_SUITE_P(Rows, AplicaMascaraTest,
                         ::testing::Combine(both_settings(), ::testing::ValuesIn(mascara_rows)),
                         row_name<MascaraRow>);

// Negative counts give an empty picture, and the largest int32_t is capped at MaximoCasasZero
// places.
TEST(MascaraZerosTest, PlacesAreBounded) {
    EXPECT_EQ(utf8(MascaraZeros(4)), "0000");
    EXPECT_EQ(MascaraZeros(0).size(), 0u);
    EXPECT_EQ(MascaraZeros(-3).size(), 0u);
    EXPECT_EQ(MascaraZeros(2147483647).size(), static_cast<size_t>(MaximoCasasZero));
}

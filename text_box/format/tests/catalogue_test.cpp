/*
 * Checks the catalogue of formats. Each value from 0 up to QuantidadeFormatos has a name, a list
 * item of the form "n - name", and a name lookup that leads back to the same value. Values outside
 * the range share Nenhum's description and are not valid. The test also checks the fixed
 * characters of each picture by position and the property-page presets that some formats carry.
 */
#include "text_box/format/Formatar.h"
#include "text_box/format/tests/FormatTestSupport.h"

using namespace fk::tessela;
using namespace fk::tessela::testing;

TEST(FormatarCatalogueTest, NamesAndListItemsAsTheHostSeesThem) {
    const char* expected[][2] = {
        {"Nenhum", "0 - Nenhum"},
        {"Moeda", "1 - Moeda"},
        {"Cpf", "2 - Cpf"},
        {"CNPJ", "3 - CNPJ"},
        {"CEP", "4 - CEP"},
        {"Percentual", "5 - Percentual"},
        {"Telefone", "6 - Telefone"},
        {"Maiúsculo", "7 - Maiúsculo"},
        {"Minúsculo", "8 - Minúsculo"},
        {"Maiúsculo Minúsculo", "9 - Maiúsculo Minúsculo"},
        {"Zero a Esquerda", "10 - Zero a Esquerda"},
        {"Número Inteiro", "11 - Número Inteiro"},
        {"Número Fracionado", "12 - Número Fracionado"},
        {"Data", "13 - Data"},
        {"Hora", "14 - Hora"},
    };
    // The catalogue is indexed by value, so each position must hold the description of that value.
    auto catalogo = catalogo_formatos();
    for (int32_t valor = 0; valor < QuantidadeFormatos; ++valor) {
        const DescricaoFormato& d = catalogo[static_cast<size_t>(valor)];
        SCOPED_TRACE(valor);
        EXPECT_EQ(static_cast<int32_t>(d.valor), valor) << "the list index equals the value";
        EXPECT_EQ(utf8(d.nome), expected[valor][0]);
        EXPECT_EQ(utf8(d.item_lista), expected[valor][1]);
        EXPECT_EQ(formato_por_nome(d.nome), d.valor);
    }
    // Lookup compares names exactly, so the spelling without accents is not found.
    EXPECT_EQ(formato_por_nome(u"Maiusculo"), std::nullopt) << "the accents are part of the name";
}

TEST(FormatarCatalogueTest, OutOfRangeValuesBehaveLikeNenhum) {
    // Addresses are compared, so 15 (one past the last value) and -1 must return Nenhum's very
    // description object.
    EXPECT_EQ(&descricao_formato(static_cast<Formatar>(15)), &descricao_formato(Formatar::Nenhum));
    EXPECT_EQ(&descricao_formato(static_cast<Formatar>(-1)), &descricao_formato(Formatar::Nenhum));
    EXPECT_FALSE(formato_valido(static_cast<Formatar>(15)));
}

TEST(FormatarCatalogueTest, PicturesAndTheirLiterals) {
    struct Caso {
        Formatar formato;
        const char16_t* mascara;
        const char16_t* literais; // the picture with its fixed characters only, others blank
    };
    // In literais, a space stands where the picture has a digit place and the fixed character
    // stands elsewhere. For example, "000.000.000-00" has "." at places 4 and 8 and "-" at place
    // 12.
    const Caso casos[] = {
        {Formatar::Cpf, u"000.000.000-00", u"   .   .   -  "},
        {Formatar::CNPJ, u"00.000.000/0000-00", u"  .   .   /    -  "},
        {Formatar::CEP, u"00.000-000", u"  .   -   "},
        {Formatar::Telefone, u"(00)0000-0000", u"(  )    -    "},
        {Formatar::Data, u"dd/mm/yyyy", u"  /  /    "},
    };
    for (const Caso& caso : casos) {
        SCOPED_TRACE(utf8(caso.mascara));
        EXPECT_EQ(descricao_formato(caso.formato).mascara, caso.mascara);
        std::u16string_view esperado = caso.literais;
        // Positions are 1-based, so position 1 reads index 0.
        for (int16_t posicao = 1; posicao <= static_cast<int16_t>(esperado.size()); ++posicao) {
            char16_t c = esperado[static_cast<size_t>(posicao - 1)];
            EXPECT_EQ(literal_mascara(caso.formato, posicao), c == u' ' ? std::nullopt : std::optional(c))
                << "place " << posicao;
        }
    }
    // Hora has ":" at places 3 and 6. Nenhum has no literal, and neither does the value 99, which
    // is outside the catalogue.
    EXPECT_EQ(literal_mascara(Formatar::Hora, 3), u':');
    EXPECT_EQ(literal_mascara(Formatar::Hora, 6), u':');
    EXPECT_EQ(literal_mascara(Formatar::Nenhum, 3), std::nullopt);
    EXPECT_EQ(literal_mascara(static_cast<Formatar>(99), 4), std::nullopt);
}

// Moeda fixes two decimal places and offers the calculator. Número Fracionado only offers its
// decimal places. CNPJ fixes its length of 18. Data offers the calendar, switched on. Hora presets
// neither length nor calculator.
TEST(FormatarCatalogueTest, PresetsOfThePropertyPage) {
    const Predefinicao& moeda = descricao_formato(Formatar::Moeda).predefinicao;
    EXPECT_EQ(moeda.max_length, 12);
    EXPECT_EQ(moeda.casas_decimais, 2);
    EXPECT_EQ(moeda.casas_decimais_ajuste, Ajuste::Fixo);
    EXPECT_EQ(moeda.efetua_calculos, Ajuste::Oferecido);
    EXPECT_EQ(moeda.alinhamento, Alinhamento::Direita);
    EXPECT_TRUE(moeda.texto_zero);

    const Predefinicao& fracionado = descricao_formato(Formatar::NumeroFracionado).predefinicao;
    EXPECT_EQ(fracionado.max_length, 16);
    EXPECT_EQ(fracionado.casas_decimais_ajuste, Ajuste::Oferecido);

    const Predefinicao& cnpj = descricao_formato(Formatar::CNPJ).predefinicao;
    EXPECT_EQ(cnpj.max_length, 18);
    EXPECT_EQ(cnpj.max_length_ajuste, Ajuste::Fixo);
    EXPECT_EQ(cnpj.alinhamento, Alinhamento::Esquerda);

    const Predefinicao& data = descricao_formato(Formatar::Data).predefinicao;
    EXPECT_EQ(data.ativar_calendario, Ajuste::Oferecido);
    EXPECT_TRUE(data.ativar_calendario_ligado);

    const Predefinicao& hora = descricao_formato(Formatar::Hora).predefinicao;
    EXPECT_EQ(hora.max_length_ajuste, Ajuste::NaoPredefinido);
    EXPECT_EQ(hora.efetua_calculos, Ajuste::NaoPredefinido);

    // Número Inteiro accepts digits, comma and point but never operators. Moeda accepts operators
    // only when calculations are on. Maiúsculo Minúsculo accepts every key.
    const DescricaoFormato& inteiro = descricao_formato(Formatar::NumeroInteiro);
    EXPECT_EQ(inteiro.teclas, TeclasAceitas::DigitosVirgulaEPonto);
    EXPECT_EQ(inteiro.operadores, Operadores::Nunca);
    EXPECT_EQ(descricao_formato(Formatar::Moeda).operadores, Operadores::ComEfetuaCalculos);
    EXPECT_EQ(descricao_formato(Formatar::MaiusculoMinusculo).teclas, TeclasAceitas::Todas);
}

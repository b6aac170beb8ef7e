/*
 * Holds the fixed catalogue of the fifteen formats, one DescricaoFormato per Formatar value in
 * value order, and the lookups over it. Each entry ties a format to its host name, list item,
 * typing picture with its literal places, accepted keys, operator rule, exit check, display form
 * and property-page preset. The helpers texto_livre, mascarado and numerico build the presets that
 * several entries share. descricao_formato and literal_mascara index the catalogue by value,
 * formato_por_nome searches it by name, and a value outside the range falls back to entry 0.
 */
#include "text_box/format/Formatar.h"

namespace fk::tessela {

namespace {

// Places count 1-based over the picture: in "000.000.000-00" the dots sit at 4 and 8 and the dash
// at 12.
constexpr LiteralMascara LiteraisCpf[] = {{4, u'.'}, {8, u'.'}, {12, u'-'}};
constexpr LiteralMascara LiteraisCnpj[] = {{3, u'.'}, {7, u'.'}, {11, u'/'}, {16, u'-'}};
constexpr LiteralMascara LiteraisCep[] = {{3, u'.'}, {7, u'-'}};
constexpr LiteralMascara LiteraisTelefone[] = {{1, u'('}, {4, u')'}, {9, u'-'}};
constexpr LiteralMascara LiteraisData[] = {{3, u'/'}, {6, u'/'}};
// A colon also goes in at 6 when the user goes on typing; such a text fails the exit test.
constexpr LiteralMascara LiteraisHora[] = {{3, u':'}, {6, u':'}};

using A = Ajuste;
using E = FormaExibicao;
using T = TeclasAceitas;
using V = Validacao;

// Free text: max length 0 and offered for change, no decimals, every other setting fixed, left
// aligned, text not set to "0".
constexpr Predefinicao texto_livre{0,     A::Oferecido,          0,    A::Fixo, A::Fixo, A::Fixo, A::Fixo,
                                   false, Alinhamento::Esquerda, false};

// The max length equals the picture's length (14 for "000.000.000-00") and is fixed, like every
// other setting.
constexpr Predefinicao mascarado(int32_t max_length) {
    return Predefinicao{
        max_length, A::Fixo, 0, A::Fixo, A::Fixo, A::Fixo, A::Fixo, false, Alinhamento::Esquerda, false};
}

// The max length is offered for change. The calculations and negatives boxes share one adjustment,
// and the text is right aligned and set to "0" on Apply. Moeda, for example, gets 12 characters, 2
// fixed decimals, and offered calculations and negatives.
constexpr Predefinicao numerico(int32_t max_length, int16_t casas, Ajuste casas_ajuste, Ajuste calculos) {
    return Predefinicao{max_length, A::Oferecido, casas, casas_ajuste,         calculos,
                        calculos,   A::Fixo,      false, Alinhamento::Direita, true};
}

// Entries must stay in Formatar value order, because descricao_formato indexes by value. Data
// presets the calendar on; Hora presets nothing at all.
constexpr DescricaoFormato Catalogo[QuantidadeFormatos] = {
    {Formatar::Nenhum,
     u"Nenhum",
     u"0 - Nenhum",
     u"",
     {},
     T::Todas,
     Operadores::Sempre,
     false,
     V::Nenhuma,
     E::Nenhuma,
     texto_livre},
    {Formatar::Moeda,
     u"Moeda",
     u"1 - Moeda",
     u"",
     {},
     T::DigitosEVirgula,
     Operadores::ComEfetuaCalculos,
     true,
     V::Numero,
     E::Standard,
     numerico(12, 2, A::Fixo, A::Oferecido)},
    {Formatar::Cpf, u"Cpf", u"2 - Cpf", u"000.000.000-00", LiteraisCpf, T::Digitos, Operadores::Nunca, false,
     V::Cpf, E::Nenhuma, mascarado(14)},
    {Formatar::CNPJ, u"CNPJ", u"3 - CNPJ", u"00.000.000/0000-00", LiteraisCnpj, T::Digitos, Operadores::Nunca,
     false, V::Cnpj, E::Nenhuma, mascarado(18)},
    {Formatar::CEP, u"CEP", u"4 - CEP", u"00.000-000", LiteraisCep, T::Digitos, Operadores::Nunca, false,
     V::Nenhuma, E::MascaraCep, mascarado(10)},
    {Formatar::Percentual,
     u"Percentual",
     u"5 - Percentual",
     u"",
     {},
     T::DigitosEVirgula,
     Operadores::Nunca,
     true,
     V::Nenhuma,
     E::Nenhuma,
     numerico(7, 2, A::Oferecido, A::Oferecido)},
    {Formatar::Telefone, u"Telefone", u"6 - Telefone", u"(00)0000-0000", LiteraisTelefone, T::Digitos,
     Operadores::Nunca, false, V::Nenhuma, E::MascaraTelefone, mascarado(13)},
    {Formatar::Maiusculo,
     u"Maiúsculo",
     u"7 - Maiúsculo",
     u"",
     {},
     T::Todas,
     Operadores::Sempre,
     false,
     V::Nenhuma,
     E::Maiusculas,
     texto_livre},
    {Formatar::Minusculo,
     u"Minúsculo",
     u"8 - Minúsculo",
     u"",
     {},
     T::Todas,
     Operadores::Sempre,
     false,
     V::Nenhuma,
     E::Minusculas,
     texto_livre},
    {Formatar::MaiusculoMinusculo,
     u"Maiúsculo Minúsculo",
     u"9 - Maiúsculo Minúsculo",
     u"",
     {},
     T::Todas,
     Operadores::Sempre,
     false,
     V::Nenhuma,
     E::PrimeiraMaiuscula,
     texto_livre},
    {Formatar::ZeroAEsquerda,
     u"Zero a Esquerda",
     u"10 - Zero a Esquerda",
     u"",
     {},
     T::Digitos,
     Operadores::Nunca,
     true,
     V::Numero,
     E::ZerosAEsquerda,
     numerico(0, 0, A::Fixo, A::Fixo)},
    {Formatar::NumeroInteiro,
     u"Número Inteiro",
     u"11 - Número Inteiro",
     u"",
     {},
     T::DigitosVirgulaEPonto,
     Operadores::Nunca,
     true,
     V::Numero,
     E::CasasDecimais,
     numerico(0, 0, A::Fixo, A::Oferecido)},
    {Formatar::NumeroFracionado,
     u"Número Fracionado",
     u"12 - Número Fracionado",
     u"",
     {},
     T::DigitosEVirgula,
     Operadores::Nunca,
     true,
     V::Numero,
     E::CasasDecimais,
     numerico(16, 2, A::Oferecido, A::Oferecido)},
    {Formatar::Data, u"Data", u"13 - Data", u"dd/mm/yyyy", LiteraisData, T::Digitos, Operadores::Nunca, false,
     V::Data, E::Nenhuma,
     Predefinicao{10, A::Fixo, 0, A::Fixo, A::Fixo, A::Fixo, A::Oferecido, true, Alinhamento::Esquerda,
                  false}},
    {Formatar::Hora, u"Hora", u"14 - Hora", u"hh:mm", LiteraisHora, T::Digitos, Operadores::Nunca, false,
     V::Hora, E::Nenhuma,
     Predefinicao{0, A::NaoPredefinido, 0, A::NaoPredefinido, A::NaoPredefinido, A::NaoPredefinido,
                  A::NaoPredefinido, false, Alinhamento::Esquerda, false}},
};

} // namespace

// The fixed extent of QuantidadeFormatos lets callers index 0..14 without checking the size.
std::span<const DescricaoFormato, QuantidadeFormatos> catalogo_formatos() {
    return std::span(Catalogo);
}

bool formato_valido(Formatar formato) {
    auto valor = static_cast<int32_t>(formato);
    return valor >= 0 && valor < QuantidadeFormatos;
}

const DescricaoFormato& descricao_formato(Formatar formato) {
    // A stored value such as 20 or -1 gets Nenhum's entry instead of indexing past the array.
    if (!formato_valido(formato)) return Catalogo[0];
    return Catalogo[static_cast<int32_t>(formato)];
}

// The comparison is exact: "Numero Inteiro" without the accent finds nothing.
std::optional<Formatar> formato_por_nome(std::u16string_view nome) {
    for (const DescricaoFormato& descricao : Catalogo)
        if (descricao.nome == nome) return descricao.valor;
    return std::nullopt;
}

// Formats without a picture have empty literal lists and always answer nothing. For example, Cpf
// at 8 gives "." and Cpf at 5 gives nothing.
std::optional<char16_t> literal_mascara(Formatar formato, int16_t posicao) {
    for (const LiteralMascara& literal : descricao_formato(formato).literais)
        if (literal.posicao == posicao) return literal.caractere;
    return std::nullopt;
}

} // namespace fk::tessela

#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

namespace fk::tessela {

// The fifteen formats of the text box, as stored in Formato (a 32-bit signed value). A stored value
// outside 0..14 is kept as it is and behaves like Nenhum.
enum class Formatar : int32_t {
    Nenhum = 0,
    Moeda = 1,
    Cpf = 2,
    CNPJ = 3,
    CEP = 4,
    Percentual = 5,
    Telefone = 6,
    Maiusculo = 7,          // "Maiúsculo"
    Minusculo = 8,          // "Minúsculo"
    MaiusculoMinusculo = 9, // "Maiúsculo Minúsculo"
    ZeroAEsquerda = 10,     // "Zero a Esquerda"
    NumeroInteiro = 11,     // "Número Inteiro"
    NumeroFracionado = 12,  // "Número Fracionado"
    Data = 13,
    Hora = 14,
};

inline constexpr int32_t QuantidadeFormatos = 15;

// Which keys the edit field lets through while typing (with AceitaNegativos False).
enum class TeclasAceitas {
    Todas,                // every key; "." stays "."
    Digitos,              // digits only
    DigitosEVirgula,      // digits and ","; a typed "." becomes ","
    DigitosVirgulaEPonto, // digits, "," and "."; "." stays "."
};

// Whether "+", "-", "*", "/" are let through while typing.
enum class Operadores { Nunca, ComEfetuaCalculos, Sempre };

// What the exit pass checks (after the calculator).
enum class Validacao { Nenhuma, Cpf, Cnpj, Numero, Data, Hora };

// The display form the exit pass writes.
enum class FormaExibicao {
    Nenhuma,
    Standard,        // grouped thousands, two decimals
    CasasDecimais,   // grouped thousands, CasasDecimais decimals
    ZerosAEsquerda,  // picture of MaxLength "0" places
    MascaraCep,      // picture "00.000-000"
    MascaraTelefone, // picture "(00)0000-0000"
    Maiusculas,
    Minusculas,
    PrimeiraMaiuscula,
};

// A fixed character of a typing picture at its 1-based place.
struct LiteralMascara {
    int16_t posicao;
    char16_t caractere;
};

// How the property page treats a setting: shows it and lets the user change it, shows it fixed,
// or leaves it alone (no preset).
enum class Ajuste { Oferecido, Fixo, NaoPredefinido };

enum class Alinhamento { Esquerda, Direita };

// What choosing a format on the property page presets.
struct Predefinicao {
    int32_t max_length;
    Ajuste max_length_ajuste;
    int16_t casas_decimais;
    Ajuste casas_decimais_ajuste;
    Ajuste efetua_calculos;  // a check box preset to off
    Ajuste aceita_negativos; // a check box preset to off
    Ajuste ativar_calendario;
    bool ativar_calendario_ligado; // preset on (Data)
    Alinhamento alinhamento;       // set on Apply
    bool texto_zero;               // the text is set to "0" on Apply
};

struct DescricaoFormato {
    Formatar valor;
    std::u16string_view nome;       // the name the host sees
    std::u16string_view item_lista; // the property-page list item, "2 - Cpf"
    std::u16string_view mascara;    // the typing picture, empty when none
    std::span<const LiteralMascara> literais;
    TeclasAceitas teclas;
    Operadores operadores;
    bool branco_vira_zero; // a blank text becomes "0" on leaving
    Validacao validacao;
    FormaExibicao exibicao;
    Predefinicao predefinicao;
};

// The catalogue, indexed by format value (the property-page list index equals the value).
std::span<const DescricaoFormato, QuantidadeFormatos> catalogo_formatos();
// The description of a stored value; a value outside 0..14 gets Nenhum's rules.
const DescricaoFormato& descricao_formato(Formatar formato);
bool formato_valido(Formatar formato);
// The format a host name stands for ("Número Inteiro"), if any.
std::optional<Formatar> formato_por_nome(std::u16string_view nome);

// The picture character to insert while typing when the caret stands at a place of the format's
// picture: the place given 1-based as the picture counts it, or nothing.
std::optional<char16_t> literal_mascara(Formatar formato, int16_t posicao);

} // namespace fk::tessela

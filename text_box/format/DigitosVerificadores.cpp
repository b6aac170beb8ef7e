#include "text_box/format/DigitosVerificadores.h"

#include <array>

namespace fk::tessela {

namespace {

// The value of a character of a CPF: its digit, anything else 0.
int valor_cpf(char16_t c) {
    return c >= u'0' && c <= u'9' ? c - u'0' : 0;
}

// The value of a character of a CNPJ: its code minus 48 for digits and the letters A-Z (a lower-case
// letter as its upper case), anything else 0. Digits keep their values, "A" is 17 ... "Z" is 42.
int valor_cnpj(char16_t c) {
    if (c >= u'a' && c <= u'z') c = static_cast<char16_t>(c - u'a' + u'A');
    if ((c >= u'0' && c <= u'9') || (c >= u'A' && c <= u'Z')) return c - 48;
    return 0;
}

// The base of a check digit: the first characters of a text, with the first check digit appended for
// the second one. Working in place keeps the routine free of allocations.
struct Base {
    std::u16string_view inicio;
    char16_t acrescimo = 0; // the appended check digit, 0 when none

    size_t size() const { return inicio.size() + (acrescimo ? 1 : 0); }
    char16_t operator[](size_t i) const { return i < inicio.size() ? inicio[i] : acrescimo; }
};

// Length of the base with leading and trailing spaces removed.
size_t tamanho_sem_espacos(const Base& base) {
    size_t inicio = 0;
    size_t fim = base.size();
    while (inicio < fim && base[inicio] == u' ')
        ++inicio;
    while (fim > inicio && base[fim - 1] == u' ')
        --fim;
    return fim - inicio;
}

enum class RegraPesos { Nenhuma, CpfPrimeiro, CpfSegundo };

// The check digit over a base with a weight string: sum of weight times value over the trimmed
// length (counted in the untrimmed base), modulo 11; 0 for a remainder of 0 or 1, else 11 - r.
char16_t digito(const Base& base, std::u16string_view pesos, RegraPesos regra, int (*valor)(char16_t)) {
    size_t n = tamanho_sem_espacos(base);
    int soma = 0;
    for (size_t i = 1; i <= n; ++i) {
        int d = i <= base.size() ? valor(base[i - 1]) : 0;
        int w = i <= pesos.size() ? valor_cpf(pesos[i - 1]) : 0;
        if (regra == RegraPesos::CpfPrimeiro && i == 1 && w == 0) w = 10;
        if (regra == RegraPesos::CpfSegundo && i == 1 && w == 1) w = 11;
        if (regra == RegraPesos::CpfSegundo && i == 2 && w == 0) w = 10;
        soma += w * d;
    }
    int r = soma % 11;
    return static_cast<char16_t>(u'0' + (r < 2 ? 0 : 11 - r));
}

// Removes the characters at the given 1-based places from a text of exactly `Tamanho` characters.
template <size_t Tamanho, size_t Removidos>
std::u16string_view sem_posicoes(std::u16string_view texto, const std::array<size_t, Removidos>& posicoes,
                                 std::array<char16_t, Tamanho>& buffer) {
    size_t n = 0;
    size_t proximo = 0;
    for (size_t i = 1; i <= texto.size(); ++i) {
        if (proximo < Removidos && posicoes[proximo] == i) {
            ++proximo;
            continue;
        }
        buffer[n++] = texto[i - 1];
    }
    return std::u16string_view(buffer.data(), n);
}

bool confere(std::u16string_view texto, char16_t primeiro, char16_t segundo) {
    // The last two characters of the text equal the two check digits written one after the other.
    if (texto.size() >= 2) return texto[texto.size() - 2] == primeiro && texto[texto.size() - 1] == segundo;
    return false;
}

} // namespace

bool ValidaCPF(std::u16string_view texto) {
    std::array<char16_t, 14> buffer{};
    if (texto.size() == 14) texto = sem_posicoes<14, 2>(texto, {4, 8}, buffer);
    if (texto.empty()) return true;

    Base base{texto.substr(0, 9)};
    char16_t primeiro = digito(base, u"098765432", RegraPesos::CpfPrimeiro, valor_cpf);
    base.acrescimo = primeiro;
    char16_t segundo = digito(base, u"1098765432", RegraPesos::CpfSegundo, valor_cpf);
    return confere(texto, primeiro, segundo);
}

bool ValidaCNPJ(std::u16string_view texto) {
    std::array<char16_t, 18> buffer{};
    if (texto.size() == 18) texto = sem_posicoes<18, 3>(texto, {3, 7, 11}, buffer);
    if (texto.empty()) return true;

    Base base{texto.substr(0, 12)};
    char16_t primeiro = digito(base, u"543298765432", RegraPesos::Nenhuma, valor_cnpj);
    base.acrescimo = primeiro;
    char16_t segundo = digito(base, u"6543298765432", RegraPesos::Nenhuma, valor_cnpj);
    return confere(texto, primeiro, segundo);
}

} // namespace fk::tessela

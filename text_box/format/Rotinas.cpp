/*
 * Title-cases text while keeping Portuguese particles lower case, moves a leading "24" hour to
 * "00", lays a rounded number's digits into a picture of "0" places, and builds such pictures.
 * PrimeiraMaiuscula lowers the whole text, splits it on single spaces, and raises the initial of
 * each word that is not a particle through com_inicial_maiuscula. AplicaMascara parses with the
 * regional settings current at the call, so its result depends on the settings in scope.
 * MascaraZeros makes the pictures that AplicaMascara reads.
 */
#include "text_box/format/Rotinas.h"

#include "platform/runtime/conversions/DecimalNumber.h"
#include "platform/runtime/conversions/Text.h"

#include <algorithm>
#include <array>

namespace fk::tessela {

namespace {

// The match is exact and case-sensitive. It still works because PrimeiraMaiuscula lowers the text
// before splitting it.
bool eh_particula(std::u16string_view palavra) {
    static constexpr std::array<std::u16string_view, 7> particulas = {u"de",  u"da", u"do", u"das",
                                                                      u"dos", u"a",  u"e"};
    return std::find(particulas.begin(), particulas.end(), palavra) != particulas.end();
}

// The word's first character in upper case, the rest as it is (already lower case).
core::String com_inicial_maiuscula(std::u16string_view palavra) {
    if (palavra.empty()) return {};
    size_t primeiro = 1;
    // When core::is_pair_at reports a pair at position 0, the initial takes two UTF-16 units, so
    // both go to UCase together.
    if (core::is_pair_at(palavra, 0)) primeiro = 2;
    return vb::UCase(palavra.substr(0, primeiro)) + core::String(palavra.substr(primeiro));
}

} // namespace

core::String PrimeiraMaiuscula(std::u16string_view texto) {
    // The added space makes the last word end in a space like every other word, so the loop needs
    // no separate tail. For example, "ana paula" becomes "ana paula " and yields two words.
    core::String trabalho = vb::LCase(texto) + u" ";
    size_t pos = 0;
    core::String resultado;
    resultado.reserve(trabalho.size() + 1);
    // Every space ends a word, so runs of spaces give empty words, each adding only a space. For
    // example, "ana   paula" keeps its three inner spaces.
    for (size_t sp; (sp = trabalho.find(u' ', pos)) != core::String::npos;) {
        std::u16string_view palavra = std::u16string_view(trabalho).substr(pos, sp - pos);
        pos = sp + 1;
        // A space goes in front of every word, so the result always begins with one extra space.
        resultado.push_back(u' ');
        if (eh_particula(palavra))
            resultado.append(palavra);
        else
            resultado += com_inicial_maiuscula(palavra);
    }
    // Trim drops the leading space added above and any spaces from empty words at the ends.
    return vb::Trim(resultado);
}

// Only the first two characters are examined, with no check for a colon, so "2475" becomes "0075".
// Shorter texts are returned as they are.
core::String AjustaHora(core::String& hora) {
    if (hora.size() >= 2 && hora[0] == u'2' && hora[1] == u'4') hora.replace(0, 2, u"00");
    return hora;
}

core::String AplicaMascara(std::u16string_view texto, std::u16string_view mascara) {
    // A text that does not parse under the current settings, such as "12a45", comes back
    // unchanged.
    auto numero = vb::DecimalNumber::parse(texto, vb::current_regional_settings());
    if (!numero) return core::String(texto);

    // Rounding to zero places sends ties away from zero, so 12,5 becomes 13.
    vb::DecimalNumber inteiro = numero->rounded(0);
    std::string digitos = inteiro.integer_digits();
    // Each "0" is a digit place; every other character of the picture is copied as a literal.
    auto casas = static_cast<size_t>(std::count(mascara.begin(), mascara.end(), u'0'));
    // For example, "12345" into "00.000-000" has 8 places, so the digits become "00012345".
    if (digitos.size() < casas) digitos.insert(0, casas - digitos.size(), '0');
    // For example, 11 digits into "(00)0000-0000", which has 10 places, leave 1 extra digit.
    size_t excedentes = digitos.size() - casas;

    core::String resultado;
    resultado.reserve(mascara.size() + excedentes + 1);
    // The sign comes from the rounded value, so -0,4 rounds to zero and gets no "-".
    if (inteiro.is_negative()) resultado.push_back(u'-');
    size_t proximo = 0;
    // proximo is shared across calls, so each call continues where the previous one stopped.
    auto poe_digitos = [&](size_t quantos) {
        for (size_t i = 0; i < quantos; ++i)
            resultado.push_back(static_cast<char16_t>(digitos[proximo++]));
    };
    // Without a single place the digits stand in front of the picture's other characters.
    if (casas == 0) poe_digitos(excedentes);
    for (char16_t c : mascara) {
        if (c != u'0') {
            resultado.push_back(c);
            continue;
        }
        // The first place takes the extra digits plus its own; later places take one each. For
        // example, "12345678901" gives "(123)4567-8901".
        poe_digitos(proximo == 0 ? excedentes + 1 : 1);
    }
    return resultado;
}

// Negative counts give an empty picture, and larger counts are capped at MaximoCasasZero.
core::String MascaraZeros(int32_t casas) {
    return core::String(static_cast<size_t>(std::clamp(casas, 0, MaximoCasasZero)), u'0');
}

} // namespace fk::tessela

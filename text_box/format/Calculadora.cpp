/*
 * Evaluates a typed arithmetic expression strictly from left to right. EfetuaCalculo works on a
 * copy of the text. Each pass uses ExtraiNumero to cut off the leading operand, the operator and
 * the next operand, folds them with opera, and writes the result's text back in front of whatever
 * remains. It stops once the whole text reads as a number.
 */
#include "text_box/format/Calculadora.h"

#include "platform/runtime/conversions/Numbers.h"

#include <algorithm>
#include <cmath>
#include <optional>

namespace fk::tessela {

namespace {

bool eh_operador(char16_t c) {
    return c == u'+' || c == u'-' || c == u'*' || c == u'/';
}

std::optional<double> opera(double a, char16_t op, double b) {
    switch (op) {
    case u'+':
        return a + b;
    case u'-':
        return a - b;
    case u'*':
        return a * b;
    default:
        // A zero divisor gives no value, which EfetuaCalculo answers with Falhou.
        if (b == 0) return std::nullopt;
        return a / b;
    }
}

} // namespace

std::u16string_view ExtraiNumero(std::u16string_view texto) {
    size_t i = 0;
    while (i < texto.size() && !eh_operador(texto[i]))
        ++i;
    return texto.substr(0, i);
}

ResultadoCalculo EfetuaCalculo(core::String& texto) {
    const vb::RegionalSettings regional = vb::current_regional_settings();
    core::String T = texto;
    double r = 0;
    // Each step consumes one operator; the bound only guards that promise.
    auto passos = static_cast<size_t>(std::count_if(T.begin(), T.end(), eh_operador)) + 2;

    // Trace of "2+3*4": "2" and "3" give 5, so T becomes "5*4". Then 5 times 4 gives 20, and T
    // becomes "20", which reads as a number and ends the loop.
    while (!vb::is_number(T, regional)) {
        if (passos-- == 0) return ResultadoCalculo::Falhou;
        std::u16string_view t = T;
        std::u16string_view a = ExtraiNumero(t);
        // With no operator, r keeps its value and the whole text counts as consumed, so the text
        // is replaced by r's text.
        char16_t op = a.size() < t.size() ? t[a.size()] : 0;
        std::u16string_view depois_op = op ? t.substr(a.size() + 1) : std::u16string_view{};
        std::u16string_view b = ExtraiNumero(depois_op);
        if (op) {
            auto x = vb::read_number(a, regional);
            auto y = vb::read_number(b, regional);
            if (!x || !y) return ResultadoCalculo::Falhou;
            auto resultado = opera(*x, op, *y);
            if (!resultado || !std::isfinite(*resultado)) return ResultadoCalculo::Falhou;
            r = *resultado;
        }
        size_t consumido = std::min(t.size(), a.size() + b.size() + (op ? 1 : 0));
        T = vb::general_number_text(r, regional) + core::String(t.substr(consumido));
    }
    texto = std::move(T);
    return ResultadoCalculo::Concluido;
}

} // namespace fk::tessela

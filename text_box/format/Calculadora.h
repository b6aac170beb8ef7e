#pragma once

#include "platform/core/String.h"

#include <string_view>

namespace fk::tessela {

// The characters in front of the first "+", "-", "*" or "/" of a text; the whole text when it holds
// none; the empty text when it starts with one.
std::u16string_view ExtraiNumero(std::u16string_view texto);

enum class ResultadoCalculo { Concluido, Falhou };

// The left-to-right calculator: evaluates the expression strictly from left to right, without
// precedence, under the current regional settings, and leaves the result's general text form in
// `texto`. A text that is already a number is left as it is; a text that is not a number and holds no
// operator becomes "0". A failed step (an operand that is not a number, a division by zero, a result
// outside the double range) leaves `texto` exactly as it was and answers Falhou.
ResultadoCalculo EfetuaCalculo(core::String& texto);

} // namespace fk::tessela

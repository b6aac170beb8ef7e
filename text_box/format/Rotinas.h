#pragma once

#include "platform/core/String.h"

#include <string_view>

namespace fk::tessela {

// Title case with the particles "de", "da", "do", "das", "dos", "a", "e" kept in lower case. Only the
// space separates words; the result has no spaces at its ends.
core::String PrimeiraMaiuscula(std::u16string_view texto);

// A time whose first two characters are "24" gets "00" in their place; returns the result and also
// leaves it in its argument.
core::String AjustaHora(core::String& hora);

// The picture rule: a text that is a number is rounded to a whole number (ties away from zero) and
// its digits laid into the "0" places of the picture from the left, zeros in front when short, extra
// leading digits in front of the first place, a "-" in front of a negative non-zero result. A text
// that is not a number is returned unchanged.
core::String AplicaMascara(std::u16string_view texto, std::u16string_view mascara);

// A picture of `casas` "0" places (Zero a Esquerda), at most MaximoCasasZero places.
inline constexpr int32_t MaximoCasasZero = 65535;
core::String MascaraZeros(int32_t casas);

} // namespace fk::tessela

#pragma once

#include <string_view>

namespace fk::tessela {

// The check digits of a CPF (000.000.000-00) and of a CNPJ (00.000.000/0000-00), modulo 11.
// Both look only at their text: the masked form loses its picture characters by position, only the
// last two characters are compared with the check digits, and neither checks the length, the picture
// or repeated digits. An empty text is accepted.
bool ValidaCPF(std::u16string_view texto);
// The twelve positions before the check digits may hold letters A-Z (alphanumeric CNPJ): a character
// counts its character code minus 48, a lower-case letter as its upper case, anything else 0.
bool ValidaCNPJ(std::u16string_view texto);

} // namespace fk::tessela

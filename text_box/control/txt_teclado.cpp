// Keystroke handling of `txt`: the character filter, the operator and sign rules, the mask
// literals (InsereMascara) and the length limit.

#include "text_box/control/CalendarButton.h"
#include "text_box/control/txt.h"

#include "platform/runtime/controls/EventCall.h"
#include "platform/runtime/controls/Interaction.h"
#include "platform/runtime/controls/RuntimeError.h"

namespace fk::tessela {

namespace {

constexpr std::int16_t Backspace = 8, Enter = 13, Esc = 27;
constexpr std::int16_t Asterisco = 42, Mais = 43, Virgula = 44, Menos = 45, Ponto = 46, Barra = 47;

bool em(std::int32_t formato, std::initializer_list<Formatar> formatos) {
    for (Formatar f : formatos)
        if (formato == std::int32_t(f)) return true;
    return false;
}

bool digito(std::int16_t k) {
    return k >= 48 && k <= 57;
}

// The place of the CNPJ check digits: letters go in only before it.
constexpr std::int32_t InicioDigitosCnpj = 15;

} // namespace

void txt::liga_eventos() {
    Text1.on_KeyDown([this](std::int16_t& KeyCode, std::int16_t& Shift) -> core::Status {
        com::Variant code(KeyCode), shift(Shift);
        std::vector<com::Variant> args{com::Variant::by_ref(code), com::Variant::by_ref(shift)};
        FK_TRY(RaiseEvent(evento::KeyDown, args));
        KeyCode = FK_TRY(code.to_i2());
        Shift = FK_TRY(shift.to_i2());
        return {};
    });
    Text1.on_KeyUp([this](std::int16_t& KeyCode, std::int16_t& Shift) -> core::Status {
        com::Variant code(KeyCode), shift(Shift);
        std::vector<com::Variant> args{com::Variant::by_ref(code), com::Variant::by_ref(shift)};
        FK_TRY(RaiseEvent(evento::KeyUp, args));
        KeyCode = FK_TRY(code.to_i2());
        Shift = FK_TRY(shift.to_i2());
        return {};
    });
    Text1.on_KeyPress([this](std::int16_t& KeyAscii) { return Text1_KeyPress(KeyAscii); });
    Text1.on_Change([this] { return RaiseEvent(evento::Change); });
    Text1.on_GotFocus([this] { return Text1_GotFocus(); });
    Text1.on_LostFocus([this] { return Text1_LostFocus(); });
    Text1.on_Validate([this](bool& Cancel) { return Text1_Validate(Cancel); });
    cmdCalendario.on(u"Click", [this](vb::EventCall&) { return cmdCalendario_Click(*this); });
    // The button asks for no validation: with a text that is not (yet) a date, a click opens the
    // calendar on today's date instead of the exit pass refusing it first.
    cmdCalendario.set_causes_validation(false);
}

core::Status txt::Text1_KeyPress(std::int16_t& KeyAscii) {
    // 1. The host sees the character first and may change or cancel it.
    {
        com::Variant ascii(KeyAscii);
        std::vector<com::Variant> args{com::Variant::by_ref(ascii)};
        FK_TRY(RaiseEvent(evento::KeyPress, args));
        KeyAscii = FK_TRY(ascii.to_i2());
    }
    // 2. Classification: Enter, Backspace and Esc end here.
    switch (KeyAscii) {
    case Enter:
        KeyAscii = 0;
        return vb::SendKeys(u"{TAB}", vb::SendKeysWait::Yes);
    case Backspace:
        return {};
    case Esc:
        return vb::SendKeys(u"+{TAB}", vb::SendKeysWait::Yes);
    default:
        break;
    }
    FK_TRY(classifica_tecla(KeyAscii));
    // 3. The mask literal that belongs before the typed character.
    if (KeyAscii == 0) return {};
    std::int32_t caret = Text1.SelStart();
    if (caret > 32767) return vb::runtime_error(vb::ErrNumber::Overflow);
    FK_TRY(poe_mascara(std::int16_t(caret)));
    // 4. Length limit; a whole-text selection is replaced instead of refused.
    std::int32_t maximo = Text1.MaxLength();
    if (maximo > 0 && std::int32_t(Text1.Text().size()) >= maximo) {
        if (Text1.SelText() == Text1.Text()) return vb::SendKeys(u"{DEL}", vb::SendKeysWait::No);
        KeyAscii = 0;
    }
    return {};
}

core::Status txt::classifica_tecla(std::int16_t& KeyAscii) {
    using enum Formatar;
    if (KeyAscii == Ponto) {
        if (em(m_Formato, {Moeda, Percentual, NumeroFracionado}))
            KeyAscii = Virgula;
        else if (em(m_Formato, {Cpf, CNPJ, CEP, Telefone, ZeroAEsquerda, Data, Hora}))
            KeyAscii = 0;
        return {};
    }
    if (KeyAscii >= Asterisco && KeyAscii <= 57) return regra_operadores(KeyAscii);
    if (KeyAscii < 0 || KeyAscii > 255) return {};
    // A CNPJ may carry the letters A-Z in the twelve places before its check digits.
    if (formato_e(CNPJ) && Text1.SelStart() < InicioDigitosCnpj) {
        char16_t c = char16_t(KeyAscii);
        if (c >= u'a' && c <= u'z') c = char16_t(c - u'a' + u'A');
        if (c >= u'A' && c <= u'Z') {
            KeyAscii = std::int16_t(c);
            return {};
        }
    }
    if (em(m_Formato, {Moeda, Cpf, CNPJ, CEP, Percentual, Telefone, ZeroAEsquerda, NumeroInteiro,
                       NumeroFracionado, Data, Hora}))
        KeyAscii = 0;
    return {};
}

core::Status txt::regra_operadores(std::int16_t& KeyAscii) {
    using enum Formatar;
    const bool calcula = com::is_true(m_EfetuaCalculos), negativos = com::is_true(m_AceitaNegativos);
    const bool operador = KeyAscii == Mais || KeyAscii == Asterisco || KeyAscii == Barra;
    // a. Negatives without calculations: "-" prefixes the number, the other operators are dropped.
    if (!calcula && negativos) {
        if (operador) {
            KeyAscii = 0;
        } else if (KeyAscii == Menos) {
            KeyAscii = 0;
            const core::String& texto = Text1.Text();
            if (texto.empty() || texto.front() != u'-') {
                FK_TRY(Text1.set_Text(u"-" + texto));
                FK_TRY(Text1.set_SelStart(std::int32_t(Text1.Text().size())));
            }
        }
        return {};
    }
    // b. Numbers without operators.
    if (em(m_Formato, {Percentual, NumeroInteiro, NumeroFracionado}) ||
        (formato_e(Moeda) && !calcula && !negativos)) {
        if (operador || KeyAscii == Menos) KeyAscii = 0;
        return {};
    }
    // c. Masked formats: digits only.
    if (em(m_Formato, {Cpf, CNPJ, CEP, Telefone, ZeroAEsquerda, Data, Hora})) {
        if (!digito(KeyAscii)) KeyAscii = 0;
    }
    return {};
}

core::Status txt::poe_mascara(std::int16_t p) {
    // The caret position decides the literal, so typing inside a filled field steps over it.
    struct Lugar {
        std::int16_t caret;
        std::int16_t posicao;
        char16_t caractere;
    };
    auto aplica = [&](std::initializer_list<Lugar> lugares) -> core::Status {
        for (const Lugar& l : lugares)
            if (l.caret == p) return InsereMascara(l.posicao, l.caractere);
        return {};
    };
    switch (Formatar(m_Formato)) {
    case Formatar::Cpf:
        return aplica({{3, 4, u'.'}, {7, 8, u'.'}, {11, 12, u'-'}});
    case Formatar::CNPJ:
        return aplica({{2, 3, u'.'}, {6, 7, u'.'}, {10, 11, u'/'}, {15, 16, u'-'}});
    case Formatar::CEP:
        return aplica({{2, 3, u'.'}, {6, 7, u'-'}});
    case Formatar::Telefone:
        if (p == 1) {
            FK_TRY(Text1.set_Text(u"(" + Text1.Text()));
            return Text1.set_SelStart(2);
        }
        return aplica({{3, 4, u')'}, {8, 9, u'-'}});
    case Formatar::Data:
        return aplica({{2, 3, u'/'}, {5, 6, u'/'}});
    case Formatar::Hora:
        return aplica({{2, 3, u':'}, {5, 6, u':'}});
    default:
        return {};
    }
}

core::Status txt::InsereMascara(std::int16_t Posicao, char16_t Caractere) {
    std::int32_t p = Text1.SelStart();
    if (std::int32_t(Text1.Text().size()) >= Posicao) {
        const core::String& texto = Text1.Text();
        if (std::size_t(p) >= texto.size() || texto[std::size_t(p)] != Caractere) {
            core::String novo = texto.substr(0, std::size_t(p)) + Caractere + texto.substr(std::size_t(p));
            FK_TRY(Text1.set_Text(novo));
            FK_TRY(Text1.set_SelStart(p));
        }
        return vb::SendKeys(u"{RIGHT}", vb::SendKeysWait::Yes);
    }
    FK_TRY(vb::SendKeys(u"+{RIGHT}{DEL}", vb::SendKeysWait::Yes));
    FK_TRY(Text1.set_Text(Text1.Text() + Caractere));
    return vb::SendKeys(u"{END}", vb::SendKeysWait::Yes);
}

} // namespace fk::tessela

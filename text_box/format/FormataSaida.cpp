/*
 * Runs the checks and rewrites a text field gets when the user leaves it. FormataSaida reads the
 * regional settings once and goes through four steps in order: calculator, blank to zero,
 * per-format checks, then display form. Each step reads the field's current text, as the step
 * before wrote it. Every refusal goes through recusa, which shows one message box and returns
 * false, and the field keeps whatever text the earlier steps had already written.
 */
#include "text_box/format/FormataSaida.h"

#include "platform/runtime/conversions/DateTime.h"
#include "platform/runtime/conversions/Numbers.h"
#include "platform/runtime/conversions/Text.h"
#include "text_box/format/Calculadora.h"
#include "text_box/format/DigitosVerificadores.h"
#include "text_box/format/Rotinas.h"

namespace fk::tessela {

namespace {

bool recusa(CampoTexto& campo, std::u16string_view mensagem) {
    campo.MsgBox(mensagem, EstiloMensagem, TituloMensagem);
    return false;
}

// The formats whose blank text becomes "0". Percentual has no display step below, so this zero is
// the only rewrite it gets.
bool eh_numerico_com_zero(Formatar formato) {
    switch (formato) {
    case Formatar::Moeda:
    case Formatar::Percentual:
    case Formatar::ZeroAEsquerda:
    case Formatar::NumeroInteiro:
    case Formatar::NumeroFracionado:
        return true;
    default:
        return false;
    }
}

// Step 3: the checks of CPF, CNPJ, dates and times on a non-blank text.
bool confere_texto(CampoTexto& campo, Formatar formato, const vb::RegionalSettings& regional) {
    switch (formato) {
    case Formatar::Cpf:
        if (!ValidaCPF(campo.Text())) return recusa(campo, MensagemCpfInvalido);
        return true;
    case Formatar::CNPJ:
        if (!ValidaCNPJ(campo.Text())) return recusa(campo, MensagemCnpjInvalido);
        return true;
    case Formatar::Data: {
        // The rewrite uses the same reading as the test, so a rewritten text always passes.
        if (auto data = vb::read_date(campo.Text(), regional))
            campo.SetText(vb::short_date_text(*data, regional));
        // A text read_date cannot parse is left untouched above and is refused here.
        if (!vb::read_date(campo.Text(), regional)) return recusa(campo, MensagemDataInvalida);
        return true;
    }
    case Formatar::Hora: {
        core::String hora = campo.Text();
        // The adjusted form replaces the text before the test, so a refused time stays in the
        // field in its adjusted form.
        campo.SetText(AjustaHora(hora));
        core::String teste = campo.Text();
        // The separator and "00" seconds are appended, so the "hh:mm" the picture produces reads
        // as a full time.
        teste.push_back(regional.time_separator);
        teste += u"00";
        if (!vb::read_time(teste, regional)) return recusa(campo, MensagemHoraInvalida);
        return true;
    }
    default:
        return true;
    }
}

// Step 4: the display form of the numeric formats; false when the text is not a number.
bool exibe_numero(CampoTexto& campo, const ConfiguracaoSaida& configuracao,
                  const vb::RegionalSettings& regional) {
    // The raw text is kept because ZeroAEsquerda masks it as typed; the parsed number only decides
    // whether the text is accepted.
    core::String texto = campo.Text();
    auto numero = vb::DecimalNumber::parse(texto, regional);
    if (!numero) return recusa(campo, MensagemNumeroInvalido);
    switch (configuracao.Formato) {
    case Formatar::Moeda:
        campo.SetText(vb::format_standard(*numero, regional));
        break;
    case Formatar::ZeroAEsquerda:
        // The picture's length comes from the field's MaxLength, not from the catalogue.
        campo.SetText(AplicaMascara(texto, MascaraZeros(campo.MaxLength())));
        break;
    default:
        // NumeroInteiro and NumeroFracionado both land here, taking their decimals from
        // CasasDecimais in the configuration.
        campo.SetText(vb::format_number(*numero, configuracao.CasasDecimais, vb::LeadingZero::Yes,
                                        vb::NegativeParentheses::No, vb::DigitGrouping::Yes, regional));
        break;
    }
    return true;
}

} // namespace

bool FormataSaida(CampoTexto& campo, const ConfiguracaoSaida& configuracao) {
    const vb::RegionalSettings regional = vb::current_regional_settings();
    const Formatar formato = configuracao.Formato;

    // 1. The calculator, in any format. A failed step keeps the text as it was and keeps the focus.
    if (configuracao.EfetuaCalculos) {
        core::String texto = campo.Text();
        if (EfetuaCalculo(texto) == ResultadoCalculo::Falhou) return recusa(campo, MensagemNumeroInvalido);
        campo.SetText(std::move(texto));
    }

    // 2. A blank number becomes "0".
    if (vb::Trim(campo.Text()).empty() && eh_numerico_com_zero(formato)) campo.SetText(u"0");

    // 3. Checks.
    if (!vb::Trim(campo.Text()).empty() && formato != Formatar::Nenhum) {
        // Data and Hora may rewrite the field here before step 4 reads it.
        if (!confere_texto(campo, formato, regional)) return false;
    }

    // 4. Display form.
    if (!campo.Text().empty() && formato != Formatar::Nenhum) {
        switch (formato) {
        case Formatar::Moeda:
        case Formatar::ZeroAEsquerda:
        case Formatar::NumeroInteiro:
        case Formatar::NumeroFracionado:
            if (!exibe_numero(campo, configuracao, regional)) return false;
            break;
        case Formatar::CEP:
            // CEP and Telefone take their picture from the catalogue; Cpf, CNPJ, Data and Hora get
            // no display step.
            campo.SetText(AplicaMascara(campo.Text(), descricao_formato(Formatar::CEP).mascara));
            break;
        case Formatar::Telefone:
            campo.SetText(AplicaMascara(campo.Text(), descricao_formato(Formatar::Telefone).mascara));
            break;
        case Formatar::Maiusculo:
            campo.SetText(vb::UCase(campo.Text()));
            break;
        case Formatar::Minusculo:
            campo.SetText(vb::LCase(campo.Text()));
            break;
        case Formatar::MaiusculoMinusculo:
            campo.SetText(PrimeiraMaiuscula(campo.Text()));
            break;
        default:
            break;
        }
    }
    return true;
}

} // namespace fk::tessela

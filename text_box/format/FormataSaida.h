#pragma once

#include "platform/core/String.h"
#include "text_box/format/Formatar.h"

#include <cstdint>
#include <string_view>
#include <vector>

namespace fk::tessela {

// The edit field as the exit pass sees it: its text, its maximum length and a sink for the message
// box (prompt, style, title).
class CampoTexto {
public:
    virtual ~CampoTexto() = default;
    virtual core::String Text() const = 0;
    virtual void SetText(core::String texto) = 0;
    virtual int32_t MaxLength() const = 0;
    virtual void MsgBox(std::u16string_view prompt, int32_t estilo, std::u16string_view titulo) = 0;
};

// The settings of txt the exit pass reads.
struct ConfiguracaoSaida {
    Formatar Formato = Formatar::Nenhum;
    int16_t CasasDecimais = 0;
    bool EfetuaCalculos = false;
};

inline constexpr std::u16string_view TituloMensagem = u"ATENÇÃO";
inline constexpr int32_t EstiloMensagem = 64; // information icon, OK button
inline constexpr std::u16string_view MensagemCpfInvalido = u"CPF Inválido";
inline constexpr std::u16string_view MensagemCnpjInvalido = u"CNPJ Inválido";
inline constexpr std::u16string_view MensagemDataInvalida = u"Data informada é inválida";
inline constexpr std::u16string_view MensagemHoraInvalida = u"Hora informada é inválida";
inline constexpr std::u16string_view MensagemNumeroInvalido = u"Número informado é inválido";

// The exit pass: runs the calculator (when EfetuaCalculos), turns a blank number into "0", checks and
// rewrites the text per format. Returns true when the field may be left; false after one message
// box when a check (or the calculator) failed; the refused text stays in the field.
bool FormataSaida(CampoTexto& campo, const ConfiguracaoSaida& configuracao);

// A field held in memory, for the exit pass without a window (tests, benchmarks, tools).
class CampoMemoria final : public CampoTexto {
public:
    explicit CampoMemoria(core::String texto = {}, int32_t max_length = 0)
        : m_texto(std::move(texto)), m_max_length(max_length) {}

    core::String Text() const override { return m_texto; }
    void SetText(core::String texto) override { m_texto = std::move(texto); }
    int32_t MaxLength() const override { return m_max_length; }
    void MsgBox(std::u16string_view prompt, int32_t estilo, std::u16string_view titulo) override {
        m_mensagens.emplace_back(prompt);
        m_ultimo_estilo = estilo;
        m_ultimo_titulo = titulo;
    }

    const std::vector<core::String>& mensagens() const { return m_mensagens; }
    int32_t ultimo_estilo() const { return m_ultimo_estilo; }
    const core::String& ultimo_titulo() const { return m_ultimo_titulo; }

private:
    core::String m_texto;
    int32_t m_max_length;
    std::vector<core::String> m_mensagens;
    int32_t m_ultimo_estilo = 0;
    core::String m_ultimo_titulo;
};

} // namespace fk::tessela

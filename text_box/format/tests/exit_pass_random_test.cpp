#include "platform/runtime/conversions/DateTime.h"
#include "text_box/format/Calculadora.h"
#include "text_box/format/FormataSaida.h"
#include "text_box/format/Rotinas.h"
#include "text_box/format/tests/FormatTestSupport.h"

#include <random>

using namespace fk;
using namespace fk::tessela;
using namespace fk::tessela::testing;

namespace {

// Random texts of digits, separators, operators, letters and spaces through the exit pass of every
// format: it always ends, a refused text is one the user typed (or its computed or adjusted form),
// and an accepted text is accepted again unchanged (unless the calculator would change it).
class RandomExitPassTest : public ::testing::TestWithParam<Regional> {
protected:
    void SetUp() override {
        vb::set_clock([] { return vb::CalendarDate{2026, 12, 11}; });
    }
    void TearDown() override { vb::reset_clock(); }
};

core::String random_text(std::mt19937& random) {
    static constexpr std::u16string_view alphabet = u"0123456789012345678901234567890,.,.+-*/ aZçÉe:/()%E";
    std::uniform_int_distribution<size_t> length(0, 18);
    std::uniform_int_distribution<size_t> pick(0, alphabet.size() - 1);
    core::String text;
    for (size_t n = length(random); n > 0; --n)
        text.push_back(alphabet[pick(random)]);
    return text;
}

core::String ajustada(core::String texto) {
    AjustaHora(texto);
    return texto;
}

TEST_P(RandomExitPassTest, NoTextIsLostAndAcceptedTextsAreStable) {
    vb::ScopedRegionalSettings scope(settings_of(GetParam()));
    std::mt19937 random(20261211);
    std::uniform_int_distribution<int32_t> max_length(0, 20);
    std::uniform_int_distribution<int> casas(0, 4);
    constexpr int Iteracoes = 1500;

    for (int i = 0; i < Iteracoes; ++i) {
        const core::String original = random_text(random);
        const int32_t limite = max_length(random);
        const auto decimais = static_cast<int16_t>(casas(random));
        for (int32_t valor = 0; valor <= QuantidadeFormatos; ++valor) {
            for (bool calculos : {false, true}) {
                ConfiguracaoSaida configuracao{static_cast<Formatar>(valor), decimais, calculos};
                CampoMemoria campo(original, limite);
                bool saiu = FormataSaida(campo, configuracao);
                SCOPED_TRACE("text \"" + utf8(original) + "\" format " + std::to_string(valor) +
                             (calculos ? " with calculator" : ""));
                if (!saiu) {
                    ASSERT_EQ(campo.mensagens().size(), 1u);
                    core::String calculado = original;
                    bool calculou = calculos && EfetuaCalculo(calculado) == ResultadoCalculo::Concluido;
                    core::String texto = campo.Text();
                    bool conhecido = texto == original || texto == ajustada(original) ||
                                     (calculou && (texto == calculado || texto == ajustada(calculado)));
                    ASSERT_TRUE(conhecido) << "refused text became \"" << utf8(texto) << "\"";
                    continue;
                }
                ASSERT_TRUE(campo.mensagens().empty());
                core::String aceito = campo.Text();
                // A display form with operator characters in it (a telephone or a date) is computed
                // again by a calculator left on for such a format; only the other forms must be stable.
                core::String recalculado = aceito;
                if (calculos &&
                    (EfetuaCalculo(recalculado) != ResultadoCalculo::Concluido || recalculado != aceito))
                    continue;
                ASSERT_TRUE(FormataSaida(campo, configuracao)) << "accepted \"" << utf8(aceito) << "\" once";
                ASSERT_EQ(utf8(campo.Text()), utf8(aceito));
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Settings, RandomExitPassTest, both_settings(),
                         [](const auto& info) { return regional_name(info.param); });

} // namespace

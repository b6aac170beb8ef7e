// Throughput of the text box format engine: check digits, the calculator and the exit pass.
#include "text_box/format/Calculadora.h"
#include "text_box/format/DigitosVerificadores.h"
#include "text_box/format/FormataSaida.h"

#include <benchmark/benchmark.h>

using namespace fk;
using namespace fk::tessela;

// state.range(0) picks the masked text (1) or the same eleven digits without the dot and dash (0),
// so the two runs differ only in the mask characters ValidaCPF has to get past.
static void BM_ValidaCPF(benchmark::State& state) {
    std::u16string_view texto = state.range(0) ? u"123.456.789-09" : u"12345678909";
    for (auto _ : state)
        benchmark::DoNotOptimize(ValidaCPF(texto));
}
BENCHMARK(BM_ValidaCPF)->Arg(1)->Arg(0)->ArgName("masked");

static void BM_ValidaCNPJ(benchmark::State& state) {
    // Argument 1 gives a CNPJ with letters in the first twelve positions and argument 0 a purely
    // numeric one, both in the masked layout.
    std::u16string_view texto = state.range(0) ? u"12.ABC.345/01DE-35" : u"12.345.678/0001-95";
    for (auto _ : state)
        benchmark::DoNotOptimize(ValidaCNPJ(texto));
}
BENCHMARK(BM_ValidaCNPJ)->Arg(0)->Arg(1)->ArgName("alphanumeric");

// Indexed by BM_Calculadora's argument, so the DenseRange(0, 3) below must cover exactly these
// four entries.
static const char16_t* const expressoes[] = {
    u"1.234,5",                       // already a number
    u"100+20*3",                      // two steps
    u"1,5+2,25*3-4/7+10*2-1,125+9/3", // nine steps
    u"5-8+1",                         // fails in the second step
};

static void BM_Calculadora(benchmark::State& state) {
    const core::String expressao = expressoes[state.range(0)];
    for (auto _ : state) {
        // A fresh copy on each pass, because EfetuaCalculo receives the text by reference; every
        // iteration then starts from the same expression, whatever the previous call left in it.
        core::String texto = expressao;
        benchmark::DoNotOptimize(EfetuaCalculo(texto));
        // Keeps the text after the calculation observable, so its result cannot be discarded.
        benchmark::DoNotOptimize(texto.data());
    }
}
BENCHMARK(BM_Calculadora)->DenseRange(0, 3)->ArgName("expression");

// One input for the exit pass: the field's text and the maximum length the field is built with.
struct Amostra {
    const char16_t* texto;
    int32_t max_length;
};

// One typical text per format value.
static const Amostra amostras[QuantidadeFormatos] = {
    {u"texto livre", 0},
    {u"1234567,891", 12},
    {u"123.456.789-09", 14},
    {u"12.345.678/0001-95", 18},
    {u"12345678", 10},
    {u"12,5", 7},
    {u"1234567890", 13},
    {u"ação e reação", 0},
    {u"AÇÃO E REAÇÃO", 0},
    {u"MARIA DAS DORES DA SILVA", 0},
    {u"123", 8},
    {u"1234,6", 0},
    {u"0,5", 16},
    {u"1/2/2003", 10},
    {u"24:15", 5},
};

// The format number also indexes amostras, so that table needs one entry per Formatar value, in
// enum order; the second argument switches calculations on or off.
static void BM_FormataSaida(benchmark::State& state) {
    const auto formato = static_cast<Formatar>(state.range(0));
    const bool calculos = state.range(1) != 0;
    const Amostra& amostra = amostras[state.range(0)];
    ConfiguracaoSaida configuracao{formato, 2, calculos};
    state.SetLabel(core::to_utf8(descricao_formato(formato).nome));
    for (auto _ : state) {
        // A new field each pass, so every call formats the original sample and not the output of
        // the previous one.
        CampoMemoria campo(amostra.texto, amostra.max_length);
        benchmark::DoNotOptimize(FormataSaida(campo, configuracao));
    }
}
// ArgsProduct runs every format both with and without calculations, which gives 2 ×
// QuantidadeFormatos cases.
BENCHMARK(BM_FormataSaida)
    ->ArgsProduct({benchmark::CreateDenseRange(0, QuantidadeFormatos - 1, 1), {0, 1}})
    ->ArgNames({"format", "calc"});

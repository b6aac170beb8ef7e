// Form file reading and writing, property bag conversion, and the registry lookups behind creating
// a control by ProgID.
#include "platform/automation/FormText.h"
#include "platform/automation/PropertyBag.h"
#include "platform/automation/Registry.h"
#include "platform/core/String.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>

using namespace fk::com;

namespace {

// A form with `controls` text boxes of 15 keys and a font each.
std::string make_form(int controls) {
    // Each control block places its Left 120 twips further along than the previous one and uses
    // its own index as the TabIndex.
    std::string text = "Begin Form Form1\n   Caption = \"Cadastro\"\n   Width = 6000\n";
    for (int i = 0; i < controls; ++i) {
        text += "   Begin Tessela.txt txt" + std::to_string(i) + "\n";
        text += "      Left = " + std::to_string(120 * i) + "\n      Top = 120\n      Width = 2000\n";
        text += "      BackColor = &H80000005&\n      ForeColor = &H80000008&\n";
        text += "      BeginProperty Font\n         Name = \"Verdana\"\n         Size = 8.25\n"
                "         Charset = 0\n         Weight = 400\n         Underline = False\n"
                "         Italic = False\n         Strikethrough = False\n      EndProperty\n";
        // The doubled quotes in ToolTipText exercise the escaping of a quote inside a quoted
        // string.
        text += "      Alignment = 1\n      Locked = False\n      ToolTipText = \"Dica \"\"aqui\"\"\"\n"
                "      CasasDecimais = 2\n      MaxLength = 14\n      Text = \"123.456.789-09\"\n"
                "      Formato = 2\n      TabIndex = " +
                std::to_string(i) + "\n   End\n";
    }
    return text + "End\n";
}

void BM_ParseForm(benchmark::State& state) {
    std::string text = make_form(int(state.range(0)));
    for (auto _ : state)
        benchmark::DoNotOptimize(FormText::parse(text, {}));
    // Bytes processed equal the size of the form text for each parse, which gives a throughput
    // rate.
    state.SetBytesProcessed(std::int64_t(state.iterations()) * std::int64_t(text.size()));
}
BENCHMARK(BM_ParseForm)->Arg(10)->Arg(200);

void BM_WriteForm(benchmark::State& state) {
    // The parse is done once outside the loop and its result taken by release_value, so only
    // writing is timed.
    auto form = FormText::parse(make_form(int(state.range(0))), {}).release_value();
    for (auto _ : state)
        benchmark::DoNotOptimize(FormText::write(form));
}
BENCHMARK(BM_WriteForm)->Arg(10)->Arg(200);

void BM_BagRoundTrip(benchmark::State& state) {
    auto form = FormText::parse(make_form(1), {}).release_value();
    // The properties of the form's single text box, the one built by make_form(1).
    const auto& keys = form.children[0].properties;
    for (auto _ : state) {
        auto bag = PropertyBag::from_form(keys);
        benchmark::DoNotOptimize(bag.value().to_form());
    }
}
BENCHMARK(BM_BagRoundTrip);

void BM_ProgIdToModule(benchmark::State& state) {
    // The process id in the directory name keeps concurrent runs from sharing one registry
    // database.
    auto dir = std::filesystem::temp_directory_path() / ("fk_bench_" + std::to_string(::getpid()));
    auto registry = Registry::open(dir / "registry.db").release_value();
    for (int i = 0; i < 100; ++i) {
        char guid[64];
        // %012d pads the index to twelve digits, filling the GUID's last group; i = 57 gives
        // "{6B1B2C3D-0000-4000-8000-000000000057}".
        std::snprintf(guid, sizeof guid, "{6B1B2C3D-0000-4000-8000-%012d}", i);
        auto clsid = fk::core::from_utf8(guid);
        auto progid = fk::core::from_utf8("Bench.Class" + std::to_string(i) + ".1");
        (void)registry->set_value(u"CLSID\\" + clsid + u"\\InprocServer32", u"", RegistryValue(u"/lib/x.so"));
        (void)registry->set_value(progid + u"\\CLSID", u"", RegistryValue(clsid));
    }
    for (auto _ : state) {
        // Looks up entry 57 of the 100 registered, then the module registered under its CLSID.
        auto clsid = registry->class_for_progid(u"Bench.Class57.1");
        benchmark::DoNotOptimize(registry->module_for_class(clsid.value()));
    }
    // The registry is closed before its directory is removed.
    registry.reset();
    std::filesystem::remove_all(dir);
}
BENCHMARK(BM_ProgIdToModule);

} // namespace

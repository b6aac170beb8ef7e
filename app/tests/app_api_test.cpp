// The application API against real forms: the runtime's controls and the Tessela and Orvel modules
// registered in the test's own registry and loaded with dlopen.

#include "formkit/formkit.h"
#include "platform/automation/ModuleLoader.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace {

namespace fs = std::filesystem;

// The form each test writes and loads: an Orvel frame holding two Tessela text boxes with Formato
// 9 and 1, then a standard TextBox and an OK button. TabIndex orders them 0 to 3.
const char* const kForm = R"(Begin Form frmApi
   Caption = "API"
   Width = 6000
   Height = 4000
   Begin Orvel_Control.Orvel fraDados
      Left = 120
      Top = 120
      Width = 5000
      Height = 2000
      Caption = " Dados "
      Begin Tessela.txt txtNome
         Left = 240
         Top = 360
         Width = 3000
         TabIndex = 0
         Formato = 9
      End
      Begin Tessela.txt txtSalario
         Left = 240
         Top = 900
         Width = 3000
         TabIndex = 1
         Formato = 1
      End
   End
   Begin TextBox Text1
      Left = 120
      Top = 2300
      Width = 2000
      Height = 315
      TabIndex = 2
   End
   Begin CommandButton cmdOk
      Left = 120
      Top = 2800
      Width = 1200
      Height = 375
      TabIndex = 3
      Caption = "OK"
   End
End
)";

class AppApi : public testing::Test {
protected:
    // Runs once for the suite. It starts the platform, then opens each module library under
    // FORMKIT_BINARY_DIR/lib and registers it, so the form's module classes can be created when it
    // loads.
    static void SetUpTestSuite() {
        ASSERT_TRUE(formkit::start());
        std::string const lib = std::string(std::getenv("FORMKIT_BINARY_DIR")) + "/lib/";
        for (const char* module : {"libTessela.so", "libOrvel_Control.so"}) {
            auto opened = fk::com::Module::open(lib + module);
            ASSERT_TRUE(opened) << module;
            ASSERT_EQ((*opened)->register_server(), fk::core::S_OK) << module;
        }
    }

    void SetUp() override {
        // Each test gets its own directory under FORMKIT_HOME, named after the test, and writes,
        // loads and shows a fresh copy of the form there.
        m_dir = fs::path(std::getenv("FORMKIT_HOME")) /
                testing::UnitTest::GetInstance()->current_test_info()->name();
        fs::create_directories(m_dir);
        std::ofstream(m_dir / "api.frm") << kForm;
        auto loaded = formkit::Form::load((m_dir / "api.frm").string());
        ASSERT_TRUE(loaded) << loaded.error().text();
        m_form.emplace(std::move(*loaded));
        ASSERT_TRUE(m_form->show());
    }

    // A missing control records a non-fatal failure and returns an invalid Control, so the test
    // continues and its later checks fail on that handle.
    formkit::Control control(const std::string& name) {
        auto c = m_form->control(name);
        EXPECT_TRUE(c) << name;
        return c ? *c : formkit::Control();
    }

    fs::path m_dir;
    std::optional<formkit::Form> m_form;
};

TEST_F(AppApi, PropertiesAndMethodsByNameConvertToCppTypes) {
    auto nome = control("txtNome");
    EXPECT_EQ(nome.class_name(), "Tessela.txt");
    EXPECT_EQ(nome.get<std::int32_t>("Formato").value_or(-1), 9);
    ASSERT_TRUE(nome.set("Text", "joão"));
    EXPECT_EQ(nome.get<std::string>("Text").value_or(""), "joão");
    // Object-valued properties on the way.
    ASSERT_TRUE(nome.set("Font.Name", "Arial"));
    EXPECT_EQ(nome.get<std::string>("Font.Name").value_or(""), "Arial");
    // A number given as text converts with the regional settings.
    ASSERT_TRUE(nome.set("MaxLength", "40"));
    // MaxLength set from the text "40" reads back as the Int32 40.
    EXPECT_EQ(nome.get("MaxLength").value_or({}), formkit::Value(40));
}

TEST_F(AppApi, ErrorsComeBackWithTheAutomationCodeAndDescription) {
    auto nome = control("txtNome");
    auto const unknown = nome.get("NoSuchProperty");
    ASSERT_FALSE(unknown);
    EXPECT_EQ(unknown.error().code, 0x80020006u); // DISP_E_UNKNOWNNAME
    EXPECT_FALSE(unknown.error().description.empty());

    ASSERT_TRUE(nome.set("Text", "abc"));
    // The text "abc" read as an Int32 fails with a type mismatch.
    auto const text_as_number = nome.get<std::int32_t>("Text");
    ASSERT_FALSE(text_as_number);
    EXPECT_EQ(text_as_number.error().code, 0x80020005u); // DISP_E_TYPEMISMATCH

    auto const missing = m_form->control("txtNada");
    ASSERT_FALSE(missing);
    EXPECT_NE(missing.error().description.find("txtNada"), std::string::npos);

    // A missing file fails with an error whose description names the file.
    auto const bad = formkit::Form::load((m_dir / "none.frm").string());
    ASSERT_FALSE(bad);
    EXPECT_NE(bad.error().description.find("none.frm"), std::string::npos);
}

struct ConversionCase {
    const char* name;
    formkit::Value from;
    formkit::Value::Type to;
    std::optional<formkit::Value> expected; // none: a type mismatch
};

void PrintTo(const ConversionCase& c, std::ostream* os) {
    *os << c.name;
}

class Conversions : public testing::TestWithParam<ConversionCase> {
protected:
    // Only the platform is started; conversions need no modules.
    static void SetUpTestSuite() { ASSERT_TRUE(formkit::start()); }
};

TEST_P(Conversions, FollowTheRegionalSettings) {
    auto const& c = GetParam();
    auto const converted = formkit::convert(c.from, c.to);
    if (!c.expected) {
        ASSERT_FALSE(converted);
        EXPECT_EQ(converted.error().code, 0x80020005u);
        return;
    }
    ASSERT_TRUE(converted) << converted.error().text();
    EXPECT_EQ(*converted, *c.expected);
}

// With comma decimals and dot thousands, "1.234,5" becomes 1234.5 and 2.5 becomes "2,5". True
// becomes -1, and Empty becomes an empty string.
INSTANTIATE_TEST_SUITE_P(
    Values, Conversions,
    testing::Values(
        ConversionCase{"BrazilianDecimal", "1.234,5", formkit::Value::Type::Double, formkit::Value(1234.5)},
        ConversionCase{"DoubleToText", 2.5, formkit::Value::Type::String, formkit::Value("2,5")},
        ConversionCase{"TrueIsMinusOne", true, formkit::Value::Type::Int32, formkit::Value(-1)},
        ConversionCase{"TextToInteger", "42", formkit::Value::Type::Int32, formkit::Value(42)},
        ConversionCase{"WordsAreNoNumber", "abc", formkit::Value::Type::Int32, std::nullopt},
        ConversionCase{"EmptyToText", formkit::Value(), formkit::Value::Type::String, formkit::Value("")}),
    [](const testing::TestParamInfo<ConversionCase>& info) { return std::string(info.param.name); });

TEST_F(AppApi, HandlersSeeEventsAndWriteByReferenceArguments) {
    auto text = control("Text1");
    std::vector<std::int32_t> seen;
    // Each KeyPress argument is replaced by 'A', so typing "xyz" leaves "AAA" while seen records
    // the original codes. set_arg(5) fails because the event has one argument.
    auto connection = text.on("keypress", [&](formkit::Event& e) {
        EXPECT_EQ(e.name(), "KeyPress");
        ASSERT_EQ(e.size(), 1u);
        seen.push_back(e.arg(0).if_int32() ? *e.arg(0).if_int32() : -1);
        ASSERT_TRUE(e.set_arg(0, std::int32_t('A')));
        EXPECT_FALSE(e.set_arg(5, 1));
    });
    ASSERT_TRUE(text.focus());
    ASSERT_TRUE(m_form->type("xyz"));
    EXPECT_EQ(text.get<std::string>("Text").value_or(""), "AAA");
    EXPECT_EQ(seen, (std::vector<std::int32_t>{'x', 'y', 'z'}));

    // After disconnecting, the handler no longer runs, so "b" is appended unchanged.
    connection.disconnect();
    EXPECT_FALSE(connection.connected());
    ASSERT_TRUE(m_form->type("b"));
    EXPECT_EQ(text.get<std::string>("Text").value_or(""), "AAAb");
}

TEST_F(AppApi, TheModulesFormatWhatIsTypedAndAClickRunsTheHandler) {
    std::string nome_on_click;
    int clicks = 0;
    // The handler reads txtNome at click time, after both boxes have formatted what was typed.
    control("cmdOk").on("Click", [&](formkit::Event&) {
        ++clicks;
        nome_on_click = control("txtNome").get<std::string>("Text").value_or("?");
    });
    ASSERT_TRUE(control("txtNome").focus());
    ASSERT_TRUE(m_form->type("maria da silva"));
    ASSERT_TRUE(control("txtSalario").focus());
    ASSERT_TRUE(m_form->type("1234,5"));
    ASSERT_TRUE(control("cmdOk").click());
    EXPECT_EQ(clicks, 1);
    // txtNome (Formato 9) comes back with each word capitalised, and txtSalario (Formato 1) shows
    // "1234,5" with a thousands separator and two decimals.
    EXPECT_EQ(nome_on_click, "Maria da Silva");
    EXPECT_EQ(control("txtSalario").get<std::string>("Text").value_or(""), "1.234,50");
}

TEST_F(AppApi, TheFormsOwnEventsReachHandlersAndUnloadMayBeCancelled) {
    // Setting the Unload event's first argument to true cancels the close, so the form stays shown
    // until the handler is disconnected.
    auto cancel = m_form->self().on("Unload", [](formkit::Event& e) { ASSERT_TRUE(e.set_arg(0, true)); });
    ASSERT_TRUE(m_form->close());
    EXPECT_TRUE(m_form->shown());
    cancel.disconnect();
    ASSERT_TRUE(m_form->close());
    EXPECT_FALSE(m_form->shown());
    // run() has nothing left to run.
    EXPECT_TRUE(formkit::run());
}

TEST_F(AppApi, AHandlerThatThrowsEndsItsEventOnly) {
    int later = 0;
    // Both handlers are on Click. The throw ends the event, so the second handler never runs, and
    // the click's own result is ignored.
    control("cmdOk").on("Click", [](formkit::Event&) { throw std::runtime_error("falhou"); });
    control("cmdOk").on("Click", [&](formkit::Event&) { ++later; });
    (void)control("cmdOk").click();
    EXPECT_EQ(later, 0);
    // The form goes on working.
    ASSERT_TRUE(control("txtNome").set("Text", "x"));
    EXPECT_EQ(control("txtNome").get<std::string>("Text").value_or(""), "x");
}

TEST_F(AppApi, ControlsAddedAndRemovedAndAStaleHandleFails) {
    auto frame = control("fraDados");
    auto added = m_form->add("Tessela.txt", "txtCep", &frame);
    ASSERT_TRUE(added) << added.error().text();
    EXPECT_TRUE(added->set("Formato", 4));
    // Six controls: the frame, the two Tessela boxes, Text1, cmdOk and the new txtCep; the form
    // itself is not among them.
    EXPECT_EQ(m_form->controls().size(), 6u);
    ASSERT_TRUE(m_form->remove(*added));
    EXPECT_FALSE(added->valid());
    // The removed control's handle now fails every access with object required.
    auto const stale = added->get("Text");
    ASSERT_FALSE(stale);
    EXPECT_EQ(stale.error().code, 0x800A01A8u); // object required
    auto self = m_form->self();
    // The form's own handle cannot be removed.
    EXPECT_FALSE(m_form->remove(self));
}

TEST_F(AppApi, SavesTheFormAndWritesScreenshots) {
    ASSERT_TRUE(control("txtNome").set("Text", "Ana"));
    fs::path const saved = m_dir / "saved.frm";
    ASSERT_TRUE(m_form->save(saved.string()));
    auto again = formkit::Form::load(saved.string());
    ASSERT_TRUE(again) << again.error().text();
    // The text set before saving survives a save and reload.
    EXPECT_EQ(again->control("txtNome")->get<std::string>("Text").value_or(""), "Ana");

    for (auto const& [file, which] : {std::pair{"form.png", "Form"}, std::pair{"frame.png", "fraDados"}}) {
        fs::path const png = m_dir / file;
        auto const written = std::string(which) == "Form" ? m_form->screenshot(png.string())
                                                          : m_form->screenshot(png.string(), control(which));
        ASSERT_TRUE(written) << written.error().text();
        std::ifstream in(png, std::ios::binary);
        char signature[8] = {};
        in.read(signature, 8);
        // Bytes 1 to 3 of the PNG file signature are the letters "PNG".
        EXPECT_EQ(std::string(signature + 1, 3), "PNG") << file;
    }
    // A path in a directory that does not exist fails to write.
    EXPECT_FALSE(m_form->screenshot((m_dir / "no-such-dir" / "x.png").string()));
}

TEST_F(AppApi, ScriptsDriveTheFormBesideTheHandlers) {
    int clicks = 0;
    control("cmdOk").on("Click", [&](formkit::Event&) { ++clicks; });
    auto const outcome = m_form->run_script("focus txtNome\n"
                                            "type \"ana\"\n"
                                            "click cmdOk\n"
                                            "get txtNome.Text\n"
                                            "expect txtNome.Text \"Ana\"\n");
    ASSERT_TRUE(outcome) << outcome.error().text();
    EXPECT_TRUE(outcome->passed) << outcome->output;
    // Only get writes output. The typed "ana" comes back capitalised, as txtNome formats it.
    EXPECT_EQ(outcome->output, "txtNome.Text = \"Ana\"\n");
    EXPECT_EQ(clicks, 1);

    // A failing expect still returns an outcome, with passed false.
    auto const failed = m_form->run_script("expect txtNome.Text \"Bia\"\n");
    ASSERT_TRUE(failed);
    EXPECT_FALSE(failed->passed);
    auto const unparsable = m_form->run_script("set \"unclosed\n");
    ASSERT_FALSE(unparsable);
    EXPECT_NE(unparsable.error().description.find("script:1:"), std::string::npos);
}

} // namespace

/*
 * Checks loading and saving of the textual form format: Begin/End blocks of keyed values, nested
 * to show containment, with Index building control arrays. A suite-wide setup registers the gauge
 * module so its RuntimeTest classes resolve when a form names them. The tests cover siting and
 * values after a load, byte-exact round trips, saving edits, and warnings for unknown keys that
 * are kept for saving. They also cover refused loads, whose descriptions give the file, line,
 * column, control and key.
 */
#include "Recorder.h"

#include "platform/automation/ModuleLoader.h"
#include "platform/automation/PropertyBag.h"
#include "platform/runtime/controls/ActiveXControl.h"
#include "platform/runtime/controls/Form.h"
#include "platform/runtime/controls/LateBound.h"
#include "platform/runtime/controls/TextBox.h"
#include "platform/runtime/controls/UserControl.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

namespace fk::vb {
namespace {

using ::testing::ElementsAre;

// The save tests compare saved text with these exact bytes, so the layout must match what saving
// writes: three spaces per nesting level, with keys in this order. Inside quotes, "" stands for
// one quote, and &H...& is a hexadecimal number. The two Text1 blocks, with Index 0 and 1, form
// one control array.
constexpr const char* kForm = R"(Begin Form Form1
   Caption = "Cadastro"
   Width = 6000
   Height = 4000
   Begin RuntimeTest.GaugeFrame Frame1
      Left = 120
      Top = 120
      Width = 5000
      Height = 2500
      Caption = " Dados "
      Begin RuntimeTest.Gauge Gauge1
         Left = 240
         Top = 360
         Width = 2000
         Value = 12
      End
      Begin TextBox Text1
         Left = 240
         Top = 900
         Text = "a ""quoted"" text"
         MaxLength = 14
         Index = 0
      End
      Begin TextBox Text1
         Left = 240
         Top = 1300
         BackColor = &H80000018&
         Index = 1
      End
   End
   Begin CommandButton cmdOk
      Left = 240
      Top = 3000
      Caption = "OK"
      CausesValidation = False
   End
   Begin PictureBox Picture1
      Left = 2000
      Top = 3000
      Begin Label Label1
         Caption = "Nome"
         AutoSize = True
      End
      Begin Line Line1
         X2 = 300
      End
   End
End
)";

// The gauge module is registered once for the test program, then found through the registry.
class FormFile : public ::testing::Test {
protected:
    // Runs once before the suite's first test, including every FormFileRefused row, since that
    // fixture derives from this one. A failed open or registration stops the suite with the
    // module's error.
    static void SetUpTestSuite() {
        auto module = com::Module::open(GAUGE_MODULE_PATH);
        ASSERT_TRUE(module) << core::to_utf8(module.error().description);
        ASSERT_EQ(module.value()->register_server(), core::S_OK);
    }
};

TEST_F(FormFile, LoadSitesEveryControlWithItsContainerAndArrays) {
    auto loaded = Form::load_text(kForm, u"test.frm");
    ASSERT_TRUE(loaded) << core::to_utf8(loaded.error().description);
    auto& form = *loaded.value();
    EXPECT_EQ(form.caption(), u"Cadastro");
    EXPECT_EQ(form.width(), 6000);
    Control* frame = form.find(u"Frame1");
    ASSERT_TRUE(frame);
    EXPECT_EQ(frame->kind(), ControlKind::ActiveX);
    Control* gauge = form.find(u"Gauge1");
    ASSERT_TRUE(gauge);
    EXPECT_EQ(gauge->container(), frame);
    EXPECT_EQ(GetProperty(gauge->dispatch(), u"Value").value().to_i4().value(), 12);
    EXPECT_EQ(GetProperty(frame->dispatch(), u"Caption").value().bstr(), u" Dados ");
    auto* text0 = static_cast<TextBox*>(form.find(u"Text1", 0));
    auto* text1 = static_cast<TextBox*>(form.find(u"Text1", 1));
    ASSERT_TRUE(text0 && text1);
    EXPECT_EQ(text0->Text(), u"a \"quoted\" text");
    EXPECT_EQ(text0->MaxLength(), 14);
    // &H80000018& is read as the unsigned value 0x80000018.
    EXPECT_EQ(text1->BackColor(), 0x80000018u);
    EXPECT_EQ(form.find(u"Text1"), nullptr) << "an array member needs its index";
    EXPECT_FALSE(form.find(u"cmdOk")->causes_validation());
    EXPECT_EQ(form.find(u"Label1")->container(), form.find(u"Picture1"));
    // A load alone leaves the form unchanged; setting a property afterwards marks it changed.
    EXPECT_FALSE(form.changed());

    // The frame is an ActiveX control backed by a user control, whose ContainedControls lists the
    // controls sited in it in file order. Gauge1 is not in an array and has no Index, so value_or
    // supplies "-".
    auto* user_control = static_cast<ActiveXControl*>(frame)->user_control();
    ASSERT_TRUE(user_control);
    std::vector<std::u16string> names;
    auto contained = user_control->ContainedControls();
    ASSERT_TRUE(contained);
    for (auto& c : *contained)
        names.push_back(GetProperty(c.get(), u"Name").value().bstr() + u"/" +
                        GetProperty(c.get(), u"Index").value_or(com::Variant(u"-")).to_string().value());
    EXPECT_THAT(names, ElementsAre(u"Gauge1/-", u"Text1/0", u"Text1/1"));
}

// Saving right after a load must give kForm byte for byte, both as text and after a trip through a
// file and load_file.
TEST_F(FormFile, SavingAnUnchangedFormGivesTheSameBytes) {
    auto form = Form::load_text(kForm, u"test.frm");
    ASSERT_TRUE(form) << core::to_utf8(form.error().description);
    EXPECT_EQ(form.value()->save_text().value(), kForm);
    // And through a file.
    const char* home = std::getenv("FORMKIT_HOME");
    // The file goes under FORMKIT_HOME when it is set, otherwise under a fixed temporary
    // directory.
    auto path = std::filesystem::path(home ? home : "/tmp") / "round.frm";
    ASSERT_TRUE(form.value()->save_file(path));
    auto again = Form::load_file(path);
    ASSERT_TRUE(again);
    EXPECT_EQ(again.value()->save_text().value(), kForm);
}

// Each kind of edit must survive a save and reload: a property set, a move, a control added into
// Picture1, and an array member removed. The last check shows that saving the reloaded form gives
// the same text again.
TEST_F(FormFile, ChangesAndNewControlsAreSaved) {
    auto loaded = Form::load_text(kForm, u"test.frm");
    ASSERT_TRUE(loaded) << core::to_utf8(loaded.error().description);
    auto form = loaded.release_value();
    ASSERT_TRUE(LetProperty(form->find(u"Gauge1")->dispatch(), u"Value", std::int32_t(0)));
    EXPECT_TRUE(form->changed());
    ASSERT_TRUE(form->find(u"cmdOk")->move(480, 3000, 1215, 375));
    auto added_gauge = form->add(u"RuntimeTest.Gauge", u"Gauge2", form->find(u"Picture1"));
    ASSERT_TRUE(added_gauge) << core::to_utf8(added_gauge.error().description);
    ASSERT_TRUE(form->remove(*form->find(u"Text1", 1)));
    auto text = form->save_text().release_value();
    auto reloading = Form::load_text(text, u"saved.frm");
    ASSERT_TRUE(reloading) << core::to_utf8(reloading.error().description);
    auto reloaded = reloading.release_value();
    EXPECT_EQ(GetProperty(reloaded->find(u"Gauge1")->dispatch(), u"Value").value().to_i4().value(), 0);
    EXPECT_EQ(reloaded->find(u"cmdOk")->left(), 480);
    EXPECT_EQ(reloaded->find(u"Text1", 1), nullptr);
    Control* added = reloaded->find(u"Gauge2");
    ASSERT_TRUE(added);
    EXPECT_EQ(added->container(), reloaded->find(u"Picture1"));
    // InitProperties gave the new gauge its display name as caption, and it was saved.
    EXPECT_EQ(GetProperty(added->dispatch(), u"Caption").value().bstr(), u"Gauge2");
    EXPECT_EQ(reloaded->save_text().value(), text);
}

// Columns count from 1. In "   Begin Nowhere.Thing X", three spaces and "Begin " take 9
// characters, so the class name starts at column 10. Form is accepted only at the top, and only
// Form is accepted there, so both a nested Form and a top-level TextBox are reported as unknown
// classes.
TEST_F(FormFile, ErrorsNameTheProblem) {
    // An unknown class is named at its line and column, like any other error in the file.
    auto unknown = Form::load_text("Begin Form F\n   Begin Nowhere.Thing X\n   End\nEnd\n", u"bad.frm");
    ASSERT_FALSE(unknown);
    EXPECT_EQ(unknown.error().code, com::FORM_E_INVALIDFORMAT);
    EXPECT_EQ(unknown.error().description, u"bad.frm:2:10: unknown class 'Nowhere.Thing'");
    auto nested_form = Form::load_text("Begin Form F\n   Begin Form G\n   End\nEnd\n", u"bad.frm");
    ASSERT_FALSE(nested_form);
    EXPECT_EQ(nested_form.error().description, u"bad.frm:2:10: unknown class 'Form'");
    auto malformed = Form::load_text("Begin Form F\n   Caption = \"open\nEnd\n", u"bad.frm");
    ASSERT_FALSE(malformed);
    EXPECT_NE(core::to_utf8(malformed.error().description).find("bad.frm:2:"), std::string::npos)
        << core::to_utf8(malformed.error().description);
    auto not_form = Form::load_text("Begin TextBox T\nEnd\n", u"bad.frm");
    ASSERT_FALSE(not_form);
    EXPECT_EQ(not_form.error().description, u"bad.frm:1:7: unknown class 'TextBox'");
    // Only the failure is checked here; the message for this case is tested as a FormFileRefused
    // row.
    auto into_text = Form::load_text(
        "Begin Form F\n   Begin TextBox T\n      Begin Label L\n      End\n   End\nEnd\n", u"bad.frm");
    EXPECT_FALSE(into_text);
}

// A load that is refused names the file, the line and column of the value (or of the control's
// name), and the control and key at fault.
struct RefusedForm {
    // Serves as the test name, so each one must be unique and a valid identifier.
    const char* name;
    const char* text;
    // The expected message gives file, line and column, then the control name, then the key and
    // the error.
    const char* description;
};
// A failing row is named by its name, not by a dump of its bytes.
void PrintTo(const RefusedForm& row, std::ostream* os) {
    *os << row.name;
}


// Deriving from FormFile gives these rows the same one-time module registration.
class FormFileRefused : public FormFile, public ::testing::WithParamInterface<RefusedForm> {};

TEST_P(FormFileRefused, NamesThePlaceAndTheProperty) {
    auto loaded = Form::load_text(GetParam().text, u"bad.frm");
    ASSERT_FALSE(loaded);
    EXPECT_EQ(core::to_utf8(loaded.error().description), GetParam().description);
}

// Columns point at the value. In "      MaxLength = \"many\"", six spaces and "MaxLength = " take
// 18 characters, so the value is at column 19. Errors about a control itself point at its name, as
// with "   Begin Label t" at column 16. T and t clash, so names compare without regard to case.
// 2147483647 is refused as a Height, and the lambda names each case after its row.
INSTANTIATE_TEST_SUITE_P(
    Forms, FormFileRefused,
    ::testing::Values(
        RefusedForm{"WrongType", "Begin Form F\n   Begin TextBox T\n      MaxLength = \"many\"\n   End\nEnd\n",
                    "bad.frm:3:19: T.MaxLength: Type mismatch"},
        RefusedForm{"WrongTypeOfAContainerKey", "Begin Form F\n   Begin TextBox T\n      Visible = \"yes\"\n   End\nEnd\n",
                    "bad.frm:3:17: T.Visible: Type mismatch"},
        RefusedForm{"NegativeWidth", "Begin Form F\n   Begin RuntimeTest.Gauge G\n      Width = -5\n   End\nEnd\n",
                    "bad.frm:3:15: G.Width: Invalid property value"},
        RefusedForm{"WidthBeyondAnyScreen", "Begin Form F\n   Begin TextBox T\n      Left = 0\n      Width = 100000000\n   End\nEnd\n",
                    "bad.frm:4:15: T.Width: Invalid property value"},
        RefusedForm{"LargestWidth", "Begin Form F\n   Height = 2147483647\nEnd\n",
                    "bad.frm:2:13: F.Height: Invalid property value"},
        RefusedForm{"NegativeHeightAfterAValidWidth",
                    "Begin Form F\n   Begin TextBox T\n      Width = 4000\n      Height = -1\n   End\nEnd\n",
                    "bad.frm:4:16: T.Height: Invalid property value"},
        RefusedForm{"NegativeIndex", "Begin Form F\n   Begin TextBox T\n      Index = -2\n   End\nEnd\n",
                    "bad.frm:3:15: T.Index: Invalid property value"},
        RefusedForm{"ControlInAControlThatHoldsNone",
                    "Begin Form F\n   Begin TextBox T\n      Begin Label L\n      End\n   End\nEnd\n",
                    "bad.frm:3:19: L: 'T' (TextBox) cannot hold controls"},
        RefusedForm{"TwoControlsOfOneName",
                    "Begin Form F\n   Begin TextBox T\n   End\n   Begin Label t\n   End\nEnd\n",
                    "bad.frm:4:16: t: a control of this name is already on the form"},
        RefusedForm{"ArrayMemberAndPlainControl",
                    "Begin Form F\n   Begin TextBox T\n      Index = 0\n   End\n   Begin TextBox T\n   End\nEnd\n",
                    "bad.frm:5:18: T: a control of this name is already on the form"},
        RefusedForm{"TwoArrayMembersOfOneIndex",
                    "Begin Form F\n   Begin TextBox T\n      Index = 1\n   End\n   Begin TextBox T\n      Index = 1\n   End\nEnd\n",
                    "bad.frm:5:18: T: a control array member with this Index is already on the form"}),
    [](const ::testing::TestParamInfo<RefusedForm>& info) { return std::string(info.param.name); });

// Each unknown key gives one warning pointing at its value: in "   Futuristic = 1", the 1 sits at
// column 17. Saving writes each such key and its text back at its own indentation.
TEST_F(FormFile, UnknownKeysAreWarnedAboutAndWrittenBack) {
    // A form from a newer version: keys this one does not know load with a warning each and are
    // saved as they were.
    constexpr const char* text = "Begin Form F\n"
                                 "   Futuristic = 1\n"
                                 "   Begin TextBox T\n"
                                 "      Left = 120\n"
                                 "      Glow = \"blue\"\n"
                                 "      MaxLength = 4\n"
                                 "   End\n"
                                 "End\n";
    auto loaded = Form::load_text(text, u"newer.frm");
    ASSERT_TRUE(loaded) << core::to_utf8(loaded.error().description);
    EXPECT_THAT((*loaded)->load_warnings(),
                ElementsAre("newer.frm:2:17: warning: F (Form) has no property 'Futuristic'; it is kept and "
                            "written back on saving",
                            "newer.frm:5:14: warning: T (TextBox) has no property 'Glow'; it is kept and "
                            "written back on saving"));
    auto saved = (*loaded)->save_text();
    ASSERT_TRUE(saved);
    EXPECT_NE(saved->find("   Futuristic = 1\n"), std::string::npos) << *saved;
    EXPECT_NE(saved->find("      Glow = \"blue\"\n"), std::string::npos) << *saved;
}

} // namespace
} // namespace fk::vb

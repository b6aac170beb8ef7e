// The frame as a host meets it: the module registered, the class found by its ProgID through the
// registry, loaded with dlopen and driven only through dispatch.

#include "platform/automation/Dispatch.h"
#include "platform/automation/ModuleLoader.h"
#include "platform/automation/Registry.h"
#include "platform/runtime/controls/Form.h"

#include <gtest/gtest.h>

namespace fk {
namespace {

// Exercises the frame the way an outside host uses it. The suite registers the built module once.
// Then one test checks the registry entries found from the ProgID, one creates the object by
// ProgID and drives it only through IDispatch, and one loads a form file holding the frame with
// two text boxes, toggles Enabled through dispatch and saves the form back to text. Each test
// relies on that registration, and the form text pads the frame's Caption with a space on both
// sides.
constexpr std::string_view kForm = R"(Begin Form Form1
   Caption = "Cadastro"
   Width = 6000
   Height = 4000
   Begin Orvel_Control.Orvel Orvel1
      Left = 120
      Top = 120
      Width = 5000
      Height = 2500
      Caption = " Dados "
      EstiloXP = 0
      Begin TextBox Text1
         Left = 240
         Top = 360
      End
      Begin TextBox Text2
         Left = 240
         Top = 960
      End
   End
End
)";

class FrameModule : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        // Registration runs once for the whole suite, so the ProgID lookups in every test below
        // depend on it.
        auto module = com::Module::open(ORVEL_MODULE_PATH);
        ASSERT_TRUE(module) << core::to_utf8(module.error().description);
        ASSERT_EQ(module.value()->register_server(), core::S_OK);
    }
};

TEST_F(FrameModule, RegisteredAsASimpleFrameControlUnderItsProgID) {
    auto* registry = com::Registry::process_registry().value();
    auto clsid = registry->class_for_progid(u"Orvel_Control.Orvel");
    ASSERT_TRUE(clsid) << core::to_utf8(clsid.error().description);
    auto key = u"CLSID\\" + clsid->to_string();
    // A simple-frame control is marked by a SimpleFrame subkey next to the Control subkey under
    // its CLSID key.
    EXPECT_TRUE(registry->key_exists(key + u"\\SimpleFrame"));
    EXPECT_TRUE(registry->key_exists(key + u"\\Control"));
    auto module = registry->module_for_class(*clsid);
    ASSERT_TRUE(module);
    EXPECT_NE(module->find("libOrvel_Control.so"), std::string::npos);
}

TEST_F(FrameModule, CreatedByProgIDItIsDrivenThroughDispatch) {
    auto object = com::ModuleLoader::instance().create_instance_by_progid(u"Orvel_Control.Orvel");
    ASSERT_TRUE(object) << core::to_utf8(object.error().description);
    auto dispatch = com::query<com::IDispatch>(object->get());
    ASSERT_TRUE(dispatch);
    // The caption is kept without its outer spaces: "  Endereço " reads back as "Endereço".
    ASSERT_TRUE(com::put_property(dispatch.get(), u"Caption", com::Variant(u"  Endereço ")));
    EXPECT_EQ(com::get_property(dispatch.get(), u"Caption").value().bstr(), u"Endereço");
    // An unknown property name yields an error result, not a silent success.
    auto missing = com::put_property(dispatch.get(), u"NaoExiste", com::Variant(1));
    EXPECT_FALSE(missing);
}

TEST_F(FrameModule, AFormFileLoadsTheFrameWithItsChildrenAndSavesItBack) {
    auto loaded = vb::Form::load_text(kForm, u"cadastro.frm");
    ASSERT_TRUE(loaded) << core::to_utf8(loaded.error().description);
    auto& form = *loaded.value();
    auto* frame = form.find(u"Orvel1");
    ASSERT_TRUE(frame);
    EXPECT_EQ(com::get_property(frame->dispatch(), u"Caption").value().bstr(), u"Dados");
    // EstiloXP = 0 in the form text is read as False, so the Boolean comes back as 0.
    EXPECT_EQ(com::get_property(frame->dispatch(), u"EstiloXP").value().boolean(), 0);
    // Text2 is disabled on its own first, so the test can see whether re-enabling the frame leaves
    // it alone.
    ASSERT_TRUE(com::put_property(form.find(u"Text2")->dispatch(), u"Enabled", com::Variant(false)));
    ASSERT_TRUE(com::put_property(frame->dispatch(), u"Enabled", com::Variant(false)));
    // Disabling the frame disables its children. Enabling it again brings Text1 back but leaves
    // Text2, which was disabled beforehand, as it was.
    EXPECT_FALSE(form.find(u"Text1")->enabled());
    ASSERT_TRUE(com::put_property(frame->dispatch(), u"Enabled", com::Variant(true)));
    EXPECT_TRUE(form.find(u"Text1")->enabled());
    EXPECT_FALSE(form.find(u"Text2")->enabled());

    auto saved = form.save_text();
    ASSERT_TRUE(saved);
    // The frame's properties are written one level deeper than the form's, at six spaces. The
    // caption keeps its padding and EstiloXP is spelled False.
    EXPECT_NE(saved->find("      Caption = \" Dados \"\n      EstiloXP = False\n"), std::string::npos)
        << *saved;
}

} // namespace
} // namespace fk

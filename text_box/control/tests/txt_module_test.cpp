// The Tessela module through the registry and dlopen: registration, a form file that names
// Tessela.txt, typing into it and saving the form again.

#include "platform/automation/Dispatch.h"
#include "platform/automation/ModuleLoader.h"
#include "platform/runtime/controls/Form.h"
#include "platform/runtime/controls/KeySequence.h"

#include <gtest/gtest.h>

namespace fk::tessela {
namespace {

constexpr std::string_view kForm = R"(Begin Form Form1
   Caption = "Cadastro"
   Width = 6000
   Height = 4000
   Begin Tessela.txt txtCpf
      Left = 240
      Top = 360
      Width = 2000
      TabIndex = 0
      MaxLength = 14
      Formato = 2
   End
   Begin TextBox Text2
      TabIndex = 1
      Left = 240
      Top = 960
   End
End
)";

TEST(TesselaModule, RegistersAndLoadsByProgIdInAForm) {
    auto module = com::Module::open(TESSELA_MODULE_PATH);
    ASSERT_TRUE(module) << core::to_utf8(module.error().description);
    ASSERT_EQ(module.value()->register_server(), core::S_OK);
    auto clsid = com::ModuleLoader::instance().clsid_from_progid(u"Tessela.txt");
    ASSERT_TRUE(clsid);

    auto loaded = vb::Form::load_text(kForm, u"cadastro.frm");
    ASSERT_TRUE(loaded) << core::to_utf8(loaded.error().description);
    auto& form = *loaded.value();
    ASSERT_TRUE(form.show());
    vb::Control* cpf = form.find(u"txtCpf");
    ASSERT_TRUE(cpf);
    EXPECT_EQ(com::get_property(cpf->dispatch(), u"Formato").value().to_i4().value(), 2);
    EXPECT_EQ(com::get_property(cpf->dispatch(), u"MaxLength").value().to_i4().value(), 14);
    EXPECT_EQ(com::get_property(cpf->dispatch(), u"Font").value().is_object(), true);

    // Shown, the form gives the first tab stop the focus: the text box's edit field.
    ASSERT_TRUE(form.focused_control());
    EXPECT_EQ(form.focused_control()->name(), u"Text1");
    for (char16_t c : std::u16string_view(u"1234")) ASSERT_TRUE(form.send_key(vb::key_stroke_for_character(c)));
    EXPECT_EQ(com::get_property(cpf->dispatch(), u"text").value().bstr(), u"123.4");

    auto saved = form.save_text();
    ASSERT_TRUE(saved);
    EXPECT_NE(saved.value().find("Text = \"123.4\""), std::string::npos) << saved.value();
    (void)form.unload();
}

} // namespace
} // namespace fk::tessela

/*
 * Runs MsgBox and modal forms with a UiAgent installed for each test's scope. The agent is handed
 * each modal window as it opens, notes what it shows, and answers by pressing a button or closing
 * it; the call that showed the window then returns. The tests check the returned button, the
 * default title, and a modal form worked from inside its loop. They also check that a box shown
 * inside a Validate handler keeps the event order and the cancelled focus move.
 */
#include "Recorder.h"

#include "platform/runtime/controls/Form.h"
#include "platform/runtime/controls/Interaction.h"
#include "platform/runtime/controls/TextBox.h"
#include "platform/window/widgets/UiAgent.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace fk::vb {
namespace {

using ::testing::ElementsAre;

// Answers every message box with a button chosen by label, noting what it saw.
class Agent : public win::UiAgent {
public:
    // Label of the button to press; set it before a call to get a different answer.
    std::u16string answer = u"OK";
    std::vector<std::string> seen;
    // Notes caption, text and style number, as in "Pergunta|Continuar?|4", before pressing the
    // chosen button; the press's result is dropped.
    void modal_opened(win::ModalWindow& window) override {
        seen.push_back(core::to_utf8(window.caption()) + "|" + core::to_utf8(window.text()) + "|" +
                       std::to_string(window.style()));
        (void)window.press(answer);
    }
};

TEST(MsgBoxTest, TheAgentSeesTheBoxAndItsAnswerComesBack) {
    Agent agent;
    win::ScopedUiAgent scope(agent);
    auto shown = MsgBox(u"CPF Inválido", vbInformation, u"ATENÇÃO");
    ASSERT_TRUE(shown) << core::to_utf8(shown.error().description);
    // The pressed label comes back as the matching constant; the seen lines show vbInformation as
    // style 64 and vbYesNo as 4.
    EXPECT_EQ(*shown, vbOK);
    agent.answer = u"No";
    EXPECT_EQ(MsgBox(u"Continuar?", vbYesNo, u"Pergunta").value(), vbNo);
    EXPECT_THAT(agent.seen, ElementsAre("ATENÇÃO|CPF Inválido|64", "Pergunta|Continuar?|4"));
}

TEST(MsgBoxTest, AMessageBoxInsideAValidateKeepsTheEventOrder) {
    Agent agent;
    win::ScopedUiAgent scope(agent);
    testing::Recorder recorder;
    auto form = Form::create(u"Form1").release_value();
    ASSERT_TRUE(form->set_caption(u"Cadastro"));
    form->set_listener(&recorder);
    auto* text1 = static_cast<TextBox*>(form->add(u"TextBox", u"Text1").value());
    ASSERT_TRUE(form->add(u"TextBox", u"Text2"));
    ASSERT_TRUE(form->show());
    // Shows a box from inside Validate and then cancels. The handler's lines come before the
    // recorder's Validate line, which shows the Cancel value the handler left.
    text1->on_Validate([&](bool& Cancel) -> core::Status {
        recorder.lines.push_back("MsgBox");
        FK_TRY(MsgBox(u"Valor inválido", vbInformation, u"ATENÇÃO"));
        recorder.lines.push_back("MsgBox answered");
        Cancel = true;
        return {};
    });
    recorder.take();
    // Tab, written as in the key sequence tests; the cancelled Validate keeps the focus on Text1.
    ASSERT_TRUE(form->send_key({0x09, 9, KeyModifier::None}));
    EXPECT_THAT(recorder.take(), ElementsAre("MsgBox", "MsgBox answered", "Text1.Validate(True)"));
    EXPECT_EQ(form->focused_control(), text1);
    EXPECT_THAT(agent.seen, ElementsAre("ATENÇÃO|Valor inválido|64"));
}

TEST(MsgBoxTest, TheDefaultTitleIsTheActiveFormsCaption) {
    Agent agent;
    win::ScopedUiAgent scope(agent);
    auto form = Form::create(u"Form1").release_value();
    ASSERT_TRUE(form->set_caption(u"Cadastro"));
    ASSERT_TRUE(form->show());
    // Given no title, the box takes the shown form's caption; given no style, it reports 0.
    ASSERT_TRUE(MsgBox(u"Olá"));
    EXPECT_THAT(agent.seen, ElementsAre("Cadastro|Olá|0"));
    ASSERT_TRUE(form->unload());
}

} // namespace
} // namespace fk::vb

namespace fk::vb {
namespace {

// Works a modal form from inside its loop, then closes it.
class FormAgent : public win::UiAgent {
public:
    std::vector<std::string> seen;
    std::function<void(win::ModalWindow&)> act;
    // Closes the window once act has run, which ends the modal show.
    void modal_opened(win::ModalWindow& window) override {
        seen.push_back(std::to_string(int(window.kind())) + "|" + core::to_utf8(window.caption()));
        if (act) act(window);
        (void)window.close();
    }
};

TEST(ModalForm, ShownModallyTheAgentWorksItAndClosingItReturns) {
    FormAgent agent;
    win::ScopedUiAgent scope(agent);
    testing::Recorder recorder;
    auto popup = Form::create(u"FrmCalendario").release_value();
    popup->set_listener(&recorder);
    auto* field = static_cast<TextBox*>(popup->add(u"TextBox", u"Text1").value());
    // Types '7' into the popup while its modal show is still running.
    agent.act = [&](win::ModalWindow&) { (void)popup->send_key(key_stroke_for_character(u'7')); };
    // Returns only after the agent closes the form, which is then no longer shown, though Text1
    // kept the keystroke.
    ASSERT_TRUE(popup->show(ShowMode::Modal));
    EXPECT_FALSE(popup->is_shown());
    EXPECT_EQ(field->Text(), u"7");
    EXPECT_THAT(agent.seen, ElementsAre(std::to_string(int(win::ModalKind::Form)) + "|FrmCalendario"));
    auto lines = recorder.take();
    // Load and Activate open the run and Unload(0) ends it; the lines in between are not checked.
    ASSERT_GE(lines.size(), 3u);
    EXPECT_EQ(lines[0], "FrmCalendario.Load");
    EXPECT_EQ(lines[1], "FrmCalendario.Activate");
    EXPECT_EQ(lines.back(), "FrmCalendario.Unload(0)");
    // Shown again, it activates again (and is still loaded with its state).
    ASSERT_TRUE(popup->show(ShowMode::Modal));
    // The text from the first show remains, so a second '7' makes 77.
    EXPECT_EQ(field->Text(), u"77");
}

} // namespace
} // namespace fk::vb

/*
 * Checks the order in which a form raises key, focus, validation and click events, and what the
 * edit fields hold afterwards. The EventOrder fixture shows a form with three text boxes in tab
 * order, and a Recorder turns every event into one line. A test can set recorder.on_event to
 * rewrite by-reference arguments such as KeyAscii or Cancel. Field, a user control holding its own
 * edit field, checks that a constituent's focus and validation events stay inside the control
 * while the form sees only the control as a whole.
 */
#include "Recorder.h"

#include "platform/runtime/controls/CommandButton.h"
#include "platform/runtime/controls/Form.h"
#include "platform/runtime/controls/Interaction.h"
#include "platform/runtime/controls/KeyQueue.h"
#include "platform/runtime/controls/LateBound.h"
#include "platform/runtime/controls/MouseInput.h"
#include "platform/runtime/controls/TextBox.h"
#include "platform/runtime/controls/UserControl.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace fk::vb {
namespace {

using ::testing::ElementsAre;
using testing::Recorder;

// A shown form with three edit fields in tab order; the recorder sees every event.
class EventOrder : public ::testing::Test {
protected:
    // Showing the form gives Text1, the first control added, the focus. take() then drops the
    // events of building and showing, so each test's expectations start from an empty record.
    void SetUp() override {
        form = Form::create(u"Form1").release_value();
        form->set_listener(&recorder);
        text1 = add(u"Text1");
        text2 = add(u"Text2");
        text3 = add(u"Text3");
        ASSERT_TRUE(form->show());
        ASSERT_EQ(form->focused_control(), text1);
        recorder.take();
    }
    // KeyQueue is one shared instance, so keys queued by SendKeys without wait must not carry over
    // into the next test.
    void TearDown() override { KeyQueue::instance().clear(); }

    TextBox* add(core::String name) {
        return static_cast<TextBox*>(form->add(u"TextBox", std::move(name)).value());
    }
    void type(std::u16string_view text) {
        for (char16_t c : text)
            ASSERT_TRUE(form->send_key(key_stroke_for_character(c)));
    }
    // Parses SendKeys-style notation such as "{HOME}" or "+{TAB}", with + meaning Shift, and sends
    // each stroke in turn.
    void key(std::u16string_view keys) {
        auto strokes = parse_key_sequence(keys);
        ASSERT_TRUE(strokes);
        for (const auto& stroke : *strokes)
            ASSERT_TRUE(form->send_key(stroke));
    }

    Recorder recorder;
    std::unique_ptr<Form> form;
    TextBox* text1 = nullptr;
    TextBox* text2 = nullptr;
    TextBox* text3 = nullptr;
};

// Each character yields KeyDown with the key code and shift state, KeyPress with the character
// code, Change, then KeyUp. 'a' is key 65 without shift and character 97; 'B' is key 66 with shift
// 1 and character 66.
TEST_F(EventOrder, TypingIntoAnEditField) {
    type(u"aB");
    EXPECT_THAT(recorder.take(), ElementsAre("Text1.KeyDown(65,0)", "Text1.KeyPress(97)", "Text1.Change",
                                             "Text1.KeyUp(65,0)", "Text1.KeyDown(66,1)", "Text1.KeyPress(66)",
                                             "Text1.Change", "Text1.KeyUp(66,1)"));
    EXPECT_EQ(text1->Text(), u"aB");
    EXPECT_EQ(text1->SelStart(), 2);
}

// The recorder's callback rewrites KeyAscii. 'x' becomes 0 and is not inserted, and '.' becomes
// ',' and is inserted in its place, so typing "1x." leaves "1,".
TEST_F(EventOrder, KeyPressSetToZeroDropsTheCharacterAndAChangedKeyGoesIn) {
    recorder.on_event = [](Control&, EventCall& call) {
        if (call.name != u"KeyPress") return;
        if (call.i2(0) == 'x') (void)call.args[0].assign(com::Variant(std::int16_t(0)));
        if (call.i2(0) == '.') (void)call.args[0].assign(com::Variant(std::int16_t(',')));
    };
    type(u"1x.");
    EXPECT_EQ(text1->Text(), u"1,");
}

// Trace: after "abcd" the caret is at 4. HOME moves it to 0, RIGHT to 1, and Shift+RIGHT selects
// "b". DEL removes the selection, giving "acd", and END puts the caret at 3. BS then removes "d".
TEST_F(EventOrder, EditKeysMoveTheCaretAndDelete) {
    type(u"abcd");
    key(u"{HOME}{RIGHT}+{RIGHT}{DEL}{END}");
    EXPECT_EQ(text1->Text(), u"acd");
    EXPECT_EQ(text1->SelStart(), 3);
    key(u"{BS}");
    EXPECT_EQ(text1->Text(), u"ac");
}

// The control receiving the focus decides whether Validate runs. Moving to Text2, which does not
// cause validation, skips Text1's Validate. Moving back to Text1 validates Text2, even though
// Text2's own flag is off.
TEST_F(EventOrder, TabToAFieldWithoutValidationSkipsValidate) {
    text2->set_causes_validation(false);
    key(u"{TAB}");
    EXPECT_THAT(recorder.take(), ElementsAre("Text1.LostFocus", "Text2.GotFocus"));
    key(u"+{TAB}");
    EXPECT_THAT(recorder.take(), ElementsAre("Text2.Validate(False)", "Text2.LostFocus", "Text1.GotFocus"));
}

TEST_F(EventOrder, TabToAValidatingFieldAsksValidateFirst) {
    key(u"{TAB}");
    EXPECT_THAT(recorder.take(), ElementsAre("Text1.Validate(False)", "Text1.LostFocus", "Text2.GotFocus"));
    EXPECT_EQ(form->focused_control(), text2);
}

// Setting Cancel to True keeps Text1 focused and suppresses LostFocus and GotFocus. set_focus
// still reports success, although the focus did not move.
TEST_F(EventOrder, CancelledValidateKeepsTheFocusWithoutFocusEvents) {
    recorder.on_event = [](Control&, EventCall& call) {
        if (call.name == u"Validate") (void)call.args[0].assign(com::Variant(true));
    };
    key(u"{TAB}");
    EXPECT_THAT(recorder.take(), ElementsAre("Text1.Validate(False)"));
    EXPECT_EQ(form->focused_control(), text1);
    // A click elsewhere is refused the same way.
    ASSERT_TRUE(form->set_focus(*text3));
    EXPECT_THAT(recorder.take(), ElementsAre("Text1.Validate(False)"));
    EXPECT_EQ(form->focused_control(), text1);
}

// Trace: with Text2 disabled, Tab from Text1 lands on Text3. With Text1 also hidden, Tab from
// Text3 wraps past both and stays on Text3. Focusing a disabled control fails with
// CTL_E_ILLEGALFUNCTIONCALL.
TEST_F(EventOrder, TabWrapsAndSkipsDisabledAndHiddenControls) {
    ASSERT_TRUE(text2->set_enabled(false));
    key(u"{TAB}");
    EXPECT_EQ(form->focused_control(), text3);
    ASSERT_TRUE(text1->set_visible(false));
    key(u"{TAB}");
    EXPECT_EQ(form->focused_control(), text3);
    EXPECT_FALSE(form->set_focus(*text2));
    EXPECT_EQ(form->set_focus(*text2).error().code, core::CTL_E_ILLEGALFUNCTIONCALL);
}

// Losing the focus this way raises LostFocus and GotFocus but never Validate. Once every field is
// disabled or hidden, re-enabling one does not give it the focus back.
TEST_F(EventOrder, DisablingOrHidingTheFocusedControlPassesTheFocusOnWithoutValidation) {
    ASSERT_TRUE(text1->set_enabled(false));
    EXPECT_EQ(form->focused_control(), text2);
    EXPECT_THAT(recorder.take(), ElementsAre("Text1.LostFocus", "Text2.GotFocus"));
    ASSERT_TRUE(text2->set_visible(false));
    EXPECT_EQ(form->focused_control(), text3);
    ASSERT_TRUE(text3->set_enabled(false));
    EXPECT_EQ(form->focused_control(), nullptr); // no control left that takes the focus
    EXPECT_THAT(recorder.take(), ElementsAre("Text2.LostFocus", "Text3.GotFocus", "Text3.LostFocus"));
    ASSERT_TRUE(text1->set_enabled(true));
    EXPECT_EQ(form->focused_control(), nullptr);
}

// The nested Tab is handled in full before SendKeys returns, so its Validate, LostFocus and
// GotFocus fall between the handler's two lines. The KeyPress line shows 0 because this handler
// clears KeyAscii before the listener sees the event. KeyUp goes to Text2, which holds the focus
// by then.
TEST_F(EventOrder, SendKeysWithWaitFromKeyPressRunsNestedBeforeReturning) {
    // Enter in Text1 is dropped and sends Tab with wait, as an edit field that moves on would do.
    text1->on_KeyPress([this](std::int16_t& KeyAscii) -> core::Status {
        if (KeyAscii != 13) return {};
        KeyAscii = 0;
        recorder.lines.push_back("SendKeys {TAB} wait");
        FK_TRY(SendKeys(u"{TAB}", SendKeysWait::Yes));
        recorder.lines.push_back("SendKeys returned");
        return {};
    });
    // "~" stands for Enter, key 13.
    key(u"~");
    EXPECT_THAT(recorder.take(), ElementsAre("Text1.KeyDown(13,0)", "SendKeys {TAB} wait",
                                             "Text1.Validate(False)", "Text1.LostFocus", "Text2.GotFocus",
                                             "SendKeys returned", "Text1.KeyPress(0)", "Text2.KeyUp(13,0)"));
    EXPECT_EQ(text1->Text(), u"");
}

// Without wait, DEL is queued and runs after the current key's KeyUp. Trace: with the caret at 0,
// "x" makes "xab" and leaves the caret at 1, then DEL removes "a". DEL raises no KeyPress, so the
// handler queues nothing more.
TEST_F(EventOrder, SendKeysWithoutWaitIsQueuedBehindTheCurrentKey) {
    type(u"ab");
    ASSERT_TRUE(text1->set_SelStart(0));
    recorder.take();
    text1->on_KeyPress([this](std::int16_t& KeyAscii) -> core::Status {
        recorder.lines.push_back("SendKeys {DEL}");
        FK_TRY(SendKeys(u"{DEL}", SendKeysWait::No));
        recorder.lines.push_back("SendKeys returned");
        return {};
    });
    type(u"x");
    EXPECT_THAT(recorder.take(), ElementsAre("Text1.KeyDown(88,0)", "SendKeys {DEL}", "SendKeys returned",
                                             "Text1.KeyPress(120)", "Text1.Change", "Text1.KeyUp(88,0)",
                                             "Text1.KeyDown(46,0)", "Text1.Change", "Text1.KeyUp(46,0)"));
    EXPECT_EQ(text1->Text(), u"xb");
}

// Trace: typing "a" raises Change at depth 1, which queues "b" and calls DoEvents. That runs "b"
// inside the first handler, so its Change comes at depth 2, and its own DoEvents finds the queue
// empty.
TEST_F(EventOrder, NestedDoEventsRunsQueuedKeysReentrantly) {
    int depth = 0;
    text1->on_Change([&]() -> core::Status {
        ++depth;
        recorder.lines.push_back("Change depth " + std::to_string(depth));
        if (depth == 1) {
            FK_TRY(SendKeys(u"b", SendKeysWait::No));
            DoEvents(); // runs "b", whose Change runs DoEvents again with nothing queued
        } else {
            DoEvents();
        }
        --depth;
        return {};
    });
    type(u"a");
    EXPECT_EQ(text1->Text(), u"ab");
    auto lines = recorder.take();
    // Only the first three lines and the presence of "Change depth 2" are checked; where the
    // nested lines fall among the rest is left open.
    EXPECT_THAT(std::vector<std::string>(lines.begin(), lines.begin() + 3),
                ElementsAre("Text1.KeyDown(65,0)", "Text1.KeyPress(97)", "Change depth 1"));
    EXPECT_NE(std::find(lines.begin(), lines.end(), "Change depth 2"), lines.end());
}

// An error returned by a handler comes back from send_key with its code and description, and the
// character is not inserted.
TEST_F(EventOrder, AHandlerErrorReachesTheCaller) {
    text1->on_KeyPress([](std::int16_t&) -> core::Status { return core::Error::from(core::CTL_E_OVERFLOW); });
    auto status = form->send_key(key_stroke_for_character(u'1'));
    ASSERT_FALSE(status);
    EXPECT_EQ(status.error().code, core::CTL_E_OVERFLOW);
    EXPECT_EQ(status.error().description, u"Overflow");
    EXPECT_EQ(text1->Text(), u"");
}

// The click validates the focused Text1 before anything else. A cancelled Validate drops both the
// focus change and the Click. Once Validate allows it, the button gets the focus and then the
// click.
TEST_F(EventOrder, ButtonClickValidatesFirstAndACancelDropsTheClick) {
    auto* ok = static_cast<CommandButton*>(form->add(u"CommandButton", u"cmdOk").value());
    recorder.take();
    bool cancel = true;
    recorder.on_event = [&](Control&, EventCall& call) {
        if (call.name == u"Validate") (void)call.args[0].assign(com::Variant(cancel));
    };
    ASSERT_TRUE(ok->on_click(5, 5));
    EXPECT_THAT(recorder.take(), ElementsAre("Text1.Validate(False)"));
    cancel = false;
    ASSERT_TRUE(ok->on_click(5, 5));
    EXPECT_THAT(recorder.take(),
                ElementsAre("Text1.Validate(False)", "Text1.LostFocus", "cmdOk.GotFocus", "cmdOk.Click"));
}

// A user control with an edit field inside, validating its own text: "bad" is refused.
class Field : public UserControl {
public:
    static UserControlClassInfo info() {
        UserControlClassInfo i;
        i.library_name = u"RuntimeTest";
        i.class_name = u"Field";
        return i;
    }
    static const com::DispatchTable<Field>& table() {
        static const auto* t = [] {
            auto* t = new com::DispatchTable<Field>(u"_Field", {});
            // Text uses DISPID 0 and reads and writes the constituent edit field's text. The unary
            // + turns each capture-free lambda into a plain function pointer.
            t->property(
                u"Text", 0, com::VT_BSTR, +[](Field& f) { return f.m_text1->Text(); },
                +[](Field& f, std::u16string v) { return f.m_text1->set_Text(v); });
            return t;
        }();
        return *t;
    }
    // The constituent's focus and validation handlers write to Field's own log, not to the form's
    // listener, which is how the tests tell inner events from the form's. Validate refuses only
    // when the text is exactly "bad".
    Field() : UserControl(info(), table(), this) {
        m_text1 = &add<TextBox>(u"Text1");
        m_text1->on_GotFocus([this] { return note("Text1.GotFocus"); });
        m_text1->on_LostFocus([this] { return note("Text1.LostFocus"); });
        m_text1->on_Validate([this](bool& Cancel) {
            Cancel = m_text1->Text() == u"bad";
            return note(Cancel ? "Text1.Validate refused" : "Text1.Validate");
        });
    }
    core::Status note(std::string line) {
        log.push_back(std::move(line));
        return {};
    }
    std::vector<std::string> log;
    TextBox* m_text1 = nullptr;
};

// Trace: Tab from the form's Text1 focuses the edit field inside Campo, while the form's active
// control is Campo. The record names only the form's controls; the inner field, also called Text1,
// reports to field->log. A refused inner Validate keeps the focus and records nothing on the form.
// Once the text is "ok", leaving runs the inner Validate and LostFocus, then Campo's own Validate
// and LostFocus.
TEST_F(EventOrder, FocusAndValidationThroughAUserControlsEditField) {
    auto field = com::make_com<Field>();
    auto* campo =
        form->add_object(com::ComPtr<com::IUnknown>(field->unknown()), u"RuntimeTest.Field", u"Campo")
            .value();
    campo->set_tab_index(1); // between Text1 and Text2
    text2->set_tab_index(2);
    text3->set_tab_index(3);
    recorder.take();
    key(u"{TAB}");
    EXPECT_EQ(form->focused_control(), field->m_text1);
    EXPECT_EQ(form->active_control(), campo);
    EXPECT_THAT(recorder.take(), ElementsAre("Text1.Validate(False)", "Text1.LostFocus", "Campo.GotFocus"));
    EXPECT_THAT(field->log, ElementsAre("Text1.GotFocus"));
    type(u"bad");
    EXPECT_EQ(GetProperty(campo->dispatch(), u"Text").value().bstr(), u"bad");
    field->log.clear();
    recorder.take();
    key(u"{TAB}");
    EXPECT_EQ(form->focused_control(), field->m_text1) << "the refusal keeps the focus inside";
    EXPECT_THAT(field->log, ElementsAre("Text1.Validate refused"));
    EXPECT_TRUE(recorder.take().empty()) << "the constituent's keys and refusal stay inside the control";
    key(u"{BS}{BS}{BS}ok{TAB}");
    EXPECT_EQ(form->focused_control(), text2);
    EXPECT_THAT(field->log, ElementsAre("Text1.Validate refused", "Text1.Validate", "Text1.LostFocus"));
    EXPECT_THAT(recorder.take(), ElementsAre("Campo.Validate(False)", "Campo.LostFocus", "Text2.GotFocus"));
}

// With KeyPreview the form sees each KeyDown and KeyPress before the focused control. Cancelling
// the form's KeyPress for 'z' keeps that character out of Text1. Only the first four lines are
// checked.
TEST_F(EventOrder, KeyPreviewLetsTheFormSeeAndCancelKeysFirst) {
    form->set_key_preview(true);
    recorder.on_event = [](Control& source, EventCall& call) {
        if (source.kind() == ControlKind::Form && call.name == u"KeyPress" && call.i2(0) == 'z')
            (void)call.args[0].assign(com::Variant(std::int16_t(0)));
    };
    type(u"az");
    EXPECT_EQ(text1->Text(), u"a");
    auto lines = recorder.take();
    ASSERT_GE(lines.size(), 4u);
    EXPECT_EQ(lines[0], "Form1.KeyDown(65,0)");
    EXPECT_EQ(lines[1], "Text1.KeyDown(65,0)");
    EXPECT_EQ(lines[2], "Form1.KeyPress(97)");
    EXPECT_EQ(lines[3], "Text1.KeyPress(97)");
}

TEST_F(EventOrder, AClickOnAUserControlReachesTheConstituentUnderThePoint) {
    auto field = com::make_com<Field>();
    auto* campo =
        form->add_object(com::ComPtr<com::IUnknown>(field->unknown()), u"RuntimeTest.Field", u"Campo")
            .value();
    // At 15 twips to the pixel, 45 twips is 3 pixels and 45+1000 = 1045 twips is about 69.7, which
    // rounds down to 69. So the point (10, 8) lies inside the edit field.
    ASSERT_TRUE(field->m_text1->move(45, 45, 1000, 200)); // pixels (3, 3) - (69, 16)
    recorder.take();
    ASSERT_TRUE(click_at(*campo, {10, 8}));
    EXPECT_EQ(form->focused_control(), field->m_text1);
    EXPECT_THAT(recorder.take(), ElementsAre("Text1.Validate(False)", "Text1.LostFocus", "Campo.GotFocus"));
    ASSERT_TRUE(text2->on_click(1, 1));
    EXPECT_EQ(form->focused_control(), text2);
}

// The form is never shown, yet the sent keys reach the form whose key is in progress. Trace: on
// '1' the handler sends END and "2" with wait, giving "2" with the caret at 1. The '1' is inserted
// afterwards, making "21".
TEST(SendKeysOnAFormNotShown, GoesToTheFormWhoseKeyIsBeingProcessed) {
    auto form = Form::create(u"Hidden").release_value();
    auto* text1 = static_cast<TextBox*>(form->add(u"TextBox", u"Text1").value());
    ASSERT_TRUE(form->add(u"TextBox", u"Text2"));
    ASSERT_TRUE(form->set_focus(*text1));
    text1->on_KeyPress([](std::int16_t& KeyAscii) -> core::Status {
        if (KeyAscii == '1') return SendKeys(u"{END}2", SendKeysWait::Yes);
        return {};
    });
    ASSERT_TRUE(form->send_key(key_stroke_for_character(u'1')));
    EXPECT_EQ(text1->Text(), u"21");
}

} // namespace
} // namespace fk::vb

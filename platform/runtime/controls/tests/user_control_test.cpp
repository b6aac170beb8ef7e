/*
 * Tests hosting a gauge user control on a form through add_object, with a Recorder as the form's
 * listener. The fixture builds a form captioned "Cadastro" for each test, and place() adds a gauge
 * (or a frame variant that can contain controls) the way a designer does, so InitProperties runs.
 * The tests drive the control through IDispatch, key strokes, property bags and moves. They then
 * check the gauge's own log, the recorder's events and changed keys, and values read back through
 * the Ambient and Extender objects.
 */
#include "Gauge.h"
#include "Recorder.h"

#include "platform/automation/PropertyBag.h"
#include "platform/runtime/controls/ActiveXControl.h"
#include "platform/runtime/controls/Form.h"
#include "platform/runtime/controls/RuntimeError.h"
#include "platform/runtime/controls/Screen.h"
#include "platform/runtime/controls/TextBox.h"
#include "platform/runtime/controls/UserControlSurface.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace fk::vb {
namespace {

using ::testing::Contains;
using ::testing::ElementsAre;
using testing::Gauge;
using ::testing::IsEmpty;
using ::testing::Not;
using testing::Recorder;
using ::testing::StartsWith;

// The recorder is declared before the form, so members are destroyed in reverse order and the
// form, which holds a pointer to it as listener, goes first.
class UserControlSurfaceTest : public ::testing::Test {
protected:
    void SetUp() override {
        form = Form::create(u"Form1").release_value();
        ASSERT_TRUE(form->set_caption(u"Cadastro"));
        form->set_listener(&recorder);
    }

    // A gauge placed as a designer places it (InitProperties), kept alive by the test.
    Control* place(com::ComPtr<Gauge>& gauge, core::String name, Control* container = nullptr,
                   bool frame = false) {
        // The frame flag selects both the gauge variant and its program id. Only the frame variant
        // takes child controls.
        gauge = com::make_com<Gauge>(frame);
        auto placed = form->add_object(com::ComPtr<com::IUnknown>(gauge->unknown()),
                                       frame ? u"RuntimeTest.GaugeFrame" : u"RuntimeTest.Gauge",
                                       std::move(name), container);
        // On failure the error's description is reported and nullptr is returned, so later ASSERTs
        // on the result stop the test.
        EXPECT_TRUE(placed) << core::to_utf8(placed.error().description);
        return placed.value_or(nullptr);
    }

    Recorder recorder;
    std::unique_ptr<Form> form;
};

TEST_F(UserControlSurfaceTest, DispatchByNameRaisesEventsWithByRefArgumentsAndMarksTheForm) {
    com::ComPtr<Gauge> gauge;
    Control* site = place(gauge, u"Gauge1");
    // The changed flag is cleared first, so the later check proves that the property put itself
    // marked the form.
    form->set_changed(false);
    // The handler writes back through the event's ByRef argument. Value 4 raises Changed(4), and
    // the handler's 4 * 10 = 40 becomes the gauge's value.
    recorder.on_event = [](Control&, EventCall& call) {
        if (call.name == u"Changed") (void)call.args[0].assign(com::Variant(std::int32_t(call.i4(0) * 10)));
    };
    ASSERT_TRUE(com::put_property(site->dispatch(), u"Value", std::int32_t(4)));
    EXPECT_THAT(recorder.take(), ElementsAre("Gauge1.Changed(4)"));
    EXPECT_EQ(gauge->get_Value(), 40);
    // The lower-case "value" resolves to the same property, so dispatch names are looked up
    // case-insensitively.
    EXPECT_EQ(com::get_property(site->dispatch(), u"value").value().to_i4().value(), 40);
    EXPECT_TRUE(form->changed());
    EXPECT_THAT(recorder.changed_keys, ElementsAre("Gauge1.Value"));
    ASSERT_TRUE(com::call_method(site->dispatch(), u"Reset"));
    EXPECT_EQ(gauge->get_Value(), 0);
}

TEST_F(UserControlSurfaceTest, AmbientAndExtender) {
    com::ComPtr<Gauge> gauge;
    Control* site = place(gauge, u"Gauge1");
    EXPECT_EQ(gauge->Ambient_DisplayName(), u"Gauge1");
    EXPECT_EQ(gauge->get_Caption(), u"Gauge1"); // from InitProperties
    EXPECT_TRUE(gauge->Ambient_UserMode());
    // The ambient BackColor is the form's, still the button-face system colour 0x8000000F.
    EXPECT_EQ(gauge->Ambient_BackColor(), 0x8000000Fu);
    auto font = com::StdFont::from(gauge->Ambient_Font().value().get());
    ASSERT_TRUE(font);
    EXPECT_EQ(font->name(), form->font()->name());
    // The fonts compare by name but are distinct objects: the control gets a copy of the
    // container's font.
    EXPECT_NE(font.get(), form->font().get()) << "a copy of the container's font";

    EXPECT_EQ(gauge->Extender_property(u"Name").value().bstr(), u"Gauge1");
    auto parent = gauge->Extender_Parent().value();
    EXPECT_EQ(com::get_property(parent.get(), u"Caption").value().bstr(), u"Cadastro");
    // Index on a control that is not part of an array fails with control error 343, not with
    // "doesn't support property".
    auto index = gauge->Extender_property(u"Index");
    ASSERT_FALSE(index);
    EXPECT_EQ(index.error().code, core::control_error(343));

    auto missing = gauge->Extender_property(u"NoSuchThing");
    ASSERT_FALSE(missing);
    EXPECT_EQ(missing.error().code, core::CTL_E_OBJECTDOESNTSUPPORTPROPERTY);
    EXPECT_EQ(missing.error().description, u"Object doesn't support this property or method");

    gauge->log.clear();
    // Setting Width through the site's dispatch reaches the gauge as one Resize. The log is
    // cleared first so only that event is in it.
    ASSERT_TRUE(com::put_property(site->dispatch(), u"Width", std::int32_t(3000)));
    EXPECT_EQ(gauge->Extender_property(u"Width").value().to_i4().value(), 3000);
    EXPECT_EQ(gauge->Width(), 3000);
    EXPECT_THAT(gauge->log, ElementsAre("Resize 3000x1455"));

    // Once the site has an index, Extender.Index reads it and the ambient DisplayName gains the
    // "(2)" suffix.
    site->set_index(2);
    EXPECT_EQ(gauge->Extender_property(u"Index").value().to_i4().value(), 2);
    EXPECT_EQ(gauge->Ambient_DisplayName(), u"Gauge1(2)");
}

TEST_F(UserControlSurfaceTest, LifecycleNotificationsInOrder) {
    com::ComPtr<Gauge> gauge;
    Control* site = place(gauge, u"Gauge1");
    ASSERT_TRUE(form->show());
    ASSERT_TRUE(form->set_back_color(0x00FFFFFF));
    ASSERT_TRUE(form->remove(*site));
    // A designer placement runs InitProperties after Initialize, Show follows form->show, changing
    // the form's back colour notifies AmbientChanged, and removal ends with Terminate.
    EXPECT_THAT(gauge->log,
                ElementsAre("Initialize", "InitProperties", "Show", "AmbientChanged BackColor", "Terminate"));
}

TEST_F(UserControlSurfaceTest, PersistenceWritesOnlyValuesOtherThanTheDefaults) {
    com::ComPtr<Gauge> gauge;
    Control* site = place(gauge, u"Gauge1");
    ASSERT_TRUE(gauge->put_Value(7));
    com::PropertyBag bag;
    ASSERT_TRUE(site->write_properties(bag));
    // Only the two non-default values are written, Value then Caption. Caption came from
    // InitProperties, the site name "Gauge1".
    ASSERT_EQ(bag.size(), 2u);
    EXPECT_EQ(bag.entries()[0].key, u"Value");
    EXPECT_EQ(bag.entries()[1].key, u"Caption");

    com::ComPtr<Gauge> loaded = com::make_com<Gauge>();
    // Placement::Loaded marks the control as coming from saved properties, so its log shows
    // ReadProperties in place of InitProperties.
    auto placed = form->add_object(com::ComPtr<com::IUnknown>(loaded->unknown()), u"RuntimeTest.Gauge",
                                   u"Gauge2", nullptr, Form::Placement::Loaded);
    ASSERT_TRUE(placed);
    ASSERT_TRUE(placed.value()->read_properties(bag));
    EXPECT_EQ(loaded->get_Value(), 7);
    EXPECT_EQ(loaded->get_Caption(), u"Gauge1");
    EXPECT_THAT(loaded->log, ElementsAre("Initialize", "ReadProperties", "Resize 2880x1455"));

    ASSERT_TRUE(gauge->put_Value(0));
    // With Value 0 and an empty Caption both back at their defaults, nothing at all is written.
    gauge->put_Caption(u"");
    com::PropertyBag empty;
    ASSERT_TRUE(site->write_properties(empty));
    EXPECT_TRUE(empty.empty());
}

TEST_F(UserControlSurfaceTest, ContainedControlsAreTheDirectChildrenInOrder) {
    com::ComPtr<Gauge> frame;
    Control* site = place(frame, u"Frame1", nullptr, true);
    ASSERT_TRUE(form->add(u"TextBox", u"Text1", site));
    auto* picture = form->add(u"PictureBox", u"Picture1", site).value();
    ASSERT_TRUE(form->add(u"TextBox", u"Inner", picture));
    // The line is a direct child of the frame, while "Inner" sits inside the picture box and so is
    // not a direct child.
    ASSERT_TRUE(form->add(u"Line", u"Line1", site));
    auto contained = frame->ContainedControls();
    ASSERT_TRUE(contained);
    std::vector<std::u16string> names;
    for (auto& c : *contained)
        names.push_back(com::get_property(c.get(), u"Name").value().bstr());
    // Only the frame's direct children are listed, in the order they were added.
    EXPECT_THAT(names, ElementsAre(u"Text1", u"Picture1", u"Line1"));
    // A line has no Enabled.
    auto enabled = com::get_property(contained->back().get(), u"Enabled");
    EXPECT_FALSE(enabled);

    com::ComPtr<Gauge> plain;
    place(plain, u"Gauge1");
    // A plain gauge is not a container: it has no ContainedControls, and adding a control into it
    // fails.
    EXPECT_FALSE(plain->ContainedControls());
    EXPECT_FALSE(form->add(u"TextBox", u"Text9", form->find(u"Gauge1")));
}

TEST_F(UserControlSurfaceTest, AltWithAnAccessKeyReachesTheUserControl) {
    auto* text = form->add(u"TextBox", u"Text1").value();
    com::ComPtr<Gauge> gauge, other;
    Control* site = place(gauge, u"Gauge1");
    place(other, u"Gauge2");
    // The access keys "gQ" are matched without regard to case, so Alt+G and Alt+Q both reach this
    // gauge. Gauge2 gets neither.
    gauge->set_AccessKeys(u"gQ");
    ASSERT_TRUE(form->show());
    ASSERT_TRUE(form->set_focus(*text));
    gauge->log.clear();
    auto alt = [&](char16_t key) {
        // KeyStroke carries the key code, the typed character and the modifiers. Here the
        // character is 0, as with a bare Alt chord.
        ASSERT_TRUE(form->send_key(KeyStroke{std::uint16_t(key), 0, KeyModifier::Alt}));
    };
    alt(u'G');
    alt(u'Q');
    // AccessKeyPress reports the key code: 71 for 'G' and 81 for 'Q'.
    EXPECT_THAT(gauge->log, ElementsAre("AccessKeyPress 71", "AccessKeyPress 81"));
    EXPECT_THAT(other->log, Not(Contains(StartsWith("AccessKeyPress"))));

    // Another key, the key without Alt, or with Ctrl too, stays with the focused control.
    gauge->log.clear();
    alt(u'X');
    // The plain key carries the character 'g', which the focused text box types. This is what the
    // Text check below reads.
    ASSERT_TRUE(form->send_key(KeyStroke{u'G', u'g', KeyModifier::None}));
    // Alt together with Ctrl does not count as an access key.
    ASSERT_TRUE(form->send_key(KeyStroke{u'G', 0, KeyModifier::Alt | KeyModifier::Ctrl}));
    EXPECT_TRUE(gauge->log.empty());
    EXPECT_EQ(static_cast<TextBox*>(text)->Text(), u"g");

    // A hidden or disabled control takes no access key.
    ASSERT_TRUE(site->set_visible(false));
    alt(u'G');
    ASSERT_TRUE(site->set_visible(true));
    ASSERT_TRUE(site->set_enabled(false));
    alt(u'G');
    EXPECT_THAT(gauge->log, IsEmpty());
}

TEST_F(UserControlSurfaceTest, ScreenRectIsTheFormsPlaceAndTheOffsetsThroughTheContainers) {
    // 1500 x 3000 twips is (100, 200) on the screen at 15 twips per pixel.
    ASSERT_TRUE(form->move(1500, 3000, 6000, 4000)); // (100, 200) on the screen
    com::ComPtr<Gauge> frame;
    Control* site = place(frame, u"Frame1", nullptr, true);
    ASSERT_TRUE(site->move(300, 450, 3000, 1500)); // (20, 30) in the form
    auto* picture = form->add(u"PictureBox", u"Picture1", site).value();
    ASSERT_TRUE(picture->move(150, 150, 1500, 750)); // (10, 10) in the frame
    auto* text = form->add(u"TextBox", u"Inner", picture).value();
    ASSERT_TRUE(text->move(75, 90, 900, 300)); // (5, 6) in the picture, 60 x 20
    auto rect = screen_rect(*text);
    ASSERT_TRUE(rect);
    // The left edge is the form's 100 plus the offsets of the frame (20), the picture box (10) and
    // the text box (5).
    EXPECT_EQ(rect->left, 100 + 20 + 10 + 5);
    EXPECT_EQ(rect->top, 200 + 30 + 10 + 6);
    EXPECT_EQ(rect->width(), 60);
    EXPECT_EQ(rect->height(), 20);
    auto whole = screen_rect(*form);
    ASSERT_TRUE(whole);
    EXPECT_EQ(whole->left, 100);
    // 4000 twips is 266.67 pixels, rounded to 267.
    EXPECT_EQ(whole->bottom, 200 + 267) << "4000 twips, 266.67 pixels, to the nearest pixel";

    TextBox loose(u"Loose");
    // A control that was never added to a form has no screen rectangle, so the result is empty.
    EXPECT_FALSE(screen_rect(loose)) << "a control on no form";
}

TEST_F(UserControlSurfaceTest, AControlKeptAfterItsRemovalFailsInsteadOfCrashing) {
    ASSERT_TRUE(form->add(u"TextBox", u"Text1"));
    // The ComPtr keeps the dispatch alive after the form drops the control, so the later get runs
    // against a removed control.
    com::ComPtr<com::IDispatch> kept(form->find(u"Text1")->dispatch());
    ASSERT_TRUE(form->remove(*form->find(u"Text1")));
    auto read = com::get_property(kept.get(), u"Enabled");
    ASSERT_FALSE(read);
}

// Covers ScaleWidth and ScaleHeight under two scale modes, Line storing pixel coordinates, Cls
// emptying the lines, and DrawWidth rejecting zero.
TEST_F(UserControlSurfaceTest, ScaleModeLineAndCls) {
    com::ComPtr<Gauge> gauge;
    Control* site = place(gauge, u"Gauge1");
    ASSERT_TRUE(site->move(0, 0, 1500, 600));
    EXPECT_EQ(gauge->ScaleWidth(), 1500);
    gauge->set_ScaleMode(ScaleMode::Pixels);
    // 1500 x 600 twips is 100 x 40 pixels.
    EXPECT_EQ(gauge->ScaleWidth(), 100);
    EXPECT_EQ(gauge->ScaleHeight(), 40);
    gauge->set_ScaleMode(ScaleMode::Twips);
    ASSERT_TRUE(gauge->Line(0, 0, 1500, 0, 0x000000FF));
    // Without a colour argument the line takes the ForeColor. Its y of 585 twips is stored as
    // pixel 39, i.e. 585 / 15.
    ASSERT_TRUE(gauge->Line(0, 585, 1500, 585));
    const auto& lines = gauge->surface().drawing().lines();
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].x2_px, 100);
    EXPECT_EQ(lines[1].y1_px, 39);
    EXPECT_EQ(lines[1].colour, gauge->ForeColor());
    ASSERT_TRUE(gauge->Cls());
    EXPECT_TRUE(gauge->surface().drawing().lines().empty());
    EXPECT_GT(gauge->TextHeight(u"n").value(), 0);
    EXPECT_FALSE(gauge->set_DrawWidth(0));
}

} // namespace
} // namespace fk::vb

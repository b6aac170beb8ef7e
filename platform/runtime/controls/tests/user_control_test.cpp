#include "Gauge.h"
#include "Recorder.h"

#include "platform/automation/PropertyBag.h"
#include "platform/runtime/controls/ActiveXControl.h"
#include "platform/runtime/controls/Form.h"
#include "platform/runtime/controls/RuntimeError.h"
#include "platform/runtime/controls/TextBox.h"
#include "platform/runtime/controls/UserControlSurface.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace fk::vb {
namespace {

using ::testing::ElementsAre;
using testing::Gauge;
using testing::Recorder;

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
        gauge = com::make_com<Gauge>(frame);
        auto placed = form->add_object(com::ComPtr<com::IUnknown>(gauge->unknown()),
                                       frame ? u"RuntimeTest.GaugeFrame" : u"RuntimeTest.Gauge",
                                       std::move(name), container);
        EXPECT_TRUE(placed) << core::to_utf8(placed.error().description);
        return placed.value_or(nullptr);
    }

    Recorder recorder;
    std::unique_ptr<Form> form;
};

TEST_F(UserControlSurfaceTest, DispatchByNameRaisesEventsWithByRefArgumentsAndMarksTheForm) {
    com::ComPtr<Gauge> gauge;
    Control* site = place(gauge, u"Gauge1");
    form->set_changed(false);
    recorder.on_event = [](Control&, EventCall& call) {
        if (call.name == u"Changed") (void)call.args[0].assign(com::Variant(std::int32_t(call.i4(0) * 10)));
    };
    ASSERT_TRUE(com::put_property(site->dispatch(), u"Value", std::int32_t(4)));
    EXPECT_THAT(recorder.take(), ElementsAre("Gauge1.Changed(4)"));
    EXPECT_EQ(gauge->get_Value(), 40);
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
    EXPECT_EQ(gauge->Ambient_BackColor(), 0x8000000Fu);
    auto font = com::StdFont::from(gauge->Ambient_Font().value().get());
    ASSERT_TRUE(font);
    EXPECT_EQ(font->name(), form->font()->name());
    EXPECT_NE(font.get(), form->font().get()) << "a copy of the container's font";

    EXPECT_EQ(gauge->Extender_property(u"Name").value().bstr(), u"Gauge1");
    auto parent = gauge->Extender_Parent().value();
    EXPECT_EQ(com::get_property(parent.get(), u"Caption").value().bstr(), u"Cadastro");
    auto index = gauge->Extender_property(u"Index");
    ASSERT_FALSE(index);
    EXPECT_EQ(index.error().code, core::control_error(343));

    auto missing = gauge->Extender_property(u"NoSuchThing");
    ASSERT_FALSE(missing);
    EXPECT_EQ(missing.error().code, core::CTL_E_OBJECTDOESNTSUPPORTPROPERTY);
    EXPECT_EQ(missing.error().description, u"Object doesn't support this property or method");

    gauge->log.clear();
    ASSERT_TRUE(com::put_property(site->dispatch(), u"Width", std::int32_t(3000)));
    EXPECT_EQ(gauge->Extender_property(u"Width").value().to_i4().value(), 3000);
    EXPECT_EQ(gauge->Width(), 3000);
    EXPECT_THAT(gauge->log, ElementsAre("Resize 3000x1455"));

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
    EXPECT_THAT(gauge->log,
                ElementsAre("Initialize", "InitProperties", "Show", "AmbientChanged BackColor", "Terminate"));
}

TEST_F(UserControlSurfaceTest, PersistenceWritesOnlyValuesOtherThanTheDefaults) {
    com::ComPtr<Gauge> gauge;
    Control* site = place(gauge, u"Gauge1");
    ASSERT_TRUE(gauge->put_Value(7));
    com::PropertyBag bag;
    ASSERT_TRUE(site->write_properties(bag));
    ASSERT_EQ(bag.size(), 2u);
    EXPECT_EQ(bag.entries()[0].key, u"Value");
    EXPECT_EQ(bag.entries()[1].key, u"Caption");

    com::ComPtr<Gauge> loaded = com::make_com<Gauge>();
    auto placed = form->add_object(com::ComPtr<com::IUnknown>(loaded->unknown()), u"RuntimeTest.Gauge",
                                   u"Gauge2", nullptr, Form::Placement::Loaded);
    ASSERT_TRUE(placed);
    ASSERT_TRUE(placed.value()->read_properties(bag));
    EXPECT_EQ(loaded->get_Value(), 7);
    EXPECT_EQ(loaded->get_Caption(), u"Gauge1");
    EXPECT_THAT(loaded->log, ElementsAre("Initialize", "ReadProperties"));

    ASSERT_TRUE(gauge->put_Value(0));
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
    ASSERT_TRUE(form->add(u"Line", u"Line1", site));
    auto contained = frame->ContainedControls();
    ASSERT_TRUE(contained);
    std::vector<std::u16string> names;
    for (auto& c : *contained)
        names.push_back(com::get_property(c.get(), u"Name").value().bstr());
    EXPECT_THAT(names, ElementsAre(u"Text1", u"Picture1", u"Line1"));
    // A line has no Enabled.
    auto enabled = com::get_property(contained->back().get(), u"Enabled");
    EXPECT_FALSE(enabled);

    com::ComPtr<Gauge> plain;
    place(plain, u"Gauge1");
    EXPECT_FALSE(plain->ContainedControls());
    EXPECT_FALSE(form->add(u"TextBox", u"Text9", form->find(u"Gauge1")));
}

TEST_F(UserControlSurfaceTest, AControlKeptAfterItsRemovalFailsInsteadOfCrashing) {
    ASSERT_TRUE(form->add(u"TextBox", u"Text1"));
    com::ComPtr<com::IDispatch> kept(form->find(u"Text1")->dispatch());
    ASSERT_TRUE(form->remove(*form->find(u"Text1")));
    auto read = com::get_property(kept.get(), u"Enabled");
    ASSERT_FALSE(read);
}

TEST_F(UserControlSurfaceTest, ScaleModeLineAndCls) {
    com::ComPtr<Gauge> gauge;
    Control* site = place(gauge, u"Gauge1");
    ASSERT_TRUE(site->move(0, 0, 1500, 600));
    EXPECT_EQ(gauge->ScaleWidth(), 1500);
    gauge->set_ScaleMode(ScaleMode::Pixels);
    EXPECT_EQ(gauge->ScaleWidth(), 100);
    EXPECT_EQ(gauge->ScaleHeight(), 40);
    gauge->set_ScaleMode(ScaleMode::Twips);
    ASSERT_TRUE(gauge->Line(0, 0, 1500, 0, 0x000000FF));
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

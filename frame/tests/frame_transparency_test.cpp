/*
 * Checks the Transparente property. Putting True copies the form's BackColor into the frame and
 * its caption label and repaints; putting False returns both to button face. While the frame is
 * transparent, an ambient BackColor change from the host is copied again. The colour comes from
 * the form even when the frame sits inside a PictureBox. The last test builds a bare host whose
 * extender Parent has no BackColor, and drives the put through Invoke to see the error the host
 * gets back and the state the frame is left in.
 */
#include "FrameFixture.h"

#include "platform/automation/ComObject.h"
#include "platform/runtime/controls/ControlSite.h"
#include "platform/runtime/controls/RuntimeError.h"

namespace fk::orvel {
namespace {

using testing::FrameTest;

TEST_F(FrameTest, TransparenteCopiesTheFormColourAndFalseGoesBackToButtonFace) {
    ASSERT_TRUE(form->set_back_color(0x00FFFFFF));
    com::ComPtr<Orvel> frame;
    vb::Control* site = place(frame, u"Orvel1");
    // A red BackColor set beforehand is replaced by the form's white.
    ASSERT_TRUE(frame->let_BackColor(0x000000FF));
    ASSERT_TRUE(com::put_property(site->dispatch(), u"Transparente", com::Variant(true)));
    EXPECT_EQ(get(site, u"Transparente").boolean(), com::VARIANT_TRUE);
    EXPECT_EQ(frame->get_BackColor(), 0x00FFFFFFu);
    EXPECT_EQ(frame->LblTitulo().BackColor(), 0x00FFFFFFu);
    EXPECT_EQ(frame->surface().drawing().image()->pixel(96, 6), 0xC1C1ADu) << "the border is drawn again";
    // Inside the border, the repaint fills with the copied white.
    EXPECT_EQ(frame->surface().drawing().image()->pixel(96, 50), 0xFFFFFFu);

    // False restores 0x8000000F even after BackColor was set to red.
    ASSERT_TRUE(frame->let_BackColor(0x000000FF));
    ASSERT_TRUE(com::put_property(site->dispatch(), u"Transparente", com::Variant(false)));
    EXPECT_EQ(frame->get_BackColor(), 0x8000000Fu);
    EXPECT_EQ(frame->LblTitulo().BackColor(), 0x8000000Fu);
}

TEST_F(FrameTest, AnAmbientBackColorChangeIsFollowedOnlyWhileTransparent) {
    com::ComPtr<Orvel> frame;
    vb::Control* site = place(frame, u"Orvel1");
    // While Transparente is False, the frame ignores the form's colour change.
    ASSERT_TRUE(form->set_back_color(0x0000FF00)); // not transparent: ignored
    EXPECT_EQ(frame->get_BackColor(), 0x8000000Fu);

    ASSERT_TRUE(com::put_property(site->dispatch(), u"Transparente", com::Variant(true)));
    EXPECT_EQ(frame->get_BackColor(), 0x0000FF00u);
    ASSERT_TRUE(form->set_back_color(0x00FFFFFF));
    EXPECT_EQ(frame->get_BackColor(), 0x00FFFFFFu) << "the form reports the change";
    EXPECT_EQ(frame->LblTitulo().BackColor(), 0x00FFFFFFu);

    ASSERT_TRUE(form->set_back_color(0x00FF0000));
    ASSERT_TRUE(frame->let_BackColor(0x000000FF));
    // An ambient change other than BackColor leaves alone the red BackColor set just before.
    ASSERT_TRUE(frame->ambient_changed(u"Font"));
    EXPECT_EQ(frame->get_BackColor(), 0x000000FFu) << "another ambient property";
    // The ambient name is compared without regard to case, and the form's current colour
    // 0x00FF0000 is copied.
    ASSERT_TRUE(frame->ambient_changed(u"backCOLOR"));
    EXPECT_EQ(frame->get_BackColor(), 0x00FF0000u) << "any letter case";
}

TEST_F(FrameTest, TransparenteInsideAPictureBoxStillTakesTheFormColour) {
    ASSERT_TRUE(form->set_back_color(0x00FFFFFF));
    auto* picture = form->add(u"PictureBox", u"Picture1").value();
    // The PictureBox is made red, so a copy of its colour instead of the form's would show in the
    // check below.
    ASSERT_TRUE(com::put_property(picture->dispatch(), u"BackColor", com::Variant(0x000000FFu)));
    auto frame = com::make_com<Orvel>();
    // The frame is added with the PictureBox as its container rather than through place.
    auto placed = form->add_object(com::ComPtr<com::IUnknown>(frame->unknown()), u"Orvel_Control.Orvel",
                                   u"Orvel1", picture);
    ASSERT_TRUE(placed);
    ASSERT_TRUE(frame->let_Transparente(true));
    EXPECT_EQ(frame->get_BackColor(), 0x00FFFFFFu);
}

// A host whose parent object has no BackColor: the extender's Parent is an object with a Caption only.
class Bare : public com::ComObject<Bare, com::DispatchFromTable<Bare>> {
public:
    // The table is built on the first call and kept for the rest of the process. The unary + turns
    // each captureless lambda into a plain function pointer.
    static const com::DispatchTable<Bare>& dispatch_table() {
        static const auto* t = [] {
            auto* t = new com::DispatchTable<Bare>(u"Bare", {});
            t->property(
                u"Caption", 1, com::VT_BSTR, +[](Bare&) { return std::u16string(u"sem cor"); });
            t->property(
                u"Parent", 2, com::VT_DISPATCH, +[](Bare& b) { return b.parent; });
            return t;
        }();
        return *t;
    }
    com::ComPtr<com::IDispatch> parent;
};

class BareSite : public vb::ControlSite {
public:
    // The extender is a Bare whose Parent is another Bare, so the frame finds a parent object with
    // a Caption but no BackColor.
    BareSite() : m_extender(com::make_com<Bare>()) { m_extender->parent = com::make_com<Bare>(); }
    // Answers every ambient request with member-not-found, so the frame cannot take any value from
    // the ambient properties.
    core::Result<com::Variant> ambient(core::StringView) override {
        return core::Error::from(core::DISP_E_MEMBERNOTFOUND);
    }
    com::IDispatch* extender() override { return m_extender.get(); }
    void property_changed(core::StringView) override {}
    std::vector<com::ComPtr<com::IDispatch>> contained_controls() override { return {}; }
    win::HWND container_window() override { return nullptr; }
    void event_raised(core::StringView, com::DISPID, std::vector<com::Variant>&) override {}
    core::Status request_focus() override { return {}; }

private:
    com::ComPtr<Bare> m_extender;
};

TEST(FrameTransparency, AParentWithoutBackColorFailsWithTheHostsErrorAfterClearing) {
    BareSite site;
    auto frame = com::make_com<Orvel>();
    ASSERT_TRUE(frame->set_site(&site));
    ASSERT_TRUE(frame->init_new());
    ASSERT_TRUE(frame->Refresh());
    ASSERT_EQ(frame->surface().drawing().image()->pixel(96, 6), 0xC1C1ADu);

    com::DispParams params;
    com::Variant value(true);
    // The new value is the single argument, passed by reference.
    params.args.push_back(com::Variant::by_ref(value));
    com::Variant result;
    com::ExcepInfo excep;
    EXPECT_EQ(frame->Invoke(Orvel::kTransparente, com::DISPATCH_PROPERTYPUT, params, &result, &excep),
              core::DISP_E_EXCEPTION);
    // Invoke returns DISP_E_EXCEPTION and puts the detailed code in excep.scode: the object does
    // not support the property.
    EXPECT_EQ(excep.scode, core::CTL_E_OBJECTDOESNTSUPPORTPROPERTY);
    EXPECT_TRUE(frame->get_Transparente()) << "keeps the new value";
    // The surface was cleared before the colour lookup failed, so the outline drawn earlier is
    // gone.
    EXPECT_NE(frame->surface().drawing().image()->pixel(96, 6), 0xC1C1ADu) << "the surface was cleared";
    (void)frame->set_site(nullptr);
}

} // namespace
} // namespace fk::orvel

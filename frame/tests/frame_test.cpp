#include "frame/Orvel.h"

#include "platform/automation/Dispatch.h"
#include "platform/automation/PropertyBag.h"
#include "platform/runtime/controls/Form.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace fk::orvel {
namespace {

class FrameTest : public ::testing::Test {
protected:
    void SetUp() override { form = vb::Form::create(u"Form1").release_value(); }

    // A frame placed as the designer places a new one (InitProperties) or one to be loaded.
    vb::Control* place(com::ComPtr<Orvel>& frame, core::String name,
                       vb::Form::Placement placement = vb::Form::Placement::New) {
        frame = com::make_com<Orvel>();
        auto placed = form->add_object(com::ComPtr<com::IUnknown>(frame->unknown()), u"Orvel_Control.Orvel",
                                       std::move(name), nullptr, placement);
        EXPECT_TRUE(placed) << core::to_utf8(placed.error().description);
        return placed.value_or(nullptr);
    }

    std::unique_ptr<vb::Form> form;
};

TEST_F(FrameTest, ANewFrameShowsItsNameBetweenSpacesInTheXPStyle) {
    com::ComPtr<Orvel> frame;
    vb::Control* site = place(frame, u"Orvel1");
    EXPECT_EQ(frame->LblTitulo().Caption(), u" Orvel1 ");
    EXPECT_EQ(com::get_property(site->dispatch(), u"Caption").value().bstr(), u"Orvel1");
    EXPECT_TRUE(frame->get_EstiloXP());
    EXPECT_FALSE(frame->get_Transparente());
    EXPECT_TRUE(frame->get_Enabled());
    EXPECT_EQ(frame->get_BackColor(), 0x8000000Fu);
    EXPECT_EQ(frame->get_ForeColor(), 0x80000012u);
}

} // namespace
} // namespace fk::orvel

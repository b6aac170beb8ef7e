#pragma once

// A form holding frames, for the frame's tests: frames are made in-process and sited on the
// form as the designer places a new one or as a loaded one.

#include "frame/Orvel.h"

#include "platform/automation/Dispatch.h"
#include "platform/runtime/controls/Form.h"
#include "platform/runtime/controls/UserControlSurface.h"

#include <gtest/gtest.h>

namespace fk::orvel::testing {

class FrameTest : public ::testing::Test {
protected:
    void SetUp() override { form = vb::Form::create(u"Form1").release_value(); }

    vb::Control* place(com::ComPtr<Orvel>& frame, core::String name,
                       vb::Form::Placement placement = vb::Form::Placement::New) {
        frame = com::make_com<Orvel>();
        auto placed = form->add_object(com::ComPtr<com::IUnknown>(frame->unknown()), u"Orvel_Control.Orvel",
                                       std::move(name), nullptr, placement);
        EXPECT_TRUE(placed) << core::to_utf8(placed.error().description);
        return placed.value_or(nullptr);
    }

    static com::Variant get(vb::Control* site, core::StringView name) {
        auto value = com::get_property(site->dispatch(), name);
        EXPECT_TRUE(value) << core::to_utf8(name);
        return value.value_or(com::Variant());
    }

    std::unique_ptr<vb::Form> form;
};

} // namespace fk::orvel::testing

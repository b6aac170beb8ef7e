// Pointer input on forms without windows: points resolve to the control under them (into
// container controls and constituents), and clicks, double clicks, moves and presses held across
// controls come in the window layer's order.

#include "Recorder.h"

#include "platform/runtime/controls/Form.h"
#include "platform/runtime/controls/Label.h"
#include "platform/runtime/controls/MouseInput.h"
#include "platform/runtime/controls/TextBox.h"
#include "platform/runtime/controls/UserControl.h"
#include "platform/window/WinUser.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace fk::vb {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// A container control with a caption label as its constituent, raising the surface's mouse events.
class Box : public UserControl {
public:
    // container set to true lets the fixture add controls inside the box. Library and class name
    // make RuntimeTest.Box, the ProgID the fixture adds it by.
    static UserControlClassInfo info() {
        UserControlClassInfo i;
        i.library_name = u"RuntimeTest";
        i.class_name = u"Box";
        i.container = true;
        return i;
    }
    // Built once, on first use. Dispatch ids 1 to 5 are the ones the overrides below pass to
    // RaiseEvent. The three mouse events take Button, Shift, X and Y by reference, with X and Y as
    // 4-byte floats.
    static const com::DispatchTable<Box>& table() {
        static const auto* t = [] {
            auto* t = new com::DispatchTable<Box>(u"_Box", {});
            auto mouse = [] {
                return std::vector<com::ParamDescription>{com::param(u"Button", com::VT_I2, com::ByRef::Yes),
                                                          com::param(u"Shift", com::VT_I2, com::ByRef::Yes),
                                                          com::param(u"X", com::VT_R4, com::ByRef::Yes),
                                                          com::param(u"Y", com::VT_R4, com::ByRef::Yes)};
            };
            t->event(u"Click", 1);
            t->event(u"DblClick", 2);
            t->event(u"MouseDown", 3, mouse());
            t->event(u"MouseMove", 4, mouse());
            t->event(u"MouseUp", 5, mouse());
            return t;
        }();
        return *t;
    }
    // Sizes are in twips, at 15 per pixel as the notes show: 3000 twips is 200 pixels and 150
    // twips is 10. The caption's Click reaches only the box's own log, so tests can tell it apart
    // from the form's events.
    Box() : UserControl(info(), table(), this) {
        (void)set_size_twips(3000, 3000); // 200 x 200 pixels
        caption = &add<Label>(u"Caption");
        (void)caption->move(150, 0, 1500, 300); // pixels (10, 0) - (110, 20)
        caption->on(u"Click", [this](EventCall&) {
            log.push_back("Caption.Click");
            return core::Status();
        });
    }

    Label* caption = nullptr;
    std::vector<std::string> log;

protected:
    // Each override raises the event with the id the dispatch table gave it, so the form's
    // listener records it as Box1.Click and so on.
    core::Status Click() override { return RaiseEvent(1); }
    core::Status DblClick() override { return RaiseEvent(2); }
    core::Status MouseDown(std::int16_t b, std::int16_t s, float x, float y) override {
        return mouse(3, b, s, x, y);
    }
    core::Status MouseMove(std::int16_t b, std::int16_t s, float x, float y) override {
        return mouse(4, b, s, x, y);
    }
    core::Status MouseUp(std::int16_t b, std::int16_t s, float x, float y) override {
        return mouse(5, b, s, x, y);
    }

private:
    // Packs the arguments in the order the table declares them: Button, Shift, X, Y.
    core::Status mouse(com::DISPID id, std::int16_t b, std::int16_t s, float x, float y) {
        std::vector<com::Variant> args{com::Variant(b), com::Variant(s), com::Variant(x), com::Variant(y)};
        return RaiseEvent(id, args);
    }
};

class MouseInput : public ::testing::Test {
protected:
    // Builds a 400 by 300 pixel form holding the box at (100, 100), with a text box and a line
    // inside the box. A second text box sits outside it at the form's corner. The line covers the
    // whole box, which shows that a line never takes a point. Focus starts on Outside, and the
    // recorder is emptied so each test sees only its own events.
    void SetUp() override {
        form = Form::create(u"Form1").release_value();
        ASSERT_TRUE(form->move(0, 0, 6000, 4500));
        form->set_listener(&recorder);
        box_object = com::make_com<Box>();
        box = form->add_object(com::ComPtr<com::IUnknown>(box_object->unknown()), u"RuntimeTest.Box", u"Box1")
                  .value();
        ASSERT_TRUE(box->move(1500, 1500, 3000, 3000)); // form pixels (100, 100) - (300, 300)
        inner = form->add(u"TextBox", u"Inner", box).value();
        ASSERT_TRUE(inner->move(1500, 1500, 1200, 300)); // box pixels (100, 100) - (180, 120)
        line = form->add(u"Line", u"Line1", box).value();
        ASSERT_TRUE(line->move(0, 0, 3000, 3000));
        outside = form->add(u"TextBox", u"Outside").value();
        ASSERT_TRUE(outside->move(0, 0, 900, 300));
        ASSERT_TRUE(form->show());
        ASSERT_TRUE(form->set_focus(*outside));
        recorder.take();
    }
    void TearDown() override { (void)form->unload(); }

    testing::Recorder recorder;
    std::unique_ptr<Form> form;
    com::ComPtr<Box> box_object;
    Control* box = nullptr;
    Control* inner = nullptr;
    Control* line = nullptr;
    Control* outside = nullptr;
};

TEST_F(MouseInput, APointResolvesToTheFrontMostControlUnderIt) {
    struct Case {
        win::POINT point;
        Control* control;
        win::POINT local;
        const char* what;
    };
    Control* caption = box_object->caption;
    // Points are in the box's pixels and local is in the found control's pixels. Inner starts at
    // (100, 100), so (150, 110) becomes (50, 10). The caption starts at (10, 0), so (20, 5)
    // becomes (10, 5). (199, 199) is the last of the box's 200 pixels.
    for (const auto& c : {Case{{150, 110}, inner, {50, 10}, "a contained control, through the line"},
                          Case{{20, 5}, caption, {10, 5}, "a constituent"},
                          Case{{50, 150}, box, {50, 150}, "the surface, not the line"},
                          Case{{199, 199}, box, {199, 199}, "the last pixel"}}) {
        auto target = mouse_target(*box, c.point);
        EXPECT_EQ(target.control, c.control) << c.what;
        EXPECT_EQ(target.point.x, c.local.x) << c.what;
        EXPECT_EQ(target.point.y, c.local.y) << c.what;
    }
    // Form points pass through the box at (100, 100), so (250, 210) is box (150, 110), inside
    // Inner. (350, 350) lies past the box's far edge at 300 and hits no child, so the form itself
    // is the target.
    EXPECT_EQ(mouse_target(*form, {250, 210}).control, inner) << "from the form down";
    EXPECT_EQ(mouse_target(*form, {5, 5}).control, outside);
    EXPECT_EQ(mouse_target(*form, {350, 350}).control, form.get());

    // A contained control placed over the constituent is in front of it.
    auto* over = form->add(u"Label", u"Over", box).value();
    ASSERT_TRUE(over->move(0, 0, 900, 300));
    EXPECT_EQ(mouse_target(*box, {20, 5}).control, over);
    ASSERT_TRUE(over->set_visible(false));
    EXPECT_EQ(mouse_target(*box, {20, 5}).control, caption) << "hidden controls take nothing";
    // A disabled control gives the point to its container.
    ASSERT_TRUE(inner->set_enabled(false));
    EXPECT_EQ(mouse_target(*form, {250, 210}).control, box);
}

TEST_F(MouseInput, AClickOnAContainedControlRaisesNothingOfTheContainer) {
    // The click first moves the focus from Outside, whose Validate runs uncancelled, and only then
    // raises Inner's Click; the box raises nothing.
    ASSERT_TRUE(click_at(*box, {150, 110}));
    EXPECT_EQ(form->focused_control(), inner);
    EXPECT_THAT(recorder.take(),
                ElementsAre("Outside.Validate(False)", "Outside.LostFocus", "Inner.GotFocus", "Inner.Click"));
    ASSERT_TRUE(click_at(*box, {20, 5}));
    EXPECT_THAT(recorder.take(), IsEmpty()) << "the caption's click stays inside the control";
    EXPECT_THAT(box_object->log, ElementsAre("Caption.Click"));
}

TEST_F(MouseInput, ADoubleClickOnTheSurfaceComesInTheWindowLayersOrder) {
    // Local (50, 150) pixels is (750, 2250) twips, with Button 1 and Shift 0. The second press
    // raises no MouseDown; a DblClick comes in its place, followed by a second MouseUp.
    ASSERT_TRUE(double_click_at(*box, {50, 150}));
    EXPECT_THAT(recorder.take(), ElementsAre("Box1.MouseDown(1,0,750,2250)", "Box1.MouseUp(1,0,750,2250)",
                                             "Box1.Click", "Box1.DblClick", "Box1.MouseUp(1,0,750,2250)"));
}

TEST_F(MouseInput, APersonsPressesMovesAndReleasesReachTheControlUnderThePointer) {
    // MouseRouter takes form pixels and press times in milliseconds. Form (150, 250) is box (50,
    // 150), or (750, 2250) twips, and the move reports Button 0 because nothing is held. The
    // second press comes exactly the double-click time after the first and one pixel to the right,
    // yet still pairs into a DblClick. Its point (151, 250) gives X 765.
    MouseRouter mouse;
    ASSERT_TRUE(mouse.move(*form, {150, 250}));
    ASSERT_TRUE(mouse.press(*form, MouseButton::Left, {150, 250}, 1000));
    ASSERT_TRUE(mouse.release(*form, MouseButton::Left, {150, 250}));
    ASSERT_TRUE(mouse.press(*form, MouseButton::Left, {151, 250}, 1000 + win::GetDoubleClickTime()));
    ASSERT_TRUE(mouse.release(*form, MouseButton::Left, {151, 250}));
    EXPECT_THAT(recorder.take(), ElementsAre("Box1.MouseMove(0,0,750,2250)", "Box1.MouseDown(1,0,750,2250)",
                                             "Box1.MouseUp(1,0,750,2250)", "Box1.Click", "Box1.DblClick",
                                             "Box1.MouseUp(1,0,765,2250)"));

    // Too late, or too far, for a double click: two clicks.
    ASSERT_TRUE(mouse.press(*form, MouseButton::Left, {150, 250}, 5000));
    ASSERT_TRUE(mouse.release(*form, MouseButton::Left, {150, 250}));
    // This press is only 1 ms after the one at 5000 yet starts no double click: it is 3 pixels
    // away in y, where 1 pixel in x was near enough.
    ASSERT_TRUE(mouse.press(*form, MouseButton::Left, {150, 253}, 5001));
    ASSERT_TRUE(mouse.release(*form, MouseButton::Left, {150, 253}));
    auto lines = recorder.take();
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "Box1.Click"), 2);
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "Box1.DblClick"), 0);
}

TEST_F(MouseInput, TheControlThatTookThePressKeepsThePointerUntilTheRelease) {
    MouseRouter mouse;
    // The right press lands on the box's surface, so the box holds the pointer through the move
    // over Outside and the release.
    ASSERT_TRUE(mouse.press(*form, MouseButton::Right, {150, 250}, 0));
    ASSERT_TRUE(mouse.move(*form, {20, 20})); // over Outside, but the box holds the pointer
    ASSERT_TRUE(mouse.release(*form, MouseButton::Right, {20, 20}));
    ASSERT_TRUE(mouse.press(*form, MouseButton::Left, {150, 250}, 0));
    ASSERT_TRUE(mouse.release(*form, MouseButton::Left, {5, 5})); // released elsewhere: no click
    // Events held by the box carry points relative to it even outside it. Form (20, 20) is box
    // (-80, -80) pixels, or -1200 twips, and form (5, 5) is -1425. Button is 2 while the right
    // button is held and 1 for the left.
    EXPECT_THAT(recorder.take(),
                ElementsAre("Box1.MouseDown(2,0,750,2250)", "Box1.MouseMove(2,0,-1200,-1200)",
                            "Box1.MouseUp(2,0,-1200,-1200)", "Box1.MouseDown(1,0,750,2250)",
                            "Box1.MouseUp(1,0,-1425,-1425)"));
    // Pressing the box's surface moved no focus, so Inner has not gained it.
    EXPECT_NE(form->focused_control(), inner);
    // A press on a text box gives it the focus with its click.
    ASSERT_TRUE(mouse.press(*form, MouseButton::Left, {250, 210}, 0));
    ASSERT_TRUE(mouse.release(*form, MouseButton::Left, {250, 210}));
    EXPECT_EQ(form->focused_control(), inner);
}

TEST_F(MouseInput, AControlRemovedByAHandlerGetsNoFurtherSteps) {
    // The host removes the text box at its first click; the double click goes no further.
    int clicks = 0;
    // Runs inside Inner's first Click and removes Inner there.
    recorder.on_event = [&](Control& source, EventCall& call) {
        if (&source == inner && call.name == u"Click") {
            ++clicks;
            ASSERT_TRUE(form->remove(source));
        }
    };
    ASSERT_TRUE(double_click_at(*box, {150, 110}));
    // The second half of the double click raised nothing more on Inner.
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(form->find(u"Inner"), nullptr);

    // A held control removed before the release: the moves and the release go under the pointer.
    MouseRouter mouse;
    // Again sits where Inner was, so the press at form (250, 210) makes it the holder; it is then
    // removed while held.
    auto* again = form->add(u"TextBox", u"Again", box).value();
    ASSERT_TRUE(again->move(1500, 1500, 1200, 300));
    ASSERT_TRUE(mouse.press(*form, MouseButton::Left, {250, 210}, 0));
    ASSERT_TRUE(form->remove(*again));
    recorder.take();
    ASSERT_TRUE(mouse.move(*form, {250, 210}));
    ASSERT_TRUE(mouse.release(*form, MouseButton::Left, {250, 210}));
    // With the holder gone, the move and the release go to the control now under the pointer, the
    // box. The point is box (150, 110) pixels, or (2250, 1650) twips, and Button 1 is still held.
    EXPECT_THAT(recorder.take(), ElementsAre("Box1.MouseMove(1,0,2250,1650)", "Box1.MouseUp(1,0,2250,1650)"));
}

} // namespace
} // namespace fk::vb

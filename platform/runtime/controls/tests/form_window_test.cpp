// A shown form is a top-level window of the window manager: painted by the form renderer into the
// desktop, under the windows above it, and taking keyboard and mouse input from the window
// manager's input stream, which its window hands to the runtime's focus and mouse routing.

#include "platform/gdi/Desktop.h"
#include "platform/runtime/controls/Form.h"
#include "platform/runtime/controls/FormRenderer.h"
#include "platform/runtime/controls/Interaction.h"
#include "platform/runtime/controls/TextBox.h"
#include "platform/window/InputStream.h"
#include "platform/window/Screenshot.h"
#include "platform/window/WinUser.h"
#include "platform/window/widgets/UiAgent.h"

#include <gtest/gtest.h>

namespace fk::vb {
namespace {

class FormWindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        form = Form::create(u"Form1").release_value();
        ASSERT_TRUE(form->move(1500, 1500, 3000, 1500)); // (100, 100) - (300, 200) on the desktop
        text1 = static_cast<TextBox*>(form->add(u"TextBox", u"Text1").value());
        ASSERT_TRUE(text1->move(150, 150, 1500, 300)); // (10, 10) - (110, 30) in the form
        text2 = static_cast<TextBox*>(form->add(u"TextBox", u"Text2").value());
        ASSERT_TRUE(text2->move(150, 750, 1500, 300)); // (10, 50) - (110, 70)
        ASSERT_TRUE(form->show());
        pump();
    }
    void TearDown() override {
        if (form) (void)form->unload();
        form.reset();
        pump();
    }
    static void pump() {
        while (win::pump_pending() > 0) {
        }
        window::update_desktop();
    }

    std::unique_ptr<Form> form;
    TextBox* text1 = nullptr;
    TextBox* text2 = nullptr;
};

TEST_F(FormWindowTest, AShownFormIsAVisibleTopLevelWindowAtItsPlacePaintedByTheRenderer) {
    win::HWND hwnd = form->window();
    ASSERT_TRUE(hwnd);
    EXPECT_TRUE(win::IsWindowVisible(hwnd));
    EXPECT_EQ(win::GetParent(hwnd), nullptr);
    win::RECT r{};
    ASSERT_TRUE(win::GetWindowRect(hwnd, &r));
    EXPECT_EQ(r.left, 100);
    EXPECT_EQ(r.top, 100);
    EXPECT_EQ(r.right, 300);
    EXPECT_EQ(r.bottom, 200);
    EXPECT_EQ(win::GetFocus(), hwnd);

    // The desktop shows what the renderer draws.
    gdi::Surface expected(200, 100);
    ASSERT_TRUE(form->render(expected, {0, 0}));
    form->invalidate_window();
    pump();
    auto const lock = gdi::lock_graphics();
    for (win::POINT p : {win::POINT{5, 5}, win::POINT{60, 20}, win::POINT{150, 90}})
        EXPECT_EQ(gdi::desktop_surface().pixel(100 + p.x, 100 + p.y), expected.pixel(p.x, p.y))
            << p.x << "," << p.y;
}

TEST_F(FormWindowTest, MovingHidingAndUnloadingFollowTheForm) {
    ASSERT_TRUE(form->move(3000, 1500, 4500, 1500));
    win::RECT r{};
    ASSERT_TRUE(win::GetWindowRect(form->window(), &r));
    EXPECT_EQ(r.left, 200);
    EXPECT_EQ(r.right, 500);
    ASSERT_TRUE(form->set_caption(u"Cadastro"));
    char16_t title[32]{};
    win::GetWindowTextW(form->window(), title, 32);
    EXPECT_EQ(std::u16string(title), u"Cadastro");
    ASSERT_TRUE(form->unload());
    EXPECT_FALSE(win::IsWindowVisible(form->window()));
}

TEST_F(FormWindowTest, KeysAndClicksFromTheInputStreamReachTheFocusedAndThePointedControl) {
    window::InputStream input;
    // A click on Text2 gives it the focus; typed characters and Backspace then edit it.
    input.click(window::MouseButton::Left, {100 + 60, 100 + 60});
    pump();
    EXPECT_EQ(form->focused_control(), text2);
    input.type(u"abc");
    input.press(0x08);
    pump();
    EXPECT_EQ(text2->Text(), u"ab");
    // Tab moves the focus through the runtime's tab order (Text1 comes after Text2 on the wrap).
    input.press(0x09);
    pump();
    EXPECT_EQ(form->focused_control(), text1);
    input.type(u"x");
    pump();
    EXPECT_EQ(text1->Text(), u"x");
}

// Answers every message box after checking that it is a window over the form's window.
struct BoxChecker : win::UiAgent {
    win::HWND form_window = nullptr;
    bool seen = false;
    bool owned_by_form = false;
    bool form_disabled = false;
    void modal_opened(win::ModalWindow& window) override {
        seen = true;
        owned_by_form = win::GetWindow(window.hwnd(), win::GW_OWNER) == form_window;
        form_disabled = !win::IsWindowEnabled(form_window);
        (void)window.answer_default();
    }
};

TEST_F(FormWindowTest, AMessageBoxIsOwnedByTheFormsWindowWhichItDisablesWhileOpen) {
    BoxChecker agent;
    agent.form_window = form->window();
    win::ScopedUiAgent scoped(agent);
    auto const answer = MsgBox(u"Pronto", 64, u"Aviso");
    ASSERT_TRUE(answer);
    EXPECT_TRUE(agent.seen);
    EXPECT_TRUE(agent.owned_by_form);
    EXPECT_TRUE(agent.form_disabled);
    EXPECT_TRUE(win::IsWindowEnabled(form->window()));
}

} // namespace
} // namespace fk::vb

// Property pages as a designer finds them: the control object answers ISpecifyPropertyPages, each
// page is made by its class id through the registry and the module loader, and the designer's
// dialog loads the selection, applies only changed pages and keeps the form in design mode.

#include "Gauge.h"
#include "Recorder.h"

#include "platform/automation/Dispatch.h"
#include "platform/automation/ModuleLoader.h"
#include "platform/runtime/controls/ActiveXControl.h"
#include "platform/runtime/controls/PropertyPageDialog.h"
#include "platform/runtime/controls/TextBox.h"
#include "platform/window/widgets/WidgetMessages.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>

namespace fk::vb {
namespace {

using ::testing::ElementsAre;
using testing::Gauge;
using testing::Recorder;

// The page class id the gauge module builds for the paged gauge's page.
constexpr core::CLSID kGaugePage{0x1B0C7A51, 0x90AB, 0x4C2E, {0x81, 0x11, 0x5E, 0x20, 0x33, 0x44, 0x55, 4}};

// Counts the modal windows opened and hands each one to on_open, which works the dialog from
// inside its loop.
class Agent final : public win::UiAgent {
public:
    std::function<void(win::ModalWindow&)> on_open;
    int opened = 0;
    void modal_opened(win::ModalWindow& window) override {
        ++opened;
        if (on_open) on_open(window);
    }
};

class PropertyPageTest : public ::testing::Test {
protected:
    // Opens the gauge module from GAUGE_MODULE_PATH and registers its classes once for the whole
    // suite, so the RuntimeTest ProgIDs resolve in SetUp.
    static void SetUpTestSuite() {
        auto module = com::Module::open(GAUGE_MODULE_PATH);
        ASSERT_TRUE(module) << core::to_utf8(module.error().description);
        ASSERT_EQ(module.value()->register_server(), core::S_OK);
    }
    // Gauge1 is the paged gauge, set to Value 7, the value the page must load; Gauge2 is the plain
    // gauge with no pages. The recorder is emptied after show, so tests see only their own events.
    void SetUp() override {
        form = Form::create(u"Form1").release_value();
        form->set_listener(&recorder);
        auto paged = form->add(u"RuntimeTest.PagedGauge", u"Gauge1");
        ASSERT_TRUE(paged) << core::to_utf8(paged.error().description);
        gauge1 = static_cast<ActiveXControl*>(*paged);
        gauge2 = static_cast<ActiveXControl*>(form->add(u"RuntimeTest.Gauge", u"Gauge2").value());
        ASSERT_TRUE(com::put_property(gauge1->dispatch(), u"Value", std::int32_t(7)));
        ASSERT_TRUE(form->show());
        recorder.take();
    }
    void TearDown() override {
        if (form) (void)form->unload();
    }

    // The user control behind Gauge1, whose log and ambient UserMode the tests check.
    Gauge& gauge() { return *static_cast<Gauge*>(gauge1->user_control()); }
    std::int32_t value() { return com::get_property(gauge1->dispatch(), u"Value").value().to_i4().value(); }

    // Opens the paged gauge's dialog with the agent installed.
    core::Status open_dialog() {
        auto pages = FK_TRY(create_property_pages(gauge1->object()));
        auto dialog = FK_TRY(PropertyPageDialog::create(
            std::move(pages), {com::ComPtr<com::IDispatch>(gauge1->dispatch())}, form.get()));
        win::ScopedUiAgent scoped(agent);
        return dialog->show_modal();
    }
    // Finds the page's text box by the name GaugePage::create gave it.
    static TextBox& value_box(win::ModalWindow& window) {
        auto& dialog = static_cast<PropertyPageWindow&>(window).dialog();
        return *static_cast<TextBox*>(dialog.page().find(u"txtValue"));
    }

    Recorder recorder;
    Agent agent;
    std::unique_ptr<Form> form;
    ActiveXControl* gauge1 = nullptr;
    ActiveXControl* gauge2 = nullptr;
};

TEST_F(PropertyPageTest, OnlyAClassThatListsPagesAnswersForThem) {
    // A class that lists no pages does not answer ISpecifyPropertyPages, and create_property_pages
    // reports that same E_NOINTERFACE.
    com::ComPtr<ISpecifyPropertyPages> none;
    EXPECT_EQ(gauge2->object()->QueryInterface(ISpecifyPropertyPages::iid, none.put_void()),
              core::E_NOINTERFACE);
    auto missing = create_property_pages(gauge2->object());
    ASSERT_FALSE(missing);
    EXPECT_EQ(missing.error().code, core::E_NOINTERFACE);

    com::ComPtr<ISpecifyPropertyPages> specify;
    ASSERT_EQ(gauge1->object()->QueryInterface(ISpecifyPropertyPages::iid, specify.put_void()), core::S_OK);
    std::vector<core::CLSID> classes;
    ASSERT_EQ(specify->GetPages(&classes), core::S_OK);
    EXPECT_THAT(classes, ElementsAre(kGaugePage));
    // The page is a class of the module in the registry, found by class id and by its ProgID.
    EXPECT_EQ(com::ModuleLoader::instance().clsid_from_progid(u"RuntimeTest.GaugePage").value(), kGaugePage);
    auto pages = create_property_pages(gauge1->object());
    ASSERT_TRUE(pages) << core::to_utf8(pages.error().description);
    ASSERT_EQ(pages->size(), 1u);
    EXPECT_EQ(pages->front()->property_page()->caption(), u"Valor");
}

TEST_F(PropertyPageTest, ApplyWritesAChangedPageInDesignModeAndCancelDiscards) {
    // Runs while the dialog is open: checks its kind, caption and buttons, then applies 12 and
    // cancels 99.
    agent.on_open = [this](win::ModalWindow& window) {
        EXPECT_EQ(window.kind(), win::ModalKind::Dialog);
        EXPECT_EQ(window.caption(), u"Valor");
        std::vector<std::u16string> labels;
        for (auto const& b : window.buttons())
            labels.push_back(b.label);
        EXPECT_THAT(labels, ElementsAre(u"OK", u"Cancel", u"Apply"));
        // Loaded from the selection; the control is told it is in design mode.
        TextBox& box = value_box(window);
        EXPECT_EQ(box.Text(), u"7");
        EXPECT_FALSE(gauge().Ambient_UserMode());
        EXPECT_EQ(gauge().log.back(), "AmbientChanged UserMode");
        // Nothing changed yet: Apply is not offered.
        EXPECT_FALSE(window.press(PropertyPageWindow::IDAPPLY));
        ASSERT_TRUE(box.set_Text(u"12"));
        ASSERT_TRUE(window.press(u"Apply"));
        EXPECT_EQ(value(), 12);
        ASSERT_TRUE(box.set_Text(u"99"));
        // Cancel closes without writing 99, so Value stays at the 12 applied before.
        ASSERT_TRUE(window.press(u"Cancel"));
        EXPECT_FALSE(window.is_open());
    };
    ASSERT_TRUE(open_dialog());
    EXPECT_EQ(agent.opened, 1);
    EXPECT_EQ(value(), 12);
    // The design-mode form ran none of the control's events; back in user mode they reach it.
    EXPECT_THAT(recorder.take(), ElementsAre());
    // Closing the dialog puts the control back in user mode, so the next Value change raises
    // Changed again.
    EXPECT_TRUE(gauge().Ambient_UserMode());
    ASSERT_TRUE(com::put_property(gauge1->dispatch(), u"Value", std::int32_t(5)));
    EXPECT_THAT(recorder.take(), ElementsAre("Gauge1.Changed(5)"));
}

TEST_F(PropertyPageTest, OkAppliesAndAFailedApplyKeepsTheDialogOpen) {
    agent.on_open = [](win::ModalWindow& window) {
        TextBox& box = value_box(window);
        ASSERT_TRUE(box.set_Text(u"abc"));
        // Value cannot take "abc": the page's apply fails with a type mismatch, OK returns that
        // error, and the dialog stays open for another try.
        auto refused = window.press(win::IDOK);
        ASSERT_FALSE(refused);
        EXPECT_EQ(refused.error().code, core::CTL_E_TYPEMISMATCH);
        EXPECT_TRUE(window.is_open());
        ASSERT_TRUE(box.set_Text(u"3"));
        ASSERT_TRUE(window.press(win::IDOK));
        EXPECT_FALSE(window.is_open());
    };
    ASSERT_TRUE(open_dialog());
    EXPECT_EQ(value(), 3);
}

TEST_F(PropertyPageTest, WithoutAnyoneToAnswerTheDialogClosesWithoutApplying) {
    auto pages = create_property_pages(gauge1->object());
    ASSERT_TRUE(pages);
    auto dialog = PropertyPageDialog::create(pages.release_value(),
                                             {com::ComPtr<com::IDispatch>(gauge1->dispatch())}, form.get());
    ASSERT_TRUE(dialog);
    // Sets the text through the text box's dispatch before the show, so the page holds an
    // unapplied edit.
    ASSERT_TRUE(com::put_property((*dialog)->page().find(u"txtValue")->dispatch(), u"Text", u"40"));
    // No agent answers. install_ui_agent hands back the agent it replaces, which is restored right
    // after the show.
    win::UiAgent* previous = win::install_ui_agent(nullptr);
    auto shown = (*dialog)->show_modal();
    win::install_ui_agent(previous);
    ASSERT_TRUE(shown);
    EXPECT_FALSE((*dialog)->is_open());
    // The dialog closed without applying the 40: Value is still 7 and the control is back in user
    // mode.
    EXPECT_EQ(value(), 7);
    EXPECT_TRUE(gauge().Ambient_UserMode());
}

} // namespace
} // namespace fk::vb

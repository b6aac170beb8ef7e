/*
 * Checks the remembered-controls collection on its own, then the frame's group enabling on a test
 * form and on a hand-made site. On the form it checks that controls are recorded by name and index
 * and that restoring skips controls no longer there. Switch and SwitchSite supply contained
 * controls whose Enabled can refuse a write. With them the tests check how let_Enabled fails once
 * Terminate has dropped the collection, and how it fails partway through a walk.
 */
#include "FrameFixture.h"

#include "platform/automation/ComObject.h"
#include "platform/runtime/controls/ControlSite.h"
#include "platform/runtime/controls/RuntimeError.h"

namespace fk::orvel {
namespace {

using testing::FrameTest;

TEST(ColControles, KeysAreUniqueWithoutRegardToCaseAndLookupsFailQuietly) {
    colControles col;
    ASSERT_TRUE(col.Add(true, nullptr, u"Text1"));
    ASSERT_TRUE(col.Add(false, nullptr, u""));
    ASSERT_TRUE(col.Add(false, nullptr, u"Option1_0"));
    auto duplicate = col.Add(true, nullptr, u"TEXT1");
    ASSERT_FALSE(duplicate);
    EXPECT_EQ(duplicate.error().code, vb::runtime_error(457).code);
    EXPECT_EQ(col.Count(), 3);
    EXPECT_TRUE(col.Item(com::Variant(u"text1"))->Enabled());
    EXPECT_FALSE(col.Item(com::Variant(std::int32_t(2)))->Enabled());
    EXPECT_EQ(col.Item(com::Variant(u"Option1_0")), col.Item(com::Variant(std::int32_t(3))));
    EXPECT_EQ(col.Item(com::Variant(u"Text2")), nullptr);
    EXPECT_EQ(col.Item(com::Variant(std::int32_t(0))), nullptr);
    EXPECT_EQ(col.Item(com::Variant(std::int32_t(4))), nullptr);
    // Keyless slots are skipped by key lookups, so an empty text never matches the second record.
    EXPECT_EQ(col.Item(com::Variant(u"")), nullptr) << "a record without a key is found by number only";
    // Accented names match across case as well.
    ASSERT_TRUE(col.Add(true, nullptr, u"Ação_1"));
    EXPECT_EQ(col.Item(com::Variant(u"AÇÃO_1")), col.Item(com::Variant(std::int32_t(4))));
    EXPECT_FALSE(col.Add(false, nullptr, u"aÇão_1"));
    EXPECT_EQ(col.Item(com::Variant(u"Acao_1")), nullptr) << "an accent is not a case";

    // Removing Text1 renumbers what is left: the keyless record, Option1_0 and Ação_1. Option1_0
    // moves from 3 to 2, which is NewEnum()[1].
    EXPECT_FALSE(col.Remove(com::Variant(u"Text2")));
    EXPECT_FALSE(col.Remove(com::Variant(std::int32_t(9))));
    ASSERT_TRUE(col.Remove(com::Variant(u"TEXT1")));
    ASSERT_EQ(col.NewEnum().size(), 3u);
    EXPECT_EQ(col.NewEnum()[1], col.Item(com::Variant(u"Option1_0")));
}

// Nothing was disabled through the frame, so the collection is empty and the restore loop runs
// zero times. Text1 keeps its own False, while the put through the site still marks the form
// changed.
TEST_F(FrameTest, EnablingWithoutADisableTouchesNoControl) {
    com::ComPtr<Orvel> frame;
    vb::Control* site = place(frame, u"Orvel1");
    auto* text = form->add(u"TextBox", u"Text1", site).value();
    ASSERT_TRUE(text->set_enabled(false));
    form->set_changed(false);
    ASSERT_TRUE(com::put_property(site->dispatch(), u"Enabled", com::Variant(true)));
    EXPECT_FALSE(text->enabled());
    EXPECT_EQ(frame->Controles()->Count(), 0);
    EXPECT_TRUE(form->changed());
}

// The keys are built by ChaveDoControle as Name alone, or Name_Index for a control array member,
// giving Option1_0 and Option1_1. Line1 has no Enabled, so LeEnabled leaves valor True and tem
// false: it is recorded but never written.
TEST_F(FrameTest, DisablingRecordsEachControlUnderItsNameAndIndex) {
    com::ComPtr<Orvel> frame;
    vb::Control* site = place(frame, u"Orvel1");
    ASSERT_TRUE(form->add(u"TextBox", u"Text1", site));
    for (int i = 0; i < 2; ++i) {
        // Control arrays come from form files: here the members are renamed after placing.
        auto* option = form->add(u"CheckBox", i ? u"Tmp1" : u"Tmp0", site).value();
        option->set_name(u"Option1");
        option->set_index(i);
    }
    ASSERT_TRUE(form->add(u"Line", u"Line1", site));
    ASSERT_TRUE(frame->let_Enabled(false));
    const auto* col = frame->Controles();
    ASSERT_EQ(col->Count(), 4);
    for (const char16_t* key : {u"Text1", u"Option1_0", u"Option1_1", u"Line1"})
        EXPECT_NE(col->Item(com::Variant(key)), nullptr) << core::to_utf8(key);
    EXPECT_TRUE(col->Item(com::Variant(u"Line1"))->Enabled()) << "no Enabled: recorded as True";
    EXPECT_FALSE(frame->LblTitulo().enabled()) << "the caption is greyed";
    EXPECT_FALSE(form->find(u"Option1", 1)->enabled());
}

// let_Enabled tests only for False, so a Boolean holding 1 restores the controls. m_Enabled keeps
// the 1 it was given, and the getter hands it back unchanged.
TEST_F(FrameTest, AnyNonZeroValueEnablesAndEnabledReturnsItAsGiven) {
    com::ComPtr<Orvel> frame;
    vb::Control* site = place(frame, u"Orvel1");
    auto* text = form->add(u"TextBox", u"Text1", site).value();
    ASSERT_TRUE(com::put_property(site->dispatch(), u"Enabled", com::Variant(false)));
    ASSERT_FALSE(text->enabled());
    ASSERT_TRUE(com::put_property(site->dispatch(), u"Enabled", com::Variant::from_bool(1)));
    EXPECT_TRUE(text->enabled());
    EXPECT_TRUE(frame->LblTitulo().enabled());
    EXPECT_EQ(get(site, u"Enabled").boolean(), 1);
}

// The record for Text1 outlives the control. Reading Enabled from it gives no value, so tem stays
// false, no write is tried, and the walk goes on to Text2 and the caption.
TEST_F(FrameTest, ARecordedControlSinceDestroyedIsSkippedWhenRestoring) {
    com::ComPtr<Orvel> frame;
    vb::Control* site = place(frame, u"Orvel1");
    ASSERT_TRUE(form->add(u"TextBox", u"Text1", site));
    auto* text2 = form->add(u"TextBox", u"Text2", site).value();
    ASSERT_TRUE(frame->let_Enabled(false));
    ASSERT_TRUE(form->remove(*form->find(u"Text1")));
    ASSERT_TRUE(frame->let_Enabled(true));
    EXPECT_TRUE(text2->enabled());
    EXPECT_TRUE(frame->LblTitulo().enabled());
}

// Contained controls from a host that does not let one of them be switched.
class Switch : public com::ComObject<Switch, com::DispatchFromTable<Switch>> {
public:
    // Built once on first use. Name is read-only. Writing Enabled fails with error 383 while stuck
    // is set, and leaves the value unchanged.
    static const com::DispatchTable<Switch>& dispatch_table() {
        static const auto* t = [] {
            auto* t = new com::DispatchTable<Switch>(u"Switch", {});
            t->property(
                u"Name", 1, com::VT_BSTR, +[](Switch& s) { return s.name; });
            t->property(
                u"Enabled", 2, com::VT_BOOL, +[](Switch& s) { return s.enabled; },
                +[](Switch& s, bool value) -> core::Status {
                    if (s.stuck) return vb::runtime_error(383);
                    s.enabled = value;
                    return {};
                });
            return t;
        }();
        return *t;
    }
    std::u16string name;
    bool enabled = true;
    bool stuck = false;
};

// A bare site with no ambients and no extender. It offers the switches as the contained controls
// and logs each property_changed key.
class SwitchSite : public vb::ControlSite {
public:
    core::Result<com::Variant> ambient(core::StringView) override {
        return core::Error::from(core::DISP_E_MEMBERNOTFOUND);
    }
    com::IDispatch* extender() override { return nullptr; }
    void property_changed(core::StringView key) override { changed.emplace_back(key); }
    std::vector<com::ComPtr<com::IDispatch>> contained_controls() override {
        std::vector<com::ComPtr<com::IDispatch>> list;
        for (auto& s : switches)
            list.emplace_back(s.get());
        return list;
    }
    win::HWND container_window() override { return nullptr; }
    void event_raised(core::StringView, com::DISPID, std::vector<com::Variant>&) override {}
    core::Status request_focus() override { return {}; }

    std::vector<com::ComPtr<Switch>> switches;
    std::vector<core::String> changed;
};

// Disabling finds A not recorded and returns ObjectNotSet before Add or the Enabled write.
// Enabling returns the same error before its loop, so A stays True.
TEST(FrameEnabling, AfterTerminateEnabledFailsWithObjectNotSetInsteadOfCrashing) {
    SwitchSite site;
    site.switches.push_back(com::make_com<Switch>());
    site.switches.back()->name = u"A";
    auto frame = com::make_com<Orvel>();
    ASSERT_TRUE(frame->set_site(&site));
    ASSERT_TRUE(frame->init_new());
    frame->destroy_surface(); // Terminate releases the collection
    ASSERT_EQ(frame->Controles(), nullptr);
    for (bool SN : {true, false}) {
        auto done = frame->let_Enabled(SN);
        ASSERT_FALSE(done) << SN;
        EXPECT_EQ(done.error().code, vb::runtime_error(91).code);
    }
    EXPECT_TRUE(site.switches[0]->enabled) << "not recorded, so not switched";
    (void)frame->set_site(nullptr);
}

// A is recorded and switched off. B is recorded before its write fails, which makes the count 2.
// The error leaves let_Enabled at once, so C is never reached and the caption is never greyed.
TEST(FrameEnabling, AControlThatRefusesStopsTheWalkAndReachesTheCaller) {
    SwitchSite site;
    for (const char16_t* name : {u"A", u"B", u"C"}) {
        site.switches.push_back(com::make_com<Switch>());
        site.switches.back()->name = name;
    }
    site.switches[1]->stuck = true;
    auto frame = com::make_com<Orvel>();
    ASSERT_TRUE(frame->set_site(&site));
    ASSERT_TRUE(frame->init_new());
    auto done = frame->let_Enabled(false);
    ASSERT_FALSE(done);
    EXPECT_EQ(done.error().code, vb::runtime_error(383).code);
    EXPECT_EQ(frame->get_Enabled(), 0) << "already holds the new value";
    EXPECT_FALSE(site.switches[0]->enabled);
    EXPECT_TRUE(site.switches[2]->enabled) << "not reached";
    EXPECT_EQ(frame->Controles()->Count(), 2);
    EXPECT_TRUE(frame->LblTitulo().enabled()) << "the caption step is skipped";
    EXPECT_TRUE(site.changed.empty());
    (void)frame->set_site(nullptr);
}

} // namespace
} // namespace fk::orvel

/*
 * Builds, for each test, a shown form with Brazilian Portuguese regional settings, in which txt1
 * sits at tab index 1 between Antes and Depois, and takes it down again in reverse order.
 * MessageRecorder is installed as the UI agent before the form exists, so any message box raised
 * later is logged and answered instead of waiting for a user. EventLog becomes the form's listener
 * only after show, so nothing from creating and showing the form is logged. Tests drive the
 * control through its site's dispatch with put and get, and through keystrokes sent to the form by
 * enter, type and key.
 */
#pragma once

// A shown form holding one txt (txt1) between two plain edit fields (Antes, Depois), with the
// control's events and message boxes recorded.

#include "platform/automation/Dispatch.h"
#include "platform/runtime/controls/EventCall.h"
#include "platform/runtime/controls/Form.h"
#include "platform/runtime/controls/KeySequence.h"
#include "platform/runtime/controls/tests/Recorder.h"
#include "platform/runtime/conversions/RegionalSettings.h"
#include "platform/window/widgets/UiAgent.h"
#include "text_box/control/txt.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace fk::tessela::testing {

// Records every message box and answers it with its default button.
class MessageRecorder : public win::UiAgent {
public:
    struct Message {
        std::u16string caption, text;
        unsigned style;
    };
    std::vector<Message> messages;
    // The style is kept as a plain unsigned number so tests can mask bits of it. The result of
    // answering is discarded, so an answer that fails does not fail the test.
    void modal_opened(win::ModalWindow& window) override {
        messages.push_back({window.caption(), window.text(), unsigned(window.style())});
        (void)window.answer_default();
    }
};

// Keeps two logs apart: lines holds control events as event_line writes them, such as
// txt1.KeyDown(52,0), and changed holds property notifications as name.key. take empties only
// lines, so changed grows until a test clears it.
class EventLog : public vb::FormListener {
public:
    std::vector<std::string> lines;
    // Called after the line is logged, with the live call, so a test can rewrite an argument and
    // the control then works with the new value, as AHostChangesOrCancelsKeyAscii shows.
    std::function<void(vb::Control&, vb::EventCall&)> on_event;
    void control_event(vb::Control& source, vb::EventCall& call) override {
        lines.push_back(vb::testing::event_line(source.name(), call));
        if (on_event) on_event(source, call);
    }
    void property_changed(vb::Control& source, core::StringView key) override {
        changed.push_back(core::to_utf8(source.name()) + "." + core::to_utf8(key));
    }
    std::vector<std::string> changed;
    std::vector<std::string> take() { return std::exchange(lines, {}); }
    int count(const std::string& line) const { return int(std::count(lines.begin(), lines.end(), line)); }
};

class TxtTest : public ::testing::Test {
protected:
    void SetUp() override {
        vb::set_regional_settings(vb::RegionalSettings::brazilian_portuguese());
        previous_agent = win::install_ui_agent(&recorder);
        form = vb::Form::create(u"Form1").release_value();
        ASSERT_TRUE(form->move(0, 0, 6000, 4000));
        antes = form->add(u"TextBox", u"Antes").value();
        control = com::make_com<txt>();
        auto placed = form->add_object(com::ComPtr<com::IUnknown>(control->unknown()), u"Tessela.txt", u"txt1");
        ASSERT_TRUE(placed) << core::to_utf8(placed.error().description);
        site = placed.value();
        ASSERT_TRUE(site->move(120, 600, 2000, 300));
        depois = form->add(u"TextBox", u"Depois").value();
        antes->set_tab_index(0);
        site->set_tab_index(1);
        depois->set_tab_index(2);
        ASSERT_TRUE(form->show());
        form->set_listener(&log);
    }
    // Detaching the listener first keeps unload events out of the log. The form goes before the
    // control reference, and the saved UI agent is restored last.
    void TearDown() override {
        form->set_listener(nullptr);
        (void)form->unload();
        form.reset();
        control = nullptr;
        win::install_ui_agent(previous_agent);
    }

    // Goes through the site's dispatch, as a host would, not through the txt's C++ setters. A
    // failed put ends the test with the property name and the error description.
    void put(std::u16string_view name, com::Variant value) {
        auto status = com::put_property(site->dispatch(), name, std::move(value));
        ASSERT_TRUE(status) << core::to_utf8(name) << ": " << core::to_utf8(status.error().description);
    }
    com::Variant get(std::u16string_view name) {
        auto value = com::get_property(site->dispatch(), name);
        EXPECT_TRUE(value) << core::to_utf8(name);
        return value.value_or(com::Variant());
    }
    std::int32_t i4(std::u16string_view name) { return get(name).to_i4().value_or(-99999); }
    bool boolean(std::u16string_view name) {
        auto v = get(name).to_bool();
        EXPECT_TRUE(v) << core::to_utf8(name);
        return v.value_or(false);
    }
    // Reads the inner edit field, not the text property, whose value can differ from what is
    // shown, as the percent rows of TextPut show.
    std::u16string text() { return control->edit().Text(); }

    // Gives the edit field the focus, as a click would.
    void enter() { ASSERT_TRUE(form->set_focus(control->edit())); }
    void type(std::u16string_view characters) {
        for (char16_t c : characters) ASSERT_TRUE(form->send_key(vb::key_stroke_for_character(c)));
    }
    // For 0x0D, 0x1B and 0x08 the stroke also carries the character the key produces. Any other
    // key, such as Alt with a letter, goes with its virtual key alone.
    void key(std::uint16_t virtual_key, vb::KeyModifier modifiers = vb::KeyModifier::None) {
        vb::KeyStroke stroke;
        stroke.virtual_key = virtual_key;
        stroke.modifiers = modifiers;
        if (virtual_key == 0x0D) stroke.character = u'\r';
        if (virtual_key == 0x1B) stroke.character = 0x1B;
        if (virtual_key == 0x08) stroke.character = 0x08;
        ASSERT_TRUE(form->send_key(stroke));
    }
    std::u16string focused() {
        auto* c = form->focused_control();
        return c ? c->name() : u"";
    }

    win::UiAgent* previous_agent = nullptr;
    MessageRecorder recorder;
    EventLog log;
    std::unique_ptr<vb::Form> form;
    vb::Control* antes = nullptr;
    vb::Control* depois = nullptr;
    vb::Control* site = nullptr;
    com::ComPtr<txt> control;
};

} // namespace fk::tessela::testing

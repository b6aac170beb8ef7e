/*
 * A test user control that exposes Value and Caption through a dispatch table built once per
 * process, and persists both with defaults of 0 and an empty string. Setting Value raises Changed
 * with the new number passed by reference, so a handler can replace it before it is stored; the
 * setter then reports the property as changed. A new instance takes its Caption from the ambient
 * display name. Each lifecycle callback appends one line to log, in the order the runtime makes
 * the calls.
 */
#pragma once

// A small user control for the runtime's tests: two persisted properties, a font taken from the
// container, one method, one event with a by-reference argument, and a log of its notifications.

#include "platform/automation/StdFont.h"
#include "platform/runtime/controls/UserControl.h"

#include <string>
#include <vector>

namespace fk::vb::testing {

class Gauge : public UserControl {
public:
    static constexpr com::DISPID kValue = 1, kCaption = 2, kReset = 3;
    static constexpr com::DISPID kChanged = 1;

    // The flag picks both the class name and the last class-id byte (2 for GaugeFrame, 1 for
    // Gauge), so the two classes never share an id.
    static UserControlClassInfo info(bool container) {
        UserControlClassInfo i;
        i.library_name = u"RuntimeTest";
        i.class_name = container ? u"GaugeFrame" : u"Gauge";
        i.clsid = core::Guid{
            0x1B0C7A51,
            0x90AB,
            0x4C2E,
            {0x81, 0x11, 0x5E, 0x20, 0x33, 0x44, 0x55, container ? std::uint8_t(2) : std::uint8_t(1)}};
        i.container = container;
        return i;
    }

    static const com::DispatchTable<Gauge>& table() {
        // The table is made on the first call only, by a static local set from this lambda. It is
        // allocated on the heap and never freed, so the returned reference stays valid for the
        // rest of the run.
        static const auto* t = [] {
            auto* t = new com::DispatchTable<Gauge>(u"_Gauge", {}, u"__Gauge", {});
            t->property(u"Value", kValue, com::VT_I4, &Gauge::get_Value, &Gauge::put_Value)
                .persist(u"Value", com::Variant(std::int32_t(0)));
            t->property(u"Caption", kCaption, com::VT_BSTR, &Gauge::get_Caption, &Gauge::put_Caption)
                .persist(u"Caption", com::Variant(u""));
            t->method(u"Reset", kReset, com::VT_VOID, &Gauge::Reset);
            t->event(u"Changed", kChanged, {com::param(u"NewValue", com::VT_I4, com::ByRef::Yes)});
            return t;
        }();
        return *t;
    }

    explicit Gauge(bool container = false) : UserControl(info(container), table(), this) {}
    // A gauge of another class (one that lists property pages).
    explicit Gauge(UserControlClassInfo class_info) : UserControl(std::move(class_info), table(), this) {}

    std::int32_t get_Value() const { return m_value; }
    // v is passed by reference, so a Changed handler that assigns NewValue writes into v;
    // put_Value(5) with a handler that sets 7 stores 7. If raising fails, FK_TRY returns the error
    // before m_value or PropertyChanged is touched. If v no longer converts to a 4-byte integer,
    // the argument as given is kept.
    core::Status put_Value(std::int32_t value) {
        com::Variant v(value);
        std::vector<com::Variant> args{com::Variant::by_ref(v)};
        FK_TRY(RaiseEvent(kChanged, args));
        m_value = v.to_i4().value_or(value);
        PropertyChanged(u"Value");
        return {};
    }
    std::u16string get_Caption() const { return m_caption; }
    void put_Caption(std::u16string caption) {
        m_caption = std::move(caption);
        PropertyChanged(u"Caption");
    }
    // Unlike put_Value, this raises no Changed event and reports no property change.
    void Reset() { m_value = 0; }

    std::vector<std::string> log;

protected:
    void Initialize() override { log.push_back("Initialize"); }
    core::Status InitProperties() override {
        log.push_back("InitProperties");
        m_caption = Ambient_DisplayName();
        return {};
    }
    core::Status ReadProperties(com::PropertyBag& bag) override {
        log.push_back("ReadProperties");
        return UserControl::ReadProperties(bag);
    }
    core::Status WriteProperties(com::PropertyBag& bag) override {
        log.push_back("WriteProperties");
        return UserControl::WriteProperties(bag);
    }
    core::Status Resize() override {
        log.push_back("Resize " + std::to_string(Width()) + "x" + std::to_string(Height()));
        return {};
    }
    core::Status Show() override {
        log.push_back("Show");
        return {};
    }
    core::Status AccessKeyPress(std::int16_t key_ascii) override {
        log.push_back("AccessKeyPress " + std::to_string(key_ascii));
        return {};
    }
    core::Status AmbientChanged(const core::String& name) override {
        log.push_back("AmbientChanged " + core::to_utf8(name));
        return {};
    }
    void Terminate() override { log.push_back("Terminate"); }

private:
    std::int32_t m_value = 0;
    std::u16string m_caption;
};

} // namespace fk::vb::testing

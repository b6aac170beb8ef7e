/*
 * Implements the check box's automation surface and its toggling. A dispatch table is built on
 * first use. It maps Caption, Value and Enabled to the accessors, with persisted defaults, and
 * declares Click and the key events. Pointer clicks and the Space key both go through set_Value,
 * which checks the range and raises Click only when the value really changes.
 */
#include "platform/runtime/controls/CheckBox.h"

#include "platform/runtime/controls/Form.h"
#include "platform/runtime/controls/IntrinsicKeys.h"
#include "platform/runtime/controls/RuntimeError.h"
#include "platform/runtime/controls/TextBox.h"

namespace fk::vb {

namespace {

const com::DispatchTable<CheckBox>& table() {
    static const auto* t = [] {
        auto* t = new com::DispatchTable<CheckBox>(u"CheckBox", {});
        t->property(
             u"Caption", 1, com::VT_BSTR, &CheckBox::Caption,
             +[](CheckBox& c, std::u16string v) { c.set_Caption(std::move(v)); })
            .persist(u"Caption", com::Variant(u""));
        t->property(u"Value", 0, com::VT_I2, &CheckBox::Value, &CheckBox::set_Value)
            .persist(u"Value", com::Variant(std::int16_t(0)));
        t->property(u"Enabled", com::DISPID_ENABLED, com::VT_BOOL, &CheckBox::Enabled, &CheckBox::set_Enabled)
            .persist(u"Enabled", com::Variant(true));
        t->event(u"Click", event_id::Click);
        add_key_events(*t);
        return t;
    }();
    return *t;
}

} // namespace

CheckBox::CheckBox(core::String name) : Control(ControlKind::CheckBox, u"CheckBox", std::move(name)) {
    set_geometry_fields(0, 0, 1215, 255);
}

const com::DispatchTableCore* CheckBox::own_table() const {
    return &table();
}

// Accepts 0 to 2 only. Writing the current value raises nothing. A toggle from 2 (greyed) goes to
// 1, just as one from 0 does.
core::Status CheckBox::set_Value(std::int16_t value) {
    if (value < 0 || value > 2) return runtime_error(ErrNumber::InvalidPropertyValue);
    if (value == m_value) return {};
    m_value = value;
    return raise_event(u"Click", event_id::Click);
}

core::Status CheckBox::on_key(const KeyStroke& stroke) {
    return run_key_events(*this, stroke, [this](std::int16_t key_ascii) -> core::Status {
        // Key code 32 (Space) toggles; any other character leaves the value alone.
        if (key_ascii == 32) return set_Value(m_value == 1 ? 0 : 1);
        return {};
    });
}

core::Status CheckBox::on_click(int, int) {
    if (!effective_enabled()) return {};
    if (Form* f = form()) {
        FK_TRY(f->set_focus(*this));
        // When the focus did not arrive here, for instance because a Validate handler refused to
        // let it go, the click does not toggle the box.
        if (f->focused_control() != this) return {};
    }
    return set_Value(m_value == 1 ? 0 : 1);
}

} // namespace fk::vb

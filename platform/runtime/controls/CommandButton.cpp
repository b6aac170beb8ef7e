/*
 * Implements the command button. A dispatch table built on first use exposes Caption, Picture
 * (also assignable by reference), Style, Enabled, Default, Cancel, the mask settings,
 * MousePointer, SetFocus and the Click event. Pointer clicks and the Enter and Space keys all end
 * in click(), which raises Click. A pointer click first moves the focus to the button.
 */
#include "platform/runtime/controls/CommandButton.h"

#include "platform/runtime/controls/Form.h"
#include "platform/runtime/controls/IntrinsicKeys.h"
#include "platform/runtime/controls/MousePointer.h"
#include "platform/runtime/controls/RuntimeError.h"
#include "platform/runtime/controls/TextBox.h"

namespace fk::vb {

namespace {

const com::DispatchTable<CommandButton>& table() {
    static const auto* t = [] {
        auto* t = new com::DispatchTable<CommandButton>(u"CommandButton", {});
        t->property(
             u"Caption", 0, com::VT_BSTR, &CommandButton::Caption,
             +[](CommandButton& b, std::u16string v) { b.set_Caption(std::move(v)); })
            .persist(u"Caption", com::Variant(u""));
        t->property(u"Picture", 1, com::VT_DISPATCH, &CommandButton::Picture, &CommandButton::set_Picture)
            .putref(&CommandButton::set_Picture);
        t->property(u"Style", 2, com::VT_I2, &CommandButton::Style, &CommandButton::set_Style)
            .persist(u"Style", com::Variant(std::int16_t(0)));
        t->property(u"Enabled", com::DISPID_ENABLED, com::VT_BOOL, &CommandButton::Enabled,
                    &CommandButton::set_Enabled)
            .persist(u"Enabled", com::Variant(true));
        t->property(u"Default", 3, com::VT_BOOL, &CommandButton::Default, &CommandButton::set_Default)
            .persist(u"Default", com::Variant(false));
        t->property(u"Cancel", 4, com::VT_BOOL, &CommandButton::Cancel, &CommandButton::set_Cancel)
            .persist(u"Cancel", com::Variant(false));
        t->property(u"UseMaskColor", 6, com::VT_BOOL, &CommandButton::UseMaskColor,
                    &CommandButton::set_UseMaskColor)
            .persist(u"UseMaskColor", com::Variant(false));
        // The persisted default matches the member's initial mask colour, so an unchanged value is
        // written as the default.
        t->property(u"MaskColor", 7, com::VT_UI4, &CommandButton::MaskColor, &CommandButton::set_MaskColor)
            .persist(u"MaskColor", com::Variant(std::uint32_t(0x00C0C0C0)));
        add_mouse_pointer(*t);
        t->method(u"SetFocus", 5, com::VT_VOID, &CommandButton::SetFocus);
        t->event(u"Click", event_id::Click);
        add_key_events(*t);
        return t;
    }();
    return *t;
}

} // namespace

CommandButton::CommandButton(core::String name)
    : Control(ControlKind::CommandButton, u"CommandButton", std::move(name)) {
    set_geometry_fields(0, 0, 1215, 375);
}

const com::DispatchTableCore* CommandButton::own_table() const {
    return &table();
}

core::Status CommandButton::set_Picture(com::ComPtr<com::IDispatch> picture) {
    m_picture = std::move(picture);
    return {};
}

core::Status CommandButton::set_Style(std::int16_t style) {
    // Only 0 (standard) and 1 (graphical) are accepted.
    if (style < 0 || style > 1) return runtime_error(ErrNumber::InvalidPropertyValue);
    m_style = style;
    return {};
}

core::Status CommandButton::SetFocus() {
    Form* f = form();
    // A button with no form at the root of its containers cannot take the focus, so SetFocus is an
    // invalid call there.
    if (!f) return runtime_error(ErrNumber::InvalidProcedureCall);
    return f->set_focus(*this);
}

core::Status CommandButton::click() {
    return raise_event(u"Click", event_id::Click);
}

core::Status CommandButton::on_key(const KeyStroke& stroke) {
    bool pressed = false;
    // Key codes 13 (Enter) and 32 (Space) press the button. Click is raised only after
    // run_key_events has returned without error.
    FK_TRY(run_key_events(*this, stroke, [&](std::int16_t key_ascii) {
        pressed = key_ascii == 13 || key_ascii == 32;
        return core::Status();
    }));
    if (pressed) return click();
    return {};
}

core::Status CommandButton::on_click(int, int) {
    if (!effective_enabled()) return {};
    Form* f = form();
    if (f) {
        // The focus held before the click is recorded, so a button that already had the focus is
        // still pressed even if set_focus leaves the focus elsewhere.
        Control* before = f->focused_control();
        FK_TRY(f->set_focus(*this));
        // A cancelled Validate keeps the focus elsewhere: then the button is not pressed.
        if (f->focused_control() != this && before != this) return {};
    }
    return click();
}

} // namespace fk::vb

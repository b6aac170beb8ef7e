/*
 * Declares the three key events in a control's dispatch table and runs them for a stroke. KeyDown
 * comes first, with the form's KeyPreview ahead of it. Then comes either the stroke's own action
 * or KeyPress and the typed character. KeyUp is raised separately. Arguments travel by reference,
 * and the values handlers leave are read back to change or cancel the steps that follow.
 */
#include "platform/runtime/controls/IntrinsicKeys.h"

#include "platform/runtime/controls/Form.h"
#include "platform/runtime/controls/TextBox.h"

namespace fk::vb {

void add_key_events(com::DispatchTableCore& table) {
    // KeyCode and Shift are ByRef so that a handler's change reaches run_key_events; KeyPress's
    // KeyAscii is ByRef too.
    table.add_event({event_id::KeyDown,
                     u"KeyDown",
                     {com::param(u"KeyCode", com::VT_I2, com::ByRef::Yes),
                      com::param(u"Shift", com::VT_I2, com::ByRef::Yes)},
                     {}});
    table.add_event(
        {event_id::KeyPress, u"KeyPress", {com::param(u"KeyAscii", com::VT_I2, com::ByRef::Yes)}, {}});
    table.add_event({event_id::KeyUp,
                     u"KeyUp",
                     {com::param(u"KeyCode", com::VT_I2, com::ByRef::Yes),
                      com::param(u"Shift", com::VT_I2, com::ByRef::Yes)},
                     {}});
}

// Packs the modifiers as Shift 1, Ctrl 2 and Alt 4, so Shift with Ctrl gives 3.
std::int16_t shift_mask(KeyModifier m) {
    return std::int16_t((has(m, KeyModifier::Shift) ? 1 : 0) | (has(m, KeyModifier::Ctrl) ? 2 : 0) |
                        (has(m, KeyModifier::Alt) ? 4 : 0));
}

namespace {

core::Status raise_key(Control& control, core::StringView name, com::DISPID id, std::int16_t& code,
                       std::int16_t& shift) {
    com::Variant code_value(code), shift_value(shift);
    std::vector<com::Variant> args{com::Variant::by_ref(code_value), com::Variant::by_ref(shift_value)};
    FK_TRY(control.raise_event(name, id, args));
    // If a handler leaves a value that does not convert to a 16-bit integer, the previous code or
    // shift is kept.
    code = code_value.to_i2().value_or(code);
    shift = shift_value.to_i2().value_or(shift);
    return {};
}

} // namespace

core::Status run_key_events(Control& control, const KeyStroke& stroke,
                            const std::function<core::Status(std::int16_t key_ascii)>& character,
                            const std::function<core::Status()>& edit_key) {
    Form* form = control.form();
    // Preview applies only when the form has KeyPreview on and this control reports its keys to
    // the form.
    bool preview = form && form->key_preview() && control.reports_to_form();
    std::int16_t code = std::int16_t(stroke.virtual_key);
    std::int16_t shift = shift_mask(stroke.modifiers);
    if (preview && code != 0) FK_TRY(form->preview_key_down(code, shift));
    if (code != 0) FK_TRY(raise_key(control, u"KeyDown", event_id::KeyDown, code, shift));
    // edit_key runs only for keys without a character, and only if the KeyDown handlers left
    // KeyCode nonzero.
    if (code != 0 && stroke.character == 0 && edit_key) FK_TRY(edit_key());
    // A stroke with Alt raises no KeyPress and types nothing.
    if (stroke.character != 0 && !has(stroke.modifiers, KeyModifier::Alt)) {
        char16_t ch = stroke.character;
        // Ctrl with a letter types that letter's control character, so Ctrl+c and Ctrl+C both give
        // 3.
        if (has(stroke.modifiers, KeyModifier::Ctrl) && ch >= u'a' && ch <= u'z')
            ch = char16_t(ch - u'a' + 1);
        if (has(stroke.modifiers, KeyModifier::Ctrl) && ch >= u'A' && ch <= u'Z')
            ch = char16_t(ch - u'A' + 1);
        std::int16_t ascii = std::int16_t(ch);
        if (preview) FK_TRY(form->preview_key_press(ascii));
        if (ascii != 0) {
            com::Variant value(ascii);
            std::vector<com::Variant> args{com::Variant::by_ref(value)};
            FK_TRY(control.raise_event(u"KeyPress", event_id::KeyPress, args));
            // A value that is not a 16-bit integer reads as 0, which cancels the character just as
            // a handler setting 0 does.
            ascii = value.to_i2().value_or(0);
        }
        if (ascii != 0 && character) FK_TRY(character(ascii));
    }
    return {};
}

core::Status run_key_up(Control& control, const KeyStroke& stroke) {
    std::int16_t code = std::int16_t(stroke.virtual_key);
    std::int16_t shift = shift_mask(stroke.modifiers);
    if (code == 0) return {};
    Form* form = control.form();
    // The form's KeyUp runs first, and a KeyCode it sets to 0 stops the control's KeyUp.
    if (form && form->key_preview() && control.reports_to_form()) {
        com::Variant c(code), m(shift);
        std::vector<com::Variant> args{com::Variant::by_ref(c), com::Variant::by_ref(m)};
        FK_TRY(form->raise_event(u"KeyUp", event_id::KeyUp, args));
        code = c.to_i2().value_or(code);
        if (code == 0) return {};
    }
    return raise_key(control, u"KeyUp", event_id::KeyUp, code, shift);
}

} // namespace fk::vb

/*
 * Implements the one-line edit field. An edit model holds the text and the selection, and the
 * property setters, key handling and typing all change it through that model, raising Change only
 * when the model reports that the text changed. A static dispatch table exposes the properties,
 * SetFocus and the events to late-bound callers, and names the properties that are persisted with
 * their defaults. Key strokes go through the shared key-event runner, which calls back into this
 * file for the edit action and the typed character. The typed on_ handlers adapt event calls to
 * reference parameters and write the values back.
 */
#include "platform/runtime/controls/TextBox.h"

#include "platform/automation/PropertyBag.h"
#include "platform/core/SystemColors.h"
#include "platform/runtime/controls/EventCall.h"
#include "platform/runtime/controls/Form.h"
#include "platform/runtime/controls/IntrinsicKeys.h"
#include "platform/runtime/controls/MousePointer.h"
#include "platform/runtime/controls/RuntimeError.h"

namespace fk::vb {

namespace {

// Windows virtual-key codes for the navigation keys and Delete that apply_edit_key handles.
constexpr std::uint16_t VK_END = 0x23, VK_HOME = 0x24, VK_LEFT = 0x25, VK_RIGHT = 0x27, VK_DELETE = 0x2E;

// Built once, on first use. Text, MaxLength, Locked, Enabled, Alignment, the two colours and
// ToolTipText are persisted with the defaults given; the colour defaults match the member
// initialisers.
const com::DispatchTable<TextBox>& table() {
    using com::DispatchTable;
    static const auto* t = [] {
        auto* t = new DispatchTable<TextBox>(u"TextBox", {});
        t->property(
             u"Text", 0, com::VT_BSTR, &TextBox::Text,
             +[](TextBox& b, std::u16string v) { return b.set_Text(v); })
            .persist(u"Text", com::Variant(u""));
        t->property(u"SelStart", 1, com::VT_I4, &TextBox::SelStart, &TextBox::set_SelStart);
        t->property(u"SelLength", 2, com::VT_I4, &TextBox::SelLength, &TextBox::set_SelLength);
        t->property(
            u"SelText", 3, com::VT_BSTR, &TextBox::SelText,
            +[](TextBox& b, std::u16string v) { return b.set_SelText(v); });
        t->property(u"MaxLength", 4, com::VT_I4, &TextBox::MaxLength, &TextBox::set_MaxLength)
            .persist(u"MaxLength", com::Variant(std::int32_t(0)));
        t->property(u"Locked", 5, com::VT_BOOL, &TextBox::Locked, &TextBox::set_Locked)
            .persist(u"Locked", com::Variant(false));
        t->property(u"Enabled", com::DISPID_ENABLED, com::VT_BOOL, &TextBox::Enabled, &TextBox::set_Enabled)
            .persist(u"Enabled", com::Variant(true));
        t->property(u"Alignment", 6, com::VT_I2, &TextBox::get_Alignment, &TextBox::set_Alignment)
            .persist(u"Alignment", com::Variant(std::int16_t(0)));
        t->property(u"BackColor", com::DISPID_BACKCOLOR, com::VT_UI4, &TextBox::BackColor, &TextBox::set_BackColor)
            .persist(u"BackColor", com::Variant(std::uint32_t(core::syscolour::WindowBackground)));
        t->property(u"ForeColor", com::DISPID_FORECOLOR, com::VT_UI4, &TextBox::ForeColor, &TextBox::set_ForeColor)
            .persist(u"ForeColor", com::Variant(std::uint32_t(core::syscolour::WindowText)));
        t->property(
             u"ToolTipText", 7, com::VT_BSTR, &TextBox::ToolTipText,
             +[](TextBox& b, std::u16string v) { b.set_ToolTipText(std::move(v)); })
            .persist(u"ToolTipText", com::Variant(u""));
        t->property(u"Appearance", 8, com::VT_I2, &TextBox::Appearance, &TextBox::set_Appearance);
        t->property(u"BorderStyle", 9, com::VT_I2, &TextBox::BorderStyle, &TextBox::set_BorderStyle);
        // Assigning a font (put) stores a clone, so later changes to the caller's font do not
        // reach the field; setting it by reference (putref) shares the object itself. Anything
        // that is not a StdFont is a type mismatch.
        t->property(
             u"Font", com::DISPID_FONT, com::VT_DISPATCH,
             +[](TextBox& b) { return com::ComPtr<com::IDispatch>(b.Font().get()); },
             +[](TextBox& b, com::ComPtr<com::IDispatch> f) -> core::Status {
                 auto font = com::StdFont::from(f.get());
                 if (!font) return runtime_error(ErrNumber::TypeMismatch);
                 return b.set_Font(font->clone());
             })
            .putref(+[](TextBox& b, com::ComPtr<com::IDispatch> f) -> core::Status {
                auto font = com::StdFont::from(f.get());
                if (!font) return runtime_error(ErrNumber::TypeMismatch);
                return b.set_Font(font);
            });
        add_mouse_pointer(*t);
        t->method(u"SetFocus", 10, com::VT_VOID, &TextBox::SetFocus);
        t->event(u"Change", event_id::Change);
        add_key_events(*t);
        t->event(u"GotFocus", event_id::GotFocus);
        t->event(u"LostFocus", event_id::LostFocus);
        t->event(u"Validate", event_id::Validate, {com::param(u"Cancel", com::VT_BOOL, com::ByRef::Yes)});
        return t;
    }();
    return *t;
}

} // namespace

TextBox::TextBox(core::String name)
    : Control(ControlKind::TextBox, u"TextBox", std::move(name)), m_font(com::StdFont::create()) {
    set_geometry_fields(0, 0, 1215, 285);
}

const com::DispatchTableCore* TextBox::own_table() const {
    return &table();
}

// The edit model reports whether an edit altered the text, so an edit that leaves the text as it
// was raises no Change.
core::Status TextBox::changed_if(window::Changed changed) {
    if (changed == window::Changed::Yes) return raise_event(u"Change", event_id::Change);
    return {};
}

core::Status TextBox::set_Text(core::StringView text) {
    // Equal text returns before touching the model, so assigning the same value raises no Change.
    if (text == m_edit.text()) return {};
    (void)m_edit.set_text(text); // whether it changed is known: the text differs
    return raise_event(u"Change", event_id::Change);
}

core::Status TextBox::set_SelStart(std::int32_t start) {
    // A negative start is error 380; otherwise the selection collapses there, so SelStart = 3
    // gives an empty selection at 3.
    if (start < 0) return runtime_error(ErrNumber::InvalidPropertyValue);
    m_edit.set_selection(start, start);
    return {};
}

core::Status TextBox::set_SelLength(std::int32_t length) {
    // The length counts from the current start, so SelStart must be set first: start 2 with
    // SelLength 3 selects 2 to 5.
    if (length < 0) return runtime_error(ErrNumber::InvalidPropertyValue);
    auto start = long(m_edit.selection_start());
    m_edit.set_selection(start, start + length);
    return {};
}

core::Status TextBox::set_SelText(core::StringView text) {
    // SelText from code replaces the selection even when the field is locked, as EM_REPLACESEL does.
    return changed_if(m_edit.replace_selection(text));
}

core::Status TextBox::set_MaxLength(std::int32_t length) {
    // The value is kept for the getter and is also handed to the edit model as its limit.
    if (length < 0) return runtime_error(ErrNumber::InvalidPropertyValue);
    m_max_length = length;
    m_edit.set_limit(std::size_t(length));
    return {};
}

core::Status TextBox::set_Alignment(std::int16_t value) {
    // 0 to 2 are the Alignment values Left, Right and Center; anything else is error 380.
    if (value < 0 || value > 2) return runtime_error(ErrNumber::InvalidPropertyValue);
    m_alignment = Alignment(value);
    return {};
}

core::Status TextBox::set_Appearance(std::int16_t value) {
    if (value < 0 || value > 1) return runtime_error(ErrNumber::InvalidPropertyValue);
    m_appearance = value;
    return {};
}

core::Status TextBox::set_BorderStyle(std::int16_t value) {
    if (value < 0 || value > 1) return runtime_error(ErrNumber::InvalidPropertyValue);
    m_border_style = value;
    return {};
}

core::Status TextBox::set_Font(com::ComPtr<com::StdFont> font) {
    // A null font is error 91 and leaves the current font in place.
    if (!font) return runtime_error(ErrNumber::ObjectNotSet);
    m_font = std::move(font);
    return {};
}

core::Status TextBox::SetFocus() {
    // A field on no form cannot take the focus (error 5); otherwise the form moves the focus to
    // it.
    Form* f = form();
    if (!f) return runtime_error(ErrNumber::InvalidProcedureCall);
    return f->set_focus(*this);
}

core::Status TextBox::on_got_focus() {
    // The whole text is not selected by the runtime; the field's owner decides.
    return Control::on_got_focus();
}

core::Status TextBox::apply_edit_key(const KeyStroke& stroke) {
    // Shift extends the selection on the moves. Only Delete can change the text, so only it may
    // raise Change; the moves raise nothing, and other keys do nothing here.
    auto extend = has(stroke.modifiers, KeyModifier::Shift) ? window::Extend::Yes : window::Extend::No;
    switch (stroke.virtual_key) {
    case VK_DELETE:
        return changed_if(m_edit.delete_forward());
    case VK_LEFT:
        m_edit.move_left(extend);
        return {};
    case VK_RIGHT:
        m_edit.move_right(extend);
        return {};
    case VK_HOME:
        m_edit.move_home(extend);
        return {};
    case VK_END:
        m_edit.move_end(extend);
        return {};
    default:
        return {};
    }
}

core::Status TextBox::type_character(char16_t character) {
    // Backspace (8) is handled before the control-character filter below, which would otherwise
    // drop it.
    if (character == 8) return changed_if(m_edit.backspace());
    // A one-line field takes no Enter, Escape, Tab or other control characters.
    if (character < 32) return {};
    return changed_if(m_edit.type(character));
}

// One key stroke while the field has the focus: KeyDown, the edit action, KeyPress and the
// character (0 drops it), KeyUp; with KeyPreview the form's key events come first.
core::Status TextBox::on_key(const KeyStroke& stroke) {
    // The first callback gets KeyAscii as the KeyPress handlers left it; the second applies the
    // non-character edit keys from the stroke.
    return run_key_events(
        *this, stroke, [this](std::int16_t key_ascii) { return type_character(char16_t(key_ascii)); },
        [this, &stroke] { return apply_edit_key(stroke); });
}

void TextBox::on_KeyDown(std::function<core::Status(std::int16_t&, std::int16_t&)> handler) {
    // The handler works on local copies of KeyCode and Shift; writing them back into the call's
    // arguments lets the raiser see any change, such as KeyCode set to 0.
    on(u"KeyDown", [handler = std::move(handler)](EventCall& call) -> core::Status {
        std::int16_t code = call.i2(0), shift = call.i2(1);
        FK_TRY(handler(code, shift));
        FK_TRY(call.args[0].assign(com::Variant(code)));
        return call.args[1].assign(com::Variant(shift));
    });
}

void TextBox::on_KeyUp(std::function<core::Status(std::int16_t&, std::int16_t&)> handler) {
    // The same write-back of KeyCode and Shift as for KeyDown.
    on(u"KeyUp", [handler = std::move(handler)](EventCall& call) -> core::Status {
        std::int16_t code = call.i2(0), shift = call.i2(1);
        FK_TRY(handler(code, shift));
        FK_TRY(call.args[0].assign(com::Variant(code)));
        return call.args[1].assign(com::Variant(shift));
    });
}

void TextBox::on_KeyPress(std::function<core::Status(std::int16_t&)> handler) {
    // KeyAscii is written back, so a handler that sets it to 0 drops the character, and one that
    // changes it changes which character is typed.
    on(u"KeyPress", [handler = std::move(handler)](EventCall& call) -> core::Status {
        std::int16_t ascii = call.i2(0);
        FK_TRY(handler(ascii));
        return call.args[0].assign(com::Variant(ascii));
    });
}

void TextBox::on_Change(std::function<core::Status()> handler) {
    on(u"Change", [handler = std::move(handler)](EventCall&) { return handler(); });
}

void TextBox::on_GotFocus(std::function<core::Status()> handler) {
    on(u"GotFocus", [handler = std::move(handler)](EventCall&) { return handler(); });
}

void TextBox::on_LostFocus(std::function<core::Status()> handler) {
    on(u"LostFocus", [handler = std::move(handler)](EventCall&) { return handler(); });
}

void TextBox::on_Validate(std::function<core::Status(bool&)> handler) {
    // Cancel is written back so that the raiser reads the handler's answer.
    on(u"Validate", [handler = std::move(handler)](EventCall& call) -> core::Status {
        bool cancel = call.boolean(0);
        FK_TRY(handler(cancel));
        return call.args[0].assign(com::Variant(cancel));
    });
}

} // namespace fk::vb

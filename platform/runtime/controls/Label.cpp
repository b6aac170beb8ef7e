/*
 * Implements the Label control. A dispatch table built once maps script names to its accessors.
 * The setters check ranges and refit the label to its caption while AutoSize is on. fit_to_text
 * measures with the current font, so Caption, AutoSize and Font all call it.
 */
#include "platform/runtime/controls/Label.h"

#include "platform/core/SystemColors.h"
#include "platform/runtime/controls/DrawingSurface.h"
#include "platform/runtime/controls/MousePointer.h"
#include "platform/runtime/controls/RuntimeError.h"
#include "platform/runtime/controls/TextBox.h"

#include <algorithm>

namespace fk::vb {

namespace {

// Any object that StdFont::from does not accept as a font is refused with TypeMismatch.
core::Result<com::ComPtr<com::StdFont>> font_of(const com::ComPtr<com::IDispatch>& value) {
    auto font = com::StdFont::from(value.get());
    if (!font) return runtime_error(ErrNumber::TypeMismatch);
    return font;
}

const com::DispatchTable<Label>& table() {
    // Built on first use and kept for the rest of the program. The persisted defaults match the
    // member initialisers in Label.h, such as BackStyle 1 and the button colours.
    static const auto* t = [] {
        auto* t = new com::DispatchTable<Label>(u"Label", {});
        t->property(
             u"Caption", 0, com::VT_BSTR, &Label::Caption,
             +[](Label& l, std::u16string v) { return l.set_Caption(std::move(v)); })
            .persist(u"Caption", com::Variant(u""));
        t->property(u"AutoSize", 1, com::VT_BOOL, &Label::AutoSize, &Label::set_AutoSize)
            .persist(u"AutoSize", com::Variant(false));
        t->property(u"BackStyle", 2, com::VT_I2, &Label::BackStyle, &Label::set_BackStyle)
            .persist(u"BackStyle", com::Variant(std::int16_t(1)));
        t->property(u"BackColor", com::DISPID_BACKCOLOR, com::VT_UI4, &Label::BackColor, &Label::set_BackColor)
            .persist(u"BackColor", com::Variant(std::uint32_t(core::syscolour::ButtonFace)));
        t->property(u"ForeColor", com::DISPID_FORECOLOR, com::VT_UI4, &Label::ForeColor, &Label::set_ForeColor)
            .persist(u"ForeColor", com::Variant(std::uint32_t(core::syscolour::ButtonText)));
        t->property(u"Alignment", 3, com::VT_I2, &Label::get_Alignment, &Label::set_Alignment)
            .persist(u"Alignment", com::Variant(std::int16_t(0)));
        t->property(u"Enabled", com::DISPID_ENABLED, com::VT_BOOL, &Label::Enabled, &Label::set_Enabled)
            .persist(u"Enabled", com::Variant(true));
        t->property(
             u"Font", com::DISPID_FONT, com::VT_DISPATCH,
             +[](Label& l) { return com::ComPtr<com::IDispatch>(l.Font().get()); },
             +[](Label& l, com::ComPtr<com::IDispatch> f) -> core::Status {
                 // A plain assignment stores font->clone(), while the putref below (for Set)
                 // stores the given object itself.
                 auto font = FK_TRY(font_of(f));
                 return l.set_Font(font->clone());
             })
            .putref(+[](Label& l, com::ComPtr<com::IDispatch> f) -> core::Status {
                return l.set_Font(FK_TRY(font_of(f)));
            });
        t->property(
             u"ToolTipText", 6, com::VT_BSTR, &Label::ToolTipText,
             +[](Label& l, std::u16string v) { l.set_ToolTipText(std::move(v)); })
            .persist(u"ToolTipText", com::Variant(u""));
        add_mouse_pointer(*t);
        t->method(u"ZOrder", 4, com::VT_VOID, &Label::ZOrder,
                  {com::optional_param(u"Position", com::VT_I2, com::Variant(std::int16_t(0)))});
        t->method(u"Refresh", 5, com::VT_VOID, &Label::Refresh);
        t->event(u"Click", event_id::Click);
        t->event(u"DblClick", event_id::DblClick);
        return t;
    }();
    return *t;
}

} // namespace

Label::Label(core::String name)
    : Control(ControlKind::Label, u"Label", std::move(name)), m_font(com::StdFont::create()) {
    // Starts at the container's origin with width 1215 and height 255, until AutoSize refits it.
    set_geometry_fields(0, 0, 1215, 255);
}

const com::DispatchTableCore* Label::own_table() const {
    return &table();
}

core::Status Label::set_Caption(core::String caption) {
    m_caption = std::move(caption);
    // With AutoSize on, a new caption resizes the label at once; otherwise the size stays.
    if (m_auto_size) fit_to_text();
    return {};
}

core::Status Label::set_AutoSize(bool value) {
    // Turning AutoSize off keeps the current size; only turning it on refits.
    m_auto_size = value;
    if (value) fit_to_text();
    return {};
}

core::Status Label::set_BackStyle(std::int16_t value) {
    // BackStyle takes only 0 or 1.
    if (value < 0 || value > 1) return runtime_error(ErrNumber::InvalidPropertyValue);
    m_back_style = value;
    return {};
}

core::Status Label::set_Alignment(std::int16_t value) {
    // Alignment takes 0, 1 or 2; any other value leaves the old one in place.
    if (value < 0 || value > 2) return runtime_error(ErrNumber::InvalidPropertyValue);
    m_alignment = value;
    return {};
}

core::Status Label::set_Font(com::ComPtr<com::StdFont> font) {
    // A null font is refused with ObjectNotSet, and the old font stays.
    if (!font) return runtime_error(ErrNumber::ObjectNotSet);
    m_font = std::move(font);
    if (m_auto_size) fit_to_text();
    return {};
}

core::Status Label::ZOrder(std::int16_t position) {
    // Only 0 and 1 are valid positions: 0 moves the label to the front and 1 to the back.
    if (position < 0 || position > 1) return runtime_error(ErrNumber::InvalidProcedureCall);
    // Front is the last child in the container's order of painting.
    bring_to(position == 0 ? ZPosition::Front : ZPosition::Back);
    return {};
}

void Label::fit_to_text() {
    // Measures on a fresh surface that is given only the font's name and size. Left and Top are
    // kept, and the text's width and height are taken.
    DrawingSurface measure;
    measure.set_font_name(m_font->name());
    measure.set_font_size(m_font->size());
    int width = int(measure.text_width(m_caption));
    int height = int(measure.text_height(m_caption));
    set_geometry_fields(left(), top(), width, height);
}

core::Status Label::on_click(int, int) {
    // The click coordinates are not used, because Click carries no arguments.
    return raise_event(u"Click", event_id::Click);
}

} // namespace fk::vb

/*
 * Implements the standard font object. It holds a FontDesc value with typed getters and setters.
 * Automation reaches the same methods through a dispatch table that maps each property name and
 * DISPID to them. Every setter, and assign, compares with the stored value and calls notify only
 * on a real change; notify passes the property name to each listener registered through
 * add_listener tokens. Bold has no field of its own and is derived from weight, so Bold and Weight
 * share state.
 */
#include "platform/automation/StdFont.h"

#include "platform/automation/DispatchTable.h"

#include <cmath>

namespace fk::com {

namespace {

const DispatchTable<StdFont>& font_table() {
    // The table is built once on the first call, under the language's rule for function-local
    // statics, and is never freed; GetIDsOfNames, Invoke and GetTypeInfo all read it.
    static const DispatchTable<StdFont>* table = [] {
        auto* t = new DispatchTable<StdFont>(u"IFontDisp", StdFont::iid);
        // Each entry pairs a name and DISPID with the getter and setter Invoke calls, so a
        // dispatch put goes through the same checks and notifications as a direct call.
        t->property(u"Name", DISPID_FONT_NAME, VT_BSTR, &StdFont::name, &StdFont::set_name);
        t->property(u"Size", DISPID_FONT_SIZE, VT_R8, &StdFont::size, &StdFont::set_size);
        t->property(u"Bold", DISPID_FONT_BOLD, VT_BOOL, &StdFont::bold, &StdFont::set_bold);
        t->property(u"Italic", DISPID_FONT_ITALIC, VT_BOOL, &StdFont::italic, &StdFont::set_italic);
        t->property(u"Underline", DISPID_FONT_UNDER, VT_BOOL, &StdFont::underline, &StdFont::set_underline);
        t->property(u"Strikethrough", DISPID_FONT_STRIKE, VT_BOOL, &StdFont::strikethrough,
                    &StdFont::set_strikethrough);
        t->property(u"Weight", DISPID_FONT_WEIGHT, VT_I2, &StdFont::weight, &StdFont::set_weight);
        t->property(u"Charset", DISPID_FONT_CHARSET, VT_I2, &StdFont::charset, &StdFont::set_charset);
        return t;
    }();
    return *table;
}

} // namespace

ComPtr<StdFont> StdFont::create(FontDesc desc) {
    return make_com_in<StdFont>(platform_module_life(), std::move(desc));
}

ComPtr<StdFont> StdFont::from(IUnknown* object) {
    return query<StdFont>(object);
}

void* StdFont::query_extra(const IID& id) {
    if (id == StdFont::iid) return static_cast<StdFont*>(this);
    return nullptr;
}

core::Status StdFont::set_name(std::u16string name) {
    // An empty name is rejected before the equality check, so no listener hears about it.
    if (name.empty()) return core::Error::from(core::CTL_E_INVALIDPROPERTYVALUE);
    if (name == m_desc.name) return {};
    m_desc.name = std::move(name);
    notify(u"Name");
    return {};
}

core::Status StdFont::set_size(double points) {
    // Accepts sizes in (0, 2048]: NaN and infinities fail isfinite, 0 and 2048.5 are rejected, and
    // 2048 is kept.
    if (!std::isfinite(points) || points <= 0 || points > 2048)
        return core::Error::from(core::CTL_E_INVALIDPROPERTYVALUE);
    if (points == m_desc.size) return {};
    m_desc.size = points;
    notify(u"Size");
    return {};
}

void StdFont::set_bold(bool bold) {
    // Compares against the derived flag, so set_bold(true) on weight 650 changes nothing.
    // Otherwise weight becomes 700 or 400, and only "Bold" is notified, not "Weight".
    if (bold == m_desc.bold()) return;
    m_desc.weight = bold ? 700 : 400;
    notify(u"Bold");
}

void StdFont::set_italic(bool italic) {
    if (italic == m_desc.italic) return;
    m_desc.italic = italic;
    notify(u"Italic");
}

void StdFont::set_underline(bool underline) {
    if (underline == m_desc.underline) return;
    m_desc.underline = underline;
    notify(u"Underline");
}

void StdFont::set_strikethrough(bool strikethrough) {
    if (strikethrough == m_desc.strikethrough) return;
    m_desc.strikethrough = strikethrough;
    notify(u"Strikethrough");
}

void StdFont::set_weight(std::int16_t weight) {
    if (weight == m_desc.weight) return;
    m_desc.weight = weight;
    notify(u"Weight");
}

void StdFont::set_charset(std::int16_t charset) {
    if (charset == m_desc.charset) return;
    m_desc.charset = charset;
    notify(u"Charset");
}

void StdFont::assign(const FontDesc& desc) {
    // The old value is kept so each field can be compared after the whole description is in place,
    // so every listener sees the complete new state. Only Weight is notified for a weight change,
    // never Bold.
    FontDesc old = m_desc;
    m_desc = desc;
    if (old.name != desc.name) notify(u"Name");
    if (old.size != desc.size) notify(u"Size");
    if (old.weight != desc.weight) notify(u"Weight");
    if (old.charset != desc.charset) notify(u"Charset");
    if (old.italic != desc.italic) notify(u"Italic");
    if (old.underline != desc.underline) notify(u"Underline");
    if (old.strikethrough != desc.strikethrough) notify(u"Strikethrough");
}

ComPtr<StdFont> StdFont::clone() const {
    // Builds from the description alone, so listeners and tokens stay with this object.
    return create(m_desc);
}

int StdFont::add_listener(Listener listener) {
    // Tokens start at 1 and grow by one per call; a removed token is not handed out again.
    int token = m_next_token++;
    m_listeners.push_back(Entry{token, std::move(listener)});
    return token;
}

void StdFont::remove_listener(int token) {
    // Removing an unknown or already removed token leaves the list unchanged.
    std::erase_if(m_listeners, [token](const Entry& e) { return e.token == token; });
}

void StdFont::notify(std::u16string_view property_name) {
    // A copy: a listener may remove itself (or others) while being told.
    auto listeners = m_listeners;
    // A listener added during this loop is not called until the next change, since only the copy
    // is walked.
    for (const auto& e : listeners)
        e.listener(property_name);
}

HRESULT StdFont::GetIDsOfNames(std::span<const std::u16string> names, DISPID* ids) {
    return font_table().ids_of_names(names, ids);
}

HRESULT StdFont::Invoke(DISPID id, WORD flags, DispParams& params, Variant* result, ExcepInfo* excep) {
    return font_table().invoke(*this, id, flags, params, result, excep);
}

HRESULT StdFont::GetTypeInfo(std::shared_ptr<const InterfaceDescription>* out) {
    // A null out pointer fails with E_POINTER before the table is touched.
    if (!out) return core::E_POINTER;
    *out = font_table().interface_description();
    return core::S_OK;
}

} // namespace fk::com

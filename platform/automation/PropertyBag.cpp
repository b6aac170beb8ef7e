/*
 * Implements a bag's storage, its value comparison and its conversion to and from form-file keys.
 * write() normalises the value, rejecting non-finite reals, objects other than fonts and any other
 * type. It drops the key when property_values_equal finds the value equals its default, and
 * otherwise updates the existing entry in place or appends a new one. read() logs every request in
 * m_reads and adapts a stored 32-bit number to the default's signedness. Fonts are turned into a
 * new StdFont when they are written, read and loaded from a form. from_form and to_form map
 * FormValue kinds to variants, and groups become fonts.
 */
#include "platform/automation/PropertyBag.h"

#include "platform/core/String.h"

#include <cmath>

namespace fk::com {

using namespace fk::core;

namespace {

// VT_BOOL counts as integral, so True (-1) compares equal to the number -1 and never to 1.
bool is_integral(VARTYPE vt) {
    return vt == VT_I2 || vt == VT_I4 || vt == VT_UI1 || vt == VT_UI4 || vt == VT_BOOL;
}
bool is_real(VARTYPE vt) {
    return vt == VT_R4 || vt == VT_R8;
}

// Integral values as the 32-bit pattern they persist as (a colour &H8000000F equals -2147483633).
std::int64_t integral_value(const Variant& v) {
    // A value with no integer pattern counts as 0.
    return integer_pattern(v).value_or(0);
}

// Anything that is not a real goes through the 32-bit pattern, so VT_UI4 0x8000000F becomes
// -2147483633.0 here.
double real_value(const Variant& v) {
    if (v.value_type() == VT_R4) return v.r4();
    if (v.value_type() == VT_R8) return v.r8();
    return double(integral_value(v));
}

// Builds a fresh StdFont from the settings, so the variant never shares the font object it was
// copied from.
Variant font_variant(const FontDesc& desc) {
    return Variant(ComPtr<IDispatch>(StdFont::create(desc).get()));
}

Error unstorable(std::u16string_view key, const Variant& value) {
    return Error::from(DISP_E_TYPEMISMATCH, u"Property \"" + std::u16string(key) + u"\" cannot store a " +
                                                from_utf8(vartype_name(value.value_type())) + u" value");
}

} // namespace

// The checks run in order. Two integral values compare as 32-bit patterns, so VT_UI4 0x8000000F
// equals VT_I4 -2147483633. A mix with a real compares as doubles, so VT_I2 2 equals VT_R8 2.0.
// Strings compare exactly. Two fonts compare by their settings, and other objects by identity.
// Anything else is equal only when both sides are empty or both are null.
bool property_values_equal(const Variant& a, const Variant& b) {
    VARTYPE ta = a.value_type(), tb = b.value_type();
    if (is_integral(ta) && is_integral(tb)) return integral_value(a) == integral_value(b);
    if ((is_integral(ta) || is_real(ta)) && (is_integral(tb) || is_real(tb)))
        return real_value(a) == real_value(b);
    if (ta == VT_BSTR && tb == VT_BSTR) return a.bstr() == b.bstr();
    if (a.is_object() && b.is_object()) {
        auto fa = StdFont::from(a.unknown()), fb = StdFont::from(b.unknown());
        if (fa && fb) return fa->desc() == fb->desc();
        return same_object(a.unknown(), b.unknown());
    }
    return ta == tb && (ta == VT_EMPTY || ta == VT_NULL);
}

// A linear search where the first match wins, so "caption" finds an entry stored as "Caption".
const PropertyBag::Entry* PropertyBag::find(std::u16string_view key) const {
    for (const auto& e : m_entries)
        if (equals_ignoring_ascii_case(e.key, key)) return &e;
    return nullptr;
}

PropertyBag::Entry* PropertyBag::find(std::u16string_view key) {
    return const_cast<Entry*>(static_cast<const PropertyBag*>(this)->find(key));
}

// Removes only the first match and returns false when the key is absent.
bool PropertyBag::remove(std::u16string_view key) {
    for (auto it = m_entries.begin(); it != m_entries.end(); ++it)
        if (equals_ignoring_ascii_case(it->key, key)) {
            m_entries.erase(it);
            return true;
        }
    return false;
}

Result<Variant> PropertyBag::read(std::u16string_view key, const Variant& default_value) const {
    // The request is logged before the lookup, so reads() also lists keys the bag does not hold.
    m_reads.push_back(Read{std::u16string(key), default_value});
    const Entry* entry = find(key);
    if (!entry) return Variant(default_value.deref());
    const Variant& v = entry->value;
    VARTYPE wanted = default_value.value_type();
    // Only signedness is adapted: a stored VT_I4 -2147483633 read with a VT_UI4 default comes back
    // as 0x8000000F. Other type mismatches are returned as stored.
    if (wanted == VT_UI4 && v.value_type() == VT_I4) return Variant(std::uint32_t(v.i4()));
    if (wanted == VT_I4 && v.value_type() == VT_UI4) return Variant(std::int32_t(v.ui4()));
    // A font comes back as a new StdFont, so a control changing it leaves the bag untouched.
    if (v.is_object())
        if (auto font = StdFont::from(v.unknown())) return font_variant(font->desc());
    return v;
}

Status PropertyBag::write(std::u16string_view key, const Variant& value, const Variant& default_value) {
    const Variant& v = value.deref();
    Variant stored;
    switch (v.value_type()) {
    case VT_I2:
    case VT_I4:
    case VT_UI1:
    case VT_UI4:
    case VT_BOOL:
    case VT_BSTR:
        stored = v;
        break;
    case VT_R4:
    case VT_R8:
        // NaN and the infinities are refused, as they cannot be written as a decimal.
        if (!std::isfinite(real_value(v))) return unstorable(key, v);
        stored = v;
        break;
    case VT_DISPATCH:
    case VT_UNKNOWN: {
        auto font = StdFont::from(v.unknown());
        if (!font) return unstorable(key, v);
        stored = font_variant(font->desc()); // a copy: later changes to the control's font stay out
        break;
    }
    default:
        return unstorable(key, v);
    }
    // Removing the key makes a value reset to its default drop out, even though an earlier write
    // stored it.
    if (property_values_equal(stored, default_value)) {
        remove(key);
        return {};
    }
    // A new entry gets the hex style only for VT_UI4, so a colour is written as &H8000000F& and
    // any other integer in decimal.
    auto style =
        v.value_type() == VT_UI4 ? FormValue::IntegerStyle::HexWithSuffix : FormValue::IntegerStyle::Decimal;
    if (Entry* entry = find(key)) {
        VARTYPE old_type = entry->value.value_type();
        // Rewriting an integral entry with an integer keeps the spelling the entry had, so a
        // colour read from a form in decimal stays decimal. A Boolean entry does not pass its
        // style on.
        if (is_integral(old_type) && old_type != VT_BOOL && is_integral(stored.value_type()))
            style = entry->style;
        // The original decimal spelling survives only while the value is unchanged, so re-saving
        // 8.25 keeps the text it was read with. A changed value is written afresh.
        if (!property_values_equal(entry->value, stored)) entry->decimal_text.clear();
        entry->value = std::move(stored);
        entry->style = style;
    } else {
        m_entries.push_back(Entry{std::u16string(key), std::move(stored), style, {}});
    }
    return {};
}

// Both sides become VT_UI4, so a colour that differs from its default gets the hex style unless
// the entry already has a spelling.
Status PropertyBag::write_colour(std::u16string_view key, OLE_COLOR value, OLE_COLOR default_value) {
    return write(key, Variant(std::uint32_t(value)), Variant(std::uint32_t(default_value)));
}

// Compares entries by position, so the same keys in another order are unequal. The types must
// match too: VT_I2 1 differs from VT_I4 1 here, although property_values_equal calls them equal.
bool PropertyBag::operator==(const PropertyBag& other) const {
    if (m_entries.size() != other.m_entries.size()) return false;
    for (std::size_t i = 0; i < m_entries.size(); ++i) {
        const auto &a = m_entries[i], &b = other.m_entries[i];
        if (a.key != b.key || a.value.value_type() != b.value.value_type() ||
            !property_values_equal(a.value, b.value))
            return false;
    }
    return true;
}

// Writes the seven keys in a fixed order; boldness travels only in Weight.
std::vector<FormProperty> font_to_form(const FontDesc& font) {
    return {
        {u"Name", FormValue::from_string(font.name)},
        {u"Size", FormValue::from_decimal(font.size)},
        {u"Charset", FormValue::from_integer(font.charset)},
        {u"Weight", FormValue::from_integer(font.weight)},
        {u"Underline", FormValue::from_boolean(font.underline)},
        {u"Italic", FormValue::from_boolean(font.italic)},
        {u"Strikethrough", FormValue::from_boolean(font.strikethrough)},
    };
}

// Keys may come in any order and case, and a later key overrides an earlier one: Bold sets Weight
// to 700 or 400, and a following Weight replaces that. Keys left out keep FontDesc's defaults, and
// any unknown key fails the whole font.
Result<FontDesc> font_from_form(const std::vector<FormProperty>& keys) {
    FontDesc font;
    for (const auto& p : keys) {
        const FormValue& v = p.value;
        auto wrong = [&](const char16_t* expected) {
            return Error::from(DISP_E_TYPEMISMATCH, u"Font key \"" + p.key + u"\" needs " + expected);
        };
        auto number = [&]() -> std::optional<double> {
            if (v.kind == FormValue::Kind::Integer) return double(v.integer);
            if (v.kind == FormValue::Kind::Decimal) return v.decimal;
            return std::nullopt;
        };
        auto flag = [&]() -> std::optional<bool> {
            if (v.kind == FormValue::Kind::Boolean) return v.boolean;
            if (v.kind == FormValue::Kind::Integer) return v.integer != 0;
            return std::nullopt;
        };
        if (equals_ignoring_ascii_case(p.key, u"Name")) {
            if (v.kind != FormValue::Kind::String || v.string.empty()) return wrong(u"a name");
            font.name = v.string;
        } else if (equals_ignoring_ascii_case(p.key, u"Size")) {
            auto n = number();
            // Written as !(*n > 0) so that zero, negatives and NaN are all refused.
            if (!n || !(*n > 0)) return wrong(u"a positive size");
            font.size = *n;
        } else if (equals_ignoring_ascii_case(p.key, u"Charset") ||
                   equals_ignoring_ascii_case(p.key, u"Weight")) {
            auto n = number();
            // 700 passes; 700.5, 40000 and -40000 fail.
            if (!n || *n < -32768 || *n > 32767 || *n != std::floor(*n)) return wrong(u"a 16-bit integer");
            (equals_ignoring_ascii_case(p.key, u"Weight") ? font.weight : font.charset) = std::int16_t(*n);
        } else if (equals_ignoring_ascii_case(p.key, u"Bold")) {
            auto b = flag();
            if (!b) return wrong(u"True or False");
            font.weight = *b ? 700 : 400;
        } else if (equals_ignoring_ascii_case(p.key, u"Underline") ||
                   equals_ignoring_ascii_case(p.key, u"Italic") ||
                   equals_ignoring_ascii_case(p.key, u"Strikethrough")) {
            auto b = flag();
            if (!b) return wrong(u"True or False");
            bool& field = equals_ignoring_ascii_case(p.key, u"Underline") ? font.underline
                          : equals_ignoring_ascii_case(p.key, u"Italic")  ? font.italic
                                                                          : font.strikethrough;
            field = *b;
        } else {
            return Error::from(DISP_E_UNKNOWNNAME, u"Unknown font key \"" + p.key + u"\"");
        }
    }
    return font;
}

Result<PropertyBag> PropertyBag::from_form(const std::vector<FormProperty>& properties) {
    PropertyBag bag;
    for (const auto& p : properties) {
        const FormValue& v = p.value;
        Entry entry{p.key, Variant(), FormValue::IntegerStyle::Decimal, {}};
        switch (v.kind) {
        case FormValue::Kind::Integer:
            entry.value = Variant(v.integer);
            entry.style = v.style;
            break;
        case FormValue::Kind::Boolean:
            entry.value = Variant(v.boolean);
            break;
        case FormValue::Kind::String:
            entry.value = Variant(v.string);
            break;
        case FormValue::Kind::Decimal:
            entry.value = Variant(v.decimal);
            entry.decimal_text = v.decimal_text;
            break;
        case FormValue::Kind::Group: {
            // A group error keeps its code and is prefixed with the block's key.
            auto font = font_from_form(v.group);
            if (!font)
                return Error::from(font.code(), u"BeginProperty " + p.key + u": " + font.error().description);
            entry.value = font_variant(*font);
            break;
        }
        }
        // The check runs after conversion and ignores ASCII case, so "Caption" and "caption" in
        // one block give E_INVALIDARG.
        if (bag.find(p.key)) return Error::from(E_INVALIDARG, u"Duplicate property \"" + p.key + u"\"");
        bag.m_entries.push_back(std::move(entry));
    }
    return bag;
}

std::vector<FormProperty> PropertyBag::to_form() const {
    std::vector<FormProperty> out;
    for (const auto& e : m_entries) {
        const Variant& v = e.value;
        FormValue value;
        switch (v.value_type()) {
        case VT_BOOL:
            // A Boolean holding something other than True (-1) or False keeps its number.
            if (v.boolean() == VARIANT_TRUE || v.boolean() == VARIANT_FALSE)
                value = FormValue::from_boolean(v.boolean() == VARIANT_TRUE);
            else
                value = FormValue::from_integer(v.boolean());
            break;
        case VT_BSTR:
            value = FormValue::from_string(v.bstr());
            break;
        case VT_R4:
        case VT_R8:
            value = FormValue::from_decimal(real_value(v));
            value.decimal_text = e.decimal_text;
            break;
        case VT_DISPATCH:
        case VT_UNKNOWN:
            // Every object entry is a font, since write() and from_form store no other object.
            value = FormValue::from_group(font_to_form(StdFont::from(v.unknown())->desc()));
            break;
        default:
            // The remaining integer types are written as their 32-bit pattern in the stored style,
            // e.g. VT_UI4 0x8000000F in hex.
            value = FormValue::from_integer(std::int32_t(integral_value(v)), e.style);
            break;
        }
        out.push_back(FormProperty{e.key, std::move(value)});
    }
    return out;
}

} // namespace fk::com

/*
 * Converts script literals to automation Variants, prints Variants in the script's literal form,
 * and compares an actual Variant with an expected one for expect. format_value and value_matches
 * both call deref first, so a by-reference value prints and compares as the value it refers to.
 */
#include "host/ValueFormat.h"

#include "platform/automation/StdPicture.h"
#include "platform/core/String.h"

#include <charconv>
#include <cmath>
#include <optional>

namespace fk::host {

using namespace fk::com;

Variant to_variant(const ScriptValue& value) {
    struct Converter {
        Variant operator()(std::int32_t v) const { return Variant(v); }
        Variant operator()(double v) const { return Variant(v); }
        Variant operator()(bool v) const { return Variant(v); }
        Variant operator()(const std::string& v) const { return Variant(core::from_utf8(v)); }
        // An event argument has no value of its own and becomes an empty Variant, so $N must be
        // substituted before this call.
        Variant operator()(EventArgument) const { return Variant(); }
    };
    return std::visit(Converter{}, value);
}

namespace {

std::string number_text(double v) {
    if (std::isnan(v)) return "NaN";
    if (std::isinf(v)) return v > 0 ? "Infinity" : "-Infinity";
    char buffer[64];
    // to_chars without a format gives the shortest text that reads back as the same double, e.g.
    // 0.1 prints as 0.1. NaN and the infinities are spelled out before this step.
    auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, v);
    return std::string(buffer, end);
}

bool is_empty_picture(IUnknown* object) {
    auto picture = StdPicture::from(object);
    return picture && picture->type() == PICTYPE_NONE;
}

} // namespace

std::string format_value(const Variant& any) {
    const Variant& v = any.deref();
    switch (v.value_type()) {
    case VT_EMPTY:
        return "Empty";
    case VT_NULL:
        return "Null";
    case VT_I2:
        return std::to_string(v.i2());
    case VT_I4:
        return std::to_string(v.i4());
    case VT_UI1:
        return std::to_string(v.ui1());
    case VT_UI4:
        return std::to_string(static_cast<std::int32_t>(v.ui4())); // a 32-bit pattern, as &H literals
    case VT_R4:
        return number_text(v.r4());
    case VT_R8:
        return number_text(v.r8());
    case VT_BOOL:
        if (v.boolean() == VARIANT_TRUE) return "True";
        if (v.boolean() == VARIANT_FALSE) return "False";
        // A Boolean holding neither automation value, e.g. 1, prints as its number.
        return std::to_string(v.boolean());
    case VT_BSTR:
        return quote_string(core::to_utf8(v.bstr()));
    case VT_DATE: {
        auto text = v.to_string();
        // A date prints through its own string conversion between # signs; if that conversion
        // fails, the raw date number is printed instead.
        return "#" + (text ? core::to_utf8(*text) : number_text(v.date_value())) + "#";
    }
    case VT_ERROR:
        if (v.is_missing()) return "Missing";
        return "Error " + core::hex(v.scode());
    case VT_DISPATCH:
    case VT_UNKNOWN:
        if (!v.unknown() || is_empty_picture(v.unknown())) return "<nothing>";
        return "<object>";
    default:
        return "<" + vartype_name(v.value_type()) + ">";
    }
}

bool value_matches(const Variant& actual_any, const Variant& expected_any) {
    const Variant& actual = actual_any.deref();
    const Variant& expected = expected_any.deref();
    if (expected.value_type() == VT_BSTR) {
        // An empty actual matches only the empty string. Any other non-string actual fails against
        // a string, so 5 never equals "5".
        if (actual.value_type() == VT_EMPTY) return expected.bstr().empty();
        return actual.value_type() == VT_BSTR && actual.bstr() == expected.bstr();
    }
    // When either side is an object, only Variant equality decides and no numeric comparison is
    // tried.
    if (expected.is_object() || actual.is_object()) return actual == expected;
    // Integer patterns are compared first, then plain numbers, each only when both sides yield
    // one; Variant equality decides the rest.
    auto const ai = integer_pattern(actual), ei = integer_pattern(expected);
    if (ai && ei) return *ai == *ei;
    auto const an = plain_number(actual), en = plain_number(expected);
    if (an && en) return *an == *en;
    return actual == expected;
}

std::string error_text(const core::Error& error) {
    return core::hex(error.code) + " " + quote_string(core::to_utf8(error.description));
}

} // namespace fk::host

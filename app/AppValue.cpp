// Values across the API: formkit::Value to and from the platform's variants, errors to formkit::Error.

#include "app/AppState.h"

#include "platform/core/String.h"

namespace formkit {

namespace detail {

using fk::com::Variant;

Error to_error(const fk::core::Error& error) {
    // The code is cast to 32 bits unsigned, matching the hexadecimal codes the tests compare.
    return Error{static_cast<std::uint32_t>(error.code), fk::core::to_utf8(error.description)};
}

Error make_error(std::uint32_t code, std::string description) {
    return Error{code, std::move(description)};
}

Variant to_variant(const Value& value) {
    switch (value.type()) {
    case Value::Type::Empty:
        return Variant();
    case Value::Type::Bool:
        return Variant(*value.if_bool());
    case Value::Type::Int32:
        return Variant(*value.if_int32());
    case Value::Type::Double:
        return Variant(*value.if_double());
    case Value::Type::String:
        return Variant(fk::core::from_utf8(*value.if_string()));
    }
    // Reached only for a Type outside the listed cases, and gives Empty.
    return Variant();
}

Result<Value> from_variant(const Variant& any) {
    // Reads through a by-reference variant first, so the arguments Control::call passes by
    // reference convert as their values.
    const Variant& v = any.deref();
    switch (v.value_type()) {
    case fk::com::VT_EMPTY:
        return Value();
    case fk::com::VT_BOOL:
        // Any value other than VARIANT_FALSE counts as true.
        return Value(v.boolean() != fk::com::VARIANT_FALSE);
    case fk::com::VT_I2:
        return Value(std::int32_t(v.i2()));
    case fk::com::VT_I4:
        return Value(v.i4());
    case fk::com::VT_UI1:
        return Value(std::int32_t(v.ui1()));
    case fk::com::VT_UI4:
        return Value(static_cast<std::int32_t>(v.ui4())); // a 32-bit pattern, as colours are
    case fk::com::VT_BSTR:
        return Value(fk::core::to_utf8(v.bstr()));
    case fk::com::VT_DATE: {
        // Dates become text through the variant's own conversion, so the regional settings decide
        // the format.
        auto text = v.to_string();
        if (!text) return to_error(text.error());
        return Value(fk::core::to_utf8(*text));
    }
    default:
        break;
    }
    // Any other type that is not an object and converts to a double becomes a Double. Objects and
    // values that do not convert fall through to a type mismatch.
    if (!v.is_object()) {
        auto number = v.to_r8();
        if (number) return Value(*number);
    }
    return make_error(0x80020005, "Type mismatch: a value of type " + fk::com::vartype_name(v.value_type()) +
                                      " has no formkit::Value form");
}

} // namespace detail

Result<Value> convert(const Value& value, Value::Type type) {
    // The same type is returned unchanged, without a round trip through a variant.
    if (value.type() == type) return value;
    fk::com::VARTYPE target = fk::com::VT_EMPTY;
    switch (type) {
    case Value::Type::Empty:
        return Value();
    case Value::Type::Bool:
        target = fk::com::VT_BOOL;
        break;
    case Value::Type::Int32:
        target = fk::com::VT_I4;
        break;
    case Value::Type::Double:
        target = fk::com::VT_R8;
        break;
    case Value::Type::String:
        target = fk::com::VT_BSTR;
        break;
    }
    // The platform's variant coercion does the work, so the regional settings apply; for instance
    // "1.234,5" becomes 1234.5.
    auto const converted = detail::to_variant(value).change_type(target);
    if (!converted) return detail::to_error(converted.error());
    return detail::from_variant(*converted);
}

} // namespace formkit

#pragma once

#include "formkit/Export.h"
#include "formkit/Result.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <variant>

namespace formkit {

// A property value, method argument or result, or event argument as the application sees it.
// Strings are UTF-8. Numbers of the controls' other types arrive as the nearest of these (16-bit
// integers and bytes as Int32, currency and single precision as Double, dates as their text in the
// platform's regional format); objects are reached through dotted property names ("Font.Name").
class Value {
public:
    enum class Type { Empty, Bool, Int32, Double, String };

    Value() = default;
    Value(bool v) : m_value(v) {}
    Value(std::int32_t v) : m_value(v) {}
    Value(double v) : m_value(v) {}
    Value(std::string v) : m_value(std::move(v)) {}
    Value(std::string_view v) : m_value(std::string(v)) {}
    Value(const char* v) : m_value(std::string(v)) {} // not Bool, as the built-in conversion would make it

    Type type() const { return static_cast<Type>(m_value.index()); }
    bool is_empty() const { return type() == Type::Empty; }

    // The stored value when it has that type, else null. Converting between types (the text "12"
    // to a number, with the regional settings) is formkit::convert's job.
    const bool* if_bool() const { return std::get_if<bool>(&m_value); }
    const std::int32_t* if_int32() const { return std::get_if<std::int32_t>(&m_value); }
    const double* if_double() const { return std::get_if<double>(&m_value); }
    const std::string* if_string() const { return std::get_if<std::string>(&m_value); }

    friend bool operator==(const Value&, const Value&) = default;

private:
    std::variant<std::monostate, bool, std::int32_t, double, std::string> m_value;
};

// The value converted to another type the way the controls convert: text to number by the
// platform's regional settings ("1.234,5" is 1234.5), True as -1. A failure is a type mismatch
// (0x80020005). Needs formkit::start().
FORMKIT_API Result<Value> convert(const Value& value, Value::Type type);

// The C++ type of each Value::Type, for the typed accessors (Control::get<T>).
template <class T>
struct ValueTypeOf;
template <>
struct ValueTypeOf<bool> {
    static constexpr Value::Type type = Value::Type::Bool;
    static const bool* get(const Value& v) { return v.if_bool(); }
};
template <>
struct ValueTypeOf<std::int32_t> {
    static constexpr Value::Type type = Value::Type::Int32;
    static const std::int32_t* get(const Value& v) { return v.if_int32(); }
};
template <>
struct ValueTypeOf<double> {
    static constexpr Value::Type type = Value::Type::Double;
    static const double* get(const Value& v) { return v.if_double(); }
};
template <>
struct ValueTypeOf<std::string> {
    static constexpr Value::Type type = Value::Type::String;
    static const std::string* get(const Value& v) { return v.if_string(); }
};

} // namespace formkit

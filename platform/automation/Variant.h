#pragma once

#include "platform/automation/ComPtr.h"
#include "platform/core/Result.h"

#include <cstdint>
#include <optional>
#include <iosfwd>
#include <string>
#include <string_view>

namespace fk::com {

struct IDispatch;

using VARTYPE = std::uint16_t;
using DATE = double; // days since 30/12/1899; the fraction is the time of day
using VARIANT_BOOL = std::int16_t;

inline constexpr VARIANT_BOOL VARIANT_TRUE = -1;
inline constexpr VARIANT_BOOL VARIANT_FALSE = 0;
// The runtime's one test of a 16-bit Boolean: True is exactly -1, any other value takes the False branch.
inline constexpr bool is_true(VARIANT_BOOL value) {
    return value == VARIANT_TRUE;
}

inline constexpr VARTYPE VT_EMPTY = 0;
inline constexpr VARTYPE VT_NULL = 1;
inline constexpr VARTYPE VT_I2 = 2;
inline constexpr VARTYPE VT_I4 = 3;
inline constexpr VARTYPE VT_R4 = 4;
inline constexpr VARTYPE VT_R8 = 5;
inline constexpr VARTYPE VT_DATE = 7;
inline constexpr VARTYPE VT_BSTR = 8;
inline constexpr VARTYPE VT_DISPATCH = 9;
inline constexpr VARTYPE VT_ERROR = 10;
inline constexpr VARTYPE VT_BOOL = 11;
inline constexpr VARTYPE VT_VARIANT = 12; // only in type descriptions and with VT_BYREF
inline constexpr VARTYPE VT_UNKNOWN = 13;
inline constexpr VARTYPE VT_UI1 = 17;
inline constexpr VARTYPE VT_UI4 = 19;
inline constexpr VARTYPE VT_VOID = 24;        // type descriptions: no result
inline constexpr VARTYPE VT_HRESULT = 25;     // type descriptions
inline constexpr VARTYPE VT_USERDEFINED = 29; // type descriptions: an enumeration or interface by name
inline constexpr VARTYPE VT_BYREF = 0x4000;
inline constexpr VARTYPE VT_TYPEMASK = 0x0FFF;

// Earliest and latest representable dates (1 Jan 100 and 31 Dec 9999, end of day).
inline constexpr DATE DATE_MIN = -657434.0;
inline constexpr DATE DATE_MAX = 2958465.99999999;

// A tagged automation value. A by-reference Variant (VT_BYREF | type) points at another Variant owned
// by the caller; the callee reads it through deref() and changes the caller's value with assign().
class Variant {
public:
    Variant() = default; // VT_EMPTY
    Variant(bool value); // VT_BOOL
    Variant(std::int16_t value);
    Variant(std::int32_t value);
    Variant(std::uint8_t value);
    Variant(std::uint32_t value);
    Variant(float value);
    Variant(double value);
    Variant(std::u16string value);
    Variant(std::u16string_view value);
    Variant(const char16_t* value);
    Variant(ComPtr<IDispatch> value); // VT_DISPATCH (an empty pointer is Nothing)
    Variant(ComPtr<IUnknown> value);  // VT_UNKNOWN

    static Variant null();
    static Variant date(DATE value);
    static Variant error(SCODE code);
    // An omitted optional argument: VT_ERROR with DISP_E_PARAMNOTFOUND.
    static Variant missing();
    static Variant from_bool(VARIANT_BOOL value);
    // A by-reference Variant pointing at `target`, which must outlive it.
    static Variant by_ref(Variant& target);

    Variant(const Variant&);
    Variant(Variant&&) noexcept;
    Variant& operator=(const Variant&);
    Variant& operator=(Variant&&) noexcept;
    ~Variant();

    // The type tag; a by-reference Variant reports VT_BYREF | the target's type.
    VARTYPE vt() const;
    // The type of the value itself, looking through a reference.
    VARTYPE value_type() const { return deref().m_vt; }
    bool is_by_ref() const { return m_vt == VT_BYREF; }
    bool is_empty() const { return value_type() == VT_EMPTY; }
    bool is_null() const { return value_type() == VT_NULL; }
    bool is_missing() const;
    bool is_object() const { return value_type() == VT_DISPATCH || value_type() == VT_UNKNOWN; }

    // The referenced Variant of a by-reference Variant, otherwise this one.
    const Variant& deref() const { return m_vt == VT_BYREF ? *m_ref : *this; }
    Variant& deref() { return m_vt == VT_BYREF ? *m_ref : *this; }

    // Raw accessors: the value type must match (asserted). They look through references.
    std::int16_t i2() const;
    std::int32_t i4() const;
    std::uint8_t ui1() const;
    std::uint32_t ui4() const;
    float r4() const;
    double r8() const;
    DATE date_value() const;
    VARIANT_BOOL boolean() const;
    SCODE scode() const;
    const std::u16string& bstr() const;
    IDispatch* dispatch() const; // VT_DISPATCH only; may be null (Nothing)
    IUnknown* unknown() const;   // VT_DISPATCH or VT_UNKNOWN; may be null

    // Coerces a copy of the value (looking through references) to `type`. Failures:
    // DISP_E_TYPEMISMATCH (incompatible, or text that does not parse), DISP_E_OVERFLOW (out of range),
    // DISP_E_BADVARTYPE (a type a Variant cannot hold).
    core::Result<Variant> change_type(VARTYPE type) const;

    // Typed coercions, the common cases of change_type.
    core::Result<std::int16_t> to_i2() const;
    core::Result<std::int32_t> to_i4() const;
    core::Result<double> to_r8() const;
    core::Result<bool> to_bool() const;
    core::Result<std::u16string> to_string() const;
    core::Result<DATE> to_date() const;
    // Nothing (empty pointer) for Empty and for a Nothing object; DISP_E_TYPEMISMATCH otherwise.
    core::Result<ComPtr<IDispatch>> to_dispatch() const;

    // Stores `value`. Through a reference, the value is coerced to the target's type (unless the target
    // is Empty, or the value must stay an object) and written into the caller's Variant.
    core::Status assign(const Variant& value);

    // Same type and value (references compared by their values); objects by identity.
    bool operator==(const Variant& other) const;

    // For diagnostics and test failure messages: "VT_I2 5", "VT_BSTR \"abc\"".
    std::string debug_string() const;

private:
    explicit Variant(VARTYPE vt) : m_vt(vt) {}

    VARTYPE m_vt = VT_EMPTY;
    union {
        std::uint64_t m_bits = 0; // the whole union, for copying
        std::int16_t m_i2;
        std::int32_t m_i4;
        std::uint8_t m_ui1;
        std::uint32_t m_ui4;
        float m_r4;
        double m_r8;
        SCODE m_scode;
        VARIANT_BOOL m_bool;
        Variant* m_ref;
    };
    std::u16string m_str;
    ComPtr<IUnknown> m_object;
};

// GoogleTest prints Variants with their debug_string.
void PrintTo(const Variant& value, std::ostream* os);

// The name of a type tag: "VT_I2", "VT_BYREF|VT_BSTR".
std::string vartype_name(VARTYPE type);

// An integral value as the 32-bit pattern it is stored as (VT_UI4 &H8000000F is -2147483633; a
// Boolean is -1 or 0); nullopt for any other type. No text is parsed.
std::optional<std::int64_t> integer_pattern(const Variant& value);
// The number a plain value stands for: an integral one as integer_pattern, a real, a date, Empty as
// 0; nullopt for text, objects and the rest.
std::optional<double> plain_number(const Variant& value);

} // namespace fk::com

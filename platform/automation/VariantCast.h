#pragma once

#include "platform/automation/Dispatch.h"
#include "platform/automation/Variant.h"

#include <string>
#include <type_traits>

namespace fk::com {

// Conversions between C++ values and Variants, used by the dispatch table to call typed getters,
// setters and methods. Supported: Variant, bool, std::int16_t, std::int32_t, std::uint8_t,
// std::uint32_t, float, double, std::u16string, ComPtr<IDispatch>, ComPtr<IUnknown>, ComPtr<X> for an
// interface X (queried from the object), and enumerations (through their underlying integer).

template <typename T>
struct is_com_ptr : std::false_type {};
template <typename T>
struct is_com_ptr<ComPtr<T>> : std::true_type {
    using element = T;
};

template <typename A>
core::Result<A> from_variant(const Variant& value) {
    const Variant& v = value.deref();
    if constexpr (std::is_same_v<A, Variant>) {
        return Variant(v);
    } else if constexpr (std::is_same_v<A, bool>) {
        return v.to_bool();
    } else if constexpr (std::is_enum_v<A>) {
        auto number = FK_TRY(v.to_i4());
        return static_cast<A>(number);
    } else if constexpr (std::is_same_v<A, std::int16_t>) {
        return v.to_i2();
    } else if constexpr (std::is_same_v<A, std::int32_t>) {
        return v.to_i4();
    } else if constexpr (std::is_same_v<A, std::uint8_t>) {
        auto c = FK_TRY(v.change_type(VT_UI1));
        return c.ui1();
    } else if constexpr (std::is_same_v<A, std::uint32_t>) {
        auto c = FK_TRY(v.change_type(VT_UI4));
        return c.ui4();
    } else if constexpr (std::is_same_v<A, float>) {
        auto c = FK_TRY(v.change_type(VT_R4));
        return c.r4();
    } else if constexpr (std::is_same_v<A, double>) {
        return v.to_r8();
    } else if constexpr (std::is_same_v<A, std::u16string>) {
        return v.to_string();
    } else if constexpr (std::is_same_v<A, ComPtr<IDispatch>>) {
        return v.to_dispatch();
    } else if constexpr (std::is_same_v<A, ComPtr<IUnknown>>) {
        if (v.is_empty()) return ComPtr<IUnknown>();
        if (!v.is_object()) return core::Error::from(core::DISP_E_TYPEMISMATCH);
        return ComPtr<IUnknown>(v.unknown());
    } else if constexpr (is_com_ptr<A>::value) {
        if (v.is_empty()) return A();
        if (!v.is_object()) return core::Error::from(core::DISP_E_TYPEMISMATCH);
        if (!v.unknown()) return A();
        auto object = query<typename is_com_ptr<A>::element>(v.unknown());
        if (!object) return core::Error::from(core::DISP_E_TYPEMISMATCH);
        return object;
    } else {
        static_assert(sizeof(A) == 0, "no Variant conversion for this type");
    }
}

template <typename A>
Variant to_variant(const A& value) {
    if constexpr (std::is_same_v<A, Variant>) {
        return value;
    } else if constexpr (std::is_enum_v<A>) {
        return Variant(static_cast<std::int32_t>(value));
    } else if constexpr (std::is_same_v<A, ComPtr<IDispatch>> || std::is_same_v<A, ComPtr<IUnknown>>) {
        return Variant(value);
    } else if constexpr (is_com_ptr<A>::value) {
        if (!value) return Variant(ComPtr<IDispatch>());
        if (auto dispatch = query<IDispatch>(value.get())) return Variant(dispatch);
        return Variant(ComPtr<IUnknown>(query<IUnknown>(value.get())));
    } else {
        return Variant(value);
    }
}

// The Variant type a C++ value type travels as (VT_VARIANT for Variant, VT_VOID for void).
template <typename A>
constexpr VARTYPE vartype_of() {
    using D = std::remove_cvref_t<A>;
    if constexpr (std::is_void_v<D>)
        return VT_VOID;
    else if constexpr (std::is_same_v<D, Variant>)
        return VT_VARIANT;
    else if constexpr (std::is_same_v<D, bool>)
        return VT_BOOL;
    else if constexpr (std::is_enum_v<D>)
        return VT_I4;
    else if constexpr (std::is_same_v<D, std::int16_t>)
        return VT_I2;
    else if constexpr (std::is_same_v<D, std::int32_t>)
        return VT_I4;
    else if constexpr (std::is_same_v<D, std::uint8_t>)
        return VT_UI1;
    else if constexpr (std::is_same_v<D, std::uint32_t>)
        return VT_UI4;
    else if constexpr (std::is_same_v<D, float>)
        return VT_R4;
    else if constexpr (std::is_same_v<D, double>)
        return VT_R8;
    else if constexpr (std::is_same_v<D, std::u16string>)
        return VT_BSTR;
    else if constexpr (std::is_same_v<D, ComPtr<IUnknown>>)
        return VT_UNKNOWN;
    else if constexpr (is_com_ptr<D>::value)
        return VT_DISPATCH;
    else
        static_assert(sizeof(D) == 0, "no Variant type for this type");
}

// Coerces `value` to the declared type of a member (VT_VARIANT keeps it as it is). Between VT_I4 and
// VT_UI4 the 32 bits are kept, as colours travel both ways.
core::Result<Variant> coerce_to_declared(const Variant& value, VARTYPE declared);

} // namespace fk::com

#pragma once

#include "platform/automation/Variant.h"
#include "platform/core/Result.h"

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace fk::com {

class InterfaceDescription;

using DISPID = std::int32_t;
using WORD = std::uint16_t;

inline constexpr WORD DISPATCH_METHOD = 1;
inline constexpr WORD DISPATCH_PROPERTYGET = 2;
inline constexpr WORD DISPATCH_PROPERTYPUT = 4;
inline constexpr WORD DISPATCH_PROPERTYPUTREF = 8;

inline constexpr DISPID DISPID_UNKNOWN = -1;
inline constexpr DISPID DISPID_VALUE = 0;
inline constexpr DISPID DISPID_PROPERTYPUT = -3;
inline constexpr DISPID DISPID_BACKCOLOR = -501;
inline constexpr DISPID DISPID_FONT = -512;
inline constexpr DISPID DISPID_FORECOLOR = -513;
inline constexpr DISPID DISPID_ENABLED = -514;
inline constexpr DISPID DISPID_ABOUTBOX = -552;

// Arguments of a call, in natural left-to-right order. For a property put the new value is the
// last argument; `named` may hold DISPID_PROPERTYPUT for it (other named arguments are refused).
struct DispParams {
    std::vector<Variant> args;
    std::vector<DISPID> named;
};

// The details of an automation exception (Invoke returned DISP_E_EXCEPTION).
struct ExcepInfo {
    SCODE scode = core::S_OK;
    std::u16string description;
    std::u16string source;

    void clear() { *this = ExcepInfo{}; }
};

// Late-bound calls by dispatch id, with ids looked up by name.
struct IDispatch : IUnknown {
    static constexpr IID iid{0x00020400, 0x0000, 0x0000, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};
    using Base = IUnknown;

    // ids[0] receives the member's id, ids[i] the id of parameter names[i]. Names match regardless of
    // case. Unknown names yield DISPID_UNKNOWN and DISP_E_UNKNOWNNAME.
    virtual HRESULT GetIDsOfNames(std::span<const std::u16string> names, DISPID* ids) = 0;
    // Calls member `id`. flags is a combination of DISPATCH_*; result may be null. When the member
    // fails with an automation error the call returns DISP_E_EXCEPTION and fills *excep (if given).
    virtual HRESULT Invoke(DISPID id, WORD flags, DispParams& params, Variant* result, ExcepInfo* excep) = 0;
    // The description of this dispatch interface; E_NOTIMPL when the object has none.
    virtual HRESULT GetTypeInfo(std::shared_ptr<const InterfaceDescription>* out) {
        if (out) out->reset();
        return core::E_NOTIMPL;
    }

protected:
    ~IDispatch() = default;
};

// The dispatch id of one member name, or the error DISP_E_UNKNOWNNAME.
core::Result<DISPID> dispid_of(IDispatch* object, std::u16string_view name);

// Invokes by dispatch id. A DISP_E_EXCEPTION becomes an Error with the exception's SCODE and
// description; other failures an Error with the code and its standard description.
core::Result<Variant> invoke(IDispatch* object, DISPID id, WORD flags, std::vector<Variant> args = {});

// Looks the name up with GetIDsOfNames and invokes it. By-reference arguments (Variant::by_ref)
// let the callee change the caller's Variants.
core::Result<Variant> invoke_by_name(IDispatch* object, std::u16string_view name, WORD flags,
                                     std::vector<Variant> args = {});

// Shorthands for invoke_by_name.
core::Result<Variant> get_property(IDispatch* object, std::u16string_view name);
core::Status put_property(IDispatch* object, std::u16string_view name, Variant value);
core::Status putref_property(IDispatch* object, std::u16string_view name, Variant value);
core::Result<Variant> call_method(IDispatch* object, std::u16string_view name,
                                  std::vector<Variant> args = {});

// Fills an ExcepInfo from an Error and returns DISP_E_EXCEPTION: how an object reports an automation
// error from Invoke.
HRESULT raise_exception(ExcepInfo* excep, const core::Error& error, std::u16string_view source = {});

} // namespace fk::com

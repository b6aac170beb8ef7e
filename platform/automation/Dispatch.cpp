/*
 * Turns late-bound calls into Result values: dispid_of resolves a name through GetIDsOfNames,
 * invoke adds the property-put named argument when needed and turns a failed HRESULT or exception
 * into an Error, and the property and method shorthands all go through invoke_by_name.
 * raise_exception goes the other way, writing an Error into an ExcepInfo for an object's Invoke.
 */
#include "platform/automation/Dispatch.h"

namespace fk::com {

using core::Error;
using core::Result;

core::Result<DISPID> dispid_of(IDispatch* object, std::u16string_view name) {
    if (!object) return Error::from(core::CTL_E_OBJECTVARIABLENOTSET);
    // GetIDsOfNames takes a span of names, so the one name is copied into a one-element array and
    // only ids[0], the member id, is read back.
    std::u16string names[] = {std::u16string(name)};
    DISPID id = DISPID_UNKNOWN;
    HRESULT hr = object->GetIDsOfNames(names, &id);
    if (core::FAILED(hr)) return Error::from(hr);
    return id;
}

core::Result<Variant> invoke(IDispatch* object, DISPID id, WORD flags, std::vector<Variant> args) {
    if (!object) return Error::from(core::CTL_E_OBJECTVARIABLENOTSET);
    DispParams params{std::move(args), {}};
    // Property puts name their value argument DISPID_PROPERTYPUT, the only named argument
    // DispParams allows.
    if (flags & (DISPATCH_PROPERTYPUT | DISPATCH_PROPERTYPUTREF)) params.named.push_back(DISPID_PROPERTYPUT);
    Variant result;
    ExcepInfo excep;
    HRESULT hr = object->Invoke(id, flags, params, &result, &excep);
    if (hr == core::DISP_E_EXCEPTION) {
        // An exception whose scode is not a failure still reports DISP_E_EXCEPTION, and an empty
        // description falls back to the code's standard text.
        SCODE code = core::FAILED(excep.scode) ? excep.scode : core::DISP_E_EXCEPTION;
        std::u16string description = excep.description.empty() ? core::describe(code) : excep.description;
        return Error::from(code, std::move(description));
    }
    if (core::FAILED(hr)) return Error::from(hr);
    return result;
}

core::Result<Variant> invoke_by_name(IDispatch* object, std::u16string_view name, WORD flags,
                                     std::vector<Variant> args) {
    DISPID id = FK_TRY(dispid_of(object, name));
    return invoke(object, id, flags, std::move(args));
}

core::Result<Variant> get_property(IDispatch* object, std::u16string_view name) {
    return invoke_by_name(object, name, DISPATCH_PROPERTYGET);
}

core::Status put_property(IDispatch* object, std::u16string_view name, Variant value) {
    auto r = invoke_by_name(object, name, DISPATCH_PROPERTYPUT, {std::move(value)});
    if (r.is_error()) return r.release_error();
    return {};
}

core::Status putref_property(IDispatch* object, std::u16string_view name, Variant value) {
    auto r = invoke_by_name(object, name, DISPATCH_PROPERTYPUTREF, {std::move(value)});
    if (r.is_error()) return r.release_error();
    return {};
}

core::Result<Variant> call_method(IDispatch* object, std::u16string_view name, std::vector<Variant> args) {
    // Both flags are passed so the callee may treat the name either as a method or as a property
    // get.
    return invoke_by_name(object, name, DISPATCH_METHOD | DISPATCH_PROPERTYGET, std::move(args));
}

HRESULT raise_exception(ExcepInfo* excep, const core::Error& error, std::u16string_view source) {
    if (excep) {
        excep->scode = error.code;
        excep->description = error.description.empty() ? core::describe(error.code) : error.description;
        excep->source = std::u16string(source);
    }
    return core::DISP_E_EXCEPTION;
}

} // namespace fk::com

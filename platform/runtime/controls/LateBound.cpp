/*
 * Wraps the automation layer's property get, let, set-by-reference and method call so that each
 * reports failures as runtime errors. Each entry point rejects a null object with ObjectNotSet
 * before dispatching, then passes any dispatch error through late_bound_error.
 */
#include "platform/runtime/controls/LateBound.h"

#include "platform/runtime/controls/RuntimeError.h"

namespace fk::vb {

// Maps dispatch failure codes to runtime error numbers: unknown name and member-not-found both
// become PropertyOrMethodNotSupported, and the two argument-count codes become
// WrongNumberOfArguments.
core::Error late_bound_error(core::Error error) {
    if (error.code == core::DISP_E_UNKNOWNNAME || error.code == core::DISP_E_MEMBERNOTFOUND)
        return runtime_error(ErrNumber::PropertyOrMethodNotSupported);
    if (error.code == core::DISP_E_TYPEMISMATCH) return runtime_error(ErrNumber::TypeMismatch);
    if (error.code == core::DISP_E_OVERFLOW) return runtime_error(ErrNumber::Overflow);
    if (error.code == core::DISP_E_BADPARAMCOUNT || error.code == core::DISP_E_PARAMNOTOPTIONAL)
        return runtime_error(ErrNumber::WrongNumberOfArguments);
    // Any other code is returned unchanged and keeps its own number.
    return error;
}

core::Result<com::Variant> GetProperty(com::IDispatch* object, core::StringView name) {
    if (!object) return runtime_error(ErrNumber::ObjectNotSet);
    auto value = com::get_property(object, name);
    // The error is moved out of the result before it is translated, so the caller sees the mapped
    // error and not the raw dispatch code.
    if (!value) return late_bound_error(value.release_error());
    return value;
}

core::Status LetProperty(com::IDispatch* object, core::StringView name, com::Variant value) {
    if (!object) return runtime_error(ErrNumber::ObjectNotSet);
    auto done = com::put_property(object, name, std::move(value));
    if (!done) return late_bound_error(done.release_error());
    return {};
}

core::Status SetProperty(com::IDispatch* object, core::StringView name, com::Variant value) {
    if (!object) return runtime_error(ErrNumber::ObjectNotSet);
    auto done = com::putref_property(object, name, std::move(value));
    if (!done) return late_bound_error(done.release_error());
    return {};
}

core::Result<com::Variant> CallMethod(com::IDispatch* object, core::StringView name,
                                      std::vector<com::Variant> args) {
    if (!object) return runtime_error(ErrNumber::ObjectNotSet);
    auto value = com::call_method(object, name, std::move(args));
    if (!value) return late_bound_error(value.release_error());
    return value;
}

} // namespace fk::vb

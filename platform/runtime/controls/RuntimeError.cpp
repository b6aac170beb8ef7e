/*
 * Builds the runtime's error objects and reads colour values from Variants. runtime_error pairs a
 * number with the platform's control-error code and takes the platform's description when there is
 * one, else a built-in English text; colour_of turns any numeric Variant into a 32-bit colour.
 */
#include "platform/runtime/controls/RuntimeError.h"

namespace fk::vb {

core::Error runtime_error(int number) {
    auto code = core::control_error(std::uint16_t(number));
    auto text = core::describe(code);
    // The built-in texts are used only when the platform has no description; any number not listed
    // gets the generic application-defined text.
    if (text.empty()) {
        switch (number) {
        case 343:
            text = u"Object not an array";
            break;
        case 340:
            text = u"Control array element does not exist";
            break;
        case 360:
            text = u"Object already loaded";
            break;
        case 364:
            text = u"Object was unloaded";
            break;
        case 365:
            text = u"Unable to unload within this context";
            break;
        case 400:
            text = u"Form already displayed; can't show modally";
            break;
        case 401:
            text = u"Can't show non-modal form when modal form is displayed";
            break;
        case 429:
            text = u"ActiveX component can't create object";
            break;
        case 5:
            text = u"Invalid procedure call or argument";
            break;
        default:
            text = u"Application-defined or object-defined error";
            break;
        }
    }
    return core::Error{code, text};
}

core::Result<std::uint32_t> colour_of(const com::Variant& value) {
    if (value.value_type() == com::VT_UI4) return value.ui4();
    auto as_double = value.to_r8();
    if (!as_double) return runtime_error(ErrNumber::TypeMismatch);
    double v = *as_double;
    // Accepts the signed and the unsigned 32-bit ranges together; a negative goes through int32 so
    // its bits are kept, as -1 becomes 4294967295.
    if (v < -2147483648.0 || v > 4294967295.0) return runtime_error(ErrNumber::Overflow);
    if (v < 0) return std::uint32_t(std::int32_t(v));
    return std::uint32_t(v);
}

} // namespace fk::vb

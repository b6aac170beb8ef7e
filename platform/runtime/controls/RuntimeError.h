#pragma once

#include "platform/automation/Variant.h"
#include "platform/core/Result.h"

namespace fk::vb {

// The runtime's error numbers that the platform and the controls raise.
enum class ErrNumber : int {
    InvalidProcedureCall = 5,
    Overflow = 6,
    SubscriptOutOfRange = 9,
    TypeMismatch = 13,
    ObjectNotSet = 91,
    ObjectNotAnArray = 343,
    ObjectAlreadyLoaded = 360,
    InvalidPropertyValue = 380,
    PropertyIsReadOnly = 383,
    FormAlreadyDisplayed = 400,
    CannotCreateObject = 429,
    PropertyOrMethodNotSupported = 438,
    WrongNumberOfArguments = 450,
    KeyAlreadyInCollection = 457,
};

// The runtime's error `number` (FACILITY_CONTROL) with its English description.
core::Error runtime_error(int number);
inline core::Error runtime_error(ErrNumber number) {
    return runtime_error(int(number));
}

// A colour value (OLE_COLOR, 32 bits) from a Variant of any numeric type: &H8000000F stored as a
// signed or an unsigned number is the same colour.
core::Result<std::uint32_t> colour_of(const com::Variant& value);

} // namespace fk::vb

#pragma once

#include "platform/automation/Variant.h"
#include "platform/core/Result.h"

namespace fk::vb {

// The runtime's error `number` (FACILITY_CONTROL) with its English description.
core::Error runtime_error(int number);

// A colour value (OLE_COLOR, 32 bits) from a Variant of any numeric type: &H8000000F stored as a
// signed or an unsigned number is the same colour.
core::Result<std::uint32_t> colour_of(const com::Variant& value);

} // namespace fk::vb

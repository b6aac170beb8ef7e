#pragma once

#include "platform/core/Result.h"

namespace fk::vb {

// The runtime's error `number` (FACILITY_CONTROL) with its English description.
core::Error runtime_error(int number);

} // namespace fk::vb

#pragma once

#include "platform/automation/Dispatch.h"
#include "platform/automation/Variant.h"
#include "platform/core/String.h"

#include <vector>

namespace fk::vb {

// One raised event: its name, its id in the control's event interface, and its arguments in
// natural order. Handlers change by-reference arguments in place (args[i].assign(...) or by
// writing args[i]); the control reads them back after the event returns.
struct EventCall {
    core::String name;
    com::DISPID dispid = 0;
    std::vector<com::Variant> args;

    // Typed reads of an argument for the common cases; a missing or unconvertible one gives 0 / "".
    std::int16_t i2(std::size_t i) const;
    std::int32_t i4(std::size_t i) const;
    bool boolean(std::size_t i) const;
};

} // namespace fk::vb

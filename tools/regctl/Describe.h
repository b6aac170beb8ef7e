#pragma once

#include "platform/core/Result.h"

#include <string>
#include <string_view>

namespace fk::regctl {

// The Markdown reference of the control class registered under `progid` (regctl describe): its
// properties with types, access, persisted keys and defaults, its persisted keys in order, its
// methods, events and enumerations. Fails when the class is not registered or cannot be created.
core::Result<std::string> describe(std::u16string_view progid);

} // namespace fk::regctl

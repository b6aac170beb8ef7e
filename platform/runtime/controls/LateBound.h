#pragma once

// Late-bound member access as the runtime's code does it (obj.Name, obj.Enabled = x, CallByName):
// a member the object lacks fails with error 438, other failures keep their own numbers.

#include "platform/automation/Dispatch.h"
#include "platform/core/String.h"

namespace fk::vb {

core::Result<com::Variant> GetProperty(com::IDispatch* object, core::StringView name);
core::Status LetProperty(com::IDispatch* object, core::StringView name, com::Variant value);
core::Status SetProperty(com::IDispatch* object, core::StringView name, com::Variant value); // by reference
core::Result<com::Variant> CallMethod(com::IDispatch* object, core::StringView name,
                                      std::vector<com::Variant> args = {});

// The runtime's form of a late-bound failure: unknown names and members become error 438, a
// missing object error 91.
core::Error late_bound_error(core::Error error);

} // namespace fk::vb

#pragma once

#include "platform/automation/DispatchTable.h"
#include "platform/automation/PropertyBag.h"
#include "platform/automation/PropertyStream.h"

namespace fk::com {

// Saves and loads the persisted properties of a dispatch table (its persist entries, in the table's
// persist order) through the properties' own get and put. Loading stops at the first property whose
// put fails and returns that error; the properties before it stay loaded.
core::Status save_properties(const DispatchTableCore& table, void* object, PropertyBag& bag);
core::Status load_properties(const DispatchTableCore& table, void* object, const PropertyBag& bag);
core::Status save_properties(const DispatchTableCore& table, void* object, PropertyStream& stream);
core::Status load_properties(const DispatchTableCore& table, void* object, PropertyStream& stream);
// Puts every persisted property's default (a new instance, or a reset).
core::Status reset_properties(const DispatchTableCore& table, void* object);

} // namespace fk::com

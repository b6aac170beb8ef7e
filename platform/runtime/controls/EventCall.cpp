/*
 * Typed reads of an event's arguments: an index past the end or a failed conversion gives zero or
 * false, never an error.
 */
#include "platform/runtime/controls/EventCall.h"

namespace fk::vb {

std::int16_t EventCall::i2(std::size_t i) const {
    return i < args.size() ? args[i].to_i2().value_or(0) : std::int16_t(0);
}

std::int32_t EventCall::i4(std::size_t i) const {
    return i < args.size() ? args[i].to_i4().value_or(0) : 0;
}

bool EventCall::boolean(std::size_t i) const {
    return i < args.size() && args[i].to_bool().value_or(false);
}

} // namespace fk::vb

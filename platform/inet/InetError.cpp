/*
 * Wraps a UTF-8 message and a result code into one Error.
 */
#include "platform/inet/InetError.h"

#include "platform/core/String.h"

namespace fk::inet {

core::Error inet_failure(HRESULT code, std::string_view text) {
    return core::Error::from(code, core::from_utf8(text));
}

} // namespace fk::inet

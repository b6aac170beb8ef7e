#pragma once

#include "platform/core/Result.h"

#include <cstdint>
#include <string_view>

namespace fk::inet {

using core::HRESULT;

// Internet errors keep the numbers hosts know from the Windows internet functions (12000 and up),
// wrapped as result codes of the Win32 facility.
constexpr HRESULT inet_error(std::uint16_t number) {
    return core::hresult(0x80070000u | number);
}
inline constexpr HRESULT INET_E_TIMEOUT = inet_error(12002);
inline constexpr HRESULT INET_E_SERVER_REPLY = inet_error(12003);  // the server refused; see the text
inline constexpr HRESULT INET_E_INTERNAL = inet_error(12004);
inline constexpr HRESULT INET_E_INVALID_NAME = inet_error(12005); // server or file name not usable
inline constexpr HRESULT INET_E_NAME_NOT_RESOLVED = inet_error(12007);
inline constexpr HRESULT INET_E_LOGIN_FAILURE = inet_error(12015);
inline constexpr HRESULT INET_E_CANNOT_CONNECT = inet_error(12029);
inline constexpr HRESULT INET_E_CONNECTION_ABORTED = inet_error(12030);
inline constexpr HRESULT INET_E_INVALID_HANDLE = inet_error(12018); // the connection is closed

// An Error with a UTF-8 description.
core::Error inet_failure(HRESULT code, std::string_view text);

} // namespace fk::inet

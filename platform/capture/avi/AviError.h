#pragma once

#include "platform/core/Result.h"

#include <string_view>

namespace fk::capture::avi {

using core::Error;
using core::Result;
using core::Status;

// Result codes of the AVI writer, in the form Win32 errors take as result codes.
inline constexpr core::HRESULT AVI_E_DISK_FULL = core::hresult(0x80070070);     // ERROR_DISK_FULL
inline constexpr core::HRESULT AVI_E_WRITE_FAULT = core::hresult(0x8007001D);   // ERROR_WRITE_FAULT
inline constexpr core::HRESULT AVI_E_READ_FAULT = core::hresult(0x8007001E);    // ERROR_READ_FAULT
inline constexpr core::HRESULT AVI_E_PATH_NOT_FOUND = core::hresult(0x80070003); // ERROR_PATH_NOT_FOUND
inline constexpr core::HRESULT AVI_E_INVALID_DATA = core::hresult(0x8007000D);  // ERROR_INVALID_DATA
inline constexpr core::HRESULT AVI_E_NOT_OPEN = core::hresult(0x80070006);      // ERROR_INVALID_HANDLE
inline constexpr core::HRESULT AVI_E_TOO_LONG = core::hresult(0x800700DF);      // ERROR_FILE_TOO_LARGE

// An error with an English description made of `what` and the system's message for `error_number`.
Error error_from_errno(int error_number, std::string_view what);
Error make_error(core::HRESULT code, std::string_view description);

} // namespace fk::capture::avi

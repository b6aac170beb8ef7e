#pragma once

// The calling thread's last-error value, set by failing window-manager calls (ERROR_* codes), and
// the system's message text for such a code.

#include "platform/core/WinTypes.h"

#include <cstdarg>

namespace fk::win {

DWORD GetLastError();
void SetLastError(DWORD error);

inline constexpr DWORD FORMAT_MESSAGE_ALLOCATE_BUFFER = 0x00000100;
inline constexpr DWORD FORMAT_MESSAGE_IGNORE_INSERTS = 0x00000200;
inline constexpr DWORD FORMAT_MESSAGE_FROM_SYSTEM = 0x00001000;

// The system's text for error `message_id`, ending with "\r\n". Only FORMAT_MESSAGE_FROM_SYSTEM is
// supported (inserts are never expanded). With FORMAT_MESSAGE_ALLOCATE_BUFFER, `buffer` is a char**
// that receives text the caller frees with LocalFree; otherwise the text is copied into `buffer` of
// `size` bytes. Returns the text's length without the terminator, or 0 (last error set) when the
// code has no text or the buffer is too small. Language ids are accepted and ignored: the texts
// are English.
DWORD FormatMessageA(DWORD flags, const void* source, DWORD message_id, DWORD language_id, char* buffer,
                     DWORD size, va_list* arguments);
// Frees a buffer allocated by FormatMessageA; null on success.
void* LocalFree(void* memory);

} // namespace fk::win

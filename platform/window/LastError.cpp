/*
 * Keeps a per-thread last-error value and gives English texts for a fixed set of error codes
 * through FormatMessageA. The buffers FormatMessageA allocates are released by LocalFree with
 * std::free.
 */
#include "platform/window/LastError.h"

#include "platform/window/WindowConstants.h"

#include <cstdlib>
#include <cstring>
#include <string_view>

namespace fk::win {

namespace {
// Each thread has its own value, starting at 0.
thread_local DWORD t_last_error = 0;

// An empty view stands for a code with no text.
std::string_view system_text(DWORD code) {
    switch (code) {
    case ERROR_SUCCESS:
        return "The operation completed successfully.";
    case ERROR_FILE_NOT_FOUND:
        return "The system cannot find the file specified.";
    case ERROR_ACCESS_DENIED:
        return "Access is denied.";
    case ERROR_INVALID_HANDLE:
        return "The handle is invalid.";
    case ERROR_NOT_ENOUGH_MEMORY:
        return "Not enough memory resources are available to process this command.";
    case ERROR_INVALID_PARAMETER:
        return "The parameter is incorrect.";
    case ERROR_INVALID_WINDOW_HANDLE:
        return "Invalid window handle.";
    case ERROR_TLW_WITH_WSCHILD:
        return "Cannot create a top-level child window.";
    case ERROR_CANNOT_FIND_WND_CLASS:
        return "Cannot find window class.";
    case ERROR_WINDOW_OF_OTHER_THREAD:
        return "Invalid window; it belongs to other thread.";
    case ERROR_HOTKEY_ALREADY_REGISTERED:
        return "Hot key is already registered.";
    case ERROR_CLASS_ALREADY_EXISTS:
        return "Class already exists.";
    case ERROR_CLASS_DOES_NOT_EXIST:
        return "Class does not exist.";
    case ERROR_CLASS_HAS_WINDOWS:
        return "Class still has open windows.";
    case ERROR_HOTKEY_NOT_REGISTERED:
        return "Hot key is not registered.";
    case ERROR_INVALID_THREAD_ID:
        return "Invalid thread identifier.";
    case ERROR_TIMEOUT:
        return "This operation returned because the timeout period expired.";
    default:
        return {};
    }
}
} // namespace

DWORD GetLastError() {
    return t_last_error;
}
void SetLastError(DWORD error) {
    t_last_error = error;
}

// Example: ERROR_ACCESS_DENIED gives "Access is denied." plus "\r\n", 19 characters, which need 20
// bytes with the terminator. In the allocating mode, size is ignored.
DWORD FormatMessageA(DWORD flags, const void*, DWORD message_id, DWORD, char* buffer, DWORD size, va_list*) {
    if (!(flags & FORMAT_MESSAGE_FROM_SYSTEM) || !buffer) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    std::string_view text = system_text(message_id);
    if (text.empty()) {
        SetLastError(317); // ERROR_MR_MID_NOT_FOUND
        return 0;
    }
    std::size_t const length = text.size() + 2; // with "\r\n"
    char* out = buffer;
    if (flags & FORMAT_MESSAGE_ALLOCATE_BUFFER) {
        out = static_cast<char*>(std::malloc(length + 1));
        if (!out) {
            SetLastError(ERROR_NOT_ENOUGH_MEMORY);
            return 0;
        }
        *reinterpret_cast<char**>(buffer) = out;
    } else if (size < length + 1) {
        SetLastError(122); // ERROR_INSUFFICIENT_BUFFER
        return 0;
    }
    std::memcpy(out, text.data(), text.size());
    // Copying three bytes writes the terminator too.
    std::memcpy(out + text.size(), "\r\n", 3);
    return DWORD(length);
}

// Pairs with the std::malloc in FormatMessageA.
void* LocalFree(void* memory) {
    std::free(memory);
    return nullptr;
}

} // namespace fk::win

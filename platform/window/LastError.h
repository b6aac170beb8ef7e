#pragma once

// The calling thread's last-error value, set by failing window-manager calls (ERROR_* codes).

#include "platform/core/WinTypes.h"

namespace fk::win {

DWORD GetLastError();
void SetLastError(DWORD error);

} // namespace fk::win

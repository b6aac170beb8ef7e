#pragma once

// Movable memory blocks (HGLOBAL), as the clipboard's data travel.

#include "platform/core/WinTypes.h"

#include <cstddef>
#include <cstdint>

namespace fk::win {

using HANDLE = void*;
using SIZE_T = std::size_t;

inline constexpr UINT GMEM_FIXED = 0x0000;
inline constexpr UINT GMEM_MOVEABLE = 0x0002;
inline constexpr UINT GMEM_ZEROINIT = 0x0040;
inline constexpr UINT GHND = GMEM_MOVEABLE | GMEM_ZEROINIT;

HGLOBAL GlobalAlloc(UINT flags, SIZE_T bytes); // always zero-filled
HGLOBAL GlobalFree(HGLOBAL memory);            // null on success, the handle on failure
void* GlobalLock(HGLOBAL memory);              // null for a bad handle
BOOL GlobalUnlock(HGLOBAL memory);             // TRUE while still locked
SIZE_T GlobalSize(HGLOBAL memory);             // 0 for a bad handle

} // namespace fk::win

namespace fk::gdi {
// Live global memory blocks, for leak checks.
int live_global_blocks();
} // namespace fk::gdi

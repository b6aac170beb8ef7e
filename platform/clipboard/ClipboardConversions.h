#pragma once

// Conversions between the clipboard's formats. Each returns a new object owned by the caller, or
// null when the source cannot be read.

#include "platform/clipboard/GlobalMemory.h"
#include "platform/core/WinTypes.h"

namespace fk::win {

HGLOBAL dib_from_bitmap(HBITMAP bitmap); // a packed 24-bit bottom-up DIB: header, then rows
HBITMAP bitmap_from_dib(HGLOBAL dib);    // 24- or 32-bit BI_RGB DIBs
HGLOBAL unicode_from_text(HGLOBAL text); // UTF-8 (the 8-bit code page) to UTF-16, both ending in 0
HGLOBAL text_from_unicode(HGLOBAL unicode);

} // namespace fk::win

#pragma once

// The clipboard in the Win32 vocabulary. One clipboard for the process; it is opened by one thread
// at a time. What is set on it is the clipboard's: it deletes bitmaps and frees memory blocks when
// they are replaced or emptied. CF_BITMAP and CF_DIB, CF_TEXT and CF_UNICODETEXT are converted
// into each other on request; a converted object also belongs to the clipboard.

#include "platform/clipboard/GlobalMemory.h"
#include "platform/core/WinTypes.h"

namespace fk::win {

inline constexpr UINT CF_TEXT = 1;
inline constexpr UINT CF_BITMAP = 2;
inline constexpr UINT CF_DIB = 8;
inline constexpr UINT CF_UNICODETEXT = 13;

BOOL OpenClipboard(HWND owner); // FALSE while another thread has it open
BOOL CloseClipboard();
BOOL EmptyClipboard(); // requires the clipboard open by this thread
// Takes ownership of data (an HBITMAP for CF_BITMAP, a global memory block otherwise); returns
// data, or null when the clipboard is not open by this thread or data is null.
HANDLE SetClipboardData(UINT format, HANDLE data);
// Null when the clipboard is not open by this thread or the format is not available.
HANDLE GetClipboardData(UINT format);
BOOL IsClipboardFormatAvailable(UINT format); // needs no open clipboard
int CountClipboardFormats();
UINT EnumClipboardFormats(UINT format); // 0 starts; 0 at the end
HWND GetClipboardOwner();

} // namespace fk::win

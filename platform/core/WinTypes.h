#pragma once

// The plain types of the platform's Win32 vocabulary, shared by the window manager, graphics,
// clipboard and the control code. Handles are opaque pointer-sized values issued by the platform's
// handle tables; 0 (nullptr) is never a valid handle.

#include <cstdint>

namespace fk::win {

using BYTE = std::uint8_t;
using WORD = std::uint16_t;
using DWORD = std::uint32_t;
using UINT = std::uint32_t;
using LONG = std::int32_t;
using INT = int;
using BOOL = int; // 32-bit, TRUE = 1
using SHORT = std::int16_t;
using USHORT = std::uint16_t;
using ATOM = std::uint16_t;
using WPARAM = std::uintptr_t;
using LPARAM = std::intptr_t;
using LRESULT = std::intptr_t;
using COLORREF = DWORD; // 0x00BBGGRR

inline constexpr BOOL TRUE = 1;
inline constexpr BOOL FALSE = 0;

#define FK_DECLARE_HANDLE(name)                                                                    \
    struct name##__;                                                                               \
    using name = name##__*

FK_DECLARE_HANDLE(HWND);
FK_DECLARE_HANDLE(HDC);
FK_DECLARE_HANDLE(HGDIOBJ);
FK_DECLARE_HANDLE(HBITMAP);
FK_DECLARE_HANDLE(HPEN);
FK_DECLARE_HANDLE(HBRUSH);
FK_DECLARE_HANDLE(HFONT);
FK_DECLARE_HANDLE(HPALETTE);
FK_DECLARE_HANDLE(HRGN);
FK_DECLARE_HANDLE(HINSTANCE);
FK_DECLARE_HANDLE(HICON);
FK_DECLARE_HANDLE(HCURSOR);
FK_DECLARE_HANDLE(HMENU);
FK_DECLARE_HANDLE(HGLOBAL);
using HMODULE = HINSTANCE;

#undef FK_DECLARE_HANDLE

// Handles travel through the handle tables as 64-bit numbers.
template <typename H>
inline H handle_cast(std::uint64_t value) {
    return reinterpret_cast<H>(static_cast<std::uintptr_t>(value));
}
template <typename H>
inline std::uint64_t handle_value(H handle) {
    return static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(handle));
}

struct POINT {
    LONG x = 0;
    LONG y = 0;
    bool operator==(const POINT&) const = default;
};

struct SIZE {
    LONG cx = 0;
    LONG cy = 0;
    bool operator==(const SIZE&) const = default;
};

// Right and bottom are exclusive.
struct RECT {
    LONG left = 0;
    LONG top = 0;
    LONG right = 0;
    LONG bottom = 0;
    bool operator==(const RECT&) const = default;
    LONG width() const { return right - left; }
    LONG height() const { return bottom - top; }
};

constexpr COLORREF RGB(BYTE r, BYTE g, BYTE b) { return COLORREF(r) | (COLORREF(g) << 8) | (COLORREF(b) << 16); }
constexpr BYTE GetRValue(COLORREF c) { return BYTE(c & 0xFF); }
constexpr BYTE GetGValue(COLORREF c) { return BYTE((c >> 8) & 0xFF); }
constexpr BYTE GetBValue(COLORREF c) { return BYTE((c >> 16) & 0xFF); }

constexpr WORD LOWORD(std::uintptr_t v) { return WORD(v & 0xFFFF); }
constexpr WORD HIWORD(std::uintptr_t v) { return WORD((v >> 16) & 0xFFFF); }
constexpr LPARAM MAKELPARAM(WORD lo, WORD hi) { return LPARAM(DWORD(lo) | (DWORD(hi) << 16)); }

} // namespace fk::win

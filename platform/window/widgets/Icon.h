#pragma once

// Icons: the standard ones message boxes show (information, question, warning, error,
// application), and icons made from an image, for dialogs' icon controls. Icons are 32 x 32.

#include "platform/core/WinTypes.h"
#include "platform/gdi/Surface.h"

namespace fk::win {

constexpr const char16_t* MAKEINTRESOURCE(WORD id) {
    return reinterpret_cast<const char16_t*>(static_cast<std::uintptr_t>(id));
}

inline const char16_t* const IDI_APPLICATION = MAKEINTRESOURCE(32512);
inline const char16_t* const IDI_HAND = MAKEINTRESOURCE(32513);
inline const char16_t* const IDI_QUESTION = MAKEINTRESOURCE(32514);
inline const char16_t* const IDI_EXCLAMATION = MAKEINTRESOURCE(32515);
inline const char16_t* const IDI_ASTERISK = MAKEINTRESOURCE(32516);
inline const char16_t* const IDI_ERROR = IDI_HAND;
inline const char16_t* const IDI_WARNING = IDI_EXCLAMATION;
inline const char16_t* const IDI_INFORMATION = IDI_ASTERISK;

// A standard icon (instance null, name one of the IDI_ values); null for anything else.
HICON LoadIcon(HINSTANCE instance, const char16_t* name);
// Draws the icon with its upper-left corner at x, y; its transparent pixels leave the DC as it was.
BOOL DrawIcon(HDC dc, int x, int y, HICON icon);
// Standard icons are shared and never destroyed; others are.
BOOL DestroyIcon(HICON icon);

} // namespace fk::win

namespace fk::window {

inline constexpr int icon_size = 32;

// An icon from the top-left 32 x 32 pixels of `image`; pixels of colour `transparent`
// (0x00RRGGBB) are not drawn.
win::HICON create_icon(const gdi::Surface& image, std::uint32_t transparent);

} // namespace fk::window

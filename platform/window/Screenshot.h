#pragma once

// Screenshots to PNG: one window as it paints itself, or the desktop as it stands.

#include "platform/core/Result.h"
#include "platform/core/WinTypes.h"

#include <string>

namespace fk::window {

// Writes the window rectangle of `hwnd` (frame and children included) as a PNG. Pending painting
// reaches the desktop first; then the window and its descendants repaint into a surface of their
// own, so that a window covered by another, or partly off the screen, is still captured whole.
// Windows above it and its owned pop-ups are not part of it; neither are descendants that belong
// to another thread (their area shows the desktop colour). Fails, writing nothing, for a handle
// that is not a window, a window that is not visible, and a window of another thread.
core::Status screenshot_window(win::HWND hwnd, const std::string& path);

// Lets the calling thread's windows paint what is pending and fills the bare desktop they
// uncovered, so that the desktop framebuffer shows them as they are now.
void update_desktop();

// Writes the whole desktop framebuffer, or the part of it inside `area` (screen pixels), as a PNG,
// after the calling thread's windows have painted what was pending.
core::Status screenshot_desktop(const std::string& path);
core::Status screenshot_desktop(const std::string& path, const win::RECT& area);

} // namespace fk::window

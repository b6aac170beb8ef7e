#pragma once

// Screenshots: any rectangle of a surface (of the desktop, a window's rectangle) to a PNG file.

#include "platform/core/Result.h"
#include "platform/core/WinTypes.h"
#include "platform/gdi/Surface.h"

#include <string>

namespace fk::gdi {

// Writes the part of `surface` inside `rect` (clipped to the surface; an empty result is an error)
// as an 8-bit RGB PNG.
core::Status write_png(const Surface& surface, const win::RECT& rect, const std::string& path);
// Reads a PNG into a 32-bit surface (for golden-image comparisons).
core::Result<Surface> read_png(const std::string& path);

} // namespace fk::gdi

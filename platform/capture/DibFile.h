#pragma once

// A frame as a packed device-independent bitmap (clipboard CF_DIB) and as a bitmap file.

#include "platform/capture/Frame.h"
#include "platform/clipboard/GlobalMemory.h"
#include "platform/core/Result.h"

#include <filesystem>

namespace fk::capture {

// Header and bits in one movable memory block; null when memory runs out.
win::HGLOBAL packed_dib(const Frame& frame);

// Writes a BMP file. The bytes go to a temporary file beside the target, which is renamed over the
// target only when complete, so a failed write leaves no partial file and an old file intact.
core::Status write_dib_file(const std::filesystem::path& path, const Frame& frame);

} // namespace fk::capture

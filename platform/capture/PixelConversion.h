#pragma once

// Camera pixel formats to the component's 24-bit frames.

#include "platform/capture/Frame.h"

#include <cstddef>
#include <cstdint>

namespace fk::capture {

// Packed 4:2:2 Y-U-Y-V (two pixels in four bytes), `bytes_per_line` apart, BT.601 studio range.
bool convert_yuyv(const std::uint8_t* data, std::size_t size, std::size_t bytes_per_line, Frame& frame);
// 24-bit red-green-blue or blue-green-red rows, `bytes_per_line` apart, top row first.
bool convert_rgb24(const std::uint8_t* data, std::size_t size, std::size_t bytes_per_line, bool blue_first,
                   Frame& frame);
// A JPEG (motion-JPEG frame) of exactly the frame's size, decoded with libjpeg. A damaged picture
// fails without touching the process (the library's fatal errors are caught here).
bool decode_jpeg(const std::uint8_t* data, std::size_t size, Frame& frame);

} // namespace fk::capture

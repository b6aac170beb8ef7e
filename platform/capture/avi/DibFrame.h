#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

namespace fk::capture::avi {

// The bytes of one row of a 24-bit device-independent bitmap: three bytes a pixel, padded to 4.
constexpr std::size_t dib_stride(std::uint32_t width) { return (std::size_t(width) * 3 + 3) & ~std::size_t(3); }
constexpr std::size_t dib_image_size(std::uint32_t width, std::uint32_t height) { return dib_stride(width) * height; }

// A 24-bit bottom-up DIB: rows of blue, green, red bytes, the bottom row first, each padded to 4 bytes.
struct DibFrame {
    std::span<const std::uint8_t> pixels;
    std::uint32_t width = 0;
    std::uint32_t height = 0;
};

} // namespace fk::capture::avi

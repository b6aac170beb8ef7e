#pragma once

// The rasterizer's primitives for one pixel format. Every drawing routine goes through this table
// rather than branching on the format in each primitive.

#include <cstdint>

namespace fk::gdi {

enum class PixelFormat;

struct PixelOps {
    std::uint32_t (*get)(const std::uint8_t* row, int x);
    void (*put)(std::uint8_t* row, int x, std::uint32_t rgb);
    void (*fill)(std::uint8_t* row, int x0, int x1, std::uint32_t rgb); // [x0, x1)
};

const PixelOps& pixel_ops(PixelFormat format);

} // namespace fk::gdi

/*
 * Supplies the per-format pixel primitives declared in PixelOps.h: reading, writing and
 * span-filling 0x00RRGGBB colours in 32-bit BGRX rows and in packed 24-bit BGR rows. pixel_ops
 * picks one of two constant tables. A Surface keeps a pointer to that table, and raster code calls
 * through it without testing the format.
 */
#include "platform/gdi/PixelOps.h"

#include "platform/gdi/Surface.h"

namespace fk::gdi {
namespace {

// Memory holds blue, green, red, then an unused byte. The unused byte is never read, so a pixel
// whose fourth byte is nonzero still reads as its colour.
std::uint32_t get32(const std::uint8_t* row, int x) {
    const std::uint8_t* p = row + std::size_t(x) * 4;
    return (std::uint32_t(p[2]) << 16) | (std::uint32_t(p[1]) << 8) | p[0];
}
void put32(std::uint8_t* row, int x, std::uint32_t rgb) {
    std::uint8_t* p = row + std::size_t(x) * 4;
    p[0] = std::uint8_t(rgb);
    p[1] = std::uint8_t(rgb >> 8);
    p[2] = std::uint8_t(rgb >> 16);
    p[3] = 0;
}
void fill32(std::uint8_t* row, int x0, int x1, std::uint32_t rgb) {
    auto* p = reinterpret_cast<std::uint32_t*>(row) + x0;
    std::uint32_t value = rgb & 0x00FFFFFF; // little-endian memory: B, G, R, 0
    for (int x = x0; x < x1; ++x)
        *p++ = value;
}

// Pixels are three bytes with no gap between them. Row padding exists only at the end of a row,
// through the Surface stride.
std::uint32_t get24(const std::uint8_t* row, int x) {
    const std::uint8_t* p = row + std::size_t(x) * 3;
    return (std::uint32_t(p[2]) << 16) | (std::uint32_t(p[1]) << 8) | p[0];
}
void put24(std::uint8_t* row, int x, std::uint32_t rgb) {
    std::uint8_t* p = row + std::size_t(x) * 3;
    p[0] = std::uint8_t(rgb);
    p[1] = std::uint8_t(rgb >> 8);
    p[2] = std::uint8_t(rgb >> 16);
}
void fill24(std::uint8_t* row, int x0, int x1, std::uint32_t rgb) {
    for (int x = x0; x < x1; ++x)
        put24(row, x, rgb);
}

constexpr PixelOps ops32{get32, put32, fill32};
constexpr PixelOps ops24{get24, put24, fill24};

} // namespace

// Every format other than Bgrx32 gets the 24-bit table.
const PixelOps& pixel_ops(PixelFormat format) {
    return format == PixelFormat::Bgrx32 ? ops32 : ops24;
}

} // namespace fk::gdi

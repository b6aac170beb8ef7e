#pragma once

// A pixel buffer the rasterizer draws into: the desktop framebuffer, a bitmap, a DIB section.

#include "platform/core/WinTypes.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace fk::gdi {

struct PixelOps;

enum class PixelFormat {
    Bgrx32, // 4 bytes a pixel: blue, green, red, unused (a 32-bit value 0x00RRGGBB)
    Bgr24,  // 3 bytes a pixel: blue, green, red; rows padded to 4 bytes
};

// Where row 0 (the top row) lies in memory. Device-independent bitmaps with a positive height
// keep their rows bottom-up.
enum class RowOrder { TopDown, BottomUp };

// Colours in a Surface are 0x00RRGGBB values, whatever the format keeps in memory.
constexpr std::uint32_t pixel_of(win::COLORREF c) {
    return (std::uint32_t(win::GetRValue(c)) << 16) | (std::uint32_t(win::GetGValue(c)) << 8) |
           win::GetBValue(c);
}
constexpr win::COLORREF colorref_of(std::uint32_t pixel) {
    return win::RGB(win::BYTE((pixel >> 16) & 0xFF), win::BYTE((pixel >> 8) & 0xFF), win::BYTE(pixel & 0xFF));
}

class Surface {
public:
    Surface();
    Surface(int width, int height, PixelFormat format = PixelFormat::Bgrx32,
            RowOrder order = RowOrder::TopDown);

    int width() const { return m_width; }
    int height() const { return m_height; }
    PixelFormat format() const { return m_format; }
    RowOrder row_order() const { return m_order; }
    int bits_per_pixel() const { return m_format == PixelFormat::Bgrx32 ? 32 : 24; }
    // Bytes per row in memory, padded to a multiple of 4.
    std::size_t stride() const { return m_stride; }
    static std::size_t stride_for(int width, int bits_per_pixel);
    win::RECT bounds() const { return {0, 0, m_width, m_height}; }
    bool contains(int x, int y) const { return x >= 0 && y >= 0 && x < m_width && y < m_height; }

    // The buffer from its lowest address (for a bottom-up surface that is the bottom row).
    std::uint8_t* bits() { return m_buffer.data(); }
    const std::uint8_t* bits() const { return m_buffer.data(); }
    std::size_t size_bytes() const { return m_buffer.size(); }
    // Row y counted from the top.
    std::uint8_t* row(int y);
    const std::uint8_t* row(int y) const;

    // Pixel values 0x00RRGGBB; reading outside gives 0, writing outside does nothing.
    std::uint32_t pixel(int x, int y) const;
    void set_pixel(int x, int y, std::uint32_t rgb);
    // Fills [x0, x1) of row y, clipped to the surface.
    void fill_span(int y, int x0, int x1, std::uint32_t rgb);
    // Fills a rectangle clipped to the surface.
    void fill_rect(const win::RECT& rect, std::uint32_t rgb);
    void fill(std::uint32_t rgb) { fill_rect(bounds(), rgb); }

    // Reallocates to a new size; the content becomes black.
    void resize(int width, int height);

    const PixelOps& ops() const { return *m_ops; }

private:
    std::vector<std::uint8_t> m_buffer;
    int m_width = 0;
    int m_height = 0;
    std::size_t m_stride = 0;
    PixelFormat m_format = PixelFormat::Bgrx32;
    RowOrder m_order = RowOrder::TopDown;
    const PixelOps* m_ops = nullptr;
};

} // namespace fk::gdi

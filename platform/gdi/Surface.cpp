/*
 * Implements Surface storage: a zeroed byte vector of stride * height bytes. Rows are addressed
 * top-down or bottom-up, and pixel access goes through the PixelOps table chosen by the format.
 * Single-pixel and span accessors clip to the surface bounds.
 */
#include "platform/gdi/Surface.h"

#include "platform/gdi/PixelOps.h"

#include <algorithm>

namespace fk::gdi {

// The default surface is empty and 32-bit, and m_ops is set, so ops() works before any resize.
Surface::Surface() : m_ops(&pixel_ops(PixelFormat::Bgrx32)) {}

Surface::Surface(int width, int height, PixelFormat format, RowOrder order)
    : m_format(format), m_order(order), m_ops(&pixel_ops(format)) {
    resize(width, height);
}

std::size_t Surface::stride_for(int width, int bits_per_pixel) {
    // Rows are padded to 32 bits, and a negative width counts as 0. For example, width 5 at 24 bpp
    // is 15 bytes, rounded up to 16.
    return ((std::size_t(std::max(width, 0)) * bits_per_pixel + 31) / 32) * 4;
}

void Surface::resize(int width, int height) {
    m_width = std::max(width, 0);
    m_height = std::max(height, 0);
    m_stride = stride_for(m_width, bits_per_pixel());
    m_buffer.assign(m_stride * m_height, 0);
}

std::uint8_t* Surface::row(int y) {
    // A bottom-up surface keeps the top row last. With height 3, row 0 maps to buffer row 2.
    int index = m_order == RowOrder::TopDown ? y : m_height - 1 - y;
    return m_buffer.data() + std::size_t(index) * m_stride;
}

const std::uint8_t* Surface::row(int y) const {
    return const_cast<Surface*>(this)->row(y);
}

std::uint32_t Surface::pixel(int x, int y) const {
    // Reads outside the surface return 0, which is black.
    if (!contains(x, y)) return 0;
    return m_ops->get(row(y), x);
}

void Surface::set_pixel(int x, int y, std::uint32_t rgb) {
    if (contains(x, y)) m_ops->put(row(y), x, rgb);
}

void Surface::fill_span(int y, int x0, int x1, std::uint32_t rgb) {
    if (y < 0 || y >= m_height) return;
    x0 = std::max(x0, 0);
    x1 = std::min(x1, m_width);
    if (x0 < x1) m_ops->fill(row(y), x0, x1, rgb);
}

void Surface::fill_rect(const win::RECT& rect, std::uint32_t rgb) {
    int top = std::max<int>(rect.top, 0);
    int bottom = std::min<int>(rect.bottom, m_height);
    for (int y = top; y < bottom; ++y)
        fill_span(y, rect.left, rect.right, rgb);
}

} // namespace fk::gdi

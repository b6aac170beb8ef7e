#pragma once

// One video frame as the capture component passes it around: 24-bit blue-green-red pixels in
// bottom-up rows padded to four bytes, exactly the bits of a BI_RGB device-independent bitmap.

#include "platform/gdi/Gdi.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace fk::capture {

struct Frame {
    int width = 0;
    int height = 0;
    std::uint32_t number = 0;     // the driver's frame counter
    std::uint32_t time_ms = 0;    // when the driver delivered it, since the stream started
    std::vector<std::uint8_t> bits;
    // The JPEG image as a motion-JPEG camera sent it, when it did: a recording stores it as it came.
    std::vector<std::uint8_t> jpeg;

    static std::size_t stride_for(int width) { return (std::size_t(width) * 3 + 3) & ~std::size_t(3); }
    std::size_t stride() const { return stride_for(width); }
    std::size_t image_size() const { return stride() * std::size_t(height); }

    // A black frame of the given size.
    static Frame blank(int width, int height);

    // Row `y` counted from the top of the picture.
    std::uint8_t* row(int y) { return bits.data() + std::size_t(height - 1 - y) * stride(); }
    const std::uint8_t* row(int y) const { return bits.data() + std::size_t(height - 1 - y) * stride(); }
    void set_pixel(int x, int y, std::uint8_t r, std::uint8_t g, std::uint8_t b) {
        std::uint8_t* p = row(y) + std::size_t(x) * 3;
        p[0] = b;
        p[1] = g;
        p[2] = r;
    }

    // The header that describes these bits (positive height: bottom-up).
    win::BITMAPINFOHEADER header() const;
};

// The header of a 24-bit bottom-up image of that size, with its image size computed.
win::BITMAPINFOHEADER rgb24_header(int width, int height);

} // namespace fk::capture

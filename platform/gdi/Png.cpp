/*
 * Converts between Surface pixels and PNG files through libpng's simplified png_image interface.
 * write_png copies the clipped rectangle into a tightly packed 8-bit RGB buffer under the graphics
 * lock, releases the lock, and then encodes the buffer. read_png decodes into the same packed RGB
 * layout and copies each pixel into a new 32-bit top-down Surface. Failures on either side become
 * an E_FAIL error whose message carries libpng's text and the path.
 */
#include "platform/gdi/Png.h"

#include "platform/core/String.h"
#include "platform/gdi/Desktop.h"
#include "platform/gdi/DeviceContext.h"

#include <png.h>
#include <vector>

namespace fk::gdi {
namespace {

// Builds the message as "<what>: <path>" and converts it to UTF-16 for core::Error.
core::Error png_error(const std::string& what, const std::string& path) {
    return core::Error::from(core::E_FAIL, core::from_utf8(what + ": " + path));
}

} // namespace

// libpng's simplified interface reports errors as return values, so no longjmp crosses this code.
core::Status write_png(const Surface& surface, const win::RECT& rect, const std::string& path) {
    // Clipping first means a rectangle partly off the surface writes only its visible part. For
    // example, {-10, 0, 50, 20} on a 40x30 surface writes a 40x20 image.
    win::RECT area = intersect(rect, surface.bounds());
    if (is_empty(area)) return png_error("nothing to write (empty rectangle)", path);
    int width = area.right - area.left, height = area.bottom - area.top;
    std::vector<std::uint8_t> pixels(std::size_t(width) * height * 3);
    auto graphics = lock_graphics(); // the desktop may be drawn by other threads meanwhile
    for (int y = 0; y < height; ++y) {
        std::uint8_t* out = pixels.data() + std::size_t(y) * width * 3;
        for (int x = 0; x < width; ++x) {
            std::uint32_t rgb = surface.pixel(area.left + x, area.top + y);
            // Surface pixels are 0x00RRGGBB, so red sits in bits 16-23, while PNG_FORMAT_RGB wants
            // red first in each 3-byte group.
            out[3 * x] = std::uint8_t(rgb >> 16);
            out[3 * x + 1] = std::uint8_t(rgb >> 8);
            out[3 * x + 2] = std::uint8_t(rgb);
        }
    }
    // The lock covers only the pixel copy, so encoding and file output run without holding it.
    graphics.unlock();
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = png_uint_32(width);
    image.height = png_uint_32(height);
    image.format = PNG_FORMAT_RGB;
    // A row stride of 0 tells libpng the rows are packed at width * 3 bytes. image.message is
    // copied before png_image_free, so the text survives the cleanup.
    if (!png_image_write_to_file(&image, path.c_str(), 0, pixels.data(), 0, nullptr)) {
        std::string message = image.message;
        png_image_free(&image);
        return png_error("cannot write PNG (" + message + ")", path);
    }
    return {};
}

core::Result<Surface> read_png(const std::string& path) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, path.c_str())) {
        std::string message = image.message;
        png_image_free(&image);
        return png_error("cannot read PNG (" + message + ")", path);
    }
    // Setting the format after begin_read asks libpng to convert the file's own layout to 8-bit
    // RGB, and PNG_IMAGE_SIZE then sizes the buffer for that format.
    image.format = PNG_FORMAT_RGB;
    int width = int(image.width), height = int(image.height);
    std::vector<std::uint8_t> pixels(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr)) {
        std::string message = image.message;
        png_image_free(&image);
        return png_error("cannot decode PNG (" + message + ")", path);
    }
    // Uses the default Bgrx32, top-down layout, so set_pixel takes the 0x00RRGGBB values assembled
    // below.
    Surface surface(width, height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const std::uint8_t* p = pixels.data() + (std::size_t(y) * width + x) * 3;
            surface.set_pixel(x, y, (std::uint32_t(p[0]) << 16) | (std::uint32_t(p[1]) << 8) | p[2]);
        }
    return surface;
}

} // namespace fk::gdi

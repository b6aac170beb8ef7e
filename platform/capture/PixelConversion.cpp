#include "platform/capture/PixelConversion.h"

#include <algorithm>
#include <csetjmp>
#include <cstdio>
#include <jpeglib.h>
#include <jerror.h>

namespace fk::capture {

namespace {

std::uint8_t clamp_byte(int value) {
    return static_cast<std::uint8_t>(std::clamp(value, 0, 255));
}

void put_yuv(std::uint8_t* out, int y, int u, int v) {
    int const c = 298 * (y - 16);
    int const d = u - 128;
    int const e = v - 128;
    out[0] = clamp_byte((c + 516 * d + 128) >> 8);           // blue
    out[1] = clamp_byte((c - 100 * d - 208 * e + 128) >> 8); // green
    out[2] = clamp_byte((c + 409 * e + 128) >> 8);           // red
}

} // namespace

bool convert_yuyv(const std::uint8_t* data, std::size_t size, std::size_t bytes_per_line, Frame& frame) {
    std::size_t const line = std::max(bytes_per_line, std::size_t(frame.width) * 2);
    if (frame.width < 2 || size < line * std::size_t(frame.height - 1) + std::size_t(frame.width) * 2) return false;
    frame.bits.resize(frame.image_size());
    for (int y = 0; y < frame.height; ++y) {
        const std::uint8_t* in = data + line * std::size_t(y);
        std::uint8_t* out = frame.row(y);
        for (int x = 0; x + 1 < frame.width; x += 2, in += 4, out += 6) {
            put_yuv(out, in[0], in[1], in[3]);
            put_yuv(out + 3, in[2], in[1], in[3]);
        }
        // An odd last column repeats its left neighbour: the format stores pixels in pairs.
        if (frame.width % 2) std::copy_n(out - 3, 3, out);
    }
    return true;
}

bool convert_rgb24(const std::uint8_t* data, std::size_t size, std::size_t bytes_per_line, bool blue_first,
                   Frame& frame) {
    std::size_t const line = std::max(bytes_per_line, std::size_t(frame.width) * 3);
    if (size < line * std::size_t(frame.height - 1) + std::size_t(frame.width) * 3) return false;
    frame.bits.resize(frame.image_size());
    for (int y = 0; y < frame.height; ++y) {
        const std::uint8_t* in = data + line * std::size_t(y);
        std::uint8_t* out = frame.row(y);
        for (int x = 0; x < frame.width; ++x, in += 3, out += 3) {
            out[0] = blue_first ? in[0] : in[2];
            out[1] = in[1];
            out[2] = blue_first ? in[2] : in[0];
        }
    }
    return true;
}

namespace {

// The libjpeg boundary: a fatal error jumps back here instead of ending the process.
struct JpegErrorManager {
    jpeg_error_mgr manager;
    std::jmp_buf jump;
    bool truncated;
};

void jpeg_fail(j_common_ptr info) {
    std::longjmp(reinterpret_cast<JpegErrorManager*>(info->err)->jump, 1);
}

// Warnings are common in camera JPEGs (extra bytes before a marker) and harmless, except a picture
// that ends early: the library fills the rest with grey, which must not be shown as a frame.
void jpeg_warning(j_common_ptr info, int level) {
    if (level < 0 && info->err->msg_code == JWRN_JPEG_EOF) reinterpret_cast<JpegErrorManager*>(info->err)->truncated = true;
}

// RAII owner of a decompression object.
struct Decompressor {
    jpeg_decompress_struct info{};
    JpegErrorManager error{};
    Decompressor() {
        info.err = jpeg_std_error(&error.manager);
        error.manager.error_exit = jpeg_fail;
        error.manager.emit_message = jpeg_warning;
        jpeg_create_decompress(&info);
    }
    ~Decompressor() { jpeg_destroy_decompress(&info); }
};

// Everything between the setjmp and the end of decoding; no object with a destructor lives here,
// so a longjmp out of it skips nothing.
bool decode_rows(Decompressor& d, const std::uint8_t* data, std::size_t size, Frame& frame) {
    jpeg_mem_src(&d.info, data, static_cast<unsigned long>(size));
    if (jpeg_read_header(&d.info, TRUE) != JPEG_HEADER_OK) return false;
    d.info.out_color_space = JCS_EXT_BGR;
    jpeg_start_decompress(&d.info);
    if (int(d.info.output_width) != frame.width || int(d.info.output_height) != frame.height ||
        d.info.output_components != 3) {
        jpeg_abort_decompress(&d.info);
        return false;
    }
    while (d.info.output_scanline < d.info.output_height) {
        JSAMPROW row = frame.row(int(d.info.output_scanline));
        jpeg_read_scanlines(&d.info, &row, 1);
    }
    jpeg_finish_decompress(&d.info);
    return !d.error.truncated;
}

} // namespace

bool decode_jpeg(const std::uint8_t* data, std::size_t size, Frame& frame) {
    if (!data || size < 4) return false;
    frame.bits.resize(frame.image_size());
    Decompressor d;
    if (setjmp(d.error.jump)) return false;
    return decode_rows(d, data, size, frame);
}

} // namespace fk::capture

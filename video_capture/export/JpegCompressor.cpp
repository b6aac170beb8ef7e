#include "video_capture/export/JpegCompressor.h"

#include <cstring>

namespace lumora {

// Keeps the library's text and jumps back to the step that called into the library. Between the
// jump and its target there are only libjpeg's own C frames: nothing with a destructor is skipped.
void JpegCompressor::error_exit(j_common_ptr cinfo) {
    auto* error = reinterpret_cast<ErrorManager*>(cinfo->err);
    (*cinfo->err->format_message)(cinfo, error->message);
    std::longjmp(error->jump, 1);
}

// Each step sets the jump target, then calls the library. A step holds no object with a destructor,
// so the jump leaves nothing unreleased; everything is owned outside the steps.

JpegCompressor::JpegCompressor() {
    m_cinfo.err = jpeg_std_error(&m_error.pub);
    m_error.pub.error_exit = &JpegCompressor::error_exit;
    if (setjmp(m_error.jump)) return; // m_created stays false
    jpeg_create_compress(&m_cinfo);
    m_created = true;
}

JpegCompressor::~JpegCompressor() {
    // Also right after a fatal error: the library's documented way to release an abandoned compression.
    if (m_created) jpeg_destroy_compress(&m_cinfo);
}

bool JpegCompressor::start(std::FILE* file, int width, int height, int quality) {
    if (setjmp(m_error.jump)) return false;
    jpeg_stdio_dest(&m_cinfo, file);
    m_cinfo.image_width = JDIMENSION(width);
    m_cinfo.image_height = JDIMENSION(height);
    m_cinfo.input_components = 3;
    m_cinfo.in_color_space = JCS_RGB;
    jpeg_set_defaults(&m_cinfo);
    jpeg_set_quality(&m_cinfo, quality, TRUE);
    jpeg_start_compress(&m_cinfo, TRUE);
    return true;
}

bool JpegCompressor::write_scanline(JSAMPROW row) {
    if (setjmp(m_error.jump)) return false;
    return jpeg_write_scanlines(&m_cinfo, &row, 1) == 1;
}

bool JpegCompressor::finish() {
    if (setjmp(m_error.jump)) return false;
    jpeg_finish_compress(&m_cinfo);
    return true;
}

} // namespace lumora

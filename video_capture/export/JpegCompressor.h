#pragma once

// One libjpeg compression, owned: the standard error manager and the compression record, created
// together and destroyed together. A fatal error of the library (a write error, a full disk, no
// memory) does not end the process: the error manager's error_exit jumps back into the step that
// was running, which answers false, and the owner then only destroys the compression.

#include <csetjmp>
#include <cstdio>
// jpeglib.h needs size_t and FILE declared first.
#include <jpeglib.h>

namespace lumora {

class JpegCompressor {
public:
    // jpeg_std_error, then jpeg_create_compress. created() tells whether it worked.
    JpegCompressor();
    ~JpegCompressor(); // jpeg_destroy_compress
    JpegCompressor(const JpegCompressor&) = delete;
    JpegCompressor& operator=(const JpegCompressor&) = delete;

    bool created() const { return m_created; }

    // jpeg_stdio_dest on the open file; width, height, 3 components, JCS_RGB; jpeg_set_defaults;
    // jpeg_set_quality(quality, TRUE); jpeg_start_compress(TRUE).
    bool start(std::FILE* file, int width, int height, int quality);
    // The index of the next row the compressor takes.
    unsigned next_scanline() const { return m_cinfo.next_scanline; }
    // jpeg_write_scanlines with one row of width x 3 bytes, red-green-blue.
    bool write_scanline(JSAMPROW row);
    // jpeg_finish_compress: writes the rest and flushes the destination.
    bool finish();

    // The library's text for the last fatal error.
    const char* last_error() const { return m_error.message; }

private:
    static void error_exit(j_common_ptr cinfo);

    // The standard error manager, with error_exit replaced by a jump to the running step.
    struct ErrorManager {
        jpeg_error_mgr pub;
        std::jmp_buf jump;
        char message[JMSG_LENGTH_MAX];
    };

    ErrorManager m_error{};
    jpeg_compress_struct m_cinfo{};
    bool m_created = false;
};

} // namespace lumora

/*
 * Builds black frames and the BITMAPINFOHEADER that describes a frame's 24-bit bottom-up bits.
 */
#include "platform/capture/Frame.h"

namespace fk::capture {

Frame Frame::blank(int width, int height) {
    Frame frame;
    frame.width = width;
    frame.height = height;
    frame.bits.assign(frame.image_size(), 0);
    return frame;
}

win::BITMAPINFOHEADER rgb24_header(int width, int height) {
    win::BITMAPINFOHEADER header;
    header.biSize = sizeof(win::BITMAPINFOHEADER);
    header.biWidth = width;
    header.biHeight = height;
    header.biPlanes = 1;
    header.biBitCount = 24;
    header.biCompression = win::BI_RGB;
    // Width 321 gives a stride of 966 bytes (963 rounded up to four), so 240 rows make 231840.
    header.biSizeImage = static_cast<win::DWORD>(Frame::stride_for(width) * std::size_t(height));
    return header;
}

win::BITMAPINFOHEADER Frame::header() const {
    return rgb24_header(width, height);
}

} // namespace fk::capture

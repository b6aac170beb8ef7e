/*
 * Converts clipboard data between GDI bitmaps and packed DIBs held in global memory, and between
 * UTF-8 and UTF-16 text blocks. LockedBlock locks a block on construction and unlocks it on
 * destruction, reporting size 0 when the lock failed, and every conversion reads or writes blocks
 * through it. Each function allocates a new object for its result and frees it again when filling
 * fails, so a null return leaves no new object alive.
 */
#include "platform/clipboard/ClipboardConversions.h"

#include "platform/core/String.h"
#include "platform/gdi/Gdi.h"

#include <cstring>
#include <string>

namespace fk::win {
namespace {

// Locks a memory block for the lifetime of the view.
class LockedBlock {
public:
    // GlobalLock gives null for a bad handle; the size is still recorded but size() hides it.
    explicit LockedBlock(HGLOBAL memory)
        : m_memory(memory), m_data(static_cast<std::uint8_t*>(GlobalLock(memory))),
          m_size(GlobalSize(memory)) {}
    ~LockedBlock() {
        if (m_data) GlobalUnlock(m_memory);
    }
    LockedBlock(const LockedBlock&) = delete;
    LockedBlock& operator=(const LockedBlock&) = delete;
    std::uint8_t* data() const { return m_data; }
    // Reporting 0 when unlocked makes every size check below reject a bad handle.
    SIZE_T size() const { return m_data ? m_size : 0; }

private:
    HGLOBAL m_memory;
    std::uint8_t* m_data;
    SIZE_T m_size;
};

// The view is destroyed before returning, so the new block comes back unlocked.
HGLOBAL block_with(const void* bytes, SIZE_T size) {
    HGLOBAL memory = GlobalAlloc(GHND, size);
    if (!memory) return nullptr;
    LockedBlock block(memory);
    std::memcpy(block.data(), bytes, size);
    return memory;
}

} // namespace

HGLOBAL dib_from_bitmap(HBITMAP bitmap) {
    BITMAP bm{};
    // Both the full BITMAP read and the object type must check out before any allocation.
    if (GetObject(HGDIOBJ(bitmap), sizeof bm, &bm) != int(sizeof bm) ||
        GetObjectType(HGDIOBJ(bitmap)) != OBJ_BITMAP)
        return nullptr;
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = bm.bmWidth;
    info.bmiHeader.biHeight = bm.bmHeight;
    info.bmiHeader.biPlanes = 1;
    // The DIB is always 24 bits per pixel, whatever the source bitmap holds.
    info.bmiHeader.biBitCount = 24;
    info.bmiHeader.biCompression = BI_RGB;
    // Rows are padded to a multiple of 4 bytes. Example: width 3 gives (72 + 31) / 32 = 3 words,
    // so 12 bytes; 2 rows give 24 bytes, and the block is 40 + 24 = 64 bytes.
    std::size_t stride = ((std::size_t(bm.bmWidth) * 24 + 31) / 32) * 4;
    info.bmiHeader.biSizeImage = DWORD(stride * bm.bmHeight);
    // No color table is allocated, so the pixels start right after the 40-byte header.
    HGLOBAL memory = GlobalAlloc(GHND, sizeof(BITMAPINFOHEADER) + info.bmiHeader.biSizeImage);
    if (!memory) return nullptr;
    bool read = false;
    {
        LockedBlock block(memory);
        std::memcpy(block.data(), &info.bmiHeader, sizeof(BITMAPINFOHEADER));
        // The header's positive height makes the rows come out bottom-up; success needs every row
        // to be read.
        read = GetDIBits(nullptr, bitmap, 0, UINT(bm.bmHeight), block.data() + sizeof(BITMAPINFOHEADER),
                         &info, DIB_RGB_COLORS) == bm.bmHeight;
    }
    // The half-filled block is freed so a failed conversion leaves nothing behind.
    if (!read) {
        GlobalFree(memory);
        return nullptr;
    }
    return memory;
}

HBITMAP bitmap_from_dib(HGLOBAL dib) {
    LockedBlock block(dib);
    if (block.size() < sizeof(BITMAPINFOHEADER)) return nullptr;
    BITMAPINFO info{};
    std::memcpy(&info.bmiHeader, block.data(), sizeof(BITMAPINFOHEADER));
    const BITMAPINFOHEADER& h = info.bmiHeader;
    // Accepts only uncompressed 24- or 32-bit DIBs with positive width and nonzero height; a
    // larger biSize is allowed, though only its first 40 bytes are copied into info.
    if (h.biSize < sizeof(BITMAPINFOHEADER) || h.biCompression != BI_RGB ||
        (h.biBitCount != 24 && h.biBitCount != 32) || h.biWidth <= 0 || h.biHeight == 0)
        return nullptr;
    // A negative height marks top-down rows; info keeps the sign, so SetDIBits reads the rows in
    // the order the header states.
    int height = h.biHeight < 0 ? -h.biHeight : h.biHeight;
    std::size_t stride = ((std::size_t(h.biWidth) * h.biBitCount + 31) / 32) * 4;
    // Pixels follow the header and biClrUsed color entries. Example: the 3 by 2 DIB from
    // dib_from_bitmap has offset 40 and stride 12, so it needs 24 bytes after the header.
    std::size_t offset = h.biSize + std::size_t(h.biClrUsed) * sizeof(RGBQUAD);
    // Dividing the remaining bytes by the stride avoids overflowing stride times height.
    if (block.size() < offset || (block.size() - offset) / stride < std::size_t(height)) return nullptr;
    HBITMAP bitmap = CreateCompatibleBitmap(nullptr, h.biWidth, height);
    if (!bitmap) return nullptr;
    // Every row must be set; otherwise the new bitmap is deleted.
    if (SetDIBits(nullptr, bitmap, 0, UINT(height), block.data() + offset, &info, DIB_RGB_COLORS) != height) {
        DeleteObject(HGDIOBJ(bitmap));
        return nullptr;
    }
    return bitmap;
}

HGLOBAL unicode_from_text(HGLOBAL text) {
    LockedBlock block(text);
    if (!block.data()) return nullptr;
    std::string_view bytes(reinterpret_cast<const char*>(block.data()), block.size());
    // Text ends at the first zero byte; a block without one is used whole.
    bytes = bytes.substr(0, bytes.find('\0'));
    std::u16string wide = core::from_utf8(bytes);
    // The extra char16_t keeps the terminating zero that c_str provides.
    return block_with(wide.c_str(), (wide.size() + 1) * sizeof(char16_t));
}

HGLOBAL text_from_unicode(HGLOBAL unicode) {
    LockedBlock block(unicode);
    if (!block.data()) return nullptr;
    // An odd trailing byte is dropped by the division.
    std::u16string_view wide(reinterpret_cast<const char16_t*>(block.data()),
                             block.size() / sizeof(char16_t));
    wide = wide.substr(0, wide.find(u'\0'));
    std::string narrow = core::to_utf8(wide);
    // The extra byte keeps the terminating zero.
    return block_with(narrow.c_str(), narrow.size() + 1);
}

} // namespace fk::win

// Bitmaps and device-independent bitmaps: creation, row reads and writes.

#include "platform/gdi/Desktop.h"
#include "platform/gdi/Gdi.h"
#include "platform/gdi/ObjectTable.h"
#include "platform/gdi/PixelOps.h"

#include <cstdlib>
#include <cstring>

namespace fk::win {

using gdi::as_handle;
using gdi::ObjectTable;

namespace {

// The longest side any bitmap may have, in pixels.
constexpr int max_side = 32768;

// Both sides must be positive and at most 32768, and the area at most 2^28 pixels, so 16384 by
// 16384 passes while 32768 by 32768 fails.
bool valid_size(int width, int height) {
    return width > 0 && height > 0 && width <= max_side && height <= max_side &&
           std::int64_t(width) * height <= std::int64_t(1) << 28;
}

// Wraps the surface in a BitmapData entry, marked as a DIB section or not, and returns its
// object-table handle.
HBITMAP insert_bitmap(std::unique_ptr<gdi::Surface> surface, bool dib_section) {
    gdi::GdiObject object{gdi::BitmapData{std::move(surface), dib_section, nullptr}};
    return as_handle<HBITMAP>(ObjectTable::instance().insert(std::move(object)));
}

// Only 32 and 24 bits per pixel are supported; every other depth yields no format, and callers
// reject it.
std::optional<gdi::PixelFormat> format_for(int bits_per_pixel) {
    if (bits_per_pixel == 32) return gdi::PixelFormat::Bgrx32;
    if (bits_per_pixel == 24) return gdi::PixelFormat::Bgr24;
    return std::nullopt;
}

// The layout a BITMAPINFO describes, when it is one this platform reads and writes.
struct DibLayout {
    int width = 0;
    int height = 0; // rows, positive
    bool bottom_up = true;
    int bits_per_pixel = 0;
    // Bytes per row, from Surface::stride_for for this width and depth.
    std::size_t stride = 0;
};

// Rejects short headers, compressed images, more than one plane (zero is accepted), unsupported
// depths, zero height, and sides valid_size refuses.
std::optional<DibLayout> layout_of(const BITMAPINFOHEADER& h) {
    if (h.biSize < sizeof(BITMAPINFOHEADER) || h.biCompression != BI_RGB || h.biPlanes > 1)
        return std::nullopt;
    if (!format_for(h.biBitCount) || h.biHeight == 0 || !valid_size(h.biWidth, std::abs(h.biHeight)))
        return std::nullopt;
    // A negative biHeight means top-down rows; biHeight -100 gives height 100 with bottom_up
    // false.
    DibLayout layout{h.biWidth, std::abs(h.biHeight), h.biHeight > 0, h.biBitCount, 0};
    layout.stride = gdi::Surface::stride_for(layout.width, layout.bits_per_pixel);
    return layout;
}

// The DIB row that scan line `scan` names, counted from the top.
int dib_row(const DibLayout& layout, int scan) {
    // In a bottom-up layout of 24 rows, scan 0 is surface row 23.
    return layout.bottom_up ? layout.height - 1 - scan : scan;
}

void read_row(const gdi::Surface& surface, int y, const DibLayout& layout, std::uint8_t* out) {
    // The row is zeroed first, so padding bytes, pixels past the surface width, and rows outside
    // the surface all come back as 0.
    std::memset(out, 0, layout.stride);
    const gdi::PixelOps& ops =
        gdi::pixel_ops(layout.bits_per_pixel == 32 ? gdi::PixelFormat::Bgrx32 : gdi::PixelFormat::Bgr24);
    if (y < 0 || y >= surface.height()) return;
    // Only the columns both the DIB and the surface have are copied.
    int width = std::min(layout.width, surface.width());
    for (int x = 0; x < width; ++x)
        ops.put(out, x, surface.pixel(x, y));
}

void write_row(gdi::Surface& surface, int y, const DibLayout& layout, const std::uint8_t* in) {
    const gdi::PixelOps& ops =
        gdi::pixel_ops(layout.bits_per_pixel == 32 ? gdi::PixelFormat::Bgrx32 : gdi::PixelFormat::Bgr24);
    // Rows outside the surface are skipped, leaving the surface unchanged.
    if (y < 0 || y >= surface.height()) return;
    int width = std::min(layout.width, surface.width());
    for (int x = 0; x < width; ++x)
        surface.set_pixel(x, y, ops.get(in, x));
}

} // namespace

HBITMAP CreateCompatibleBitmap(HDC, int width, int height) {
    // A zero side turns both sides into 1, giving a 1 by 1 bitmap; negative sides still fail
    // valid_size.
    if (width == 0 || height == 0) width = height = 1;
    if (!valid_size(width, height)) return nullptr;
    auto lock = gdi::lock_graphics();
    return insert_bitmap(std::make_unique<gdi::Surface>(width, height), false);
}

HBITMAP CreateBitmap(int width, int height, UINT planes, UINT bits_per_pixel, const void* bits) {
    std::optional<gdi::PixelFormat> format = format_for(int(bits_per_pixel));
    if (planes != 1 || !format || !valid_size(width, height)) return nullptr;
    auto surface = std::make_unique<gdi::Surface>(width, height, *format);
    if (bits) {
        // Device-dependent bitmap rows are top-down and aligned to 2 bytes.
        std::size_t row_bytes = ((std::size_t(width) * bits_per_pixel + 15) / 16) * 2;
        std::size_t copy = std::size_t(width) * bits_per_pixel / 8;
        for (int y = 0; y < height; ++y)
            std::memcpy(surface->row(y), static_cast<const std::uint8_t*>(bits) + y * row_bytes, copy);
    }
    auto lock = gdi::lock_graphics();
    return insert_bitmap(std::move(surface), false);
}

HBITMAP CreateDIBSection(HDC, const BITMAPINFO* info, UINT usage, void** bits, HANDLE section, DWORD) {
    // Cleared first, so every failing return leaves the caller's pointer null.
    if (bits) *bits = nullptr;
    if (!info || usage != DIB_RGB_COLORS || section) return nullptr;
    std::optional<DibLayout> layout = layout_of(info->bmiHeader);
    if (!layout) return nullptr;
    auto surface =
        std::make_unique<gdi::Surface>(layout->width, layout->height, *format_for(layout->bits_per_pixel),
                                       layout->bottom_up ? gdi::RowOrder::BottomUp : gdi::RowOrder::TopDown);
    // The pointer is into the surface's pixel memory, which stays where it is when the unique_ptr
    // moves into the table.
    if (bits) *bits = surface->bits();
    auto lock = gdi::lock_graphics();
    return insert_bitmap(std::move(surface), true);
}

int GetDIBits(HDC, HBITMAP bitmap, UINT start, UINT lines, void* bits, BITMAPINFO* info, UINT usage) {
    if (!info || usage != DIB_RGB_COLORS) return 0;
    auto lock = gdi::lock_graphics();
    auto* data = ObjectTable::instance().find_as<gdi::BitmapData>(as_handle<HGDIOBJ>(bitmap));
    if (!data) return 0;
    const gdi::Surface& surface = *data->surface;
    BITMAPINFOHEADER& header = info->bmiHeader;
    // With no buffer, the header is filled in to describe the bitmap, and the row count is
    // returned.
    if (!bits) {
        // Describe the bitmap.
        if (header.biSize < sizeof(BITMAPINFOHEADER)) return 0;
        header.biWidth = surface.width();
        // A positive height describes the bitmap as bottom-up.
        header.biHeight = surface.height();
        header.biPlanes = 1;
        // The caller's depth of 24 or 32 is kept; any other depth is replaced by the surface's.
        if (header.biBitCount != 24 && header.biBitCount != 32)
            header.biBitCount = WORD(surface.bits_per_pixel());
        header.biCompression = BI_RGB;
        header.biSizeImage =
            DWORD(gdi::Surface::stride_for(surface.width(), header.biBitCount) * surface.height());
        return surface.height();
    }
    std::optional<DibLayout> layout = layout_of(header);
    // The caller's header, not the bitmap, sets the height, and a start at or past its last row
    // copies nothing.
    if (!layout || start >= UINT(layout->height)) return 0;
    // Clipped to the rows left: height 24, start 20 and 10 lines give 4.
    int count = int(std::min<UINT>(lines, UINT(layout->height) - start));
    auto* out = static_cast<std::uint8_t*>(bits);
    for (int i = 0; i < count; ++i)
        read_row(surface, dib_row(*layout, int(start) + i), *layout, out + i * layout->stride);
    return count;
}

int SetDIBits(HDC, HBITMAP bitmap, UINT start, UINT lines, const void* bits, const BITMAPINFO* info,
              UINT usage) {
    if (!info || !bits || usage != DIB_RGB_COLORS) return 0;
    auto lock = gdi::lock_graphics();
    auto* data = ObjectTable::instance().find_as<gdi::BitmapData>(as_handle<HGDIOBJ>(bitmap));
    if (!data) return 0;
    std::optional<DibLayout> layout = layout_of(info->bmiHeader);
    if (!layout || start >= UINT(layout->height)) return 0;
    int count = int(std::min<UINT>(lines, UINT(layout->height) - start));
    auto* in = static_cast<const std::uint8_t*>(bits);
    for (int i = 0; i < count; ++i)
        write_row(*data->surface, dib_row(*layout, int(start) + i), *layout, in + i * layout->stride);
    return count;
}

int StretchDIBits(HDC dc, int x, int y, int width, int height, int src_x, int src_y, int src_width,
                  int src_height, const void* bits, const BITMAPINFO* info, UINT usage, DWORD rop) {
    // The header is checked before the lock is taken, so a bad header returns 0 without locking.
    if (!info || !bits) return 0;
    std::optional<DibLayout> layout = layout_of(info->bmiHeader);
    if (!layout) return 0;
    auto lock = gdi::lock_graphics();
    void* section_bits = nullptr;
    // The caller's bits are copied into a temporary DIB section and drawn through a memory DC; the
    // recursive lock lets the nested calls lock again.
    HBITMAP section = CreateDIBSection(nullptr, info, usage, &section_bits, nullptr, 0);
    if (!section) return 0;
    // Copies stride * height bytes, so the caller's buffer must hold the whole image, not just the
    // source rectangle.
    std::memcpy(section_bits, bits, layout->stride * layout->height);
    HDC memory = CreateCompatibleDC(nullptr);
    HGDIOBJ previous = SelectObject(memory, as_handle<HGDIOBJ>(section));
    // The source origin of a bottom-up DIB is its lower left corner.
    int top = layout->bottom_up ? layout->height - src_y - src_height : src_y;
    BOOL ok = StretchBlt(dc, x, y, width, height, memory, src_x, top, src_width, src_height, rop);
    // The previous object is selected back before the DC and the section are deleted.
    SelectObject(memory, previous);
    DeleteDC(memory);
    DeleteObject(as_handle<HGDIOBJ>(section));
    // On success the result is the absolute source height, not the number of destination rows.
    return ok ? std::abs(src_height) : 0;
}

} // namespace fk::win

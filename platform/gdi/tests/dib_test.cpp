// Device-independent bitmaps: row order, stride, byte order; blits between DCs.

#include "platform/gdi/Desktop.h"
#include "platform/gdi/Gdi.h"

#include <cstring>
#include <gtest/gtest.h>
#include <vector>

using namespace fk::win;

namespace {

// Sets only what a 24-bit uncompressed read needs; the positive height makes the layout bottom-up,
// so scan 0 is the bottom row, and fields such as biSizeImage stay zero.
BITMAPINFO header_24(int width, int height) {
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 24;
    info.bmiHeader.biCompression = BI_RGB;
    return info;
}

// A 161 x 3 bitmap whose top row is red, middle row green and bottom row blue, last column white.
class StripedBitmap : public ::testing::Test {
protected:
    // Each row gets its own brush and column 160 is then set to white; the bitmap has to be
    // selected into dc for FillRect and SetPixel to reach it, and it is deselected at the end, so
    // every test reads it while it is in no DC.
    void SetUp() override {
        dc = CreateCompatibleDC(nullptr);
        // A width of 161 makes a row 161 * 3 = 483 bytes, which is not a multiple of 4, so each
        // scan in DIB form carries one padding byte.
        bitmap = CreateCompatibleBitmap(dc, 161, 3);
        // SelectObject hands back the DC's original bitmap, which SetUp puts back once drawing is
        // done.
        previous = SelectObject(dc, HGDIOBJ(bitmap));
        const COLORREF rows[3] = {RGB(255, 0, 0), RGB(0, 255, 0), RGB(0, 0, 255)};
        for (int y = 0; y < 3; ++y) {
            HBRUSH brush = CreateSolidBrush(rows[y]);
            RECT r{0, y, 161, y + 1};
            FillRect(dc, &r, brush);
            DeleteObject(HGDIOBJ(brush));
            SetPixel(dc, 160, y, RGB(255, 255, 255));
        }
        SelectObject(dc, previous);
    }
    // The bitmap can be deleted here because SetUp has already put the original bitmap back into
    // dc.
    void TearDown() override {
        DeleteObject(HGDIOBJ(bitmap));
        DeleteDC(dc);
    }
    HDC dc = nullptr;
    HBITMAP bitmap = nullptr;
    // Kept only so SetUp can restore the DC's own bitmap.
    HGDIOBJ previous = nullptr;
};

TEST_F(StripedBitmap, RowsAreBottomUpBgrAndPaddedTo4Bytes) {
    BITMAPINFO info = header_24(161, 3);
    // A 24-bit DIB row is rounded up to a multiple of 4 bytes: 483 becomes 484.
    constexpr std::size_t stride = 484; // 161 * 3 = 483, padded
    // The 0xEE fill lets the padding check tell bytes written as zero from bytes never touched.
    std::vector<std::uint8_t> bits(stride * 3, 0xEE);
    ASSERT_EQ(GetDIBits(dc, bitmap, 0, 3, bits.data(), &info, DIB_RGB_COLORS), 3);
    // Returns a pixel's three bytes as stored, which is blue, green, red, so the blue bottom row
    // reads {255, 0, 0}.
    auto pixel = [&](int scan, int x) {
        const std::uint8_t* p = &bits[scan * stride + x * 3];
        return std::vector<int>{p[0], p[1], p[2]};
    };
    EXPECT_EQ(pixel(0, 0), (std::vector<int>{255, 0, 0}))
        << "scan 0 is the bottom row (blue), stored B, G, R";
    EXPECT_EQ(pixel(1, 5), (std::vector<int>{0, 255, 0}));
    // Pixel 159 of scan 2 starts at byte 2 * 484 + 159 * 3 = 1445.
    EXPECT_EQ(pixel(2, 159), (std::vector<int>{0, 0, 255})) << "the last scan is the top row (red)";
    EXPECT_EQ(pixel(2, 160), (std::vector<int>{255, 255, 255}));
    // Byte 483 of each scan is the single padding byte after the 161 * 3 colour bytes.
    for (int scan = 0; scan < 3; ++scan)
        EXPECT_EQ(bits[scan * stride + 483], 0) << "padding byte of scan " << scan;
}

TEST_F(StripedBitmap, OneRowAtATimeFromTheTop) {
    // The JPEG export reads row index height - next - 1 to hand rows over top first.
    BITMAPINFO info = header_24(161, 3);
    std::vector<std::uint8_t> row(484);
    const int expected_red[3] = {255, 0, 0};
    for (int next = 0; next < 3; ++next) {
        // When next is 0 this asks for scan 2, the top (red) row. row[2] is the red byte of pixel
        // 0, so the expected values are 255, 0, 0 for the red, green and blue rows in turn.
        ASSERT_EQ(GetDIBits(dc, bitmap, UINT(3 - next - 1), 1, row.data(), &info, DIB_RGB_COLORS), 1);
        EXPECT_EQ(row[2], expected_red[next]) << next;
    }
}

TEST_F(StripedBitmap, QueryWithoutBitsFillsTheHeader) {
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biBitCount = 24;
    // With a null bits pointer nothing is copied, but the header is filled from the bitmap, and
    // biSizeImage is the padded stride times the height: 484 * 3 = 1452.
    EXPECT_NE(GetDIBits(dc, bitmap, 0, 3, nullptr, &info, DIB_RGB_COLORS), 0);
    EXPECT_EQ(info.bmiHeader.biWidth, 161);
    EXPECT_EQ(info.bmiHeader.biHeight, 3);
    EXPECT_EQ(info.bmiHeader.biSizeImage, 484u * 3);
    EXPECT_EQ(info.bmiHeader.biCompression, BI_RGB);
}

TEST_F(StripedBitmap, RefusedReadsLeaveTheBufferAlone) {
    std::vector<std::uint8_t> bits(484 * 3, 0xEE);
    const std::vector<std::uint8_t> untouched = bits;
    BITMAPINFO info = header_24(161, 3);
    info.bmiHeader.biCompression = 1; // RLE8
    // Three reads each return 0: one with a compression other than BI_RGB, one starting at scan 3
    // of a 3-row bitmap, and one whose handle is a pen. The final comparison shows that none of
    // them wrote into bits.
    EXPECT_EQ(GetDIBits(dc, bitmap, 0, 3, bits.data(), &info, DIB_RGB_COLORS), 0);
    // Puts compression back to BI_RGB, so the next call is refused only because of its start scan.
    info = header_24(161, 3);
    EXPECT_EQ(GetDIBits(dc, bitmap, 3, 1, bits.data(), &info, DIB_RGB_COLORS), 0) << "start past the end";
    EXPECT_EQ(GetDIBits(dc, HBITMAP(GetStockObject(BLACK_PEN)), 0, 3, bits.data(), &info, DIB_RGB_COLORS), 0);
    EXPECT_EQ(bits, untouched);
}

TEST(DibSection, DrawingLandsInTheSectionBitsInDibLayout) {
    // For a 5 x 2 24-bit section each row is 15 bytes padded to 16, and with a positive height the
    // top row is the second one in memory.
    BITMAPINFO info = header_24(5, 2);
    // A non-null starting value, so the assert can see that CreateDIBSection wrote the bits
    // pointer back.
    void* bits = reinterpret_cast<void*>(0xdeadbeef);
    HBITMAP section = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    ASSERT_NE(section, nullptr);
    ASSERT_NE(bits, reinterpret_cast<void*>(0xdeadbeef));
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ previous = SelectObject(dc, HGDIOBJ(section));
    SetPixel(dc, 0, 0, RGB(10, 20, 30)); // top-left: the second row in memory
    const auto* p = static_cast<const std::uint8_t*>(bits);
    // The top row starts at byte 16, and its first pixel is stored as blue 30, green 20, red 10.
    EXPECT_EQ(p[16], 30);
    EXPECT_EQ(p[17], 20);
    EXPECT_EQ(p[18], 10);
    BITMAP bm{};
    GetObject(HGDIOBJ(section), sizeof bm, &bm);
    EXPECT_EQ(bm.bmWidthBytes, 16);
    // The section's own memory is the memory that SetPixel drew into.
    EXPECT_EQ(bm.bmBits, bits);
    EXPECT_EQ(bm.bmBitsPixel, 24);
    SelectObject(dc, previous);
    DeleteDC(dc);
    DeleteObject(HGDIOBJ(section));

    // This implementation refuses an 8-bit section; it returns null and also sets the out pointer
    // to null, overwriting the starting value.
    info.bmiHeader.biBitCount = 8;
    bits = reinterpret_cast<void*>(0xdeadbeef);
    EXPECT_EQ(CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0), nullptr);
    EXPECT_EQ(bits, nullptr);
}

TEST(DibSection, SetDibitsRoundTripsThroughATopDown32BitSection) {
    BITMAPINFO info{};
    // A negative height makes the layout top-down, so pixels[0..2] is the top row, and at 32 bits
    // each pixel is one word read as 0x00RRGGBB.
    info.bmiHeader = {sizeof(BITMAPINFOHEADER), 3, -2, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
    const std::uint32_t pixels[6] = {0x010203, 0x040506, 0x070809, 0x0A0B0C, 0x0D0E0F, 0x101112};
    HBITMAP bitmap = CreateCompatibleBitmap(nullptr, 3, 2);
    ASSERT_EQ(SetDIBits(nullptr, bitmap, 0, 2, pixels, &info, DIB_RGB_COLORS), 2);
    std::uint32_t back[6] = {};
    ASSERT_EQ(GetDIBits(nullptr, bitmap, 0, 2, back, &info, DIB_RGB_COLORS), 2);
    // Reading back with the same header gives the same words in the same order.
    EXPECT_EQ(std::memcmp(pixels, back, sizeof pixels), 0);
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ previous = SelectObject(dc, HGDIOBJ(bitmap));
    // 0x010203 is red 1, green 2, blue 3 at the top-left; 0x101112 is the last word, at (2, 1).
    EXPECT_EQ(GetPixel(dc, 0, 0), RGB(1, 2, 3));
    EXPECT_EQ(GetPixel(dc, 2, 1), RGB(0x10, 0x11, 0x12));
    SelectObject(dc, previous);
    DeleteDC(dc);
    DeleteObject(HGDIOBJ(bitmap));
}

TEST(Blits, CopyScaleAndMirror) {
    HDC src = CreateCompatibleDC(nullptr), dst = CreateCompatibleDC(nullptr);
    HBITMAP a = CreateCompatibleBitmap(nullptr, 2, 2), b = CreateCompatibleBitmap(nullptr, 8, 8);
    HGDIOBJ old_a = SelectObject(src, HGDIOBJ(a)), old_b = SelectObject(dst, HGDIOBJ(b));
    SetPixel(src, 0, 0, RGB(255, 0, 0));
    SetPixel(src, 1, 0, RGB(0, 255, 0));
    SetPixel(src, 0, 1, RGB(0, 0, 255));
    SetPixel(src, 1, 1, RGB(255, 255, 255));
    // The whole 2 x 2 source lands at (5, 5)..(6, 6) without scaling.
    ASSERT_TRUE(BitBlt(dst, 5, 5, 2, 2, src, 0, 0, SRCCOPY));
    EXPECT_EQ(GetPixel(dst, 5, 5), RGB(255, 0, 0));
    EXPECT_EQ(GetPixel(dst, 6, 6), RGB(255, 255, 255));
    // Destination and source are 7, 0 apart, so (7, 0) takes source (0, 0) and (7, 1) takes source
    // (0, 1); (6, 0) maps to source x -1, which does not exist.
    ASSERT_TRUE(BitBlt(dst, 6, -1, 4, 4, src, -1, -1, SRCCOPY)); // partly outside both bitmaps
    EXPECT_EQ(GetPixel(dst, 7, 0), RGB(255, 0, 0));
    EXPECT_EQ(GetPixel(dst, 6, 0), RGB(0, 0, 0)) << "no source pixel there: left alone";
    EXPECT_EQ(GetPixel(dst, 7, 1), RGB(0, 0, 255));
    // Doubling a 2 x 2 source to 4 x 4 gives each source pixel a 2 x 2 block: (2, 1) comes from
    // source (1, 0) and (3, 3) from source (1, 1).
    ASSERT_TRUE(StretchBlt(dst, 0, 0, 4, 4, src, 0, 0, 2, 2, SRCCOPY));
    EXPECT_EQ(GetPixel(dst, 1, 1), RGB(255, 0, 0));
    EXPECT_EQ(GetPixel(dst, 2, 1), RGB(0, 255, 0));
    EXPECT_EQ(GetPixel(dst, 3, 3), RGB(255, 255, 255));
    // A width of -2 from x 4 covers x 3 then x 2, so x 3 takes source x 0 (red) and x 2 takes
    // source x 1 (green).
    ASSERT_TRUE(StretchBlt(dst, 4, 0, -2, 2, src, 0, 0, 2, 2, SRCCOPY)); // mirrored into x 2..3
    EXPECT_EQ(GetPixel(dst, 2, 0), RGB(0, 255, 0));
    EXPECT_EQ(GetPixel(dst, 3, 0), RGB(255, 0, 0));
    // WHITENESS reads no source, so a null source DC is accepted; SRCCOPY with no source fails.
    ASSERT_TRUE(BitBlt(dst, 0, 0, 8, 8, nullptr, 0, 0, WHITENESS));
    EXPECT_EQ(GetPixel(dst, 7, 7), RGB(255, 255, 255));
    EXPECT_FALSE(BitBlt(dst, 0, 0, 1, 1, nullptr, 0, 0, SRCCOPY)) << "a copy needs a source";
    // The bitmaps are deselected before they are deleted, because a bitmap that is still selected
    // cannot be deleted.
    SelectObject(src, old_a);
    SelectObject(dst, old_b);
    DeleteObject(HGDIOBJ(a));
    DeleteObject(HGDIOBJ(b));
    DeleteDC(src);
    DeleteDC(dst);
}

} // namespace

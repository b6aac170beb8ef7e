// The clipboard: open/close rules, ownership of what is set, conversions between formats.

#include "platform/clipboard/Clipboard.h"
#include "platform/gdi/Desktop.h"
#include "platform/gdi/Gdi.h"
#include "platform/gdi/ObjectCounts.h"

#include <cstring>
#include <gtest/gtest.h>
#include <string>
#include <thread>

using namespace fk::win;

namespace {

// Every test starts and ends with an empty, closed clipboard, and leaves no object behind.
class ClipboardTest : public ::testing::Test {
protected:
    // Empties the clipboard first so earlier data do not count, then records live GDI objects and
    // blocks; TearDown empties again and compares, so anything a test leaked or the clipboard
    // failed to release shows as a mismatch.
    void SetUp() override {
        ASSERT_TRUE(OpenClipboard(nullptr));
        EmptyClipboard();
        CloseClipboard();
        objects = fk::gdi::live_object_counts();
        blocks = fk::gdi::live_global_blocks();
    }
    // ASSERT here stops TearDown before the counts are compared when the clipboard cannot be
    // opened.
    void TearDown() override {
        ASSERT_TRUE(OpenClipboard(nullptr));
        EmptyClipboard();
        CloseClipboard();
        EXPECT_EQ(fk::gdi::live_object_counts(), objects)
            << fk::gdi::to_string(fk::gdi::live_object_counts());
        EXPECT_EQ(fk::gdi::live_global_blocks(), blocks);
    }

    // A 3 x 2 bitmap: red, green, blue on the top row, white below.
    static HBITMAP make_bitmap() {
        HBITMAP bitmap = CreateCompatibleBitmap(nullptr, 3, 2);
        HDC dc = CreateCompatibleDC(nullptr);
        HGDIOBJ old = SelectObject(dc, HGDIOBJ(bitmap));
        SetPixel(dc, 0, 0, RGB(255, 0, 0));
        SetPixel(dc, 1, 0, RGB(0, 255, 0));
        SetPixel(dc, 2, 0, RGB(0, 0, 255));
        for (int x = 0; x < 3; ++x)
            SetPixel(dc, x, 1, RGB(255, 255, 255));
        // The old bitmap is selected back before the DC is deleted, so the returned bitmap is not
        // left selected.
        SelectObject(dc, old);
        DeleteDC(dc);
        return bitmap;
    }
    static HGLOBAL make_block(const void* bytes, std::size_t size) {
        // GlobalAlloc zero-fills whatever the flags; the block is returned unlocked.
        HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, size);
        std::memcpy(GlobalLock(memory), bytes, size);
        GlobalUnlock(memory);
        return memory;
    }
    static COLORREF pixel_of(HBITMAP bitmap, int x, int y) {
        HDC dc = CreateCompatibleDC(nullptr);
        HGDIOBJ old = SelectObject(dc, HGDIOBJ(bitmap));
        COLORREF c = GetPixel(dc, x, y);
        SelectObject(dc, old);
        DeleteDC(dc);
        return c;
    }

    fk::gdi::ObjectCounts objects;
    int blocks = 0;
};

// Before any open, every data call fails and the bitmap is never taken, so the test must delete it
// itself at the end.
TEST_F(ClipboardTest, DataCallsNeedTheClipboardOpenByThisThread) {
    HBITMAP bitmap = make_bitmap();
    EXPECT_EQ(SetClipboardData(CF_BITMAP, bitmap), nullptr);
    EXPECT_EQ(GetClipboardData(CF_BITMAP), nullptr);
    EXPECT_FALSE(EmptyClipboard());
    EXPECT_FALSE(CloseClipboard());
    ASSERT_TRUE(OpenClipboard(nullptr));
    BOOL other_thread_opened = TRUE;
    // The join makes the other thread's write visible before it is checked.
    std::thread([&] { other_thread_opened = OpenClipboard(nullptr); }).join();
    EXPECT_FALSE(other_thread_opened);
    EXPECT_TRUE(CloseClipboard());
    std::thread([&] {
        other_thread_opened = OpenClipboard(nullptr);
        CloseClipboard();
    }).join();
    EXPECT_TRUE(other_thread_opened);
    DeleteObject(HGDIOBJ(bitmap));
}

TEST_F(ClipboardTest, BitmapIsReadBackAsADib) {
    ASSERT_TRUE(OpenClipboard(nullptr));
    EmptyClipboard();
    HBITMAP bitmap = make_bitmap();
    // Setting returns the very handle that was given.
    ASSERT_EQ(SetClipboardData(CF_BITMAP, bitmap), HANDLE(bitmap));
    EXPECT_EQ(GetClipboardData(CF_BITMAP), HANDLE(bitmap)) << "the same handle, not a copy";
    EXPECT_TRUE(IsClipboardFormatAvailable(CF_DIB));
    EXPECT_FALSE(IsClipboardFormatAvailable(CF_TEXT));
    HGLOBAL dib = HGLOBAL(GetClipboardData(CF_DIB));
    ASSERT_NE(dib, nullptr);
    auto* bytes = static_cast<const std::uint8_t*>(GlobalLock(dib));
    BITMAPINFOHEADER header;
    std::memcpy(&header, bytes, sizeof header);
    EXPECT_EQ(header.biWidth, 3);
    EXPECT_EQ(header.biHeight, 2);
    EXPECT_EQ(header.biBitCount, 24);
    EXPECT_EQ(header.biCompression, BI_RGB);
    // 40 header bytes plus 2 rows of 12 bytes: 3 pixels of 3 bytes make 9, padded to 12.
    EXPECT_EQ(GlobalSize(dib), 40u + 2 * 12);
    // The first stored row is the bottom (white) one, so the top row starts 12 bytes after the
    // header.
    const std::uint8_t* top_row = bytes + 40 + 12; // rows are bottom-up
    // Pixels are stored blue, green, red: red is byte 2 of pixel 0, green byte 1 of pixel 1 (index
    // 4), blue byte 0 of pixel 2 (index 6).
    EXPECT_EQ(top_row[2], 255) << "red of the first pixel";
    EXPECT_EQ(top_row[4], 255) << "green of the second";
    EXPECT_EQ(top_row[6], 255) << "blue of the third";
    GlobalUnlock(dib);
    // The set format comes first and its pair second; the converted CF_DIB is now stored too but
    // is not listed twice.
    EXPECT_EQ(EnumClipboardFormats(0), CF_BITMAP);
    EXPECT_EQ(EnumClipboardFormats(CF_BITMAP), CF_DIB);
    EXPECT_EQ(EnumClipboardFormats(CF_DIB), 0u);
    EXPECT_EQ(CountClipboardFormats(), 2);
    CloseClipboard();
}

TEST_F(ClipboardTest, DibIsReadBackAsABitmap) {
    HBITMAP source = make_bitmap();
    ASSERT_TRUE(OpenClipboard(nullptr));
    EmptyClipboard();
    SetClipboardData(CF_BITMAP, source);
    HGLOBAL dib = HGLOBAL(GetClipboardData(CF_DIB));
    // The DIB is copied out because emptying frees the block.
    std::vector<std::uint8_t> packed(GlobalSize(dib));
    std::memcpy(packed.data(), GlobalLock(dib), packed.size());
    GlobalUnlock(dib);
    EmptyClipboard();
    // A deleted handle reports object type 0.
    EXPECT_EQ(GetObjectType(HGDIOBJ(source)), 0u) << "emptying deleted the bitmap it owned";

    // The clipboard owns the new block; TearDown's empty frees it along with the converted bitmap.
    SetClipboardData(CF_DIB, make_block(packed.data(), packed.size()));
    HBITMAP bitmap = HBITMAP(GetClipboardData(CF_BITMAP));
    ASSERT_NE(bitmap, nullptr);
    BITMAP bm{};
    GetObject(HGDIOBJ(bitmap), sizeof bm, &bm);
    EXPECT_EQ(bm.bmWidth, 3);
    EXPECT_EQ(bm.bmHeight, 2);
    EXPECT_EQ(pixel_of(bitmap, 0, 0), RGB(255, 0, 0));
    EXPECT_EQ(pixel_of(bitmap, 2, 0), RGB(0, 0, 255));
    EXPECT_EQ(pixel_of(bitmap, 1, 1), RGB(255, 255, 255));
    CloseClipboard();
}

TEST_F(ClipboardTest, ReplacingDataDeletesWhatTheClipboardOwned) {
    ASSERT_TRUE(OpenClipboard(nullptr));
    EmptyClipboard();
    HBITMAP first = make_bitmap(), second = make_bitmap();
    SetClipboardData(CF_BITMAP, first);
    ASSERT_NE(GetClipboardData(CF_DIB), nullptr);
    // This count includes the converted DIB, so the next set must bring it down by one.
    const int blocks_with_dib = fk::gdi::live_global_blocks();
    SetClipboardData(CF_BITMAP, second);
    EXPECT_EQ(GetObjectType(HGDIOBJ(first)), 0u);
    EXPECT_EQ(fk::gdi::live_global_blocks(), blocks_with_dib - 1) << "the converted DIB went too";
    EXPECT_EQ(GetClipboardData(CF_BITMAP), HANDLE(second));
    // The bitmap cannot be locked as a global block, so the set is refused and second stays with
    // the CF_BITMAP entry.
    EXPECT_EQ(SetClipboardData(CF_DIB, HANDLE(second)), nullptr) << "a bitmap is no memory block";
    CloseClipboard();
}

TEST_F(ClipboardTest, TextConvertsBetweenUtf8AndUtf16) {
    ASSERT_TRUE(OpenClipboard(nullptr));
    EmptyClipboard();
    const char text[] = "ATEN\xC3\x87\xC3\x83O";
    // sizeof text includes the terminating zero, so the block carries it.
    SetClipboardData(CF_TEXT, make_block(text, sizeof text));
    EXPECT_TRUE(IsClipboardFormatAvailable(CF_UNICODETEXT));
    HGLOBAL wide = HGLOBAL(GetClipboardData(CF_UNICODETEXT));
    ASSERT_NE(wide, nullptr);
    EXPECT_EQ(std::u16string(static_cast<const char16_t*>(GlobalLock(wide))), u"ATENÇÃO");
    GlobalUnlock(wide);

    EmptyClipboard();
    const char16_t unicode[] = u"CPF Inválido";
    // sizeof unicode includes the terminating zero char16_t.
    SetClipboardData(CF_UNICODETEXT, make_block(unicode, sizeof unicode));
    HGLOBAL narrow = HGLOBAL(GetClipboardData(CF_TEXT));
    ASSERT_NE(narrow, nullptr);
    EXPECT_EQ(std::string(static_cast<const char*>(GlobalLock(narrow))), "CPF Inv\xC3\xA1lido");
    GlobalUnlock(narrow);
    CloseClipboard();
}

TEST(GlobalMemory, BlocksAreZeroedSizedAndFreedOnce) {
    HGLOBAL memory = GlobalAlloc(GHND, 16);
    ASSERT_NE(memory, nullptr);
    EXPECT_EQ(GlobalSize(memory), 16u);
    auto* bytes = static_cast<std::uint8_t*>(GlobalLock(memory));
    ASSERT_NE(bytes, nullptr);
    EXPECT_EQ(bytes[15], 0);
    // One unlock after one lock brings the count to zero, so FALSE is returned.
    EXPECT_FALSE(GlobalUnlock(memory));
    EXPECT_EQ(GlobalFree(memory), nullptr);
    EXPECT_EQ(GlobalFree(memory), memory) << "a second free fails";
    // After the free, the handle is unknown, so lock and size give null and 0.
    EXPECT_EQ(GlobalLock(memory), nullptr);
    EXPECT_EQ(GlobalSize(memory), 0u);
}

} // namespace

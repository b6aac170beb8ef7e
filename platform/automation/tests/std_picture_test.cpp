/*
 * Tests for the standard picture object: an empty picture's type, handle and width, and a bitmap
 * picture's type, handle and himetric size read through dispatch. They also check that Width
 * cannot be set, that an owned bitmap's deleter runs when the picture goes while a borrowed one's
 * does not, and that a handle wider than 32 bits comes back whole.
 */
#include "platform/automation/Dispatch.h"
#include "platform/automation/StdPicture.h"

#include <gtest/gtest.h>

using namespace fk::com;

namespace {

TEST(StdPicture, EmptyPictureHasNoImage) {
    auto picture = StdPicture::create_empty();
    EXPECT_EQ(picture->type(), PICTYPE_NONE);
    EXPECT_EQ(get_property(picture.get(), u"Type").value(), Variant(std::int16_t(PICTYPE_NONE)));
    EXPECT_EQ(get_property(picture.get(), u"Handle").value(), Variant(0));
    EXPECT_EQ(get_property(picture.get(), u"Width").value(), Variant(0));
}

TEST(StdPicture, BitmapPictureReportsTypeHandleAndHimetricSize) {
    auto bitmap = fk::win::handle_cast<fk::win::HBITMAP>(0x1234);
    auto picture = StdPicture::create_bitmap(bitmap, {320, 240}, Ownership::Borrowed);
    IDispatch* disp = picture.get();
    EXPECT_EQ(get_property(disp, u"type").value(), Variant(std::int16_t(PICTYPE_BITMAP)));
    EXPECT_EQ(get_property(disp, u"Handle").value(), Variant(0x1234));
    // Himetric is hundredths of a millimetre. 320 px / 96 dpi = 3.333 in, and 3.333 × 2540 =
    // 8466.67, which rounds to 8467. The height is 240 / 96 × 2540 = 6350 exactly.
    EXPECT_EQ(get_property(disp, u"Width").value(), Variant(8467)); // 320 px at 96 dpi
    EXPECT_EQ(get_property(disp, u"Height").value(), Variant(6350));
    EXPECT_EQ(picture->pixel_size(), (fk::win::SIZE{320, 240}));
    // The size is derived from the bitmap, so a put on Width fails with set-not-supported.
    EXPECT_EQ(put_property(disp, u"Width", Variant(1)).code(), fk::core::CTL_E_SETNOTSUPPORTED);
    EXPECT_EQ(StdPicture::from(disp).get(), picture.get());
}

TEST(StdPicture, AnOwnedBitmapIsReleasedWithThePictureAndABorrowedOneIsNot) {
    int deleted = 0;
    auto bitmap = fk::win::handle_cast<fk::win::HBITMAP>(0x55);
    {
        // The deleter must be handed the same handle the picture was created with.
        auto owned = StdPicture::create_bitmap(bitmap, {1, 1}, Ownership::Owned, [&](fk::win::HBITMAP h) {
            EXPECT_EQ(h, bitmap);
            ++deleted;
        });
        auto borrowed = StdPicture::create_bitmap(bitmap, {1, 1}, Ownership::Borrowed,
                                                  [&](fk::win::HBITMAP) { ++deleted; });
        EXPECT_EQ(deleted, 0);
    }
    // Both pictures left scope, but only the owned one's deleter ran.
    EXPECT_EQ(deleted, 1);
}

TEST(StdPicture, LargeHandleValuesAreNotTruncated) {
    auto bitmap = fk::win::handle_cast<fk::win::HBITMAP>(0x100000002ull);
    auto picture = StdPicture::create_bitmap(bitmap, {1, 1}, Ownership::Borrowed);
    // 0x100000002 does not fit a 32-bit integer, so Handle comes back as a double. Cutting it to
    // 32 bits would give 2.
    EXPECT_EQ(get_property(picture.get(), u"Handle").value(), Variant(double(0x100000002ull)));
}

} // namespace

/*
 * Checks how Huffman tables are found in and added to JPEG frames, how malformed input is
 * rejected, and how JpegEncoder reports failures and handles quality. The camera frames come from
 * test::camera_jpeg with their tables either kept or left out, so the same image can be compared
 * both ways. count_markers and marker_offset scan the raw bytes for 0xFF pairs without parsing
 * segments, so they also see pairs inside scan data. The encoder tests reuse one encoder after a
 * failure to show that it keeps working.
 */
#include "platform/capture/avi/JpegEncoder.h"
#include "platform/capture/avi/JpegTables.h"
#include "platform/capture/avi/tests/AviTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace fk::capture::avi {
namespace {

// Counts every 0xFF pair with `marker` as its second byte, wherever it sits.
std::size_t count_markers(const std::vector<std::uint8_t>& jpeg, std::uint8_t marker) {
    std::size_t count = 0;
    for (std::size_t i = 0; i + 1 < jpeg.size(); ++i)
        if (jpeg[i] == 0xFF && jpeg[i + 1] == marker) ++count;
    return count;
}

// Gives the offset of the first such pair, or the size of the data when there is none.
std::size_t marker_offset(const std::vector<std::uint8_t>& jpeg, std::uint8_t marker) {
    for (std::size_t i = 0; i + 1 < jpeg.size(); ++i)
        if (jpeg[i] == 0xFF && jpeg[i + 1] == marker) return i;
    return jpeg.size();
}

TEST(JpegTables, AFrameWithItsTablesIsKeptAsItIs) {
    auto jpeg = test::camera_jpeg(64, 48, 0, test::CameraTables::Kept);
    ASSERT_FALSE(jpeg.empty());
    EXPECT_EQ(find_huffman_tables(jpeg).value_or(HuffmanTables::Missing), HuffmanTables::Present);
    auto complete = with_huffman_tables(jpeg);
    ASSERT_TRUE(complete.has_value());
    // A frame that already has its tables comes back byte for byte the same.
    EXPECT_EQ(*complete, jpeg);
}

TEST(JpegTables, TheStandardTablesGoInFrontOfTheScanOfAFrameWithout) {
    auto kept = test::camera_jpeg(64, 48, 0, test::CameraTables::Kept);
    auto jpeg = test::camera_jpeg(64, 48, 0, test::CameraTables::LeftOut);
    ASSERT_EQ(count_markers(jpeg, 0xC4), 0u);
    EXPECT_EQ(find_huffman_tables(jpeg).value_or(HuffmanTables::Present), HuffmanTables::Missing);
    auto complete = with_huffman_tables(jpeg);
    ASSERT_TRUE(complete.has_value());
    std::size_t dht = marker_offset(*complete, 0xC4);
    std::size_t sos = marker_offset(*complete, 0xDA);
    EXPECT_LT(dht, sos);
    // One DHT of four tables: the lengths of annex K's tables (2 + 4 * 17 + 12 + 162 + 12 + 162).
    EXPECT_EQ(std::size_t((*complete)[dht + 2]) << 8 | (*complete)[dht + 3], 418u);
    // libjpeg codes with the same standard tables, so the result has the original's scan data.
    EXPECT_EQ(complete->size(), jpeg.size() + 420);
    // From the SOS marker to the end, the completed frame matches the frame that kept its tables.
    EXPECT_TRUE(std::equal(complete->begin() + std::ptrdiff_t(sos), complete->end(),
                           kept.begin() + std::ptrdiff_t(marker_offset(kept, 0xDA))));
}

TEST(JpegTables, DataThatIsNotAJpegImageIsAnError) {
    const std::vector<std::vector<std::uint8_t>> cases = {
        {},
        {0xFF, 0xD8},
        {0x89, 'P', 'N', 'G'},
        {0xFF, 0xD8, 0xFF, 0xDB, 0x00, 0x40, 0x00},      // a segment running past the end
        {0xFF, 0xD8, 0xFF, 0xE0, 0x00, 0x02, 0xFF, 0xD9}, // no scan
        {0xFF, 0xD8, 0x12, 0x34, 0x56, 0x78},            // no marker where one must be
    };
    // Every case, from empty data to a missing scan, must give AVI_E_INVALID_DATA.
    for (const auto& data : cases) {
        auto result = with_huffman_tables(data);
        ASSERT_TRUE(result.is_error());
        EXPECT_EQ(result.code(), AVI_E_INVALID_DATA);
    }
}

TEST(JpegEncoder, ALibjpegFailureComesBackAsAnErrorAndTheEncoderGoesOn) {
    JpegEncoder encoder;
    // Wider than libjpeg allows: libjpeg's own error exit ends the call.
    std::vector<std::uint8_t> wide(dib_image_size(70000, 1));
    std::vector<std::uint8_t> out;
    Status status = encoder.encode({wide, 70000, 1}, 80, out);
    ASSERT_TRUE(status.is_error());
    std::string message(status.error().description.begin(), status.error().description.end());
    EXPECT_NE(message.find("JPEG compression failed"), std::string::npos) << message;
    // A failed encode leaves `out` empty.
    EXPECT_TRUE(out.empty());

    // The same encoder must then encode a normal frame into a complete JPEG with its own tables,
    // from SOI (FF D8) to EOI (FF D9).
    auto pixels = test::pattern_frame(64, 48, 0);
    ASSERT_TRUE(encoder.encode({pixels, 64, 48}, 80, out));
    EXPECT_EQ(find_huffman_tables(out).value_or(HuffmanTables::Missing), HuffmanTables::Present);
    EXPECT_EQ(out[0], 0xFF);
    EXPECT_EQ(out[1], 0xD8);
    EXPECT_EQ(out[out.size() - 2], 0xFF);
    EXPECT_EQ(out[out.size() - 1], 0xD9);
}

TEST(JpegEncoder, HigherQualityGivesLargerFrames) {
    JpegEncoder encoder;
    auto pixels = test::pattern_frame(160, 120, 3);
    std::vector<std::uint8_t> low, high;
    ASSERT_TRUE(encoder.encode({pixels, 160, 120}, 10, low));
    ASSERT_TRUE(encoder.encode({pixels, 160, 120}, 95, high));
    EXPECT_LT(low.size(), high.size());
    // Quality 0 is refused with E_INVALIDARG.
    EXPECT_EQ(encoder.encode({pixels, 160, 120}, 0, low).code(), core::E_INVALIDARG);
}

} // namespace
} // namespace fk::capture::avi

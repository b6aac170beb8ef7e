// The test pattern's frames: the frame-number code at any size, and the bars below it.

#include "platform/capture/FrameNumberCode.h"
#include "platform/capture/TestPatternDriver.h"

#include <gtest/gtest.h>

namespace fk::capture {
namespace {

struct CodeCase {
    const char* name;
    FrameSize size;
    std::uint32_t number;
};

void PrintTo(const CodeCase& c, std::ostream* out) { *out << c.name; }

class FrameCode : public ::testing::TestWithParam<CodeCase> {};

TEST_P(FrameCode, DecodesToTheNumberDrawn) {
    CodeCase const c = GetParam();
    Frame const frame = TestPatternDriver::render(c.size, c.number, 1234, TestPattern::MovingBars);
    ASSERT_EQ(frame.image_size(), Frame::stride_for(c.size.width) * std::size_t(c.size.height));
    EXPECT_EQ(decode_frame_code(frame), c.number);
    // The strip: at least four rows, a sixteenth of the height; bars right below it.
    int const rows = frame_code_rows(c.size.height);
    EXPECT_EQ(rows, std::max(4, c.size.height / 16));
    // Cell 0 (bit 31) covers the left columns, the last cell ends at the right edge.
    auto const level = [&](int x, int y) { return frame.row(y)[x * 3]; };
    EXPECT_EQ(level(0, rows - 1), (c.number >> 31) ? 255 : 0);
    EXPECT_EQ(level(c.size.width - 1, 0), (c.number & 1) ? 255 : 0);
    // The bottom row is bars only.
    int const y = c.size.height - 1;
    for (int x = 0; x < c.size.width; x += 7) {
        std::uint32_t const expected = TestPatternDriver::bar_colour(x, c.size.width, c.number, TestPattern::MovingBars);
        const std::uint8_t* p = frame.row(y) + x * 3;
        ASSERT_EQ(std::uint32_t(p[2]) << 16 | std::uint32_t(p[1]) << 8 | p[0], expected) << x;
    }
}

INSTANTIATE_TEST_SUITE_P(Sizes, FrameCode,
                         ::testing::Values(CodeCase{"Smallest32x16", {32, 16}, 0x80000001u},
                                           CodeCase{"Odd161x120", {161, 120}, 123456u},
                                           CodeCase{"Odd33x17", {33, 17}, 0x55AA55AAu},
                                           CodeCase{"Qvga", {320, 240}, 0},
                                           CodeCase{"FullHd", {1920, 1080}, 0xFFFFFFFFu}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(FrameCode, AGreyCellIsNoNumber) {
    Frame frame = TestPatternDriver::render({320, 240}, 5, 0, TestPattern::StillBars);
    for (int x = 0; x < 10; ++x)
        frame.set_pixel(x, frame_code_rows(240) / 2, 128, 128, 128);
    EXPECT_FALSE(decode_frame_code(frame));
}

TEST(TestPattern, SizesOutsideItsRangeAreRefused) {
    TestPatternDriver driver;
    EXPECT_TRUE(driver.set_size({16, 16}));
    EXPECT_TRUE(driver.set_size({1920, 1080}));
    EXPECT_FALSE(driver.set_size({15, 16}));
    EXPECT_FALSE(driver.set_size({1920, 1081}));
    EXPECT_EQ(driver.size(), (FrameSize{1920, 1080}));
    // Still bars do not move; moving bars move four pixels a frame.
    EXPECT_EQ(TestPatternDriver::bar_colour(0, 320, 0, TestPattern::StillBars),
              TestPatternDriver::bar_colour(0, 320, 50, TestPattern::StillBars));
    for (int x : {0, 36, 39, 40, 41, 200})
        EXPECT_EQ(TestPatternDriver::bar_colour(x + 4, 320, 0, TestPattern::MovingBars),
                  TestPatternDriver::bar_colour(x, 320, 1, TestPattern::MovingBars)) << x;
}

} // namespace
} // namespace fk::capture

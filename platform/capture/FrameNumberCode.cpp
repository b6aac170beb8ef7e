/*
 * Writes a 32-bit number into a frame as a strip of black and white cells at the top, and reads it
 * back from a frame or any pixel reader. Both sides use the same cell geometry.
 */
#include "platform/capture/FrameNumberCode.h"

#include "platform/capture/Frame.h"

#include <algorithm>

namespace fk::capture {

int frame_code_rows(int height) {
    // Height 240 gives 15 rows, height 40 the minimum of 4, and an image under 4 rows uses all of
    // its rows.
    return std::min(height, std::max(4, height / 16));
}

int frame_code_cell_begin(int cell, int width) {
    // Multiplying in long long keeps cell * width from overflowing; for width 100, cell 1 begins
    // at column 3 and cell 2 at 6.
    return static_cast<int>(static_cast<long long>(cell) * width / kFrameCodeCells);
}

void write_frame_code(Frame& frame, std::uint32_t number) {
    int const rows = frame_code_rows(frame.height);
    for (int cell = 0; cell < kFrameCodeCells; ++cell) {
        std::uint8_t const level = (number >> (31 - cell)) & 1 ? 255 : 0;
        int const begin = frame_code_cell_begin(cell, frame.width);
        int const end = frame_code_cell_begin(cell + 1, frame.width);
        for (int y = 0; y < rows; ++y)
            for (int x = begin; x < end; ++x)
                frame.set_pixel(x, y, level, level, level);
    }
}

std::optional<std::uint32_t> decode_frame_code(int width, int height,
                                               const std::function<int(int x, int y)>& brightness) {
    // With fewer than 32 columns, some cells would have no column to sample.
    if (width < kFrameCodeCells || height < 4) return std::nullopt;
    int const y = frame_code_rows(height) / 2;
    std::uint32_t number = 0;
    for (int cell = 0; cell < kFrameCodeCells; ++cell) {
        int const begin = frame_code_cell_begin(cell, width);
        int const end = frame_code_cell_begin(cell + 1, width);
        int const level = brightness((begin + end - 1) / 2, y);
        // Levels up to 64 read as 0 and levels from 192 up read as 1.
        if (level > 64 && level < 192) return std::nullopt;
        number = (number << 1) | (level >= 192 ? 1u : 0u);
    }
    return number;
}

std::optional<std::uint32_t> decode_frame_code(const Frame& frame) {
    if (frame.bits.size() < frame.image_size()) return std::nullopt;
    return decode_frame_code(frame.width, frame.height, [&](int x, int y) {
        const std::uint8_t* p = frame.row(y) + std::size_t(x) * 3;
        return (int(p[0]) + p[1] + p[2]) / 3;
    });
}

} // namespace fk::capture

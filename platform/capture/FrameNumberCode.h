#pragma once

// The frame number the test-pattern driver writes into each frame so that a test can read it back
// exactly from any copy of the frame (clipboard, bitmap file, screenshot at 1:1): the top sixteenth
// of the image, at least four rows, is 32 cells across the full width; cell i covers the columns
// floor(i * width / 32) to floor((i + 1) * width / 32) - 1; cell 0 at the left holds bit 31; a cell
// is white for 1 and black for 0.

#include <cstdint>
#include <functional>
#include <optional>

namespace fk::capture {

struct Frame;

inline constexpr int kFrameCodeCells = 32;

// Rows the code strip takes in an image of that height.
int frame_code_rows(int height);
// The first and one-past-last column of cell `cell`.
int frame_code_cell_begin(int cell, int width);

void write_frame_code(Frame& frame, std::uint32_t number);

// Reads the number back through a pixel reader giving the brightness (0-255, mean of R, G and B) of
// the pixel at (x, y), y counted from the top. Each cell is sampled at its centre on the middle row of
// the strip; a cell that is neither clearly white nor clearly black makes the result empty.
std::optional<std::uint32_t> decode_frame_code(int width, int height,
                                               const std::function<int(int x, int y)>& brightness);
std::optional<std::uint32_t> decode_frame_code(const Frame& frame);

} // namespace fk::capture

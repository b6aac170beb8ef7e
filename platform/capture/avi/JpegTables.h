#pragma once

#include "platform/capture/avi/AviError.h"

#include <cstdint>
#include <span>
#include <vector>

namespace fk::capture::avi {

// Whether a JPEG image defines its Huffman tables (a DHT segment before its scan data).
enum class HuffmanTables { Present, Missing };

// Walks the marker segments of a JPEG image up to its first scan. Fails on data that is not a
// JPEG image: no SOI, a segment running past the end, or no SOS.
Result<HuffmanTables> find_huffman_tables(std::span<const std::uint8_t> jpeg);

// A complete JPEG image: the input itself when it has Huffman tables, otherwise a copy with the
// standard tables of the JPEG standard's annex K (as motion-JPEG cameras assume) inserted before
// the first SOS.
Result<std::vector<std::uint8_t>> with_huffman_tables(std::span<const std::uint8_t> jpeg);

} // namespace fk::capture::avi

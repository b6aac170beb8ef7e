#pragma once

#include "platform/capture/avi/AviError.h"
#include "platform/capture/avi/RiffFormat.h"

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace fk::capture::avi {

// One chunk of a RIFF file: a list (RIFF or LIST, with its type) or a plain chunk.
struct ChunkInfo {
    FourCC id = 0;
    FourCC list_type = 0; // for RIFF and LIST chunks
    std::uint64_t offset = 0; // of the chunk header
    std::uint64_t size = 0;   // of the data, as the header says
    int depth = 0;
};

// An index entry resolved to the chunk it names.
struct IndexEntry {
    FourCC id = 0;
    std::uint64_t offset = 0; // of the chunk header
    std::uint32_t size = 0;
    bool key = true;
};

struct SuperIndexEntry {
    std::uint64_t offset = 0;
    std::uint32_t size = 0;
    std::uint32_t duration = 0;
};

struct StreamInfo {
    FourCC type = 0; // vids or auds
    FourCC handler = 0;
    std::uint32_t scale = 0;
    std::uint32_t rate = 0;
    std::uint32_t length = 0;
    std::uint32_t suggested_buffer_size = 0;
    std::uint32_t sample_size = 0;
    // Video format.
    std::int32_t width = 0;
    std::int32_t height = 0;
    std::uint16_t bit_count = 0;
    std::uint32_t compression = 0;
    std::uint32_t image_size = 0;
    // Audio format.
    std::uint16_t format_tag = 0;
    std::uint16_t channels = 0;
    std::uint32_t samples_per_second = 0;
    std::uint32_t bytes_per_second = 0;
    std::uint16_t block_align = 0;
    std::uint16_t bits_per_sample = 0;
    // OpenDML.
    std::uint32_t super_index_capacity = 0;
    std::vector<SuperIndexEntry> super_index;
    std::vector<IndexEntry> odml_index; // every entry of the ix## chunks the super index lists
};

// The chunks of one RIFF's movi list.
struct RiffInfo {
    FourCC type = 0; // "AVI " or AVIX
    std::uint64_t offset = 0;
    std::uint64_t size = 0;
    std::uint64_t movi_offset = 0; // of the movi LIST header
    std::uint64_t movi_size = 0;
    std::vector<std::uint32_t> chunks;       // data chunks per stream
    std::vector<std::uint32_t> empty_chunks; // of which empty
    std::uint32_t std_indexes = 0;           // ix## chunks inside the movi
};

struct AviInfo {
    std::uint64_t file_size = 0;
    std::uint64_t end_of_last_riff = 0;
    std::vector<ChunkInfo> chunks; // all of them, in file order
    std::vector<RiffInfo> riffs;

    std::uint32_t micro_sec_per_frame = 0;
    std::uint32_t max_bytes_per_sec = 0;
    std::uint32_t flags = 0;
    std::uint32_t total_frames = 0; // avih: frames of the first RIFF
    std::uint32_t stream_count = 0;
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    std::optional<std::uint32_t> odml_total_frames; // dmlh
    std::vector<StreamInfo> streams;
    std::optional<std::vector<IndexEntry>> idx1; // resolved to absolute offsets

    // Data chunks of a stream in all RIFFs (empty ones included).
    std::uint64_t chunk_count(std::size_t stream) const;
    std::uint64_t empty_chunk_count(std::size_t stream) const;
};

// Walks an AVI file: lists its chunks, checks that every size stays inside its parent, reads the
// headers and both kinds of index, and checks that every index entry names a chunk of the right
// id and size. Any inconsistency is an error naming the place.
Result<AviInfo> read_avi(const std::filesystem::path& path);

} // namespace fk::capture::avi

#pragma once

#include "platform/capture/avi/AviError.h"
#include "platform/capture/avi/AviFormat.h"
#include "platform/capture/avi/DibFrame.h"
#include "platform/capture/avi/JpegEncoder.h"
#include "platform/capture/avi/OutputFile.h"
#include "platform/capture/avi/RiffFormat.h"

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <span>
#include <vector>

namespace fk::capture::avi {

// Writes one AVI capture file: a video stream and an optional PCM audio stream, interleaved in
// the order the calls come, in OpenDML form (an "AVI " RIFF with idx1, then AVIX RIFFs as the
// file grows, each with its ix## indexes listed by the streams' indx super indexes).
//
// The file stays readable while it is written: a checkpoint (made by checkpoint() and by the
// writer itself once checkpoint_interval has passed) writes the index of everything written so
// far and then points the headers at it; chunks written after it go into a reserved gap in front
// of that index, so that a process killed at any instant leaves a file that readers open with
// every frame up to the last checkpoint. close() writes the final index right after the last
// chunk and cuts the file to its length.
//
// Every failure is returned; after a write error the writer refuses further data, and close()
// still leaves a valid file holding what was written up to the last complete chunk.
//
// One thread at a time: the recorder's capture thread owns its writer.
class AviWriter {
public:
    static Result<std::unique_ptr<AviWriter>> create(const std::filesystem::path& path, const VideoFormat& video,
                                                     std::optional<AudioFormat> audio = std::nullopt,
                                                     const WriterSettings& settings = {});
    ~AviWriter();
    AviWriter(const AviWriter&) = delete;
    AviWriter& operator=(const AviWriter&) = delete;

    // One frame from a DIB: stored as it is (uncompressed) or compressed to JPEG (MJPEG).
    Status write_frame(const DibFrame& frame);
    // One JPEG frame as a motion-JPEG camera delivers it, stored as it comes; the standard
    // Huffman tables are inserted when the camera left them out. MJPEG streams only.
    Status write_compressed_frame(std::span<const std::uint8_t> jpeg);
    // A frame slot without a picture (a dropped frame): an empty chunk that keeps the timeline.
    Status write_dropped_frame();
    // PCM samples, a whole number of sample blocks.
    Status write_audio(std::span<const std::uint8_t> samples);

    // Brings the file on disk up to date with everything written so far.
    Status checkpoint();
    // Writes the final index and headers and cuts the file to its length. Further calls do nothing.
    Status close();

    bool is_open() const { return m_open; }
    // Frame slots written (dropped ones included), audio sample blocks written, RIFFs begun.
    std::uint64_t frames() const { return m_streams[0].length; }
    std::uint64_t audio_blocks() const { return m_streams.size() > 1 ? m_streams[1].length : 0; }
    std::size_t segments() const { return m_segments.size(); }
    // The end of the data written so far (the file's length after close).
    std::uint64_t length() const;

private:
    struct SuperEntry {
        std::uint64_t offset = 0;
        std::uint32_t size = 0;
        std::uint32_t duration = 0;
    };
    struct StreamState {
        FourCC chunk_id = 0;
        FourCC index_id = 0;
        std::uint64_t length = 0;         // frames or sample blocks, all RIFFs
        std::uint64_t segment_start = 0;  // length when the current RIFF began
        std::uint32_t segment_chunks = 0; // chunks of this stream in the current RIFF
        std::uint32_t max_chunk = 0;
        std::vector<SuperEntry> super_index; // one entry a RIFF, the current one's kept up to date
    };
    struct Segment {
        std::uint64_t start = 0;      // the RIFF header
        std::uint64_t movi_list = 0;  // the LIST header of its movi
        std::uint64_t movi_end = 0;   // end of the movi list as the headers say
        std::uint64_t riff_end = 0;   // end of the RIFF as the headers say
    };
    struct ChunkRecord {
        std::uint8_t stream = 0;
        std::uint64_t position = 0; // of the chunk header
        std::uint32_t size = 0;     // of the data
    };
    struct Placement {
        std::uint64_t position = 0;
        bool above_live = false;
    };

    AviWriter(OutputFile file, const VideoFormat& video, std::optional<AudioFormat> audio, const WriterSettings& settings);

    Status start();
    Status write_chunk(std::uint8_t stream, std::span<const std::uint8_t> data);
    // Writes an index of everything so far and points the headers at it. A final index goes right
    // after the last chunk; any other leaves a reserved gap in front of itself for the chunks to
    // come, with room for `room_for_chunk` at least, and may end the RIFF to find one.
    Status write_checkpoint(std::uint64_t room_for_chunk, bool final_index);
    // A place for the next live index with its gap reserved, or nothing when the RIFF is full.
    Result<std::optional<Placement>> reserve_placement(std::uint64_t room_for_chunk);
    Status commit_index(const Placement& placement);
    Status start_segment(std::uint64_t room_for_chunk);
    Status finish();

    std::uint64_t index_block_size(std::uint32_t extra_chunks_per_stream) const;
    // The ix## of every stream for the current RIFF, then idx1 in the first RIFF.
    std::vector<std::uint8_t> index_block() const;
    // Everything from the file's start to the first movi's fourcc.
    std::vector<std::uint8_t> header_bytes() const;
    void write_main_header(ByteWriter& out) const;
    void write_stream_list(ByteWriter& out, std::size_t number) const;
    std::optional<Placement> place_index(std::uint64_t lowest, std::uint64_t length) const;
    Status write_junk(std::uint64_t position, std::uint64_t end);
    enum class HeaderOrder { MainFirst, SegmentFirst };
    Status switch_headers(std::uint64_t index_position, HeaderOrder order);
    Status fail(Error error);
    Status after_write();
    std::uint64_t segment_limit_end() const { return m_segments.back().start + m_settings.segment_limit; }

    OutputFile m_file;
    VideoFormat m_video;
    std::optional<AudioFormat> m_audio;
    WriterSettings m_settings;
    JpegEncoder m_encoder;
    std::vector<std::uint8_t> m_frame_buffer;

    std::vector<StreamState> m_streams;
    std::vector<Segment> m_segments;
    std::vector<ChunkRecord> m_chunks; // of the current RIFF
    std::uint64_t m_first_riff_frames = 0;

    // Header layout: where the patched fields live.
    std::uint64_t m_header_size = 0; // up to and including the first movi's "movi" fourcc

    std::uint64_t m_write_position = 0; // where the next chunk goes
    bool m_has_live_index = false;      // the index the headers point at, [m_live_begin, m_live_end)
    std::uint64_t m_live_begin = 0;
    std::uint64_t m_live_end = 0;
    std::uint64_t m_bytes_since_checkpoint = 0;
    bool m_dirty = false;
    std::chrono::steady_clock::time_point m_last_checkpoint;

    std::optional<Error> m_failure;
    bool m_open = false;
};

} // namespace fk::capture::avi

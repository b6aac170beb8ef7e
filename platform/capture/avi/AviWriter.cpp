/*
 * Writes an AVI file with OpenDML extensions that stays readable at each step of writing. Each
 * RIFF holds its chunks in a "movi" list followed by a live index block. New chunks go into a JUNK
 * gap in front of that index. At each checkpoint a new index is written elsewhere, the headers are
 * switched to it, and JUNK chunks bridge the chunk chain to it. When a RIFF fills, its final index
 * is written right after its last chunk and an AVIX RIFF follows; close() writes the last final
 * index, cuts off the space reserved past it and may sync.
 */
#include "platform/capture/avi/AviWriter.h"

#include "platform/capture/avi/JpegTables.h"

#include <algorithm>
#include <cmath>

namespace fk::capture::avi {

namespace {

// A RIFF may be at most this large (see check_formats), and an uncompressed frame at most half of
// it.
constexpr std::uint64_t one_gib = std::uint64_t(1) << 30;
// The smallest gap reserve_placement leaves in front of a new index.
constexpr std::uint64_t min_slack = 64 * 1024;
// The size of a JUNK chunk's header: a gap of 1 to 7 bytes cannot hold one, so place_index never
// leaves such a gap.
constexpr std::uint64_t junk_header = 8;
// start_segment puts the first chunk of an AVIX this far past the AVIX's start.
constexpr std::uint64_t segment_header_size = 24; // RIFF size AVIX, LIST size movi

// Rounds up to the even size RIFF chunks are padded to: even(5) is 6, even(6) stays 6.
constexpr std::uint64_t even(std::uint64_t value) { return value + (value & 1); }

Error invalid_argument(std::string_view why) { return make_error(core::E_INVALIDARG, why); }

// Rejects formats and settings the writer cannot honour before any file is opened. Each check
// fails with E_INVALIDARG and its own text; an empty status means all passed. Width and height are
// also written as 16-bit values in the stream header.
Status check_formats(const VideoFormat& video, const std::optional<AudioFormat>& audio, const WriterSettings& settings) {
    if (video.width == 0 || video.height == 0 || video.width > 32767 || video.height > 32767)
        return invalid_argument("video size must be 1 to 32767 pixels each way");
    if (dib_image_size(video.width, video.height) > one_gib / 2) return invalid_argument("video frames too large");
    if (video.frame_rate.rate == 0 || video.frame_rate.scale == 0) return invalid_argument("frame rate must not be zero");
    if (video.codec == VideoCodec::Mjpeg && (video.jpeg_quality < 1 || video.jpeg_quality > 100))
        return invalid_argument("JPEG quality must be 1 to 100");
    if (audio) {
        if (audio->samples_per_second != 11025 && audio->samples_per_second != 22050 && audio->samples_per_second != 44100)
            return invalid_argument("audio rate must be 11025, 22050 or 44100 samples a second");
        if (audio->bits_per_sample != 8 && audio->bits_per_sample != 16)
            return invalid_argument("audio samples must have 8 or 16 bits");
        if (audio->channels != 1 && audio->channels != 2) return invalid_argument("audio must be mono or stereo");
    }
    if (settings.max_segments == 0 || settings.max_segments > 65536)
        return invalid_argument("the number of RIFFs must be 1 to 65536");
    if (settings.segment_limit > one_gib) return invalid_argument("a RIFF must stay within 1 GiB");
    if (settings.checkpoint_interval.count() <= 0) return invalid_argument("the checkpoint interval must be positive");
    return {};
}

} // namespace

// Validates, opens the file and writes the first checkpoint; on any failure no writer is returned.
// If start fails, the writer is marked closed first so that its destructor's close() does not try
// to finish the half-written file.
Result<std::unique_ptr<AviWriter>> AviWriter::create(const std::filesystem::path& path, const VideoFormat& video,
                                                     std::optional<AudioFormat> audio, const WriterSettings& settings) {
    if (auto status = check_formats(video, audio, settings); !status) return status.release_error();
    auto file = OutputFile::open(path);
    if (!file) return file.release_error();
    std::unique_ptr<AviWriter> writer(new AviWriter(file.release_value(), video, audio, settings));
    if (auto status = writer->start(); !status) {
        writer->m_open = false;
        return status.release_error();
    }
    return writer;
}

// Stream 0 is the video and stream 1, only when audio is given, the audio. The video's chunk id
// ends in "dc" for MJPEG and "db" otherwise.
AviWriter::AviWriter(OutputFile file, const VideoFormat& video, std::optional<AudioFormat> audio,
                     const WriterSettings& settings)
    : m_file(std::move(file)), m_video(video), m_audio(audio), m_settings(settings) {
    m_file.set_write_observer(settings.write_observer);
    StreamState video_stream;
    video_stream.chunk_id = stream_chunk_id(0, video.codec == VideoCodec::Mjpeg ? "dc" : "db");
    video_stream.index_id = stream_index_id(0);
    m_streams.push_back(video_stream);
    if (audio) {
        StreamState audio_stream;
        audio_stream.chunk_id = stream_chunk_id(1, "wb");
        audio_stream.index_id = stream_index_id(1);
        m_streams.push_back(audio_stream);
    }
}

// Any error from finishing or closing is dropped here; call close() to see it.
AviWriter::~AviWriter() { (void)close(); }

// The end of the live index, which is where the file's valid content ends.
std::uint64_t AviWriter::length() const { return m_live_end; }

// Sets up the first RIFF with one empty super-index entry per stream, then writes the first
// checkpoint, which places the first live index behind a slack gap.
Status AviWriter::start() {
    for (auto& stream : m_streams) stream.super_index.push_back({});
    m_segments.push_back({});
    // The header's size does not depend on the counts in it: build it once to learn the layout.
    m_segments[0].movi_list = 0;
    auto header = header_bytes();
    m_header_size = header.size();
    // The header ends with "LIST", its size and "movi", so the movi list starts 12 bytes before
    // the header's end.
    m_segments[0].movi_list = m_header_size - 12;
    // The first RIFF must hold the header plus at least about 4 KiB of chunks.
    if (m_header_size + segment_header_size + 4096 > m_settings.segment_limit)
        return invalid_argument("the RIFF size limit is smaller than the file's header");
    m_write_position = m_header_size;
    m_open = true;
    m_last_checkpoint = std::chrono::steady_clock::now();
    m_dirty = true;
    return write_checkpoint(0, false);
}

// Bytes an index block takes: per stream an ix chunk header, its standard-index header and one
// entry per chunk, plus, in the first RIFF only, an idx1 with one entry per chunk.
// extra_chunks_per_stream adds that many entries to every stream, an upper bound for the block
// after the next chunk, whichever stream it goes to.
std::uint64_t AviWriter::index_block_size(std::uint32_t extra_chunks_per_stream) const {
    std::uint64_t size = 0;
    std::uint64_t chunks = 0;
    for (const auto& stream : m_streams) {
        std::uint64_t entries = stream.segment_chunks + extra_chunks_per_stream;
        size += 8 + std_index_header_size + std_index_entry_size * entries;
        chunks += entries;
    }
    if (m_segments.size() == 1) size += 8 + idx1_entry_size * chunks;
    return size;
}

// Builds the block committed as the current RIFF's live index: each stream's standard index back
// to back, then in the first RIFF the idx1. It lists only m_chunks, which holds the current RIFF's
// chunks alone because start_segment clears it.
std::vector<std::uint8_t> AviWriter::index_block() const {
    const Segment& segment = m_segments.back();
    ByteWriter out;
    for (std::size_t s = 0; s < m_streams.size(); ++s) {
        const StreamState& stream = m_streams[s];
        out.chunk_header(stream.index_id, std_index_header_size + std_index_entry_size * stream.segment_chunks);
        out.u16(2); // longs per entry
        out.u8(0);  // sub type
        out.u8(AVI_INDEX_OF_CHUNKS);
        out.u32(stream.segment_chunks);
        out.u32(stream.chunk_id);
        // Entries count from the movi LIST header's position.
        out.u64(segment.movi_list); // base offset
        out.u32(0);
        for (const ChunkRecord& chunk : m_chunks) {
            if (chunk.stream != s) continue;
            // Offsets point at the chunk's data; every chunk is a key frame (no delta bit).
            out.u32(std::uint32_t(chunk.position + 8 - segment.movi_list));
            out.u32(chunk.size);
        }
    }
    if (m_segments.size() == 1) {
        out.chunk_header(tag::idx1, std::uint32_t(idx1_entry_size * m_chunks.size()));
        // idx1 offsets count from the "movi" fourcc.
        std::uint64_t base = segment.movi_list + 8;
        for (const ChunkRecord& chunk : m_chunks) {
            out.u32(m_streams[chunk.stream].chunk_id);
            // An empty chunk (a dropped frame) gets no key-frame flag.
            out.u32(chunk.size > 0 ? AVIIF_KEYFRAME : 0);
            // With "movi" at 2044, the chunk at 2048 gets offset 4, which points at its header,
            // unlike the ix entries, which point at its data.
            out.u32(std::uint32_t(chunk.position - base));
            out.u32(chunk.size);
        }
    }
    return out.take();
}

// Builds the first RIFF's header up to and including the "movi" fourcc. Its length depends only on
// the stream count and max_segments, because each super index is padded to max_segments entries,
// so rewriting it at offset 0 never touches a chunk.
std::vector<std::uint8_t> AviWriter::header_bytes() const {
    const Segment& first = m_segments[0];
    ByteWriter out;
    // While riff_end is at most 8, as before any index is committed, the RIFF size is written as
    // 0.
    out.chunk_header(tag::RIFF, std::uint32_t(first.riff_end > 8 ? first.riff_end - 8 : 0));
    out.u32(tag::AVI);
    std::size_t hdrl = out.begin_list(tag::hdrl);
    write_main_header(out);
    for (std::size_t s = 0; s < m_streams.size(); ++s) write_stream_list(out, s);
    std::size_t odml = out.begin_list(tag::odml);
    out.chunk_header(tag::dmlh, dmlh_size);
    // dmlh counts the video frames of all RIFFs, while avih counts only those of the first.
    out.u32(std::uint32_t(m_streams[0].length));
    out.zeros(dmlh_size - 4);
    out.end_list(odml);
    out.end_list(hdrl);
    // Until movi_end is set, the movi list's size is 4, covering just its fourcc.
    out.chunk_header(tag::LIST, std::uint32_t(first.movi_end > first.movi_list + 8 ? first.movi_end - first.movi_list - 8 : 4));
    out.u32(tag::movi);
    return out.take();
}

// Microseconds per frame are rounded from the rate, so 15/1 gives 66667. The maximum bytes a
// second are the largest video chunk times frames per second plus the audio rate, capped below
// 2^32. The suggested buffer is the largest chunk plus its 8-byte header.
void AviWriter::write_main_header(ByteWriter& out) const {
    const double frames_per_second = double(m_video.frame_rate.rate) / m_video.frame_rate.scale;
    std::uint32_t max_chunk = 0;
    for (const auto& stream : m_streams) max_chunk = std::max(max_chunk, stream.max_chunk);
    const double max_rate = m_streams[0].max_chunk * frames_per_second + (m_audio ? m_audio->bytes_per_second() : 0);
    out.chunk_header(tag::avih, avih_size);
    out.u32(std::uint32_t(std::lround(1e6 * m_video.frame_rate.scale / m_video.frame_rate.rate)));
    out.u32(std::uint32_t(std::min(max_rate, 4e9)));
    out.u32(0); // padding granularity
    out.u32(AVIF_HASINDEX | AVIF_ISINTERLEAVED | AVIF_TRUSTCKTYPE);
    // Total frames: only those in the first RIFF.
    out.u32(std::uint32_t(m_first_riff_frames));
    out.u32(0); // initial frames
    out.u32(std::uint32_t(m_streams.size()));
    out.u32(max_chunk + 8);
    out.u32(m_video.width);
    out.u32(m_video.height);
    out.zeros(16);
}

void AviWriter::write_stream_list(ByteWriter& out, std::size_t number) const {
    const StreamState& stream = m_streams[number];
    const bool is_video = number == 0;
    std::size_t strl = out.begin_list(tag::strl);
    out.chunk_header(tag::strh, strh_size);
    out.u32(is_video ? tag::vids : tag::auds);
    out.u32(is_video && m_video.codec == VideoCodec::Mjpeg ? tag::MJPG : 0);
    out.u32(0); // flags
    out.u16(0); // priority
    out.u16(0); // language
    out.u32(0); // initial frames
    // Video counts frames; PCM audio counts sample blocks.
    out.u32(is_video ? m_video.frame_rate.scale : m_audio->block_align());
    // For 22050 Hz 16-bit stereo, scale 4 and rate 88200 give 22050 blocks a second.
    out.u32(is_video ? m_video.frame_rate.rate : m_audio->bytes_per_second());
    out.u32(0); // start
    // Length in frames for video and in sample blocks for audio, summed over all RIFFs.
    out.u32(std::uint32_t(stream.length));
    out.u32(stream.max_chunk);
    out.u32(0xFFFFFFFFu); // quality: the default
    out.u32(is_video ? 0 : m_audio->block_align());
    out.u16(0);
    out.u16(0);
    out.u16(is_video ? std::uint16_t(m_video.width) : 0);
    out.u16(is_video ? std::uint16_t(m_video.height) : 0);

    if (is_video) {
        out.chunk_header(tag::strf, bitmap_info_size);
        out.u32(bitmap_info_size);
        out.i32(std::int32_t(m_video.width));
        out.i32(std::int32_t(m_video.height)); // positive: bottom-up
        out.u16(1);
        out.u16(24);
        out.u32(m_video.codec == VideoCodec::Mjpeg ? tag::MJPG : BI_RGB);
        out.u32(std::uint32_t(dib_image_size(m_video.width, m_video.height)));
        out.zeros(16);
    } else {
        out.chunk_header(tag::strf, wave_format_size);
        out.u16(WAVE_FORMAT_PCM);
        out.u16(m_audio->channels);
        out.u32(m_audio->samples_per_second);
        out.u32(m_audio->bytes_per_second());
        out.u16(m_audio->block_align());
        out.u16(m_audio->bits_per_sample);
        out.u16(0); // no extra format bytes
    }

    // The super index, with room for every RIFF the file may have.
    out.chunk_header(tag::indx, super_index_header_size + super_index_entry_size * m_settings.max_segments);
    out.u16(4); // longs per entry
    out.u8(0);
    out.u8(AVI_INDEX_OF_INDEXES);
    // Entries in use: one per RIFF so far, the last one for the current RIFF, rewritten at each
    // checkpoint.
    out.u32(std::uint32_t(stream.super_index.size()));
    out.u32(stream.chunk_id);
    out.zeros(12);
    for (const SuperEntry& entry : stream.super_index) {
        out.u64(entry.offset);
        out.u32(entry.size);
        out.u32(entry.duration);
    }
    // The unused entries are zero, which keeps the header's size fixed.
    out.zeros(super_index_entry_size * (m_settings.max_segments - stream.super_index.size()));
    out.end_list(strl);
}

// Chooses where an index block of `length` bytes goes, at or above `lowest` rounded up to even.
// Without a live index it goes right there. A block wholly below the live index stays, unless the
// gap it leaves before the live index would be 1 to 7 bytes; then, and whenever it would overlap
// the live index, it moves to just past it. Above the live index, a gap of 1 to 7 bytes is widened
// to 8. The result is empty when the block would end past the RIFF's limit.
std::optional<AviWriter::Placement> AviWriter::place_index(std::uint64_t lowest, std::uint64_t length) const {
    std::uint64_t position = even(lowest);
    bool above = false;
    if (m_has_live_index) {
        if (position + length <= m_live_begin) {
            std::uint64_t gap = m_live_begin - (position + length);
            if (gap > 0 && gap < junk_header) {
                position = m_live_end;
                above = true;
            }
        } else if (position < m_live_end) {
            position = m_live_end;
            above = true;
        } else {
            std::uint64_t gap = position - m_live_end;
            if (gap > 0 && gap < junk_header) position = m_live_end + junk_header;
            above = true;
        }
    }
    if (position + length > segment_limit_end()) return std::nullopt;
    return Placement{position, above};
}

// Covers [position, end) with a JUNK chunk. Only its 8-byte header is written, and the bytes after
// it are left as they are, so end - position must be at least 8.
Status AviWriter::write_junk(std::uint64_t position, std::uint64_t end) {
    ByteWriter junk;
    junk.chunk_header(tag::JUNK, std::uint32_t(end - position - junk_header));
    return m_file.write_at(position, junk.buffer());
}

// Keeps only the first failure, which write_chunk and checkpoint return from then on; the error
// passed in is returned either way.
Status AviWriter::fail(Error error) {
    if (!m_failure) m_failure = error;
    return error;
}

// Finds and reserves room for a new live index. An empty result means this RIFF has no room left
// and a new one must be started.
Result<std::optional<AviWriter::Placement>> AviWriter::reserve_placement(std::uint64_t room_for_chunk) {
    const std::uint64_t length = index_block_size(0);
    std::uint64_t max_chunk = 0;
    for (const auto& stream : m_streams) max_chunk = std::max<std::uint64_t>(max_chunk, stream.max_chunk + 8);
    // The gap in front of the new index holds about two intervals of data.
    std::uint64_t slack = std::max({min_slack, 2 * m_bytes_since_checkpoint, 2 * max_chunk, 2 * room_for_chunk});
    // With the default limit of 1 GiB less 1 MiB, the cap is just under 128 MiB.
    slack = std::min(slack, m_settings.segment_limit / 8);
    // Behind the new index: room for the pending chunk, its index entries and a JUNK header,
    // so that the final index always fits between the last chunk and the live index.
    const std::uint64_t lowest = m_write_position + room_for_chunk + index_block_size(1) + junk_header;
    // The try without slack is reached only when the RIFF has no chunks yet or the disk could not
    // reserve the slack.
    for (std::uint64_t tried_slack : {slack, std::uint64_t(0)}) {
        auto candidate = place_index(lowest + even(tried_slack), length);
        if (!candidate) {
            // Without room for a gap of the usual size this RIFF is as full as it usefully gets:
            // a gap of nothing would cost a checkpoint for every chunk.
            if (!m_chunks.empty()) return std::optional<Placement>();
            continue;
        }
        // Reserve the gap and the index, so that the chunks and the final index that go there
        // later never meet a full disk. Short of space, try again without the slack.
        auto reserved = m_file.reserve(m_write_position, candidate->position + length - m_write_position);
        if (reserved) return candidate;
        if (tried_slack == 0) return reserved.release_error();
    }
    // Neither try placed the block in a RIFF without chunks; write_checkpoint reports that as a
    // chunk too large.
    return std::optional<Placement>();
}

// A final index goes right at the write position, with no gap after the last chunk. Otherwise a
// new live index is reserved and committed, or, when the RIFF is full, this RIFF is closed with
// its final index and an AVIX is started, whose own checkpoint makes room for the pending chunk.
Status AviWriter::write_checkpoint(std::uint64_t room_for_chunk, bool final_index) {
    std::optional<Placement> placement;
    if (final_index) {
        // write_chunk's fit check keeps this much room free in front of the live index.
        placement = place_index(m_write_position, index_block_size(0));
        if (!placement) return fail(make_error(AVI_E_WRITE_FAULT, "no room for the index"));
        return commit_index(*placement);
    }
    auto reserved = reserve_placement(room_for_chunk);
    if (!reserved) return fail(reserved.release_error());
    if (*reserved) return commit_index(**reserved);
    // Close this RIFF with its final index and go on in a new one.
    if (m_chunks.empty()) return invalid_argument("chunk larger than a RIFF may be");
    if (auto status = write_checkpoint(0, true); !status) return status;
    return start_segment(room_for_chunk);
}

Status AviWriter::commit_index(const Placement& placement) {
    const std::uint64_t length = index_block_size(0);
    const std::uint64_t position = placement.position;
    const bool above = placement.above_live;
    // The order keeps the file readable at every step: the new index and the JUNK that bridges
    // to it are written first, the headers are switched to it next, and the chunk chain from the
    // last chunk to the new index is closed last (or first, when that is harmless to the old headers).
    if (m_has_live_index) {
        // Above the old index: bridge from its end to the new index, past the old RIFF's end,
        // where the old headers do not look.
        if (above && position > m_live_end) {
            if (auto status = write_junk(m_live_end, position); !status) return fail(status.release_error());
        } else if (!above && position + length < m_live_begin) {
            if (auto status = write_junk(position + length, m_live_begin); !status) return fail(status.release_error());
        }
    }
    if (auto status = m_file.write_at(position, index_block()); !status) return fail(status.release_error());
    // Below the old index, the new one lies within the old RIFF's extent, so the last chunk can be
    // linked to it before the headers switch.
    if (!above && position > m_write_position) {
        if (auto status = write_junk(m_write_position, position); !status) return fail(status.release_error());
    }
    const auto order = (above || !m_has_live_index) ? HeaderOrder::SegmentFirst : HeaderOrder::MainFirst;
    if (auto status = switch_headers(position, order); !status) return fail(status.release_error());
    // Above, this JUNK spans the old index and passes the old RIFF's end, so it is written only
    // once the headers give the new extent.
    if (above && position > m_write_position) {
        if (auto status = write_junk(m_write_position, position); !status) return fail(status.release_error());
    }
    // From here on, chunks go into the gap between m_write_position and m_live_begin.
    m_has_live_index = true;
    m_live_begin = position;
    m_live_end = position + length;
    m_bytes_since_checkpoint = 0;
    m_dirty = false;
    m_last_checkpoint = std::chrono::steady_clock::now();
    return {};
}

// Points each stream's last super-index entry at its part of the block (offset, size, and the
// stream's length within this RIFF) and makes the RIFF end with the block. movi_end lies past the
// ix chunks, so they fall inside the movi list, and the idx1 of the first RIFF lies outside it. In
// the first RIFF, one header write carries all of this.
Status AviWriter::switch_headers(std::uint64_t index_position, HeaderOrder order) {
    Segment& segment = m_segments.back();
    std::uint64_t offset = index_position;
    for (auto& stream : m_streams) {
        std::uint32_t size = 8 + std_index_header_size + std_index_entry_size * stream.segment_chunks;
        stream.super_index.back() = {offset, size, std::uint32_t(stream.length - stream.segment_start)};
        offset += size;
    }
    segment.movi_end = offset;
    segment.riff_end = index_position + index_block_size(0);
    if (m_segments.size() == 1) return m_file.write_at(0, header_bytes());

    // In an AVIX the sizes and the super index are two writes. The one that names the new index
    // goes first when the new index lies inside the RIFF as the old sizes have it (in the gap in
    // front of the old index), the sizes first when it lies past the old RIFF's end.
    ByteWriter header;
    // The AVIX's 24-byte head: RIFF size, "AVIX", and the movi LIST's size and fourcc.
    header.chunk_header(tag::RIFF, std::uint32_t(segment.riff_end - segment.start - 8));
    header.u32(tag::AVIX);
    header.chunk_header(tag::LIST, std::uint32_t(segment.movi_end - segment.movi_list - 8));
    header.u32(tag::movi);
    if (order == HeaderOrder::MainFirst) {
        if (auto status = m_file.write_at(0, header_bytes()); !status) return status;
        return m_file.write_at(segment.start, header.buffer());
    }
    if (auto status = m_file.write_at(segment.start, header.buffer()); !status) return status;
    return m_file.write_at(0, header_bytes());
}

// Opens an AVIX right where the previous RIFF's final index ends. It fails with AVI_E_TOO_LONG
// when the header has no super-index entry left for it.
Status AviWriter::start_segment(std::uint64_t room_for_chunk) {
    if (m_segments.size() >= m_settings.max_segments)
        return fail(make_error(AVI_E_TOO_LONG, "the recording has reached the most RIFFs the file's header has room for"));
    Segment segment;
    segment.start = m_segments.back().riff_end;
    segment.movi_list = segment.start + 12;
    m_segments.push_back(segment);
    for (auto& stream : m_streams) {
        // Durations in the new super-index entries count from here.
        stream.segment_start = stream.length;
        stream.segment_chunks = 0;
        stream.super_index.push_back({});
    }
    // From here, m_chunks and segment_chunks describe only the new RIFF.
    m_chunks.clear();
    m_write_position = segment.start + segment_header_size;
    m_has_live_index = false;
    m_dirty = true;
    if (auto status = write_checkpoint(room_for_chunk, false); !status) return fail(status.release_error());
    return {};
}

// Appends one chunk to a stream. It needs room in front of the live index for itself, the larger
// next index and a JUNK header; when that is missing, a checkpoint is made first, possibly into a
// new AVIX.
Status AviWriter::write_chunk(std::uint8_t stream_number, std::span<const std::uint8_t> data) {
    if (!m_open) return make_error(AVI_E_NOT_OPEN, "the AVI file is closed");
    if (m_failure) return *m_failure;
    const std::uint64_t total = 8 + even(data.size());
    // A 100-byte chunk takes 108 bytes, a 101-byte one 110, and no chunk may take more than half
    // the RIFF limit.
    if (total > m_settings.segment_limit / 2) return invalid_argument("chunk too large for the RIFF size limit");

    // After this chunk, the final index must still fit at m_write_position with room for JUNK
    // before the live index, as finish and write_checkpoint rely on.
    auto fits = [&] { return m_write_position + total + index_block_size(1) + junk_header <= m_live_begin; };
    if (!fits()) {
        if (auto status = write_checkpoint(total, false); !status) return status;
        if (!fits()) return fail(make_error(AVI_E_WRITE_FAULT, "no room for the chunk"));
    }

    StreamState& stream = m_streams[stream_number];
    const std::uint64_t position = m_write_position;
    const std::uint64_t next = position + total;
    // The chunk goes into the JUNK gap in front of the live index: first the JUNK header that
    // will follow it, then its data, and last its own header, which links it into the chain.
    if (auto status = write_junk(next, m_live_begin); !status) return fail(status.release_error());
    if (!data.empty()) {
        if (auto status = m_file.write_at(position + 8, data); !status) return fail(status.release_error());
        if (data.size() & 1) {
            const std::uint8_t pad = 0;
            if (auto status = m_file.write_at(position + 8 + data.size(), {&pad, 1}); !status)
                return fail(status.release_error());
        }
    }
    ByteWriter header;
    header.chunk_header(stream.chunk_id, std::uint32_t(data.size()));
    if (auto status = m_file.write_at(position, header.buffer()); !status) return fail(status.release_error());

    m_chunks.push_back({stream_number, position, std::uint32_t(data.size())});
    stream.segment_chunks++;
    stream.max_chunk = std::max(stream.max_chunk, std::uint32_t(data.size()));
    // Every video chunk, an empty one included, counts one frame; audio counts sample blocks, so
    // 4408 bytes of 16-bit stereo are 1102 blocks.
    if (stream_number == 0) {
        stream.length += 1;
        // Only the first RIFF's frames go into avih's count.
        if (m_segments.size() == 1) m_first_riff_frames++;
    } else {
        stream.length += data.size() / m_audio->block_align();
    }
    m_write_position = next;
    m_bytes_since_checkpoint += total;
    m_dirty = true;
    return after_write();
}

// A checkpoint happens at the first write after the interval has passed; with no writes, none
// happens.
Status AviWriter::after_write() {
    if (std::chrono::steady_clock::now() - m_last_checkpoint >= m_settings.checkpoint_interval) return checkpoint();
    return {};
}

// An uncompressed frame is written as its first dib_image_size bytes, and any bytes past them are
// ignored. An MJPEG frame is first compressed into m_frame_buffer at the format's quality.
Status AviWriter::write_frame(const DibFrame& frame) {
    if (!m_open) return make_error(AVI_E_NOT_OPEN, "the AVI file is closed");
    if (frame.width != m_video.width || frame.height != m_video.height)
        return invalid_argument("frame size differs from the stream's");
    const std::size_t size = dib_image_size(frame.width, frame.height);
    if (frame.pixels.size() < size) return invalid_argument("frame data shorter than its size says");
    if (m_video.codec == VideoCodec::Uncompressed) return write_chunk(0, frame.pixels.first(size));
    if (auto status = m_encoder.encode(frame, m_video.jpeg_quality, m_frame_buffer); !status) return status;
    return write_chunk(0, m_frame_buffer);
}

// Takes an already-compressed JPEG frame. One with Huffman tables is written as given; one without
// is copied into m_frame_buffer with them added before it is written.
Status AviWriter::write_compressed_frame(std::span<const std::uint8_t> jpeg) {
    if (!m_open) return make_error(AVI_E_NOT_OPEN, "the AVI file is closed");
    if (m_video.codec != VideoCodec::Mjpeg) return invalid_argument("JPEG frames need an MJPEG stream");
    auto tables = find_huffman_tables(jpeg);
    if (!tables) return tables.release_error();
    if (*tables == HuffmanTables::Present) return write_chunk(0, jpeg);
    auto complete = with_huffman_tables(jpeg);
    if (!complete) return complete.release_error();
    m_frame_buffer = complete.release_value();
    return write_chunk(0, m_frame_buffer);
}

// An empty video chunk: it keeps the frame count and timing, and idx1 does not mark it a key
// frame.
Status AviWriter::write_dropped_frame() { return write_chunk(0, {}); }

// Audio must come in whole sample blocks: with 16-bit stereo (4-byte blocks), 4410 bytes are
// rejected.
Status AviWriter::write_audio(std::span<const std::uint8_t> samples) {
    if (!m_open) return make_error(AVI_E_NOT_OPEN, "the AVI file is closed");
    if (!m_audio) return invalid_argument("the file has no audio stream");
    if (samples.empty() || samples.size() % m_audio->block_align() != 0)
        return invalid_argument("audio data must be a whole number of sample blocks");
    return write_chunk(1, samples);
}

// With nothing new since the last checkpoint, only the timer is reset, so after_write does not try
// again on every write.
Status AviWriter::checkpoint() {
    if (!m_open) return make_error(AVI_E_NOT_OPEN, "the AVI file is closed");
    if (m_failure) return *m_failure;
    if (!m_dirty) {
        m_last_checkpoint = std::chrono::steady_clock::now();
        return {};
    }
    return write_checkpoint(0, false);
}

// Calling it again does nothing. The first error, from finishing or from closing the file, is
// returned, and the file is closed either way.
Status AviWriter::close() {
    if (!m_open) return {};
    Status result = finish();
    m_open = false;
    if (auto closed = m_file.close(); !closed && result) result = closed;
    return result;
}

Status AviWriter::finish() {
    // After a failure the live index still describes every chunk up to the last checkpoint, and
    // the gap in front of it (reserved when it was made) holds the final index of all complete chunks.
    const bool already_final = m_has_live_index && !m_dirty && m_live_begin == m_write_position;
    if (!already_final) {
        if (auto status = write_checkpoint(0, true); !status) return status;
    }
    // Cuts off the space reserved past the last index.
    if (auto status = m_file.truncate(m_live_end); !status) return status;
    if (m_settings.sync_on_close == SyncOnClose::Yes) return m_file.sync();
    return {};
}

} // namespace fk::capture::avi

/*
 * Reads an AVI file from disk into an AviInfo and checks its structure along the way. read_avi
 * opens the file and takes its size. A Walker then descends every RIFF and LIST, recording each
 * chunk, the main and stream headers, super indexes and per-stream counts of movi data chunks, and
 * keying every plain chunk by offset. read_indexes then resolves each ix## chunk named by a super
 * index, and the first RIFF's idx1, against that offset map, requiring every entry to name a chunk
 * with the same id and size. Each failure is an invalid-data error carrying the file offset where
 * it was found.
 */
#include "platform/capture/avi/RiffReader.h"

#include <cerrno>
#include <fcntl.h>
#include <map>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace fk::capture::avi {

namespace {

// Owns the descriptor and closes it on destruction. Copying is deleted, so only one owner can
// close it.
class InputFile {
public:
    explicit InputFile(int fd) : m_fd(fd) {}
    InputFile(const InputFile&) = delete;
    InputFile& operator=(const InputFile&) = delete;
    ~InputFile() {
        if (m_fd >= 0) ::close(m_fd);
    }
    // pread reads at an explicit offset, so no shared file position is involved. The loop
    // continues after short reads, retries on EINTR, and fails the whole read on end of file (0)
    // or any other error.
    bool read(std::uint64_t offset, void* buffer, std::size_t length) const {
        auto* bytes = static_cast<std::uint8_t*>(buffer);
        std::size_t done = 0;
        while (done < length) {
            ssize_t got = ::pread(m_fd, bytes + done, length - done, off_t(offset + done));
            if (got < 0 && errno == EINTR) continue;
            if (got <= 0) return false;
            done += std::size_t(got);
        }
        return true;
    }
    // ok reports success. Even on failure the vector keeps `length` bytes, zero wherever nothing
    // was read.
    std::vector<std::uint8_t> read_vector(std::uint64_t offset, std::size_t length, bool& ok) const {
        std::vector<std::uint8_t> data(length);
        ok = read(offset, data.data(), length);
        return data;
    }
    int fd() const { return m_fd; }

private:
    int m_fd;
};

Error bad(std::string what, std::uint64_t offset) {
    return make_error(AVI_E_INVALID_DATA, what + " at offset " + std::to_string(offset));
}

bool is_list(FourCC id) { return id == tag::RIFF || id == tag::LIST; }

// The stream number of a data chunk id such as "01wb", or -1.
int data_stream(FourCC id) {
    // The digits are the first two characters, held in the two lowest bytes. "01wb" gives 1 and
    // "12dc" gives 12, while ids such as "idx1" or "JUNK" give -1.
    char a = char(id & 0xFF), b = char((id >> 8) & 0xFF);
    if (a < '0' || a > '9' || b < '0' || b > '9') return -1;
    return (a - '0') * 10 + (b - '0');
}

int index_stream(FourCC id) {
    // Only the low 16 bits, the "ix" prefix, are compared. The stream digits sit in bytes 2 and 3,
    // so "ix07" gives 7.
    if ((id & 0xFFFF) != (fourcc("ix00") & 0xFFFF)) return -1;
    char a = char((id >> 16) & 0xFF), b = char((id >> 24) & 0xFF);
    if (a < '0' || a > '9' || b < '0' || b > '9') return -1;
    return (a - '0') * 10 + (b - '0');
}

// Walks the chain of top-level RIFFs, filling m_info as chunks are met. It also fills by_offset,
// which read_indexes uses afterwards.
class Walker {
public:
    Walker(const InputFile& file, AviInfo& info) : m_file(file), m_info(info) {}

    Status walk() {
        std::uint64_t position = 0;
        // Each pass needs a full 8-byte header. The first RIFF must have type "AVI " and every
        // later one "AVIX". A non-RIFF id after at least one RIFF ends the walk, leaving those
        // bytes beyond end_of_last_riff.
        while (position + 8 <= m_info.file_size) {
            std::uint8_t header[12];
            if (!m_file.read(position, header, 8)) return bad("unreadable chunk header", position);
            FourCC id = read_u32(header);
            std::uint64_t size = read_u32(header + 4);
            if (id != tag::RIFF) {
                if (m_info.riffs.empty()) return bad("not a RIFF file", position);
                break; // trailing bytes after the last RIFF
            }
            // The size is a 32-bit field widened to 64 bits, so this sum cannot overflow.
            if (position + 8 + size > m_info.file_size) return bad("RIFF runs past the end of the file", position);
            if (size < 4 || !m_file.read(position + 8, header + 8, 4)) return bad("RIFF without a type", position);
            FourCC type = read_u32(header + 8);
            if (m_info.riffs.empty() ? type != tag::AVI : type != tag::AVIX)
                return bad("unexpected RIFF type " + fourcc_text(type), position);
            RiffInfo riff;
            riff.type = type;
            riff.offset = position;
            riff.size = size;
            m_info.riffs.push_back(riff);
            m_info.chunks.push_back({id, type, position, size, 0});
            // Children start after the 12 bytes of id, size and type, and end where the RIFF's
            // declared size ends.
            if (auto status = walk_list(position + 12, position + 8 + size, 1, type); !status) return status;
            // Chunks are padded to even length: a RIFF at 0 with size 101 moves position to
            // 8+101+1 = 110.
            position += 8 + size + (size & 1);
            m_info.end_of_last_riff = position;
        }
        if (m_info.riffs.empty()) return bad("not a RIFF file", 0);
        return {};
    }

    // Maps the header offset of every non-list chunk to its ChunkInfo. List headers are left out,
    // so an index entry naming a LIST fails the lookup.
    std::map<std::uint64_t, ChunkInfo> by_offset;

private:
    Status walk_list(std::uint64_t begin, std::uint64_t end, int depth, FourCC list_type) {
        // Caps the recursion at eight levels, whatever the nesting in the file.
        if (depth > 8) return bad("lists nested too deep", begin);
        std::uint64_t position = begin;
        while (position < end) {
            // Every child header and body must fit inside its parent's declared end.
            if (position + 8 > end) return bad("chunk header cut short by its list", position);
            std::uint8_t header[12];
            if (!m_file.read(position, header, 8)) return bad("unreadable chunk header", position);
            // Depth 1 means a direct child of a RIFF, which read_indexes uses to pick idx1.
            ChunkInfo chunk{read_u32(header), 0, position, read_u32(header + 4), depth};
            if (position + 8 + chunk.size > end) return bad(fourcc_text(chunk.id) + " chunk runs past its list", position);
            if (is_list(chunk.id)) {
                if (chunk.id == tag::RIFF) return bad("RIFF inside a RIFF", position);
                if (chunk.size < 4 || !m_file.read(position + 8, header + 8, 4)) return bad("list without a type", position);
                chunk.list_type = read_u32(header + 8);
                m_info.chunks.push_back(chunk);
                // The movi is recorded on the RIFF being walked, riffs.back(). A later movi in the
                // same RIFF replaces an earlier one.
                if (chunk.list_type == tag::movi) {
                    m_info.riffs.back().movi_offset = position;
                    m_info.riffs.back().movi_size = chunk.size;
                }
                // A new StreamInfo is opened before the strl's children are read, so read_chunk
                // fills streams.back(). Streams are therefore numbered in the order their strl
                // lists appear.
                if (chunk.list_type == tag::strl) m_info.streams.emplace_back();
                if (auto status = walk_list(position + 12, position + 8 + chunk.size, depth + 1, chunk.list_type); !status)
                    return status;
            } else {
                m_info.chunks.push_back(chunk);
                by_offset[position] = chunk;
                if (auto status = read_chunk(chunk, list_type); !status) return status;
            }
            std::uint64_t next = position + 8 + chunk.size + (chunk.size & 1);
            // A pad byte may be missing only at the very end of the list.
            position = std::min(next, end);
        }
        return {};
    }

    Status read_chunk(const ChunkInfo& chunk, FourCC list_type) {
        // Checks that the declared size covers `minimum`, then reads at most 1 MiB (1 << 20) of
        // the data. Fields are taken from that prefix, so bytes.size() can be smaller than
        // chunk.size.
        auto data = [&](std::size_t minimum, std::vector<std::uint8_t>& out) -> Status {
            if (chunk.size < minimum) return bad(fourcc_text(chunk.id) + " chunk too short", chunk.offset);
            bool ok = false;
            out = m_file.read_vector(chunk.offset + 8, std::size_t(std::min<std::uint64_t>(chunk.size, 1 << 20)), ok);
            if (!ok) return bad("unreadable chunk", chunk.offset);
            return {};
        };
        std::vector<std::uint8_t> bytes;
        // Only an avih inside hdrl is decoded. The offsets index into its 56-byte record.
        if (chunk.id == tag::avih && list_type == tag::hdrl) {
            if (auto status = data(avih_size, bytes); !status) return status;
            m_info.micro_sec_per_frame = read_u32(&bytes[0]);
            m_info.max_bytes_per_sec = read_u32(&bytes[4]);
            m_info.flags = read_u32(&bytes[12]);
            m_info.total_frames = read_u32(&bytes[16]);
            m_info.stream_count = read_u32(&bytes[24]);
            m_info.width = read_u32(&bytes[32]);
            m_info.height = read_u32(&bytes[36]);
        } else if (list_type == tag::strl && !m_info.streams.empty()) {
            StreamInfo& stream = m_info.streams.back();
            if (chunk.id == tag::strh) {
                if (auto status = data(strh_size, bytes); !status) return status;
                stream.type = read_u32(&bytes[0]);
                stream.handler = read_u32(&bytes[4]);
                stream.scale = read_u32(&bytes[20]);
                stream.rate = read_u32(&bytes[24]);
                stream.length = read_u32(&bytes[32]);
                stream.suggested_buffer_size = read_u32(&bytes[36]);
                stream.sample_size = read_u32(&bytes[44]);
            } else if (chunk.id == tag::strf && stream.type == tag::vids) {
                if (auto status = data(bitmap_info_size, bytes); !status) return status;
                stream.width = std::int32_t(read_u32(&bytes[4]));
                stream.height = std::int32_t(read_u32(&bytes[8]));
                stream.bit_count = read_u16(&bytes[14]);
                stream.compression = read_u32(&bytes[16]);
                stream.image_size = read_u32(&bytes[20]);
            } else if (chunk.id == tag::strf && stream.type == tag::auds) {
                // Only 16 bytes are required, so an audio format without the two-byte field at
                // offset 16 is accepted.
                if (auto status = data(16, bytes); !status) return status;
                stream.format_tag = read_u16(&bytes[0]);
                stream.channels = read_u16(&bytes[2]);
                stream.samples_per_second = read_u32(&bytes[4]);
                stream.bytes_per_second = read_u32(&bytes[8]);
                stream.block_align = read_u16(&bytes[12]);
                stream.bits_per_sample = read_u16(&bytes[14]);
            } else if (chunk.id == tag::indx) {
                if (auto status = data(super_index_header_size, bytes); !status) return status;
                // A super index must use 4 dwords per entry and have index type
                // AVI_INDEX_OF_INDEXES in byte 3. Byte 2 is not checked.
                if (read_u16(&bytes[0]) != 4 || bytes[3] != AVI_INDEX_OF_INDEXES)
                    return bad("indx is not a super index", chunk.offset);
                // Capacity comes from the declared size. A size of 24 + 16 * 32 = 536 gives 32
                // slots.
                stream.super_index_capacity = std::uint32_t((chunk.size - super_index_header_size) / super_index_entry_size);
                std::uint32_t in_use = read_u32(&bytes[4]);
                if (in_use > stream.super_index_capacity) return bad("indx lists more entries than it holds", chunk.offset);
                for (std::uint32_t i = 0; i < in_use; ++i) {
                    std::size_t at = super_index_header_size + std::size_t(i) * super_index_entry_size;
                    // Entries lying beyond the 1 MiB prefix that was read are rejected.
                    if (at + super_index_entry_size > bytes.size()) return bad("indx too large to read", chunk.offset);
                    stream.super_index.push_back({read_u64(&bytes[at]), read_u32(&bytes[at + 8]), read_u32(&bytes[at + 12])});
                }
            }
        } else if (chunk.id == tag::dmlh && list_type == tag::odml) {
            // Only the first four bytes, the total frame count, are used.
            if (auto status = data(4, bytes); !status) return status;
            m_info.odml_total_frames = read_u32(&bytes[0]);
        } else if (list_type == tag::movi) {
            RiffInfo& riff = m_info.riffs.back();
            int stream = data_stream(chunk.id);
            if (stream >= 0) {
                if (riff.chunks.size() <= std::size_t(stream)) {
                    riff.chunks.resize(std::size_t(stream) + 1);
                    riff.empty_chunks.resize(std::size_t(stream) + 1);
                }
                riff.chunks[std::size_t(stream)]++;
                if (chunk.size == 0) riff.empty_chunks[std::size_t(stream)]++;
            } else if (index_stream(chunk.id) >= 0) {
                riff.std_indexes++;
            }
        }
        return {};
    }

    const InputFile& m_file;
    AviInfo& m_info;
};

// The entry must name an exact chunk header offset in the map, with the same id and the same
// declared size.
Status check_entry(const std::map<std::uint64_t, ChunkInfo>& chunks, const IndexEntry& entry, const char* index) {
    auto found = chunks.find(entry.offset);
    if (found == chunks.end()) return bad(std::string(index) + " entry names no chunk", entry.offset);
    if (found->second.id != entry.id) return bad(std::string(index) + " entry names a chunk of another id", entry.offset);
    if (found->second.size != entry.size) return bad(std::string(index) + " entry size differs from its chunk's", entry.offset);
    return {};
}

Status read_indexes(const InputFile& file, AviInfo& info, const std::map<std::uint64_t, ChunkInfo>& chunks) {
    for (std::size_t s = 0; s < info.streams.size(); ++s) {
        StreamInfo& stream = info.streams[s];
        for (const SuperIndexEntry& super : stream.super_index) {
            auto found = chunks.find(super.offset);
            // The ix chunk's digits must equal the stream's position s in streams.
            if (found == chunks.end() || index_stream(found->second.id) != int(s))
                return bad("super index entry names no ix chunk of its stream", super.offset);
            // A super entry's size includes the 8-byte header, so an ix chunk with 536 data bytes
            // must be listed as 544.
            if (found->second.size + 8 != super.size) return bad("super index entry size differs from its ix chunk", super.offset);
            bool ok = false;
            auto bytes = file.read_vector(super.offset + 8, std::size_t(found->second.size), ok);
            if (!ok || bytes.size() < std_index_header_size) return bad("unreadable ix chunk", super.offset);
            // A standard index must use 2 dwords per entry and have type AVI_INDEX_OF_CHUNKS. The
            // chunk id sits at byte 8 and the 64-bit base offset at byte 12.
            if (read_u16(&bytes[0]) != 2 || bytes[3] != AVI_INDEX_OF_CHUNKS) return bad("ix chunk is not a standard index", super.offset);
            std::uint32_t in_use = read_u32(&bytes[4]);
            FourCC id = read_u32(&bytes[8]);
            std::uint64_t base = read_u64(&bytes[12]);
            // The check is done in 64 bits, so a huge in_use value cannot wrap around the
            // comparison.
            if (std_index_header_size + std::uint64_t(in_use) * std_index_entry_size > bytes.size())
                return bad("ix chunk lists more entries than it holds", super.offset);
            std::uint64_t duration = 0;
            for (std::uint32_t i = 0; i < in_use; ++i) {
                const std::uint8_t* entry = &bytes[std_index_header_size + std::size_t(i) * std_index_entry_size];
                std::uint32_t size = read_u32(entry + 4);
                // Entry offsets point at chunk data relative to base, so 8 is subtracted to reach
                // the header. Base 1000 with entry 208 gives a header at 1200. The top size bit
                // marks a delta frame and is masked off before comparing sizes.
                IndexEntry resolved{id, base + read_u32(entry) - 8, size & ~AVI_INDEX_DELTA_FRAME,
                                    (size & AVI_INDEX_DELTA_FRAME) == 0};
                if (auto status = check_entry(chunks, resolved, "ix"); !status) return status;
                stream.odml_index.push_back(resolved);
                // For audio with a nonzero block_align, duration is counted in blocks: 4096 bytes
                // at align 4 count 1024. Otherwise each entry counts 1. The sum must equal the
                // super entry's duration.
                duration += (stream.type == tag::auds && stream.block_align) ? resolved.size / stream.block_align : 1;
            }
            if (duration != super.duration) return bad("super index duration differs from its ix chunk's", super.offset);
        }
    }
    // idx1: the first RIFF's index, offsets counted from the "movi" fourcc.
    for (const ChunkInfo& chunk : info.chunks) {
        // Uses the first idx1 that is a direct child of a RIFF and does not start past the first
        // RIFF's end.
        if (chunk.id != tag::idx1 || chunk.depth != 1 || chunk.offset > info.riffs[0].offset + 8 + info.riffs[0].size) continue;
        if (chunk.size % idx1_entry_size != 0) return bad("idx1 size not a whole number of entries", chunk.offset);
        bool ok = false;
        auto bytes = file.read_vector(chunk.offset + 8, std::size_t(chunk.size), ok);
        if (!ok) return bad("unreadable idx1", chunk.offset);
        std::vector<IndexEntry> entries;
        // idx1 offsets are measured from the movi type code, 8 bytes after the movi LIST header.
        // An entry offset of 4 therefore lands at movi_offset + 12, the first chunk in the list.
        std::uint64_t base = info.riffs[0].movi_offset + 8;
        for (std::size_t at = 0; at < bytes.size(); at += idx1_entry_size) {
            IndexEntry entry{read_u32(&bytes[at]), base + read_u32(&bytes[at + 8]), read_u32(&bytes[at + 12]),
                             (read_u32(&bytes[at + 4]) & AVIIF_KEYFRAME) != 0};
            if (auto status = check_entry(chunks, entry, "idx1"); !status) return status;
            entries.push_back(entry);
        }
        // If no idx1 qualifies, info.idx1 stays empty (nullopt).
        info.idx1 = std::move(entries);
        break;
    }
    return {};
}

} // namespace

// Sums this stream's count over every RIFF. A RIFF whose vector is too short for the stream
// contributes zero.
std::uint64_t AviInfo::chunk_count(std::size_t stream) const {
    std::uint64_t count = 0;
    for (const auto& riff : riffs)
        if (stream < riff.chunks.size()) count += riff.chunks[stream];
    return count;
}

std::uint64_t AviInfo::empty_chunk_count(std::size_t stream) const {
    std::uint64_t count = 0;
    for (const auto& riff : riffs)
        if (stream < riff.empty_chunks.size()) count += riff.empty_chunks[stream];
    return count;
}

// Opens read-only with O_CLOEXEC, and uses the fstat size to bound the top-level walk.
Result<AviInfo> read_avi(const std::filesystem::path& path) {
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return error_from_errno(errno, "cannot open " + path.string());
    InputFile file(fd);
    struct stat status {};
    if (::fstat(fd, &status) != 0) return error_from_errno(errno, "cannot read the size of " + path.string());
    AviInfo info;
    info.file_size = std::uint64_t(status.st_size);
    Walker walker(file, info);
    if (auto walked = walker.walk(); !walked) return walked.release_error();
    // A successful walk leaves at least one RIFF. A movi_offset of 0 means none was found, since
    // offset 0 holds the RIFF header. idx1 offsets are based on the movi list.
    if (info.riffs[0].movi_offset == 0) return bad("the first RIFF has no movi list", 0);
    // Index checks rely on the offset map built during the walk, so the walk must finish first.
    if (auto indexed = read_indexes(file, info, walker.by_offset); !indexed) return indexed.release_error();
    return info;
}

} // namespace fk::capture::avi

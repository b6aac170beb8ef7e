/*
 * Shared vocabulary for reading and writing AVI files: four-character codes packed little-endian,
 * the chunk and list tags, fixed record sizes and flag values, a growing little-endian byte
 * buffer, and raw little-endian loads. ByteWriter builds chunks in memory. Each LIST is opened
 * with begin_list, its contents are appended, and end_list patches its size using the offset
 * begin_list returned. Readers decode fields with read_u16/read_u32/read_u64 from bytes they have
 * already fetched.
 */
#pragma once

#include <array>
#include <cstdint>
#include <cstring>
#include <span>
#include <string>
#include <vector>

namespace fk::capture::avi {

// A four-character code as it is stored: the first character in the lowest byte.
using FourCC = std::uint32_t;

// text[0] becomes the lowest byte, so writing the code as a little-endian u32 puts the characters
// on disk in reading order. For example, "RIFF" is stored as 'R','I','F','F'. The literal's fifth
// character, its terminator, is ignored.
constexpr FourCC fourcc(const char (&text)[5]) {
    return FourCC(std::uint8_t(text[0])) | FourCC(std::uint8_t(text[1])) << 8 |
           FourCC(std::uint8_t(text[2])) << 16 | FourCC(std::uint8_t(text[3])) << 24;
}

// Unpacks lowest byte first for messages. Any byte outside printable ASCII 32..126 becomes '?', so
// a binary id still yields four readable characters.
inline std::string fourcc_text(FourCC code) {
    std::string text(4, ' ');
    for (int i = 0; i < 4; ++i) {
        char c = char((code >> (8 * i)) & 0xFF);
        text[i] = (c >= 32 && c < 127) ? c : '?';
    }
    return text;
}

// The chunk id of stream `stream` with the two-letter suffix ("db", "dc", "wb", or "ix" as a prefix).
inline FourCC stream_chunk_id(unsigned stream, const char (&suffix)[3]) {
    // The stream number is written as two decimal digits first, so stream 1 with "wb" gives
    // "01wb". The digits are decimal only for streams 0 to 99.
    char text[5] = {char('0' + stream / 10), char('0' + stream % 10), suffix[0], suffix[1], 0};
    return fourcc(text);
}
// Puts "ix" first and the digits last, so stream 3 gives "ix03".
inline FourCC stream_index_id(unsigned stream) {
    char text[5] = {'i', 'x', char('0' + stream / 10), char('0' + stream % 10), 0};
    return fourcc(text);
}

namespace tag {
inline constexpr FourCC RIFF = fourcc("RIFF");
inline constexpr FourCC LIST = fourcc("LIST");
inline constexpr FourCC JUNK = fourcc("JUNK");
inline constexpr FourCC AVI = fourcc("AVI ");
inline constexpr FourCC AVIX = fourcc("AVIX");
inline constexpr FourCC hdrl = fourcc("hdrl");
inline constexpr FourCC avih = fourcc("avih");
inline constexpr FourCC strl = fourcc("strl");
inline constexpr FourCC strh = fourcc("strh");
inline constexpr FourCC strf = fourcc("strf");
inline constexpr FourCC indx = fourcc("indx");
inline constexpr FourCC odml = fourcc("odml");
inline constexpr FourCC dmlh = fourcc("dmlh");
inline constexpr FourCC movi = fourcc("movi");
inline constexpr FourCC idx1 = fourcc("idx1");
inline constexpr FourCC vids = fourcc("vids");
inline constexpr FourCC auds = fourcc("auds");
inline constexpr FourCC MJPG = fourcc("MJPG");
inline constexpr FourCC DIB = fourcc("DIB ");
} // namespace tag

// Sizes of the fixed records.
inline constexpr std::uint32_t avih_size = 56;
inline constexpr std::uint32_t strh_size = 56;
inline constexpr std::uint32_t bitmap_info_size = 40;
inline constexpr std::uint32_t wave_format_size = 18;
inline constexpr std::uint32_t dmlh_size = 248;
// A super index is this header plus 16 bytes per slot, and a standard index is its header plus 8
// bytes per entry. The reader derives capacities and bounds from these sizes.
inline constexpr std::uint32_t super_index_header_size = 24;
inline constexpr std::uint32_t super_index_entry_size = 16;
inline constexpr std::uint32_t std_index_header_size = 24;
inline constexpr std::uint32_t std_index_entry_size = 8;
inline constexpr std::uint32_t idx1_entry_size = 16;

// avih flags.
inline constexpr std::uint32_t AVIF_HASINDEX = 0x10;
inline constexpr std::uint32_t AVIF_ISINTERLEAVED = 0x100;
inline constexpr std::uint32_t AVIF_TRUSTCKTYPE = 0x800;
// idx1 entry flag.
inline constexpr std::uint32_t AVIIF_KEYFRAME = 0x10;
// OpenDML index types.
inline constexpr std::uint8_t AVI_INDEX_OF_INDEXES = 0;
inline constexpr std::uint8_t AVI_INDEX_OF_CHUNKS = 1;
// A standard index entry's size with this bit set is a delta (non-key) frame.
inline constexpr std::uint32_t AVI_INDEX_DELTA_FRAME = 0x80000000u;

inline constexpr std::uint32_t BI_RGB = 0;
inline constexpr std::uint16_t WAVE_FORMAT_PCM = 1;

// Little-endian serialisation into a growing byte buffer.
class ByteWriter {
public:
    void u8(std::uint8_t value) { m_bytes.push_back(value); }
    // Each wider write splits into halves with the low half first, so every value lands
    // little-endian. u32(0x11223344) appends 44 33 22 11.
    void u16(std::uint16_t value) {
        u8(std::uint8_t(value));
        u8(std::uint8_t(value >> 8));
    }
    void u32(std::uint32_t value) {
        u16(std::uint16_t(value));
        u16(std::uint16_t(value >> 16));
    }
    void u64(std::uint64_t value) {
        u32(std::uint32_t(value));
        u32(std::uint32_t(value >> 32));
    }
    void i32(std::int32_t value) { u32(std::uint32_t(value)); }
    void zeros(std::size_t count) { m_bytes.insert(m_bytes.end(), count, 0); }
    void bytes(std::span<const std::uint8_t> data) { m_bytes.insert(m_bytes.end(), data.begin(), data.end()); }
    void chunk_header(FourCC id, std::uint32_t size) {
        u32(id);
        u32(size);
    }

    // A LIST with its type; its size is filled in by end_list with the offset begin_list returns.
    std::size_t begin_list(FourCC type) {
        // Records where the LIST header starts and writes 0 as a placeholder size, which end_list
        // overwrites.
        std::size_t at = size();
        chunk_header(fourcc("LIST"), 0);
        u32(type);
        return at;
    }
    void end_list(std::size_t at) {
        // The size counts everything after the 8-byte id and size fields, including the type code.
        // A list begun at 100 with the buffer now 140 bytes long gets size 32. It is patched
        // little-endian into bytes at+4 to at+7, so `at` must come from begin_list on this same
        // buffer.
        auto size = std::uint32_t(m_bytes.size() - at - 8);
        for (int i = 0; i < 4; ++i) m_bytes[at + 4 + std::size_t(i)] = std::uint8_t(size >> (8 * i));
    }

    std::size_t size() const { return m_bytes.size(); }
    std::vector<std::uint8_t>& buffer() { return m_bytes; }
    const std::vector<std::uint8_t>& buffer() const { return m_bytes; }
    // Moves the bytes out, so offsets returned by earlier begin_list calls no longer refer to this
    // writer's contents.
    std::vector<std::uint8_t> take() { return std::move(m_bytes); }

private:
    std::vector<std::uint8_t> m_bytes;
};

// These loads read 2, 4 or 8 bytes at p without bounds checks, so callers must have at least that
// many bytes available.
inline std::uint16_t read_u16(const std::uint8_t* p) { return std::uint16_t(p[0] | p[1] << 8); }
inline std::uint32_t read_u32(const std::uint8_t* p) {
    return std::uint32_t(p[0]) | std::uint32_t(p[1]) << 8 | std::uint32_t(p[2]) << 16 | std::uint32_t(p[3]) << 24;
}
inline std::uint64_t read_u64(const std::uint8_t* p) { return std::uint64_t(read_u32(p)) | std::uint64_t(read_u32(p + 4)) << 32; }

// Gives the four on-disk bytes of a value, for patching or comparing a field in place.
inline std::array<std::uint8_t, 4> le32(std::uint32_t value) {
    return {std::uint8_t(value), std::uint8_t(value >> 8), std::uint8_t(value >> 16), std::uint8_t(value >> 24)};
}

} // namespace fk::capture::avi

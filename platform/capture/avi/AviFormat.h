#pragma once

#include <chrono>
#include <cstdint>
#include <functional>

namespace fk::capture::avi {

enum class VideoCodec {
    Uncompressed, // 24-bit bottom-up DIB frames, chunks "00db"
    Mjpeg,        // motion JPEG, every frame a key frame, chunks "00dc"
};

// Frames per second as the fraction rate / scale, as AVI stream headers store it.
struct FrameRate {
    std::uint32_t rate = 15;
    std::uint32_t scale = 1;

    // A frame interval in microseconds, as capture parameters give it (66666 for 15 frames a second).
    // An interval that is a whole number of frames a second truncated or rounded to microseconds
    // (66666 or 66667 for 15) gives that whole rate, n / 1, so players and probes read exactly 15
    // rather than 1000000 / 66666; any other interval is kept as 1000000 / microseconds.
    static constexpr FrameRate from_microseconds(std::uint32_t microseconds) {
        if (microseconds == 0)
            return {1000000, 1};
        std::uint32_t const whole = (1000000 + microseconds / 2) / microseconds;
        if (whole > 0 && (1000000 / whole == microseconds || (1000000 + whole / 2) / whole == microseconds))
            return {whole, 1};
        return {1000000, microseconds};
    }
    bool operator==(const FrameRate&) const = default;
};

struct VideoFormat {
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    VideoCodec codec = VideoCodec::Uncompressed;
    FrameRate frame_rate;
    int jpeg_quality = 75; // 1 to 100, for frames the writer compresses itself
};

// PCM audio: 11025, 22050 or 44100 samples a second, 8 or 16 bits, one or two channels.
struct AudioFormat {
    std::uint32_t samples_per_second = 11025;
    std::uint16_t bits_per_sample = 8;
    std::uint16_t channels = 1;

    std::uint16_t block_align() const { return std::uint16_t(channels * bits_per_sample / 8); }
    std::uint32_t bytes_per_second() const { return samples_per_second * block_align(); }
};

enum class SyncOnClose { Yes, No };

struct WriterSettings {
    // The largest size of one RIFF (the first "AVI " or a later "AVIX"), indexes included. Files
    // past it go on in a new AVIX. Readers without OpenDML support stop at the first one.
    std::uint64_t segment_limit = (std::uint64_t(1) << 30) - (std::uint64_t(1) << 20);
    // Room in the header for this many RIFFs: the most the recording can span.
    std::uint32_t max_segments = 1024;
    // The writer brings the headers and indexes on disk up to date at least this often.
    std::chrono::milliseconds checkpoint_interval{500};
    SyncOnClose sync_on_close = SyncOnClose::Yes;
    // Called after every write to the file. Tests use it to look at the file as a crash at that
    // instant would leave it.
    std::function<void()> write_observer;
};

} // namespace fk::capture::avi

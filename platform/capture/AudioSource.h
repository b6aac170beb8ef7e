#pragma once

// A driver's sound for a recording: PCM taken from a clock origin on, read in whatever pieces
// have come in. The recorder's thread owns it from start to stop.

#include "platform/core/Result.h"

#include <chrono>
#include <cstdint>
#include <vector>

namespace fk::capture {

struct PcmFormat {
    std::uint32_t samples_per_second = 22050;
    std::uint16_t bits_per_sample = 16;
    std::uint16_t channels = 1;
    std::uint16_t block_align() const { return std::uint16_t(channels * bits_per_sample / 8); }
};

class AudioSource {
public:
    using Clock = std::chrono::steady_clock;
    virtual ~AudioSource() = default;

    virtual PcmFormat format() const = 0;
    // Starts taking sound; sample 0 is the sound at `origin`.
    virtual core::Status start(Clock::time_point origin) = 0;
    // The whole sample blocks that have come in since the last read (waits for none).
    virtual core::Result<std::vector<std::uint8_t>> read() = 0;
    virtual void stop() = 0;
};

} // namespace fk::capture

#pragma once

#include "platform/capture/avi/AviError.h"
#include "platform/capture/avi/DibFrame.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace fk::capture::avi {

// Baseline JPEG compression of 24-bit DIB frames with libjpeg. One compression object is kept
// and reused for every frame; a fatal libjpeg error comes back as an Error and leaves the encoder
// usable for the next frame.
class JpegEncoder {
public:
    JpegEncoder();
    ~JpegEncoder();
    JpegEncoder(const JpegEncoder&) = delete;
    JpegEncoder& operator=(const JpegEncoder&) = delete;

    // Compresses `frame` at `quality` (1 to 100) into `out`, replacing its contents.
    Status encode(const DibFrame& frame, int quality, std::vector<std::uint8_t>& out);

private:
    struct State;
    std::unique_ptr<State> m_state;
};

} // namespace fk::capture::avi

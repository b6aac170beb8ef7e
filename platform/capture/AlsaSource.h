#pragma once

// Sound from an ALSA capture PCM: 16-bit mono at the nearest of 11025, 22050 or 44100 Hz that the
// device takes, read without blocking.

#include "platform/capture/AudioSource.h"

#include <memory>
#include <string>
#include <vector>

namespace fk::capture {

struct AlsaDevice {
    std::string name;        // as snd_pcm_open takes it ("hw:1,0", "default", ...)
    std::string description; // the first line of ALSA's description
};

// The capture PCMs ALSA's configuration names, in its order.
std::vector<AlsaDevice> alsa_capture_devices();

// An open capture PCM, or an error when the device cannot be opened or set up.
core::Result<std::unique_ptr<AudioSource>> open_alsa_source(const std::string& name, std::uint32_t samples_per_second);

} // namespace fk::capture

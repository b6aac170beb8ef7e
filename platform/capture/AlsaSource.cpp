/*
 * Captures sound from an ALSA PCM as 16-bit little-endian mono and hands it out in pieces paced by
 * a steady clock. open_alsa_source opens the device without blocking, sets interleaved access, the
 * format, one channel and the nearest rate, refuses any rate but 11025, 22050 or 44100, and wraps
 * the handle in AlsaSource. start prepares and starts the PCM and keeps the clock origin. Each
 * read then takes frames until the count read matches the elapsed time times the rate.
 * alsa_capture_devices lists the PCM names that ALSA's hints mark for input or for both
 * directions.
 */
#include "platform/capture/AlsaSource.h"

#include "platform/core/String.h"

#include <alsa/asoundlib.h>

#include <algorithm>

namespace fk::capture {

namespace {

// ALSA returns negative error codes; this turns one into E_FAIL with a text naming the step and
// snd_strerror's message.
core::Error alsa_error(int code, const std::string& what) {
    return core::Error::from(core::E_FAIL, core::from_utf8(what + ": " + snd_strerror(code)));
}

// Owning the PCM through PcmHandle closes it on every early error return in open_alsa_source and
// when the source is destroyed.
struct PcmCloser {
    void operator()(snd_pcm_t* pcm) const { snd_pcm_close(pcm); }
};
using PcmHandle = std::unique_ptr<snd_pcm_t, PcmCloser>;

class AlsaSource final : public AudioSource {
public:
    AlsaSource(PcmHandle pcm, PcmFormat format) : m_pcm(std::move(pcm)), m_format(format) {}

    PcmFormat format() const override { return m_format; }

    core::Status start(Clock::time_point origin) override {
        // Resetting m_read makes a restarted source count its samples from the new origin; read
        // depends on both values.
        m_origin = origin;
        m_read = 0;
        if (int e = snd_pcm_prepare(m_pcm.get()); e < 0) return alsa_error(e, "snd_pcm_prepare");
        if (int e = snd_pcm_start(m_pcm.get()); e < 0) return alsa_error(e, "snd_pcm_start");
        return {};
    }

    core::Result<std::vector<std::uint8_t>> read() override {
        // Never more than the clock says has passed: a device that runs ahead (or a null
        // device that answers at once) must not push the sound away from the pictures.
        double const elapsed = std::chrono::duration<double>(Clock::now() - m_origin).count();
        // Example: 0.5 s at 22050 Hz makes due 11025. If 8000 frames were already read, this read
        // takes up to 3025 more, at most 1024 at a time. The max keeps an origin in the future
        // from giving a negative count.
        auto const due = std::uint64_t(std::max(0.0, elapsed) * m_format.samples_per_second);
        std::vector<std::uint8_t> out;
        std::int16_t buffer[1024];
        while (m_read < due) {
            // One frame is one int16 in mono, so the buffer holds 1024 frames.
            auto const want = snd_pcm_uframes_t(std::min<std::uint64_t>(std::size(buffer), due - m_read));
            snd_pcm_sframes_t const got = snd_pcm_readi(m_pcm.get(), buffer, want);
            // The PCM is non-blocking, so EAGAIN means nothing more has come in yet; what was
            // gathered so far is returned.
            if (got == -EAGAIN) break;
            if (got == -EPIPE || got == -ESTRPIPE) {
                // An overrun: the lost stretch becomes silence, so the sound keeps its place.
                if (int e = snd_pcm_recover(m_pcm.get(), int(got), 1); e < 0) return alsa_error(e, "snd_pcm_recover");
                // After recovering, the capture stream is started again; the result of that start
                // is not checked.
                snd_pcm_start(m_pcm.get());
                continue;
            }
            if (got < 0) return alsa_error(int(got), "snd_pcm_readi");
            // No frames and no error ends the loop, so it does not spin.
            if (got == 0) break;
            auto const* bytes = reinterpret_cast<const std::uint8_t*>(buffer);
            // Each 16-bit mono frame is 2 bytes, so got frames make got * 2 bytes.
            out.insert(out.end(), bytes, bytes + got * 2);
            m_read += std::uint64_t(got);
        }
        return out;
    }

    // Drop stops the PCM at once and throws away frames not yet read.
    void stop() override { snd_pcm_drop(m_pcm.get()); }

private:
    PcmHandle m_pcm;
    PcmFormat m_format;
    Clock::time_point m_origin;
    std::uint64_t m_read = 0;
};

} // namespace

std::vector<AlsaDevice> alsa_capture_devices() {
    std::vector<AlsaDevice> devices;
    void** hints = nullptr;
    // Card -1 asks for the hints of every card; if that fails, the list is empty.
    if (snd_device_name_hint(-1, "pcm", &hints) < 0) return devices;
    // The hint array ends with a null entry.
    for (void** hint = hints; *hint; ++hint) {
        char* name = snd_device_name_get_hint(*hint, "NAME");
        char* description = snd_device_name_get_hint(*hint, "DESC");
        char* io = snd_device_name_get_hint(*hint, "IOID");
        // No IOID means both directions.
        if (name && (!io || std::string(io) == "Input")) {
            std::string text = description ? description : name;
            // Only the first line of a description is kept; find returning npos keeps the whole
            // text.
            text = text.substr(0, text.find('\n'));
            devices.push_back({name, text});
        }
        // Every hint string is freed, whether or not the device was listed.
        std::free(name);
        std::free(description);
        std::free(io);
    }
    snd_device_name_free_hint(hints);
    return devices;
}

core::Result<std::unique_ptr<AudioSource>> open_alsa_source(const std::string& name, std::uint32_t samples_per_second) {
    snd_pcm_t* raw = nullptr;
    // The non-blocking open is what makes read see EAGAIN instead of waiting.
    if (int e = snd_pcm_open(&raw, name.c_str(), SND_PCM_STREAM_CAPTURE, SND_PCM_NONBLOCK); e < 0)
        return alsa_error(e, "snd_pcm_open " + name);
    PcmHandle pcm(raw);
    snd_pcm_hw_params_t* params = nullptr;
    // The parameters live on the stack and go when the function returns, so no free is needed.
    snd_pcm_hw_params_alloca(&params);
    snd_pcm_hw_params_any(pcm.get(), params);
    if (int e = snd_pcm_hw_params_set_access(pcm.get(), params, SND_PCM_ACCESS_RW_INTERLEAVED); e < 0)
        return alsa_error(e, "access");
    if (int e = snd_pcm_hw_params_set_format(pcm.get(), params, SND_PCM_FORMAT_S16_LE); e < 0)
        return alsa_error(e, "format");
    if (int e = snd_pcm_hw_params_set_channels(pcm.get(), params, 1); e < 0) return alsa_error(e, "channels");
    unsigned rate = samples_per_second;
    // set_rate_near writes back the rate it chose. A request for 22050 on a device that only has
    // 48000 leaves 48000, which the check below refuses.
    if (int e = snd_pcm_hw_params_set_rate_near(pcm.get(), params, &rate, nullptr); e < 0) return alsa_error(e, "rate");
    // The file takes three rates only: a device that offers another one is not used.
    if (rate != 11025 && rate != 22050 && rate != 44100)
        return core::Error::from(core::E_FAIL, core::from_utf8(name + " does not record at a rate an AVI file here takes"));
    // A buffer of rate frames holds one second of sound.
    snd_pcm_uframes_t buffer = rate; // a second of sound between reads at most
    // The buffer size is only a request, and the size the device settles on is accepted unchecked.
    snd_pcm_hw_params_set_buffer_size_near(pcm.get(), params, &buffer);
    if (int e = snd_pcm_hw_params(pcm.get(), params); e < 0) return alsa_error(e, "hw_params");
    // The reported format carries the rate the device actually took, not the one asked for.
    return std::unique_ptr<AudioSource>(std::make_unique<AlsaSource>(std::move(pcm), PcmFormat{rate, 16, 1}));
}

} // namespace fk::capture

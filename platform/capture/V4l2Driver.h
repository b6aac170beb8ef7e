#pragma once

// A V4L2 video capture device as a capture driver: its card name and driver version, the sizes and
// frame intervals it offers, its controls (brightness, contrast...), and frames streamed through
// memory-mapped buffers. YUYV and motion-JPEG are converted here; any other format is asked for as
// 24-bit RGB, which libv4l2 converts. A device that goes away (ENODEV) marks the driver lost.

#include "platform/capture/CaptureDriver.h"
#include "platform/capture/V4l2Device.h"

#include <atomic>
#include <cstdint>
#include <mutex>
#include <vector>

namespace fk::capture {

struct V4l2Control {
    std::uint32_t id = 0;
    std::string name;
    enum class Kind { Integer, Boolean, Menu } kind = Kind::Integer;
    int minimum = 0;
    int maximum = 0;
    int step = 1;
    int default_value = 0;
    int value = 0;
    std::vector<std::pair<int, std::string>> menu; // index and name of each menu item
};

// The source dialog's controls get ids from here on, one per device control in order.
inline constexpr int IDC_V4L2_FIRST_CONTROL = 300;
// The source dialog's sound combo box: "(None)", then the ALSA capture devices.
inline constexpr int IDC_V4L2_AUDIO = 290;

class V4l2Driver final : public CaptureDriver {
public:
    // Opens the node and reads what it offers; fails for a node that is not a video capture device
    // (metadata and output nodes) or offers no usable format.
    static core::Result<std::unique_ptr<V4l2Driver>> open(V4l2DeviceProvider& provider, const std::string& path);
    ~V4l2Driver() override;

    std::string name() const override { return m_name; }
    std::string version() const override { return m_version; }
    DriverCaps caps() const override { return {false, true, true, false}; }

    FrameSize size() const override;
    std::vector<FrameSize> offered_sizes() const override { return m_sizes; }
    core::Status set_size(FrameSize size) override;

    core::Status start() override;
    FrameResult next_frame(int timeout_ms) override;
    void stop() override;
    bool lost() const override { return m_lost.load(); }
    // Sound from the ALSA capture device chosen in the source dialog; none when none is chosen.
    std::unique_ptr<AudioSource> open_audio() override;
    // The ALSA device recorded with the video ("" for none). Window's thread.
    const std::string& audio_device() const { return m_audio_device; }
    void set_audio_device(std::string name) { m_audio_device = std::move(name); }

    bool show_source_dialog(win::HWND owner) override;

    std::uint32_t pixel_format() const { return m_pixel_format; }
    // Frame intervals (numerator, denominator seconds) the device offers at the current size.
    std::vector<std::pair<std::uint32_t, std::uint32_t>> frame_intervals() const;
    // The device's controls with their current values, read afresh.
    std::vector<V4l2Control> controls() const;
    core::Status set_control(std::uint32_t id, int value);

private:
    explicit V4l2Driver(std::unique_ptr<V4l2Device> device);
    core::Status read_capabilities(const std::string& path);
    int device_ioctl(unsigned long request, void* arg) const;
    void release_buffers();

    struct Buffer {
        void* address = nullptr;
        std::size_t length = 0;
    };

    std::string m_audio_device; // window's thread
    mutable std::mutex m_mutex; // guards the device and the fields below
    std::unique_ptr<V4l2Device> m_device;
    std::string m_name;
    std::string m_version;
    std::uint32_t m_pixel_format = 0;
    std::vector<FrameSize> m_sizes;
    FrameSize m_size;
    std::uint32_t m_bytes_per_line = 0;
    std::vector<Buffer> m_buffers;
    bool m_streaming = false;
    std::uint32_t m_stream_start_ms = 0;
    bool m_stream_started = false;
    mutable std::atomic<bool> m_lost{false};
};

} // namespace fk::capture

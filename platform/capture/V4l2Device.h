#pragma once

// The seam between the V4L2 driver and the kernel: the handful of operations the driver does on a
// device node. The system's devices go through libv4l2, whose conversions give the pixel formats the
// driver does not convert itself; tests install a provider that replays a device.

#include "platform/core/Result.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace fk::capture {

class V4l2Device {
public:
    virtual ~V4l2Device() = default; // closes the device

    // An ioctl: 0, or the negated errno (-ENODEV once the device is gone).
    virtual int ioctl(unsigned long request, void* arg) = 0;
    // Maps a buffer the device offered (its QUERYBUF length and offset); null on failure.
    virtual void* map(std::size_t length, std::uint32_t offset) = 0;
    virtual void unmap(void* address, std::size_t length) = 0;
    // Waits for a filled buffer: 1 ready, 0 timed out, or the negated errno.
    virtual int wait_readable(int timeout_ms) = 0;
};

class V4l2DeviceProvider {
public:
    virtual ~V4l2DeviceProvider() = default;
    // The video device nodes present, by device number.
    virtual std::vector<std::string> nodes() = 0;
    virtual core::Result<std::unique_ptr<V4l2Device>> open(const std::string& path) = 0;
};

// The provider the capture component uses: the system's devices unless a test installed another.
V4l2DeviceProvider& v4l2_devices();
// Installs `provider` (not owned; null restores the system's) and returns the previous one.
V4l2DeviceProvider* install_v4l2_devices(V4l2DeviceProvider* provider);

} // namespace fk::capture

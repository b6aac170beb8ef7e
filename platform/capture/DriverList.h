#pragma once

// The installed capture drivers, in their fixed order. The registry key System\Capture Drivers
// may list them in values "Driver0" to "Driver9" (read in that order):
//   "v4l2"        every V4L2 video capture device present, by device number
//   "/dev/videoN" that device, when present and a video capture device
//   "testpattern" the built-in test-pattern driver
// Without the key the list is "v4l2" then "testpattern": driver 0 is the camera where there is one
// and the test pattern on a machine without. A key without driver values installs no drivers.
// At most ten drivers are listed.

#include "platform/capture/CaptureDriver.h"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace fk::capture {

inline constexpr std::u16string_view kCaptureDriversKey = u"System\\Capture Drivers";
inline constexpr std::size_t kMaxDrivers = 10;

struct DriverEntry {
    enum class Kind { V4l2, TestPattern } kind = Kind::TestPattern;
    std::string device; // the node, for V4L2
    std::string name;
    std::string version;
};

// Reads the list afresh (registry and devices).
std::vector<DriverEntry> installed_drivers();
core::Result<std::unique_ptr<CaptureDriver>> open_driver(const DriverEntry& entry);

} // namespace fk::capture

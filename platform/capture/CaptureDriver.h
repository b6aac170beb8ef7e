#pragma once

// A capture driver as the capture window uses it: what it is, what it can do, its current format,
// and a stream of frames. The window's thread asks about the driver and changes its settings; while
// a stream runs, one thread of the component (the frame pump) calls next_frame. Drivers guard their
// own state, so settings may change while frames flow.

#include "platform/capture/AudioSource.h"
#include "platform/capture/Frame.h"
#include "platform/core/Result.h"
#include "platform/core/WinTypes.h"

#include <memory>
#include <string>
#include <vector>

namespace fk::capture {

struct FrameSize {
    int width = 0;
    int height = 0;
    bool operator==(const FrameSize&) const = default;
};

struct DriverCaps {
    bool overlay = false;
    bool source_dialog = false;
    bool format_dialog = false;
    bool display_dialog = false;
};

// What next_frame gives back.
enum class FrameStatus {
    Ready,   // `frame` holds the next frame
    Timeout, // nothing arrived in time: ask again
    Lost,    // the device went away: no frame will ever come
    Failed,  // the stream broke for another reason
};

struct FrameResult {
    FrameStatus status = FrameStatus::Failed;
    Frame frame;
};

class CaptureDriver {
public:
    virtual ~CaptureDriver() = default;

    virtual std::string name() const = 0;
    virtual std::string version() const = 0;
    virtual DriverCaps caps() const = 0;

    virtual FrameSize size() const = 0;
    // Sizes offered by the format dialog, smallest first.
    virtual std::vector<FrameSize> offered_sizes() const = 0;
    // Changes the frame size; fails and keeps the current one when the driver cannot give it.
    // Never called while a stream runs.
    virtual core::Status set_size(FrameSize size) = 0;

    virtual core::Status start() = 0;
    // Waits up to `timeout_ms` for the next frame (a 24-bit frame of size()).
    virtual FrameResult next_frame(int timeout_ms) = 0;
    virtual void stop() = 0;
    // True once the device went away; every later call fails.
    virtual bool lost() const = 0;

    // The driver's settings dialog, modal over `owner`; true when the user confirmed it.
    virtual bool show_source_dialog(win::HWND owner) = 0;

    // The sound recorded with the video, or null when the driver has none. Window's thread; the
    // source is then the recorder's.
    virtual std::unique_ptr<AudioSource> open_audio() { return nullptr; }
};

} // namespace fk::capture

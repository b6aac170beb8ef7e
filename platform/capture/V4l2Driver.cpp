/*
 * Drives a V4L2 capture device through the V4l2Device seam. open builds a driver and reads the
 * device's capabilities, picking one pixel format and the frame sizes offered for it. set_size
 * renegotiates the format while the stream is idle. start sets the fastest frame interval, maps
 * and queues the buffers, then turns streaming on; next_frame waits, dequeues one buffer, converts
 * it into a Frame and queues it back; stop undoes start. Every ioctl goes through device_ioctl,
 * which latches m_lost on -ENODEV, and m_mutex guards the format, buffers and streaming state, so
 * the dialog thread can read and set controls while next_frame waits without the lock.
 */
#include "platform/capture/V4l2Driver.h"

#include "platform/capture/AlsaSource.h"

#include "platform/capture/DialogLayout.h"
#include "platform/capture/PixelConversion.h"
#include "platform/core/String.h"
#include "platform/window/widgets/Dialog.h"

#include <linux/videodev2.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <string>

namespace fk::capture {

using namespace fk::win;

namespace {

// The count asked of REQBUFS; the device may grant a different number, and start uses whatever it
// grants.
constexpr std::uint32_t kBufferCount = 4;

// Stops at the first zero byte, or at the end of the field when a name fills it with no
// terminator.
std::string text_of(const __u8* bytes, std::size_t size) {
    std::size_t length = 0;
    while (length < size && bytes[length])
        ++length;
    return std::string(reinterpret_cast<const char*>(bytes), length);
}

// `error` is a negated errno from device_ioctl, so it is negated back for strerror; for example
// -ENODEV gives the text for ENODEV.
core::Error device_error(const char* what, int error) {
    return core::Error::from(core::E_FAIL, core::from_utf8(std::string(what) + ": " + std::strerror(-error)));
}

// Formats this driver converts itself come first; the rest are asked for as RGB, which libv4l2
// converts from whatever the camera gives.
int preference(std::uint32_t format) {
    // A lower rank is preferred; any format not listed gets -1 and is never chosen.
    switch (format) {
    case V4L2_PIX_FMT_YUYV: return 0;
    case V4L2_PIX_FMT_MJPEG: return 1;
    case V4L2_PIX_FMT_JPEG: return 2;
    case V4L2_PIX_FMT_BGR24: return 3;
    case V4L2_PIX_FMT_RGB24: return 4;
    default: return -1;
    }
}

} // namespace

V4l2Driver::V4l2Driver(std::unique_ptr<V4l2Device> device) : m_device(std::move(device)) {}

V4l2Driver::~V4l2Driver() {
    stop();
}

// Every ioctl goes through here, so the first -ENODEV marks the driver lost; stop and
// release_buffers then leave the device alone.
int V4l2Driver::device_ioctl(unsigned long request, void* arg) const {
    int const result = m_device->ioctl(request, arg);
    if (result == -ENODEV) m_lost.store(true);
    return result;
}

// Two steps can fail: the provider may not open the node, or the node may not be a usable capture
// device; in either case the driver and its device are destroyed and the error is returned.
core::Result<std::unique_ptr<V4l2Driver>> V4l2Driver::open(V4l2DeviceProvider& provider, const std::string& path) {
    auto device = provider.open(path);
    if (!device) return device.release_error();
    std::unique_ptr<V4l2Driver> driver(new V4l2Driver(device.release_value()));
    if (auto status = driver->read_capabilities(path); !status) return status.release_error();
    return driver;
}

core::Status V4l2Driver::read_capabilities(const std::string& path) {
    v4l2_capability cap{};
    if (int e = device_ioctl(VIDIOC_QUERYCAP, &cap)) return device_error("VIDIOC_QUERYCAP", e);
    // When per-node capabilities are reported, they are used, because `capabilities` then
    // describes the whole physical device.
    std::uint32_t const caps = (cap.capabilities & V4L2_CAP_DEVICE_CAPS) ? cap.device_caps : cap.capabilities;
    if (!(caps & V4L2_CAP_VIDEO_CAPTURE) || !(caps & V4L2_CAP_STREAMING))
        return core::Error::from(core::E_FAIL, core::from_utf8(path + " is not a video capture device"));
    m_name = text_of(cap.card, sizeof cap.card);
    // The kernel packs the version as three bytes, major.minor.patch; for example 0x050F02 gives
    // "Version 5.15.2".
    m_version = "Version " + std::to_string((cap.version >> 16) & 0xFF) + "." +
                std::to_string((cap.version >> 8) & 0xFF) + "." + std::to_string(cap.version & 0xFF);

    int best = -1;
    // ENUM_FMT fails past the last index, which ends the loop; the format with the lowest rank is
    // kept in m_pixel_format.
    for (std::uint32_t index = 0;; ++index) {
        v4l2_fmtdesc desc{};
        desc.index = index;
        desc.type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
        if (device_ioctl(VIDIOC_ENUM_FMT, &desc)) break;
        int const rank = preference(desc.pixelformat);
        if (rank >= 0 && (best < 0 || rank < best)) {
            best = rank;
            m_pixel_format = desc.pixelformat;
        }
    }
    // libv4l2 lists the RGB formats it can make; without them a device offers nothing we can show.
    if (best < 0) return core::Error::from(core::E_FAIL, core::from_utf8(path + " offers no usable pixel format"));

    // Sizes are listed only for the chosen pixel format.
    for (std::uint32_t index = 0;; ++index) {
        v4l2_frmsizeenum frame_size{};
        frame_size.index = index;
        frame_size.pixel_format = m_pixel_format;
        if (device_ioctl(VIDIOC_ENUM_FRAMESIZES, &frame_size)) break;
        if (frame_size.type == V4L2_FRMSIZE_TYPE_DISCRETE) {
            m_sizes.push_back({int(frame_size.discrete.width), int(frame_size.discrete.height)});
            continue;
        }
        // A range: offer the common sizes inside it.
        auto const& s = frame_size.stepwise;
        // A range is reported as a single entry, so after the common sizes within its bounds have
        // been added, the loop stops.
        for (FrameSize common : {FrameSize{160, 120}, FrameSize{320, 240}, FrameSize{640, 480}, FrameSize{800, 600},
                                 FrameSize{1280, 720}, FrameSize{1920, 1080}})
            if (std::uint32_t(common.width) >= s.min_width && std::uint32_t(common.width) <= s.max_width &&
                std::uint32_t(common.height) >= s.min_height && std::uint32_t(common.height) <= s.max_height)
                m_sizes.push_back(common);
        break;
    }
    // Orders by area, then width, so the offered sizes run from smallest to largest; 640x480
    // (307200 pixels) comes before 800x600 (480000).
    std::sort(m_sizes.begin(), m_sizes.end(), [](FrameSize a, FrameSize b) {
        return std::pair(a.width * a.height, a.width) < std::pair(b.width * b.height, b.width);
    });
    // Sorting has put repeats next to each other, so unique drops them all.
    m_sizes.erase(std::unique(m_sizes.begin(), m_sizes.end()), m_sizes.end());

    v4l2_format format{};
    format.type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
    if (int e = device_ioctl(VIDIOC_G_FMT, &format)) return device_error("VIDIOC_G_FMT", e);
    FrameSize current{int(format.fmt.pix.width), int(format.fmt.pix.height)};
    // A device that reports no current size starts at the smallest offered size, or at 640x480 if
    // it offered none.
    if (current.width <= 0 || current.height <= 0) current = m_sizes.empty() ? FrameSize{640, 480} : m_sizes.front();
    // Ask for the chosen pixel format at the current size.
    m_size = {};
    // From here on, m_size, m_bytes_per_line and m_pixel_format are set under the lock.
    std::lock_guard lock(m_mutex);
    format = {};
    format.type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
    format.fmt.pix.width = std::uint32_t(current.width);
    format.fmt.pix.height = std::uint32_t(current.height);
    format.fmt.pix.pixelformat = m_pixel_format;
    format.fmt.pix.field = V4L2_FIELD_NONE;
    if (int e = device_ioctl(VIDIOC_S_FMT, &format)) return device_error("VIDIOC_S_FMT", e);
    // S_FMT writes back what the device accepted, which may differ in size or pixel format from
    // the request; the accepted values are kept.
    m_size = {int(format.fmt.pix.width), int(format.fmt.pix.height)};
    m_bytes_per_line = format.fmt.pix.bytesperline;
    m_pixel_format = format.fmt.pix.pixelformat;
    return {};
}

FrameSize V4l2Driver::size() const {
    std::lock_guard lock(m_mutex);
    return m_size;
}

core::Status V4l2Driver::set_size(FrameSize size) {
    std::lock_guard lock(m_mutex);
    // A lost or streaming device refuses, since V4L2 lets the format change only while no buffers
    // are mapped.
    if (m_lost) return core::Error::from(core::E_FAIL, u"The device is gone.");
    if (m_streaming) return core::Error::from(core::E_FAIL, u"The device is streaming.");
    if (size.width <= 0 || size.height <= 0) return core::Error::from(core::E_INVALIDARG);
    v4l2_format format{};
    format.type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
    format.fmt.pix.width = std::uint32_t(size.width);
    format.fmt.pix.height = std::uint32_t(size.height);
    format.fmt.pix.pixelformat = m_pixel_format;
    format.fmt.pix.field = V4L2_FIELD_NONE;
    // TRY_FMT first: a size the device would adjust is refused without touching the device.
    v4l2_format tried = format;
    // If TRY_FMT itself fails, this check is skipped and S_FMT decides. For example, asking for
    // 700x500 where the device would give 640x480 returns an error here and leaves the device
    // unchanged.
    if (device_ioctl(VIDIOC_TRY_FMT, &tried) == 0 &&
        (int(tried.fmt.pix.width) != size.width || int(tried.fmt.pix.height) != size.height ||
         tried.fmt.pix.pixelformat != m_pixel_format))
        return core::Error::from(core::E_INVALIDARG, u"The device has no frames of that size.");
    if (int e = device_ioctl(VIDIOC_S_FMT, &format)) return device_error("VIDIOC_S_FMT", e);
    // A device may accept TRY_FMT and still adjust on S_FMT, so the applied format is compared
    // again.
    if (int(format.fmt.pix.width) != size.width || int(format.fmt.pix.height) != size.height ||
        format.fmt.pix.pixelformat != m_pixel_format) {
        // The device adjusted the request: put the previous format back.
        v4l2_format previous{};
        previous.type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
        previous.fmt.pix.width = std::uint32_t(m_size.width);
        previous.fmt.pix.height = std::uint32_t(m_size.height);
        previous.fmt.pix.pixelformat = m_pixel_format;
        previous.fmt.pix.field = V4L2_FIELD_NONE;
        // The result of the restore is not checked; m_size keeps its old value, and the line
        // length is taken from whatever the device wrote back.
        device_ioctl(VIDIOC_S_FMT, &previous);
        m_bytes_per_line = previous.fmt.pix.bytesperline;
        return core::Error::from(core::E_INVALIDARG, u"The device has no frames of that size.");
    }
    m_size = size;
    m_bytes_per_line = format.fmt.pix.bytesperline;
    return {};
}

// Returns (numerator, denominator) pairs in seconds per frame for the current format and size; a
// stepwise range adds only its shortest interval and ends the list.
std::vector<std::pair<std::uint32_t, std::uint32_t>> V4l2Driver::frame_intervals() const {
    std::lock_guard lock(m_mutex);
    std::vector<std::pair<std::uint32_t, std::uint32_t>> intervals;
    for (std::uint32_t index = 0;; ++index) {
        v4l2_frmivalenum interval{};
        interval.index = index;
        interval.pixel_format = m_pixel_format;
        interval.width = std::uint32_t(m_size.width);
        interval.height = std::uint32_t(m_size.height);
        if (device_ioctl(VIDIOC_ENUM_FRAMEINTERVALS, &interval)) break;
        if (interval.type == V4L2_FRMIVAL_TYPE_DISCRETE)
            intervals.emplace_back(interval.discrete.numerator, interval.discrete.denominator);
        else {
            intervals.emplace_back(interval.stepwise.min.numerator, interval.stepwise.min.denominator);
            break;
        }
    }
    return intervals;
}

void V4l2Driver::release_buffers() {
    for (Buffer& buffer : m_buffers)
        if (buffer.address) m_device->unmap(buffer.address, buffer.length);
    m_buffers.clear();
    v4l2_requestbuffers request{};
    request.count = 0;
    request.type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
    request.memory = V4L2_MEMORY_MMAP;
    if (!m_lost) device_ioctl(VIDIOC_REQBUFS, &request);
}

core::Status V4l2Driver::start() {
    // Fetched before taking the lock, because frame_intervals locks m_mutex itself and std::mutex
    // cannot be locked twice by one thread.
    auto const intervals = frame_intervals();
    std::lock_guard lock(m_mutex);
    if (m_lost) return core::Error::from(core::E_FAIL, u"The device is gone.");
    // Starting twice does no harm: a running stream is left as it is.
    if (m_streaming) return {};
    // The fastest rate the device offers at this size.
    if (!intervals.empty()) {
        // The fewest seconds per frame gives the fastest rate; for example 1/30 (0.033) beats 1/15
        // (0.067). A zero denominator counts as 1, so nothing is divided by zero.
        auto fastest = *std::min_element(intervals.begin(), intervals.end(), [](auto a, auto b) {
            return double(a.first) / std::max(a.second, 1u) < double(b.first) / std::max(b.second, 1u);
        });
        v4l2_streamparm parm{};
        parm.type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
        parm.parm.capture.timeperframe.numerator = fastest.first;
        parm.parm.capture.timeperframe.denominator = fastest.second;
        device_ioctl(VIDIOC_S_PARM, &parm); // a device without rate control keeps its own
    }
    v4l2_requestbuffers request{};
    request.count = kBufferCount;
    request.type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
    request.memory = V4L2_MEMORY_MMAP;
    if (int e = device_ioctl(VIDIOC_REQBUFS, &request)) return device_error("VIDIOC_REQBUFS", e);
    // REQBUFS may grant fewer buffers than asked, or none.
    if (request.count == 0) return core::Error::from(core::E_FAIL, u"The device gave no buffers.");
    for (std::uint32_t index = 0; index < request.count; ++index) {
        v4l2_buffer buffer{};
        buffer.index = index;
        buffer.type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
        buffer.memory = V4L2_MEMORY_MMAP;
        int e = device_ioctl(VIDIOC_QUERYBUF, &buffer);
        void* address = e ? nullptr : m_device->map(buffer.length, buffer.m.offset);
        // Only mapped buffers are recorded, so release_buffers never unmaps a null address.
        if (address) m_buffers.push_back({address, buffer.length});
        if (!e && address) e = device_ioctl(VIDIOC_QBUF, &buffer);
        // Any failure unmaps what has been mapped so far and frees the device's buffers before
        // returning.
        if (e || !address) {
            release_buffers();
            return e ? device_error("VIDIOC_QBUF", e) : core::Error::from(core::E_FAIL, u"Cannot map a buffer.");
        }
    }
    v4l2_buf_type type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
    if (int e = device_ioctl(VIDIOC_STREAMON, &type)) {
        release_buffers();
        return device_error("VIDIOC_STREAMON", e);
    }
    m_streaming = true;
    // The first frame dequeued after this sets the time origin.
    m_stream_started = false;
    return {};
}

FrameResult V4l2Driver::next_frame(int timeout_ms) {
    if (m_lost) return {FrameStatus::Lost, {}};
    // Waiting holds no lock, so the window's thread may read and set controls meanwhile.
    int const ready = m_device->wait_readable(timeout_ms);
    // A poll error or hang-up arrives as -ENODEV and marks the device lost.
    if (ready == -ENODEV) m_lost = true;
    if (m_lost) return {FrameStatus::Lost, {}};
    // Any other wait error counts as a failed frame; the stream stays on.
    if (ready < 0) return {FrameStatus::Failed, {}};
    if (ready == 0) return {FrameStatus::Timeout, {}};

    std::lock_guard lock(m_mutex);
    // stop may have run on another thread during the wait.
    if (!m_streaming) return {FrameStatus::Failed, {}};
    v4l2_buffer buffer{};
    buffer.type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
    buffer.memory = V4L2_MEMORY_MMAP;
    int const e = device_ioctl(VIDIOC_DQBUF, &buffer);
    // On the non-blocking node, a wake-up with no filled buffer gives EAGAIN, which is reported as
    // a timeout.
    if (e == -EAGAIN) return {FrameStatus::Timeout, {}};
    if (m_lost) return {FrameStatus::Lost, {}};
    // An index beyond the mapped buffers would read outside m_buffers, so it counts as a failure.
    if (e || buffer.index >= m_buffers.size()) return {FrameStatus::Failed, {}};

    // The status starts as Timeout and becomes Ready only if conversion succeeds, so a frame the
    // converters reject is reported as no frame yet.
    FrameResult result{FrameStatus::Timeout, Frame::blank(m_size.width, m_size.height)};
    auto const* data = static_cast<const std::uint8_t*>(m_buffers[buffer.index].address);
    // bytesused is capped at the mapping's length, so the converters never read past the buffer.
    std::size_t const used = std::min<std::size_t>(buffer.bytesused, m_buffers[buffer.index].length);
    bool converted = false;
    switch (m_pixel_format) {
    case V4L2_PIX_FMT_YUYV: converted = convert_yuyv(data, used, m_bytes_per_line, result.frame); break;
    case V4L2_PIX_FMT_MJPEG:
    case V4L2_PIX_FMT_JPEG:
        converted = decode_jpeg(data, used, result.frame);
        // The camera's own JPEG goes along: a motion-JPEG recording stores it as it came.
        if (converted) result.frame.jpeg.assign(data, data + used);
        break;
    case V4L2_PIX_FMT_BGR24: converted = convert_rgb24(data, used, m_bytes_per_line, true, result.frame); break;
    case V4L2_PIX_FMT_RGB24: converted = convert_rgb24(data, used, m_bytes_per_line, false, result.frame); break;
    default: break;
    }
    // Milliseconds from the buffer's timestamp, cut to 32 bits. Only the difference from the first
    // frame's value is used, so unsigned wrap-around still gives the elapsed time.
    std::uint32_t const ms =
        std::uint32_t(buffer.timestamp.tv_sec * 1000 + buffer.timestamp.tv_usec / 1000);
    if (!m_stream_started) {
        m_stream_started = true;
        m_stream_start_ms = ms;
    }
    // The device's own sequence counter numbers the frame, so frames it skipped leave gaps in the
    // numbers.
    result.frame.number = buffer.sequence;
    result.frame.time_ms = ms - m_stream_start_ms;
    // The buffer goes back to the device only after its pixels, and any JPEG, have been copied
    // into result.frame.
    device_ioctl(VIDIOC_QBUF, &buffer);
    if (m_lost) return {FrameStatus::Lost, {}};
    // A damaged frame (a broken JPEG, a short buffer) is skipped, not shown.
    if (converted) result.status = FrameStatus::Ready;
    return result;
}

void V4l2Driver::stop() {
    std::lock_guard lock(m_mutex);
    // Stopping while not streaming does nothing, so the destructor can always call it.
    if (!m_streaming) return;
    m_streaming = false;
    // A lost device is not sent STREAMOFF, but release_buffers still unmaps its buffers.
    if (!m_lost) {
        v4l2_buf_type type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
        device_ioctl(VIDIOC_STREAMOFF, &type);
    }
    release_buffers();
}

std::vector<V4l2Control> V4l2Driver::controls() const {
    std::lock_guard lock(m_mutex);
    std::vector<V4l2Control> result;
    if (m_lost) return result;
    v4l2_queryctrl query{};
    // V4L2_CTRL_FLAG_NEXT_CTRL asks for the first control whose id is above the given one, so
    // starting from the flag alone lists every control in id order until QUERYCTRL fails.
    query.id = V4L2_CTRL_FLAG_NEXT_CTRL;
    while (device_ioctl(VIDIOC_QUERYCTRL, &query) == 0) {
        std::uint32_t const id = query.id;
        // Disabled and read-only controls, and any type other than integer, boolean and menu, are
        // left out.
        bool const usable = !(query.flags & (V4L2_CTRL_FLAG_DISABLED | V4L2_CTRL_FLAG_READ_ONLY)) &&
                            (query.type == V4L2_CTRL_TYPE_INTEGER || query.type == V4L2_CTRL_TYPE_BOOLEAN ||
                             query.type == V4L2_CTRL_TYPE_MENU);
        if (usable) {
            V4l2Control control;
            control.id = id;
            control.name = text_of(query.name, sizeof query.name);
            control.kind = query.type == V4L2_CTRL_TYPE_BOOLEAN ? V4l2Control::Kind::Boolean
                           : query.type == V4L2_CTRL_TYPE_MENU  ? V4l2Control::Kind::Menu
                                                                : V4l2Control::Kind::Integer;
            control.minimum = query.minimum;
            control.maximum = query.maximum;
            // A step of zero becomes 1.
            control.step = std::max(query.step, 1);
            control.default_value = query.default_value;
            v4l2_control current{};
            current.id = id;
            // If the current value cannot be read, the default value is used.
            control.value = device_ioctl(VIDIOC_G_CTRL, &current) == 0 ? current.value : query.default_value;
            if (control.kind == V4l2Control::Kind::Menu)
                for (int index = query.minimum; index <= query.maximum; ++index) {
                    v4l2_querymenu item{};
                    item.id = id;
                    item.index = std::uint32_t(index);
                    if (device_ioctl(VIDIOC_QUERYMENU, &item) == 0)
                        control.menu.emplace_back(index, text_of(item.name, sizeof item.name));
                }
            result.push_back(std::move(control));
        }
        // QUERYCTRL overwrote query, so it is cleared, and the id with the flag set moves the next
        // request past this control.
        query = {};
        query.id = id | V4L2_CTRL_FLAG_NEXT_CTRL;
    }
    return result;
}

core::Status V4l2Driver::set_control(std::uint32_t id, int value) {
    std::lock_guard lock(m_mutex);
    if (m_lost) return core::Error::from(core::E_FAIL, u"The device is gone.");
    v4l2_control control{};
    control.id = id;
    control.value = value;
    if (int e = device_ioctl(VIDIOC_S_CTRL, &control)) return device_error("VIDIOC_S_CTRL", e);
    return {};
}

bool V4l2Driver::show_source_dialog(HWND owner) {
    // Controls are read fresh, under the lock, and the dialog runs without holding it; set_control
    // locks again for each change.
    auto const list = controls();
    if (m_lost) return false;
    DialogLayout layout(core::from_utf8(m_name.empty() ? "Video Source" : m_name), 220);
    for (std::size_t i = 0; i < list.size(); ++i) {
        V4l2Control const& c = list[i];
        // Each control's dialog id is IDC_V4L2_FIRST_CONTROL plus its position in list, and the
        // handler finds it again by the same position.
        int const id = IDC_V4L2_FIRST_CONTROL + int(i);
        std::u16string const label = core::from_utf8(c.name);
        switch (c.kind) {
        case V4l2Control::Kind::Boolean: layout.add_check(label, id); break;
        case V4l2Control::Kind::Menu: layout.add_row(label + u":", u"COMBOBOX", id, CBS_DROPDOWNLIST); break;
        case V4l2Control::Kind::Integer:
            layout.add_row(label + core::from_utf8(" (" + std::to_string(c.minimum) + " to " +
                                                   std::to_string(c.maximum) + "):"),
                           u"EDIT", id, ES_AUTOHSCROLL);
            break;
        }
    }
    // Combo entry 0 is "(None)" and entry i + 1 stands for sound[i].
    auto const sound = alsa_capture_devices();
    layout.add_row(u"Sound:", u"COMBOBOX", IDC_V4L2_AUDIO, CBS_DROPDOWNLIST);
    auto proc = [this, &list, &sound](HWND dialog, UINT message, WPARAM wparam, LPARAM) -> INT_PTR {
        if (message == WM_INITDIALOG) {
            SendDlgItemMessage(dialog, IDC_V4L2_AUDIO, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(u"(None)"));
            int selected = 0;
            for (std::size_t i = 0; i < sound.size(); ++i) {
                std::u16string const item = core::from_utf8(sound[i].name + " - " + sound[i].description);
                SendDlgItemMessage(dialog, IDC_V4L2_AUDIO, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(item.c_str()));
                // The current audio device is preselected; an empty or unknown name leaves
                // "(None)" selected.
                if (sound[i].name == m_audio_device) selected = int(i) + 1;
            }
            SendDlgItemMessage(dialog, IDC_V4L2_AUDIO, CB_SETCURSEL, WPARAM(selected), 0);
            for (std::size_t i = 0; i < list.size(); ++i) {
                V4l2Control const& c = list[i];
                int const id = IDC_V4L2_FIRST_CONTROL + int(i);
                if (c.kind == V4l2Control::Kind::Boolean) CheckDlgButton(dialog, id, c.value ? BST_CHECKED : BST_UNCHECKED);
                else if (c.kind == V4l2Control::Kind::Integer) SetDlgItemText(dialog, id, core::from_utf8(std::to_string(c.value)));
                else
                    for (std::size_t m = 0; m < c.menu.size(); ++m) {
                        std::u16string const item = core::from_utf8(c.menu[m].second);
                        SendDlgItemMessage(dialog, id, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(item.c_str()));
                        // Selects the entry whose device index matches the value; m is the combo
                        // position, which differs from that index when the device skipped entries.
                        if (c.menu[m].first == c.value) SendDlgItemMessage(dialog, id, CB_SETCURSEL, m, 0);
                    }
            }
            return TRUE;
        }
        if (message != WM_COMMAND) return FALSE;
        if (LOWORD(wparam) == IDCANCEL) {
            EndDialog(dialog, IDCANCEL);
            return TRUE;
        }
        if (LOWORD(wparam) != IDOK) return FALSE;
        for (std::size_t i = 0; i < list.size(); ++i) {
            V4l2Control const& c = list[i];
            int const id = IDC_V4L2_FIRST_CONTROL + int(i);
            int value = c.value;
            if (c.kind == V4l2Control::Kind::Boolean) value = IsDlgButtonChecked(dialog, id) == BST_CHECKED;
            else if (c.kind == V4l2Control::Kind::Integer) {
                // Out-of-range and unreadable entries are brought into the control's range.
                if (auto typed = dialog_number(dialog, id)) value = int(std::clamp<long>(*typed, c.minimum, c.maximum));
            } else {
                // The combo position maps back through menu to the device's index; no selection
                // (-1) keeps the old value.
                auto const index = SendDlgItemMessage(dialog, id, CB_GETCURSEL, 0, 0);
                if (index >= 0 && std::size_t(index) < c.menu.size()) value = c.menu[std::size_t(index)].first;
            }
            // Only changed values are written; a refused write is ignored and the dialog still
            // closes.
            if (value != c.value) (void)set_control(c.id, value);
        }
        auto const picked = SendDlgItemMessage(dialog, IDC_V4L2_AUDIO, CB_GETCURSEL, 0, 0);
        // Picking entry 0, or a position outside the list, clears the device, and open_audio then
        // returns no sound.
        m_audio_device = picked > 0 && std::size_t(picked) <= sound.size() ? sound[std::size_t(picked) - 1].name : "";
        EndDialog(dialog, IDOK);
        return TRUE;
    };
    // True only when the dialog ended with OK.
    return DialogBoxIndirectParam(nullptr, layout.finish(), owner, proc, 0) == IDOK;
}

std::unique_ptr<AudioSource> V4l2Driver::open_audio() {
    // With no sound device chosen in the dialog, there is no audio source.
    if (m_audio_device.empty()) return nullptr;
    // Sound is always captured at 22050 samples per second.
    auto source = open_alsa_source(m_audio_device, 22050);
    // A device that cannot be opened now leaves the recording without sound, not without video.
    return source ? source.release_value() : nullptr;
}

} // namespace fk::capture

// Proves the virtual machine harness: opens a V4L2 capture device through libv4l2, prints its
// card and driver, grabs three 320x240 RGB24 frames into frame0.ppm..frame2.ppm, then presses
// vivid's "Disconnect" button while streaming and checks that the device answers ENODEV.
// Everything it finds goes to stdout and to result.txt in the current folder.
//
// usage: vivid_grab [DEVICE]   (default /dev/video0); exit 0 when all of it worked.

#include <libv4l2.h>
#include <linux/videodev2.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <string>
#include <sys/mman.h>
#include <vector>

namespace {

// The size that set_format insists on and write_ppm writes out. RGB24 uses three bytes a pixel, so
// a row holds 960 bytes of pixels, and the driver's bytesperline may be larger than that.
constexpr unsigned frame_width = 320;
constexpr unsigned frame_height = 240;
constexpr int frames_wanted = 3;

// main opens this before it reports anything. It stays null when result.txt cannot be created, and
// then report writes to stdout alone.
std::FILE* g_result = nullptr;

// Output is flushed at once, so lines already printed survive an early return. The same format and
// values then go to result.txt, so each call's values must match its conversion specifiers.
void report(const char* format, auto... values) {
    std::printf(format, values...);
    std::fflush(stdout);
    if (g_result)
        std::fprintf(g_result, format, values...);
}

// The ioctl is repeated while a signal interrupts it (EINTR), so a signal never reaches the caller
// as a failure. Any other -1 comes back with errno still set for the caller to read.
int xioctl(int fd, unsigned long request, void* argument) {
    int r;
    do
        r = v4l2_ioctl(fd, request, argument);
    while (r == -1 && errno == EINTR);
    return r;
}

// The object owns the descriptor and every mapping that start_streaming makes. The destructor
// unmaps the buffers before it closes the descriptor. Copying is deleted so that no descriptor or
// mapping is released twice.
class Device {
public:
    // Because of O_NONBLOCK, VIDIOC_DQBUF answers EAGAIN instead of waiting, which is why
    // next_frame polls first. A failed open leaves m_fd negative, and main checks that through
    // fd().
    explicit Device(const char* path) : m_fd(v4l2_open(path, O_RDWR | O_NONBLOCK)) {}
    ~Device() {
        for (auto& buffer : m_buffers)
            v4l2_munmap(buffer.start, buffer.length);
        if (m_fd >= 0)
            v4l2_close(m_fd);
    }
    Device(const Device&) = delete;
    Device& operator=(const Device&) = delete;

    int fd() const { return m_fd; }

    // Tries each input until one takes 320x240 RGB24 exactly (vivid's webcam input has fixed
    // sizes; its TV and S-Video inputs scale).
    bool set_format(v4l2_format& format) {
        // Input indices 0 to 7 are tried in order. The first index that VIDIOC_S_INPUT rejects
        // ends the search with false.
        for (int input = 0; input < 8; ++input) {
            int index = input;
            if (xioctl(m_fd, VIDIOC_S_INPUT, &index) == -1)
                break;
            // The format is reset on every round because S_FMT writes back what the driver chose.
            // The input counts only when width, height and pixel format come back unchanged; an
            // answer of 640x480, for example, moves on to the next input.
            format = {};
            format.type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
            format.fmt.pix.width = frame_width;
            format.fmt.pix.height = frame_height;
            format.fmt.pix.pixelformat = V4L2_PIX_FMT_RGB24;
            format.fmt.pix.field = V4L2_FIELD_NONE;
            if (xioctl(m_fd, VIDIOC_S_FMT, &format) == 0 && format.fmt.pix.width == frame_width &&
                format.fmt.pix.height == frame_height && format.fmt.pix.pixelformat == V4L2_PIX_FMT_RGB24) {
                // The result of the name lookup is not checked. info starts zeroed, so a failed
                // lookup prints an empty name.
                v4l2_input info{};
                info.index = unsigned(input);
                xioctl(m_fd, VIDIOC_ENUMINPUT, &info);
                report("input: %d (%s)\n", input, reinterpret_cast<const char*>(info.name));
                return true;
            }
        }
        return false;
    }

    bool start_streaming() {
        v4l2_requestbuffers request{};
        // The driver may grant a different number of buffers; the loop below uses the count it
        // wrote back.
        request.count = 4;
        request.type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
        request.memory = V4L2_MEMORY_MMAP;
        if (xioctl(m_fd, VIDIOC_REQBUFS, &request) == -1)
            return false;
        for (unsigned i = 0; i < request.count; ++i) {
            v4l2_buffer buffer{};
            buffer.type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
            buffer.memory = V4L2_MEMORY_MMAP;
            buffer.index = i;
            if (xioctl(m_fd, VIDIOC_QUERYBUF, &buffer) == -1)
                return false;
            // Each buffer is mapped at the offset that QUERYBUF reported and recorded before it is
            // queued. That way the destructor unmaps it even when a later step returns false.
            void* start = v4l2_mmap(nullptr, buffer.length, PROT_READ | PROT_WRITE, MAP_SHARED, m_fd, buffer.m.offset);
            if (start == MAP_FAILED)
                return false;
            m_buffers.push_back({start, buffer.length});
            if (xioctl(m_fd, VIDIOC_QBUF, &buffer) == -1)
                return false;
        }
        // Streaming starts only after every buffer is queued, so the driver has somewhere to write
        // from the first frame on.
        int type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
        return xioctl(m_fd, VIDIOC_STREAMON, &type) == 0;
    }

    // Waits for the next filled buffer; 0 on success, else the errno of the failing call.
    int next_frame(v4l2_buffer& buffer) {
        // The wait lasts up to 5000 ms for a filled buffer. If nothing arrives, the result is
        // ETIMEDOUT.
        pollfd waiting{m_fd, POLLIN, 0};
        int ready = poll(&waiting, 1, 5000);
        if (ready == 0)
            return ETIMEDOUT;
        buffer = {};
        buffer.type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
        buffer.memory = V4L2_MEMORY_MMAP;
        // EAGAIN means no buffer was ready after all, so the method calls itself and polls again.
        // After the Disconnect press, main expects ENODEV to come out of this call.
        if (xioctl(m_fd, VIDIOC_DQBUF, &buffer) == -1)
            return errno == EAGAIN ? next_frame(buffer) : errno;
        return 0;
    }

    // The index that the driver reports on dequeue equals the buffer's position in m_buffers,
    // because start_streaming mapped the buffers in index order from 0.
    const unsigned char* data(const v4l2_buffer& buffer) const {
        return static_cast<const unsigned char*>(m_buffers[buffer.index].start);
    }

private:
    struct Mapping {
        void* start;
        size_t length;
    };
    int m_fd;
    std::vector<Mapping> m_buffers;
};

// The file is a binary PPM: a header with width, height and maximum value 255, then each row's
// first width*3 bytes. Rows are read bytesperline apart, so any padding is skipped. Success is
// decided by fclose alone.
bool write_ppm(const std::string& path, const unsigned char* pixels, const v4l2_pix_format& format) {
    std::FILE* out = std::fopen(path.c_str(), "wb");
    if (!out)
        return false;
    std::fprintf(out, "P6\n%u %u\n255\n", format.width, format.height);
    for (unsigned y = 0; y < format.height; ++y)
        std::fwrite(pixels + size_t(y) * format.bytesperline, 3, format.width, out);
    return std::fclose(out) == 0;
}

// vivid's "Disconnect" button, found by name among the device's controls.
unsigned find_disconnect_control(int fd) {
    // Starting from V4L2_CTRL_FLAG_NEXT_CTRL alone asks for the first control. Each found id with
    // the flag added asks for the next one, until the driver fails the query at the end of the
    // list. The result 0 means no button of that name was found.
    v4l2_queryctrl query{};
    query.id = V4L2_CTRL_FLAG_NEXT_CTRL;
    while (xioctl(fd, VIDIOC_QUERYCTRL, &query) == 0) {
        if (query.type == V4L2_CTRL_TYPE_BUTTON && std::strcmp(reinterpret_cast<const char*>(query.name), "Disconnect") == 0)
            return query.id;
        query.id |= V4L2_CTRL_FLAG_NEXT_CTRL;
    }
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    const char* path = argc > 1 ? argv[1] : "/dev/video0";
    // The file is opened before the device, so every later report, including an open failure,
    // lands in it too.
    g_result = std::fopen("result.txt", "w");
    Device device(path);
    if (device.fd() < 0) {
        report("open %s: %s\n", path, std::strerror(errno));
        return 1;
    }
    v4l2_capability caps{};
    if (xioctl(device.fd(), VIDIOC_QUERYCAP, &caps) == -1) {
        report("VIDIOC_QUERYCAP: %s\n", std::strerror(errno));
        return 1;
    }
    report("card: %s\ndriver: %s\n", reinterpret_cast<const char*>(caps.card), reinterpret_cast<const char*>(caps.driver));

    v4l2_format format{};
    if (!device.set_format(format)) {
        report("no input takes %ux%u RGB24\n", frame_width, frame_height);
        return 1;
    }
    report("format: %ux%u RGB24, %u bytes a line\n", format.fmt.pix.width, format.fmt.pix.height,
           format.fmt.pix.bytesperline);
    if (!device.start_streaming()) {
        report("streaming: %s\n", std::strerror(errno));
        return 1;
    }
    // Each frame is saved and then its buffer is queued again, so the driver can fill it again;
    // four buffers cover the three frames.
    for (int i = 0; i < frames_wanted; ++i) {
        v4l2_buffer buffer;
        if (int error = device.next_frame(buffer)) {
            report("frame %d: %s\n", i, std::strerror(error));
            return 1;
        }
        std::string name = "frame" + std::to_string(i) + ".ppm";
        if (!write_ppm(name, device.data(buffer), format.fmt.pix)) {
            report("writing %s failed\n", name.c_str());
            return 1;
        }
        report("grabbed: %s (sequence %u)\n", name.c_str(), buffer.sequence);
        xioctl(device.fd(), VIDIOC_QBUF, &buffer);
    }

    unsigned control = find_disconnect_control(device.fd());
    if (!control) {
        report("no Disconnect control\n");
        return 1;
    }
    // A button control carries no value; setting it, here with 0, presses it.
    v4l2_control press{control, 0};
    if (xioctl(device.fd(), VIDIOC_S_CTRL, &press) == -1) {
        report("pressing Disconnect: %s\n", std::strerror(errno));
        return 1;
    }
    v4l2_buffer buffer;
    // Streaming is still on, so this dequeue shows how the device answers after the disconnect.
    // Only ENODEV exits with 0; a timeout or any other errno exits with 1.
    int error = device.next_frame(buffer);
    report("after disconnect: %s (%d)\n", error == ENODEV ? "ENODEV" : std::strerror(error), error);
    return error == ENODEV ? 0 : 1;
}

/*
 * ReplayNode holds one device's offered formats, sizes, intervals, controls and frames, plus its
 * live state, and the test keeps a shared_ptr to it. Each ReplayDevice on that node stands for one
 * open handle: it answers ioctl calls from the node under the node's mutex, while its buffers and
 * queue stay its own. Capture takes the usual V4L2 order: REQBUFS, then QUERYBUF and map for each
 * buffer, QBUF, STREAMON, and a loop of wait_readable and DQBUF. DQBUF needs STREAMON first and at
 * least one queued buffer. Once the node is lost, every ioctl on every device sharing it returns
 * -ENODEV.
 */
#pragma once

// A V4L2 device replayed in memory: what a camera (or a metadata or output node) answers to the
// driver's ioctls, frames from a list of payloads, and the device vanishing (ENODEV) after a number
// of frames. The node's state is shared with the test, which sees the controls the driver set.

#include "platform/capture/CaptureDriver.h"
#include "platform/capture/V4l2Device.h"

#include <linux/videodev2.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <map>
#include <mutex>
#include <thread>

namespace fk::capture::testing {

// One control as QUERYCTRL, G_CTRL and S_CTRL see it. By default it is an integer from 0 to 255
// that starts at 128; S_CTRL moves value and leaves default_value alone, and menu holds the names
// QUERYMENU gives out by index.
struct ReplayControl {
    std::uint32_t id = 0;
    std::string name;
    std::uint32_t type = V4L2_CTRL_TYPE_INTEGER;
    int minimum = 0;
    int maximum = 255;
    int step = 1;
    int default_value = 128;
    int value = 128;
    std::vector<std::string> menu;
    std::uint32_t flags = 0;
};

// The fields above the mutex are set by the test before a device is opened and are only read
// afterwards. The fields below it change while devices run, and each access takes the mutex.
struct ReplayNode {
    std::uint32_t device_caps = V4L2_CAP_VIDEO_CAPTURE | V4L2_CAP_STREAMING;
    std::string card = "Replay Camera";
    std::uint32_t version = (6 << 16) | (1 << 8) | 4;
    std::vector<std::uint32_t> formats{V4L2_PIX_FMT_YUYV};
    std::vector<FrameSize> sizes{{160, 120}, {320, 240}, {640, 480}};
    std::vector<std::pair<std::uint32_t, std::uint32_t>> intervals{{1, 30}, {1, 15}};
    std::vector<ReplayControl> controls;
    std::vector<std::vector<std::uint8_t>> payloads; // frames, cycled
    int lose_after = -1;                             // frames dequeued before ENODEV; -1 never
    // The time wait_readable sleeps per frame; a frame is only reported ready after one full
    // interval.
    int frame_interval_ms = 5;

    // State while open (guarded by mutex).
    std::mutex mutex;
    // Set by S_FMT and read back through fill_format; TRY_FMT swaps in its choice for a moment and
    // then restores them.
    std::uint32_t format = V4L2_PIX_FMT_YUYV;
    FrameSize size{320, 240};
    // Sticky: once DQBUF sets it, every later ioctl returns -ENODEV, even from a device opened
    // afterwards.
    bool lost = false;
    // Shared by every device on the node, so STREAMOFF or destroying any one of them stops
    // streaming for all.
    bool streaming = false;
    // Counts frames handed out, across devices; it selects the payload, the sequence number and
    // the timestamp, and decides when the device is lost.
    int dequeued = 0;
    // Lets the test check that the driver closed every device it opened.
    int open_devices = 0;
};

// One open handle on a ReplayNode. Buffers come from REQBUFS, and their indices wait in m_queued
// in FIFO order between QBUF and DQBUF.
class ReplayDevice final : public V4l2Device {
public:
    // Counts this handle as open under the node's mutex, so the test sees the count change at
    // once.
    explicit ReplayDevice(std::shared_ptr<ReplayNode> node) : m_node(std::move(node)) {
        std::lock_guard lock(m_node->mutex);
        ++m_node->open_devices;
    }
    // Closing the handle also ends streaming, just as closing a real descriptor does.
    ~ReplayDevice() override {
        std::lock_guard lock(m_node->mutex);
        --m_node->open_devices;
        m_node->streaming = false;
    }

    // Returns 0 or a negative errno, never -1 with errno set. Requests the switch does not list
    // get -ENOTTY.
    int ioctl(unsigned long request, void* arg) override {
        ReplayNode& n = *m_node;
        std::lock_guard lock(n.mutex);
        // Checked before the request is looked at, so a lost node refuses even QUERYCAP.
        if (n.lost) return -ENODEV;
        switch (request) {
        case VIDIOC_QUERYCAP: {
            auto* cap = static_cast<v4l2_capability*>(arg);
            *cap = {};
            // The struct was zeroed and at most size - 1 bytes are copied, so a long card name is
            // cut off and still ends in a terminator.
            std::strncpy(reinterpret_cast<char*>(cap->card), n.card.c_str(), sizeof cap->card - 1);
            std::strcpy(reinterpret_cast<char*>(cap->driver), "replay");
            cap->version = n.version;
            cap->device_caps = n.device_caps;
            // The V4L2_CAP_DEVICE_CAPS bit tells the reader that device_caps is filled in.
            cap->capabilities = n.device_caps | V4L2_CAP_DEVICE_CAPS;
            return 0;
        }
        case VIDIOC_ENUM_FMT: {
            auto* desc = static_cast<v4l2_fmtdesc*>(arg);
            // Enumeration ends with -EINVAL at the first index past the list, which is how the
            // caller learns the count.
            if (desc->index >= n.formats.size()) return -EINVAL;
            desc->pixelformat = n.formats[desc->index];
            return 0;
        }
        case VIDIOC_ENUM_FRAMESIZES: {
            auto* fs = static_cast<v4l2_frmsizeenum*>(arg);
            if (fs->index >= n.sizes.size()) return -EINVAL;
            fs->type = V4L2_FRMSIZE_TYPE_DISCRETE;
            fs->discrete.width = std::uint32_t(n.sizes[fs->index].width);
            fs->discrete.height = std::uint32_t(n.sizes[fs->index].height);
            return 0;
        }
        case VIDIOC_ENUM_FRAMEINTERVALS: {
            auto* fi = static_cast<v4l2_frmivalenum*>(arg);
            if (fi->index >= n.intervals.size()) return -EINVAL;
            fi->type = V4L2_FRMIVAL_TYPE_DISCRETE;
            fi->discrete.numerator = n.intervals[fi->index].first;
            fi->discrete.denominator = n.intervals[fi->index].second;
            return 0;
        }
        // Reports the format held on the node, which is the last S_FMT or the YUYV 320 x 240
        // default.
        case VIDIOC_G_FMT: fill_format(*static_cast<v4l2_format*>(arg)); return 0;
        case VIDIOC_TRY_FMT:
        case VIDIOC_S_FMT: {
            auto* f = static_cast<v4l2_format*>(arg);
            // Only S_FMT is refused while streaming; TRY_FMT still answers.
            if (request == VIDIOC_S_FMT && n.streaming) return -EBUSY;
            std::uint32_t format = f->fmt.pix.pixelformat;
            // An unknown pixel format falls back to the first one offered, so formats must not be
            // empty.
            if (std::find(n.formats.begin(), n.formats.end(), format) == n.formats.end()) format = n.formats[0];
            // A size is kept only if width and height both equal one entry in sizes.
            FrameSize size{int(f->fmt.pix.width), int(f->fmt.pix.height)};
            // Like a real device, an unknown size is adjusted to the nearest one offered.
            if (std::find(n.sizes.begin(), n.sizes.end(), size) == n.sizes.end()) size = n.sizes.back();
            // S_FMT stores the choice; TRY_FMT leaves the node as it was.
            if (request == VIDIOC_S_FMT) {
                n.format = format;
                n.size = size;
                fill_format(*f);
            } else {
                // fill_format only reads the node, so the chosen values are swapped in, written to
                // f, and swapped back without touching the stored format.
                std::swap(format, n.format);
                std::swap(size, n.size);
                fill_format(*f);
                std::swap(format, n.format);
                std::swap(size, n.size);
            }
            return 0;
        }
        // Frame rates are accepted and ignored; the pace comes from frame_interval_ms.
        case VIDIOC_S_PARM: return 0;
        case VIDIOC_REQBUFS: {
            auto* r = static_cast<v4l2_requestbuffers*>(arg);
            // Each buffer is sized from the current format and the largest payload. A count of 0
            // frees them all, and the queue is emptied either way.
            m_buffers.assign(r->count, std::vector<std::uint8_t>(buffer_size()));
            m_queued.clear();
            return 0;
        }
        case VIDIOC_QUERYBUF: {
            auto* b = static_cast<v4l2_buffer*>(arg);
            if (b->index >= m_buffers.size()) return -EINVAL;
            b->length = std::uint32_t(m_buffers[b->index].size());
            // The offset stores the buffer index in steps of 0x100000, and map divides it back
            // out. For example, index 2 gives offset 0x200000, which maps to buffer 2.
            b->m.offset = b->index * 0x100000;
            return 0;
        }
        // The index is not checked here; DQBUF later uses it to pick a buffer.
        case VIDIOC_QBUF: m_queued.push_back(static_cast<v4l2_buffer*>(arg)->index); return 0;
        case VIDIOC_STREAMON: n.streaming = true; return 0;
        // Drops the queued buffers, so the caller must queue them again after a new STREAMON.
        case VIDIOC_STREAMOFF: n.streaming = false; m_queued.clear(); return 0;
        case VIDIOC_DQBUF: {
            // The checks run in order: no stream gives EINVAL, nothing to hand out gives EAGAIN,
            // then the loss check runs.
            if (!n.streaming) return -EINVAL;
            if (m_queued.empty() || n.payloads.empty()) return -EAGAIN;
            // The check comes before any frame is taken. With lose_after 3, three frames come out
            // and the fourth DQBUF marks the node lost.
            if (n.lose_after >= 0 && n.dequeued >= n.lose_after) {
                n.lost = true;
                return -ENODEV;
            }
            auto* b = static_cast<v4l2_buffer*>(arg);
            b->index = m_queued.front();
            m_queued.erase(m_queued.begin());
            // Payloads are used in turn. With two payloads, frames 0, 1, 2 and 3 get payloads 0,
            // 1, 0 and 1.
            auto const& payload = n.payloads[std::size_t(n.dequeued) % n.payloads.size()];
            std::copy(payload.begin(), payload.end(), m_buffers[b->index].begin());
            b->bytesused = std::uint32_t(payload.size());
            // The sequence is the count before the increment, so the first frame is 0. The
            // timestamp uses the count after it, so frame n (counting from 1) is stamped 100 s
            // plus n ms; the 1000th frame is at 101.000 s.
            b->sequence = std::uint32_t(n.dequeued++);
            b->timestamp.tv_sec = 100 + n.dequeued / 1000;
            b->timestamp.tv_usec = (n.dequeued % 1000) * 1000;
            return 0;
        }
        case VIDIOC_QUERYCTRL: {
            auto* q = static_cast<v4l2_queryctrl*>(arg);
            const ReplayControl* found = nullptr;
            // With the NEXT_CTRL flag, the answer is the control with the smallest id above the
            // given one. For ids 5 and 9, querying NEXT|0 gives 5, NEXT|5 gives 9, and NEXT|9
            // gives -EINVAL, which ends the enumeration.
            if (q->id & V4L2_CTRL_FLAG_NEXT_CTRL) {
                std::uint32_t const after = q->id & ~V4L2_CTRL_FLAG_NEXT_CTRL;
                for (auto const& c : n.controls)
                    if (c.id > after && (!found || c.id < found->id)) found = &c;
            } else {
                for (auto const& c : n.controls)
                    if (c.id == q->id) found = &c;
            }
            // An unknown id, or no control left in the enumeration, gives -EINVAL.
            if (!found) return -EINVAL;
            *q = {};
            q->id = found->id;
            q->type = found->type;
            std::strncpy(reinterpret_cast<char*>(q->name), found->name.c_str(), sizeof q->name - 1);
            q->minimum = found->minimum;
            q->maximum = found->maximum;
            q->step = found->step;
            q->default_value = found->default_value;
            q->flags = found->flags;
            return 0;
        }
        case VIDIOC_QUERYMENU: {
            auto* m = static_cast<v4l2_querymenu*>(arg);
            for (auto const& c : n.controls)
                if (c.id == m->id && m->index < c.menu.size()) {
                    std::strncpy(reinterpret_cast<char*>(m->name), c.menu[m->index].c_str(), sizeof m->name - 1);
                    return 0;
                }
            return -EINVAL;
        }
        case VIDIOC_G_CTRL:
        case VIDIOC_S_CTRL: {
            auto* c = static_cast<v4l2_control*>(arg);
            for (auto& control : n.controls)
                if (control.id == c->id) {
                    if (request == VIDIOC_G_CTRL) c->value = control.value;
                    else if (c->value < control.minimum || c->value > control.maximum) return -ERANGE;
                    else control.value = c->value;
                    return 0;
                }
            return -EINVAL;
        }
        default: return -ENOTTY;
        }
    }

    // Reverses QUERYBUF's offset. It fails for an unknown index or a length larger than the
    // buffer, and hands out the vector's own storage.
    void* map(std::size_t length, std::uint32_t offset) override {
        std::size_t const index = offset / 0x100000;
        if (index >= m_buffers.size() || length > m_buffers[index].size()) return nullptr;
        return m_buffers[index].data();
    }
    void unmap(void*, std::size_t) override {}

    // Sleeps at most one frame interval. It reports 1 only if the whole interval passed while
    // streaming with a buffer queued. For example, a 2 ms timeout against a 5 ms interval sleeps 2
    // ms and returns 0.
    int wait_readable(int timeout_ms) override {
        int const wait = std::min(timeout_ms, m_node->frame_interval_ms);
        std::this_thread::sleep_for(std::chrono::milliseconds(wait));
        std::lock_guard lock(m_node->mutex);
        if (m_node->lost || (m_node->lose_after >= 0 && m_node->dequeued >= m_node->lose_after && m_node->streaming))
            return -ENODEV;
        // Reports -ENODEV as soon as the frame limit is reached while streaming, before DQBUF sets
        // lost, much as poll reports a hang-up.
        return m_node->streaming && !m_queued.empty() && wait >= m_node->frame_interval_ms ? 1 : 0;
    }

private:
    // Three bytes per pixel of the current size, raised to the largest payload so that DQBUF's
    // copy always fits. For 320 x 240 that is 230400 bytes.
    std::size_t buffer_size() const {
        std::size_t size = std::size_t(m_node->size.width) * m_node->size.height * 3;
        for (auto const& p : m_node->payloads)
            size = std::max(size, p.size());
        return size;
    }
    void fill_format(v4l2_format& f) const {
        f.type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
        f.fmt.pix.width = std::uint32_t(m_node->size.width);
        f.fmt.pix.height = std::uint32_t(m_node->size.height);
        f.fmt.pix.pixelformat = m_node->format;
        // Only YUYV gets a line pitch, at two bytes per pixel; any other format reports 0.
        f.fmt.pix.bytesperline = m_node->format == V4L2_PIX_FMT_YUYV ? f.fmt.pix.width * 2 : 0;
        f.fmt.pix.sizeimage = f.fmt.pix.width * f.fmt.pix.height * 2;
    }

    std::shared_ptr<ReplayNode> m_node;
    std::vector<std::vector<std::uint8_t>> m_buffers;
    // Indices of the buffers given by QBUF and not yet dequeued; DQBUF takes the oldest first.
    std::vector<std::uint32_t> m_queued;
};

} // namespace fk::capture::testing

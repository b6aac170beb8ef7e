/*
 * Supplies the system side of the device seam. SystemProvider lists the /dev/videoN nodes in
 * numeric order and opens them through libv4l2. Each SystemDevice wraps the descriptor it was
 * opened with, forwards ioctl, mmap and poll calls to it, and reports failures as negated errno
 * values. v4l2_devices returns the provider last installed through an atomic pointer, or one
 * function-local SystemProvider when none is installed.
 */
#include "platform/capture/V4l2Device.h"

#include "platform/core/String.h"

#include <libv4l2.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <poll.h>
#include <sys/mman.h>

namespace fk::capture {

namespace {

// A device node opened through libv4l2.
class SystemDevice final : public V4l2Device {
public:
    // Takes ownership of the descriptor; the destructor closes it.
    explicit SystemDevice(int fd) : m_fd(fd) {}
    ~SystemDevice() override { v4l2_close(m_fd); }

    int ioctl(unsigned long request, void* arg) override {
        // Retries while a signal interrupts the call; any other failure comes back as the negated
        // errno, so callers compare with -ENODEV or -EAGAIN.
        for (;;) {
            if (v4l2_ioctl(m_fd, request, arg) == 0) return 0;
            if (errno != EINTR) return -errno;
        }
    }
    void* map(std::size_t length, std::uint32_t offset) override {
        void* address = v4l2_mmap(nullptr, length, PROT_READ | PROT_WRITE, MAP_SHARED, m_fd, offset);
        return address == MAP_FAILED ? nullptr : address;
    }
    void unmap(void* address, std::size_t length) override { v4l2_munmap(address, length); }
    int wait_readable(int timeout_ms) override {
        pollfd p{m_fd, POLLIN, 0};
        int const ready = ::poll(&p, 1, timeout_ms);
        // An interrupted poll counts as a timeout, so the caller simply waits again.
        if (ready < 0) return errno == EINTR ? 0 : -errno;
        if (ready == 0) return 0;
        // An error or hang-up on the node is reported as -ENODEV, which the driver takes to mean
        // the device is gone.
        if (p.revents & (POLLERR | POLLHUP | POLLNVAL)) return -ENODEV;
        return 1;
    }

private:
    int m_fd;
};

class SystemProvider final : public V4l2DeviceProvider {
public:
    std::vector<std::string> nodes() override {
        std::vector<std::pair<int, std::string>> found;
        std::error_code error;
        for (auto const& entry : std::filesystem::directory_iterator("/dev", error)) {
            std::string const name = entry.path().filename().string();
            // Keeps only "video" followed by digits, such as video0 or video12; a bare "video" is
            // skipped because the digit check below would accept an empty suffix.
            if (name.rfind("video", 0) != 0 || name.size() == 5) continue;
            if (!std::all_of(name.begin() + 5, name.end(), [](char c) { return c >= '0' && c <= '9'; })) continue;
            found.emplace_back(std::stoi(name.substr(5)), entry.path().string());
        }
        // Sorting the (number, path) pairs orders the nodes numerically, so video2 comes before
        // video10.
        std::sort(found.begin(), found.end());
        std::vector<std::string> paths;
        for (auto& [number, path] : found)
            paths.push_back(std::move(path));
        return paths;
    }

    core::Result<std::unique_ptr<V4l2Device>> open(const std::string& path) override {
        // With O_NONBLOCK, DQBUF returns EAGAIN instead of blocking; the driver calls
        // wait_readable first.
        int const fd = v4l2_open(path.c_str(), O_RDWR | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0)
            return core::Error::from(core::E_FAIL, core::from_utf8("Cannot open " + path + ": " + std::strerror(errno)));
        return std::unique_ptr<V4l2Device>(std::make_unique<SystemDevice>(fd));
    }
};

SystemProvider& system_provider() {
    static SystemProvider provider;
    return provider;
}

// Null means no other provider is installed.
std::atomic<V4l2DeviceProvider*> g_installed{nullptr};

} // namespace

V4l2DeviceProvider& v4l2_devices() {
    V4l2DeviceProvider* installed = g_installed.load();
    return installed ? *installed : system_provider();
}

V4l2DeviceProvider* install_v4l2_devices(V4l2DeviceProvider* provider) {
    return g_installed.exchange(provider);
}

} // namespace fk::capture

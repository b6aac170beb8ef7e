/*
 * Turns a frame into a packed DIB in movable global memory for the clipboard, or into a BMP file
 * that is written beside its target and renamed into place.
 */
#include "platform/capture/DibFile.h"

#include "platform/core/String.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace fk::capture {

using namespace fk::win;

HGLOBAL packed_dib(const Frame& frame) {
    BITMAPINFOHEADER const header = frame.header();
    HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, sizeof header + frame.image_size());
    if (!memory) return nullptr;
    auto* bytes = static_cast<std::uint8_t*>(GlobalLock(memory));
    if (!bytes) {
        GlobalFree(memory);
        return nullptr;
    }
    // A 24-bit BI_RGB bitmap has no colour table, so the bits follow the header directly.
    std::memcpy(bytes, &header, sizeof header);
    std::memcpy(bytes + sizeof header, frame.bits.data(), frame.image_size());
    GlobalUnlock(memory);
    return memory;
}

namespace {

// An open descriptor, closed on every path.
struct FileDescriptor {
    int fd = -1;
    ~FileDescriptor() {
        if (fd >= 0) ::close(fd);
    }
};

// Loops because write may take fewer bytes than asked; an interrupted call is retried, and a call
// that writes nothing counts as failure.
bool write_all(int fd, const void* data, std::size_t size) {
    auto const* bytes = static_cast<const std::uint8_t*>(data);
    while (size) {
        ssize_t const n = ::write(fd, bytes, size);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        bytes += n;
        size -= std::size_t(n);
    }
    return true;
}

core::Error file_error(const std::filesystem::path& path, int error) {
    return core::Error::from(core::E_FAIL, core::from_utf8(path.string() + ": " + std::strerror(error)));
}

} // namespace

core::Status write_dib_file(const std::filesystem::path& path, const Frame& frame) {
    if (frame.bits.size() < frame.image_size() || path.empty()) return core::Error::from(core::E_INVALIDARG);
    BITMAPINFOHEADER const info = frame.header();
    BITMAPFILEHEADER file;
    file.bfOffBits = sizeof file + sizeof info;
    file.bfSize = static_cast<DWORD>(file.bfOffBits + frame.image_size());

    std::string temp = path.string() + ".XXXXXX";
    FileDescriptor out;
    // mkstemp replaces the XXXXXX suffix with a unique name in the target's directory, so the
    // rename stays on one file system.
    out.fd = ::mkstemp(temp.data());
    if (out.fd < 0) return file_error(path, errno);
    ::fchmod(out.fd, 0644);
    bool const written = write_all(out.fd, &file, sizeof file) && write_all(out.fd, &info, sizeof info) &&
                         write_all(out.fd, frame.bits.data(), frame.image_size());
    // A write that returned zero may leave errno unset, so EIO is reported then.
    int error = written ? 0 : (errno ? errno : EIO);
    if (written) {
        // Closing explicitly on success catches errors that close itself reports; on failure the
        // descriptor's destructor closes it instead.
        int const closed = ::close(out.fd);
        out.fd = -1;
        if (closed != 0) error = errno;
    }
    if (!error && ::rename(temp.c_str(), path.c_str()) != 0) error = errno;
    if (error) {
        ::unlink(temp.c_str());
        return file_error(path, error);
    }
    return {};
}

} // namespace fk::capture

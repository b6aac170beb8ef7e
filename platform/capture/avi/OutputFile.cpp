/*
 * Wraps one POSIX descriptor for writes at explicit offsets and turns errno values into the
 * capture module's Error codes. Every file operation first checks the descriptor and returns
 * AVI_E_NOT_OPEN once it is -1, which close and the move operations set. allocate_file opens,
 * reserves, extends the length when fallocate did nothing, and closes. The optional write observer
 * runs after each complete write_at.
 */
#include "platform/capture/avi/OutputFile.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace fk::capture::avi {

Error make_error(core::HRESULT code, std::string_view description) {
    return Error::from(code, std::u16string(description.begin(), description.end()));
}

Error error_from_errno(int error_number, std::string_view what) {
    // Any number not listed below keeps AVI_E_WRITE_FAULT. The message joins `what`, ": " and the
    // strerror text.
    core::HRESULT code = AVI_E_WRITE_FAULT;
    switch (error_number) {
    case ENOSPC:
    case EFBIG:
    case EDQUOT:
        code = AVI_E_DISK_FULL;
        break;
    case ENOENT:
    case ENOTDIR:
        code = AVI_E_PATH_NOT_FOUND;
        break;
    case EACCES:
    case EPERM:
    case EROFS:
        code = core::E_ACCESSDENIED;
        break;
    case EBADF:
        code = AVI_E_NOT_OPEN;
        break;
    default:
        break;
    }
    std::string text(what);
    text += ": ";
    text += std::strerror(error_number);
    return make_error(code, text);
}

Status allocate_file(const std::filesystem::path& path, std::uint64_t bytes) {
    auto file = OutputFile::open(path);
    if (!file) return file.release_error();
    auto status = file->reserve(0, bytes);
    if (!status) return status;
    // Without fallocate the file at least gets its length; the blocks come when written.
    auto length = file->size();
    if (!length) return length.release_error();
    // The file is only ever extended, never shrunk: a 5 GiB file asked for 4 GiB keeps its 5 GiB,
    // while a file left at 0 bytes by an unsupported fallocate is set to 4 GiB.
    if (*length < bytes) {
        status = file->truncate(bytes);
        if (!status) return status;
    }
    return file->close();
}

OutputFile::OutputFile(OutputFile&& other) noexcept
    : m_fd(std::exchange(other.m_fd, -1)), m_write_observer(std::move(other.m_write_observer)) {}

OutputFile& OutputFile::operator=(OutputFile&& other) noexcept {
    // A self-move must be skipped, or close() would shut the descriptor that is about to be kept.
    if (this != &other) {
        (void)close();
        m_fd = std::exchange(other.m_fd, -1);
        m_write_observer = std::move(other.m_write_observer);
    }
    return *this;
}

OutputFile::~OutputFile() { (void)close(); }

Result<OutputFile> OutputFile::open(const std::filesystem::path& path) {
    int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0) return error_from_errno(errno, "cannot open " + path.string());
    return OutputFile(fd);
}

Status OutputFile::write_at(std::uint64_t offset, std::span<const std::uint8_t> data) {
    if (m_fd < 0) return make_error(AVI_E_NOT_OPEN, "the file is not open");
    std::size_t done = 0;
    while (done < data.size()) {
        // pwrite may write less than asked, so the offset moves on by what was done: 10 bytes
        // written as 6 then 4 continue at offset + 6. EINTR retries the same piece.
        ssize_t written = ::pwrite(m_fd, data.data() + done, data.size() - done, off_t(offset + done));
        if (written < 0) {
            if (errno == EINTR) continue;
            return error_from_errno(errno, "write failed");
        }
        // A write that stores nothing makes no progress, so it is reported as a full disk instead
        // of looping forever.
        if (written == 0) return error_from_errno(ENOSPC, "write failed");
        done += std::size_t(written);
    }
    // The observer runs only when every byte has been written, never after a failed write.
    if (m_write_observer) m_write_observer();
    return {};
}

Status OutputFile::reserve(std::uint64_t offset, std::uint64_t length) {
    if (m_fd < 0) return make_error(AVI_E_NOT_OPEN, "the file is not open");
    if (length == 0) return {};
    int result = ::fallocate(m_fd, 0, off_t(offset), off_t(length));
    if (result == 0) return {};
    int error_number = errno;
    // File systems without fallocate answer EOPNOTSUPP or ENOSYS; that counts as success, and the
    // blocks come when written.
    if (error_number == EOPNOTSUPP || error_number == ENOSYS) return {};
    return error_from_errno(error_number, "cannot reserve disk space");
}

Status OutputFile::truncate(std::uint64_t length) {
    if (m_fd < 0) return make_error(AVI_E_NOT_OPEN, "the file is not open");
    if (::ftruncate(m_fd, off_t(length)) != 0) return error_from_errno(errno, "cannot set the file length");
    return {};
}

Status OutputFile::sync() {
    if (m_fd < 0) return make_error(AVI_E_NOT_OPEN, "the file is not open");
    if (::fdatasync(m_fd) != 0) return error_from_errno(errno, "cannot flush the file");
    return {};
}

Result<std::uint64_t> OutputFile::size() const {
    if (m_fd < 0) return make_error(AVI_E_NOT_OPEN, "the file is not open");
    struct stat info {};
    if (::fstat(m_fd, &info) != 0) return error_from_errno(errno, "cannot read the file size");
    return std::uint64_t(info.st_size);
}

Status OutputFile::close() {
    if (m_fd < 0) return {};
    // The descriptor is cleared before ::close, so the object counts as closed even when close
    // fails. EINTR is not reported as an error.
    int fd = std::exchange(m_fd, -1);
    if (::close(fd) != 0 && errno != EINTR) return error_from_errno(errno, "cannot close the file");
    return {};
}

} // namespace fk::capture::avi

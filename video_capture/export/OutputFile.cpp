#include "video_capture/export/OutputFile.h"

#include <atomic>
#include <cerrno>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace lumora {

namespace {

// A name no other writer uses: the process, a counter and the target's own name.
std::filesystem::path temporary_name(const std::filesystem::path& target) {
    static std::atomic<unsigned> counter{0};
    // A long target name is shortened so that the temporary one still fits the file system's limit.
    std::string const base = target.filename().string().substr(0, 128);
    std::string name = "." + base + "." + std::to_string(::getpid()) + "." + std::to_string(counter.fetch_add(1)) +
                       ".part";
    return target.parent_path() / name;
}

} // namespace

std::optional<OutputFile> OutputFile::create(const std::filesystem::path& target, FileAccess access) {
    std::filesystem::path destination = target;
    // A file the user names through a link of theirs is written where the link points, as fopen
    // would. The fixed temporary upload file is never: its link is replaced.
    std::error_code error;
    if (access == FileAccess::Shared && std::filesystem::is_symlink(target, error)) {
        auto resolved = std::filesystem::weakly_canonical(target, error);
        if (!error) destination = resolved;
    }
    mode_t const mode = access == FileAccess::OwnerOnly ? 0600 : 0666;
    for (int attempt = 0; attempt < 16; ++attempt) {
        std::filesystem::path temporary = temporary_name(destination);
        int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode);
        if (fd < 0) {
            if (errno == EEXIST) continue;
            return std::nullopt;
        }
        std::FILE* stream = ::fdopen(fd, "wb");
        if (!stream) {
            ::close(fd);
            ::unlink(temporary.c_str());
            return std::nullopt;
        }
        return OutputFile(std::move(destination), std::move(temporary), stream);
    }
    return std::nullopt;
}

OutputFile::OutputFile(std::filesystem::path target, std::filesystem::path temporary, std::FILE* stream)
    : m_target(std::move(target)), m_temporary(std::move(temporary)), m_stream(stream) {}

OutputFile::OutputFile(OutputFile&& other) noexcept
    : m_target(std::move(other.m_target)), m_temporary(std::move(other.m_temporary)),
      m_stream(std::exchange(other.m_stream, nullptr)) {
    other.m_temporary.clear();
}

OutputFile::~OutputFile() {
    discard();
}

void OutputFile::discard() {
    if (m_stream) std::fclose(std::exchange(m_stream, nullptr));
    if (!m_temporary.empty()) ::unlink(std::exchange(m_temporary, {}).c_str());
}

bool OutputFile::commit() {
    if (!m_stream) return false;
    bool const written = std::fflush(m_stream) == 0 && !std::ferror(m_stream);
    bool const closed = std::fclose(std::exchange(m_stream, nullptr)) == 0;
    if (!written || !closed || ::rename(m_temporary.c_str(), m_target.c_str()) != 0) {
        discard();
        return false;
    }
    m_temporary.clear();
    return true;
}

} // namespace lumora

#pragma once

// A file written under a fresh temporary name beside its target and renamed onto the target only
// once complete, so that a failed write leaves neither a partial file nor a damaged earlier one.
// The temporary name is created with O_EXCL | O_NOFOLLOW: nothing planted at that name, a symbolic
// link included, is ever opened or written through; the rename replaces whatever is at the target
// (a link itself, never the file it points to).

#include <cstdio>
#include <filesystem>
#include <optional>

namespace lumora {

enum class FileAccess {
    Shared,    // 0666 less the umask, like fopen
    OwnerOnly, // 0600: the temporary upload file, which sits at a fixed, well-known path
};

class OutputFile {
public:
    // Creates the temporary file beside `target` and opens it as a stdio stream ("wb"). Empty when
    // it cannot be created (no such folder, no permission).
    static std::optional<OutputFile> create(const std::filesystem::path& target, FileAccess access);

    OutputFile(OutputFile&& other) noexcept;
    OutputFile& operator=(OutputFile&&) = delete;
    // Not committed: closes and removes the temporary file.
    ~OutputFile();

    std::FILE* stream() const { return m_stream; }

    // Closes the stream and, if every byte reached the file, renames it onto the target.
    bool commit();

private:
    OutputFile(std::filesystem::path target, std::filesystem::path temporary, std::FILE* stream);
    void discard();

    std::filesystem::path m_target;
    std::filesystem::path m_temporary;
    std::FILE* m_stream;
};

} // namespace lumora

#pragma once

#include "platform/capture/avi/AviError.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <span>

namespace fk::capture::avi {

// Reserves `bytes` of disk space for a capture file, creating it if needed, so that a later
// recording writes into blocks that are already allocated. An existing longer file keeps its length.
Status allocate_file(const std::filesystem::path& path, std::uint64_t bytes);

// An open file written at explicit offsets: the owner of one descriptor.
class OutputFile {
public:
    OutputFile() = default;
    OutputFile(OutputFile&& other) noexcept;
    OutputFile& operator=(OutputFile&& other) noexcept;
    OutputFile(const OutputFile&) = delete;
    OutputFile& operator=(const OutputFile&) = delete;
    ~OutputFile();

    // Opens for writing, creating the file when it is missing. The contents are kept: a
    // reservation made by allocate_file is written over in place.
    static Result<OutputFile> open(const std::filesystem::path& path);

    bool is_open() const { return m_fd >= 0; }
    void set_write_observer(std::function<void()> observer) { m_write_observer = std::move(observer); }

    // Writes all of `data` at `offset`, retrying short writes; ENOSPC and EFBIG become AVI_E_DISK_FULL.
    Status write_at(std::uint64_t offset, std::span<const std::uint8_t> data);
    // Makes sure the blocks of [offset, offset + length) exist, so that later writes there cannot
    // run out of space. File systems without fallocate are left to allocate on write.
    Status reserve(std::uint64_t offset, std::uint64_t length);
    Status truncate(std::uint64_t length);
    Status sync();
    Result<std::uint64_t> size() const;
    Status close();

private:
    explicit OutputFile(int fd) : m_fd(fd) {}
    int m_fd = -1;
    std::function<void()> m_write_observer;
};

} // namespace fk::capture::avi

#pragma once

#include "platform/capture/avi/AviFormat.h"
#include "platform/capture/avi/DibFrame.h"

#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace fk::capture::avi::test {

// A fresh directory for one test, under the test's FORMKIT_HOME (or the system's temporary
// directory), removed with everything in it at the end of the test.
class ScratchDirectory {
public:
    ScratchDirectory();
    ~ScratchDirectory();
    ScratchDirectory(const ScratchDirectory&) = delete;
    ScratchDirectory& operator=(const ScratchDirectory&) = delete;
    std::filesystem::path file(const std::string& name) const { return m_path / name; }
    const std::filesystem::path& path() const { return m_path; }

private:
    std::filesystem::path m_path;
};

// A 24-bit bottom-up DIB with a pattern that moves with `number`.
std::vector<std::uint8_t> pattern_frame(std::uint32_t width, std::uint32_t height, int number);
// PCM samples of a tone, `blocks` sample blocks long.
std::vector<std::uint8_t> tone(const AudioFormat& format, std::uint32_t blocks, int number);
// A JPEG image of the pattern, as a camera would send it, with or without its Huffman tables.
enum class CameraTables { Kept, LeftOut };
std::vector<std::uint8_t> camera_jpeg(std::uint32_t width, std::uint32_t height, int number, CameraTables tables);

struct CommandResult {
    int exit_code = -1;
    std::string output; // standard output
    std::string errors; // standard error
};
CommandResult run_command(const std::vector<std::string>& argv);

// A parsed JSON value; numbers are kept as their text.
struct Json {
    enum class Kind { Null, Boolean, Number, String, Array, Object } kind = Kind::Null;
    std::string text;
    std::vector<Json> items;
    std::vector<std::pair<std::string, Json>> members;

    const Json* find(const std::string& key) const;
    std::string get(const std::string& key) const; // the text of a string or number member, or ""
};
std::optional<Json> parse_json(const std::string& text);

// What ffprobe reports of a file, decoding every frame.
struct ProbedStream {
    std::string codec_type;
    std::string codec_name;
    std::map<std::string, std::string> fields; // the stream's plain members
};
struct Probe {
    bool ok = false;
    std::string errors;
    std::vector<ProbedStream> streams;
    std::map<std::string, std::string> format;
    const ProbedStream* stream(const std::string& type) const;
};
Probe ffprobe(const std::filesystem::path& file);

// What mediainfo reports of a file: each track's plain members, by track type.
std::map<std::string, std::map<std::string, std::string>> mediainfo(const std::filesystem::path& file);

// Decodes every frame with ffmpeg; the decoder's messages, empty when all went well.
std::string ffmpeg_decode_errors(const std::filesystem::path& file);

} // namespace fk::capture::avi::test

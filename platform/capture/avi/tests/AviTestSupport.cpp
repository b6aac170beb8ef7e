/*
 * Test helpers for AVI output: a per-test scratch directory, synthetic video frames, tone audio
 * blocks and motion-JPEG frames, plus wrappers that run external media tools and read their JSON.
 * run_command spawns a program and captures its stdout and stderr through pipes. ffprobe,
 * mediainfo and ffmpeg_decode_errors build on it, and the first two feed its output through a
 * small JSON parser that keeps object members in order. When a tool fails, the caller gets an
 * empty or not-ok result rather than an error.
 */
#include "platform/capture/avi/tests/AviTestSupport.h"

#include "platform/capture/avi/JpegEncoder.h"

#include <atomic>
#include <cmath>
#include <cstdlib>
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace fk::capture::avi::test {

// The base is FORMKIT_HOME if set, otherwise the temp directory. The name combines the process id
// with a process-wide atomic counter, so each directory differs within and across concurrent
// processes. A stale directory of the same name is removed first.
ScratchDirectory::ScratchDirectory() {
    static std::atomic<int> counter{0};
    const char* home = std::getenv("FORMKIT_HOME");
    std::filesystem::path base = home ? std::filesystem::path(home) : std::filesystem::temp_directory_path();
    m_path = base / ("avi-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
    std::filesystem::remove_all(m_path);
    std::filesystem::create_directories(m_path);
}

// Uses the error_code overload, so a failed removal cannot throw from the destructor.
ScratchDirectory::~ScratchDirectory() {
    std::error_code ignored;
    std::filesystem::remove_all(m_path, ignored);
}

// Builds 3 bytes per pixel in rows `stride` bytes apart; any padding past 3 * width stays zero.
// Values wrap modulo 256, and `number` shifts the gradients so consecutive frames differ. The
// third byte forms 16-pixel squares of 220 and 40 that swap with the parity of number.
std::vector<std::uint8_t> pattern_frame(std::uint32_t width, std::uint32_t height, int number) {
    std::vector<std::uint8_t> pixels(dib_image_size(width, height));
    std::size_t stride = dib_stride(width);
    for (std::uint32_t y = 0; y < height; ++y) {
        std::uint8_t* row = pixels.data() + stride * y;
        for (std::uint32_t x = 0; x < width; ++x) {
            row[3 * x] = std::uint8_t(x * 2 + number * 5);
            row[3 * x + 1] = std::uint8_t(y * 2 + number * 3);
            row[3 * x + 2] = std::uint8_t(((x / 16 + y / 16 + number) & 1) ? 220 : 40);
        }
    }
    return pixels;
}

std::vector<std::uint8_t> tone(const AudioFormat& format, std::uint32_t blocks, int number) {
    std::vector<std::uint8_t> data;
    data.reserve(std::size_t(blocks) * format.block_align());
    for (std::uint32_t i = 0; i < blocks; ++i) {
        // The block index continues from number * blocks, so calls with number 0, 1, 2 join into
        // one continuous 440 Hz sine at half amplitude.
        double t = double(std::uint64_t(number) * blocks + i) / format.samples_per_second;
        double value = std::sin(2 * M_PI * 440 * t) * 0.5;
        for (int c = 0; c < format.channels; ++c) {
            // 8-bit samples are unsigned, centred on 128. Anything else is written as 16-bit
            // signed little-endian, and every channel gets the same value.
            if (format.bits_per_sample == 8) {
                data.push_back(std::uint8_t(128 + value * 127));
            } else {
                auto sample = std::int16_t(value * 32767);
                data.push_back(std::uint8_t(sample));
                data.push_back(std::uint8_t(std::uint16_t(sample) >> 8));
            }
        }
    }
    return data;
}

std::vector<std::uint8_t> camera_jpeg(std::uint32_t width, std::uint32_t height, int number, CameraTables tables) {
    JpegEncoder encoder;
    auto pixels = pattern_frame(width, height, number);
    std::vector<std::uint8_t> jpeg;
    // Encodes the pattern frame at quality 70. An encoder failure yields an empty vector.
    if (!encoder.encode({pixels, width, height}, 70, jpeg)) return {};
    if (tables == CameraTables::Kept) return jpeg;
    // Cut every DHT segment out of the header, as many motion-JPEG cameras send their frames.
    std::vector<std::uint8_t> out(jpeg.begin(), jpeg.begin() + 2);
    std::size_t position = 2;
    while (position + 4 <= jpeg.size()) {
        std::uint8_t marker = jpeg[position + 1];
        std::size_t length = std::size_t(jpeg[position + 2]) << 8 | jpeg[position + 3];
        if (marker == 0xDA) {
            out.insert(out.end(), jpeg.begin() + std::ptrdiff_t(position), jpeg.end());
            break;
        }
        if (marker != 0xC4)
            out.insert(out.end(), jpeg.begin() + std::ptrdiff_t(position),
                       jpeg.begin() + std::ptrdiff_t(position + 2 + length));
        position += 2 + length;
    }
    return out;
}

CommandResult run_command(const std::vector<std::string>& argv) {
    CommandResult result;
    int out_pipe[2], err_pipe[2];
    // O_CLOEXEC keeps the pipe ends out of the child except for the dup2 copies on descriptors 1
    // and 2, since dup2 gives the new descriptor no close-on-exec flag.
    if (::pipe2(out_pipe, O_CLOEXEC) != 0) return result;
    if (::pipe2(err_pipe, O_CLOEXEC) != 0) {
        ::close(out_pipe[0]);
        ::close(out_pipe[1]);
        return result;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out_pipe[1], 1);
    posix_spawn_file_actions_adddup2(&actions, err_pipe[1], 2);
    std::vector<char*> args;
    for (const auto& arg : argv) args.push_back(const_cast<char*>(arg.c_str()));
    args.push_back(nullptr);
    pid_t pid = -1;
    // posix_spawnp looks the program up on PATH. The args pointers refer into argv, which outlives
    // the call.
    int spawned = posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), environ);
    // After this the parent closes its own write ends, so each pipe reports end of file once the
    // child side closes. Without that, the read loop would never finish.
    posix_spawn_file_actions_destroy(&actions);
    ::close(out_pipe[1]);
    ::close(err_pipe[1]);
    if (spawned == 0) {
        pollfd fds[2] = {{out_pipe[0], POLLIN, 0}, {err_pipe[0], POLLIN, 0}};
        int open_count = 2;
        char buffer[65536];
        // Polling both pipes together drains them side by side, so a child filling one pipe cannot
        // stall while the parent waits on the other. A read of 0 or an error retires that
        // descriptor by setting it to -1, which poll then ignores.
        while (open_count > 0) {
            if (::poll(fds, 2, -1) < 0) break;
            for (int i = 0; i < 2; ++i) {
                if (fds[i].fd < 0 || !(fds[i].revents & (POLLIN | POLLHUP | POLLERR))) continue;
                ssize_t got = ::read(fds[i].fd, buffer, sizeof buffer);
                if (got <= 0) {
                    fds[i].fd = -1;
                    --open_count;
                } else {
                    (i == 0 ? result.output : result.errors).append(buffer, std::size_t(got));
                }
            }
        }
        int status = 0;
        ::waitpid(pid, &status, 0);
        // A child that did not exit normally, for example one killed by a signal, reports -1.
        result.exit_code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    ::close(out_pipe[0]);
    ::close(err_pipe[0]);
    return result;
}

namespace {

// Lenient recursive-descent parser over a borrowed string, so the text must outlive it.
class JsonParser {
public:
    explicit JsonParser(const std::string& text) : m_text(text) {}

    std::optional<Json> parse_document() {
        auto value = parse_value();
        skip_space();
        // Any non-space text after the first value rejects the whole document.
        if (!value || m_position != m_text.size()) return std::nullopt;
        return value;
    }

private:
    void skip_space() {
        while (m_position < m_text.size() && std::isspace(static_cast<unsigned char>(m_text[m_position]))) ++m_position;
    }
    bool consume(char c) {
        skip_space();
        if (m_position < m_text.size() && m_text[m_position] == c) {
            ++m_position;
            return true;
        }
        return false;
    }
    std::optional<std::string> parse_string() {
        if (!consume('"')) return std::nullopt;
        std::string out;
        while (m_position < m_text.size()) {
            char c = m_text[m_position++];
            if (c == '"') return out;
            if (c == '\\' && m_position < m_text.size()) {
                char escaped = m_text[m_position++];
                switch (escaped) {
                case 'n': out += '\n'; break;
                case 't': out += '\t'; break;
                case 'u': out += '?'; m_position += 4; break;
                default: out += escaped; break;
                }
            } else {
                out += c;
            }
        }
        // A string with no closing quote fails.
        return std::nullopt;
    }
    std::optional<Json> parse_value() {
        skip_space();
        if (m_position >= m_text.size()) return std::nullopt;
        Json value;
        char c = m_text[m_position];
        if (c == '{') {
            ++m_position;
            value.kind = Json::Kind::Object;
            if (consume('}')) return value;
            do {
                auto key = parse_string();
                if (!key || !consume(':')) return std::nullopt;
                auto member = parse_value();
                if (!member) return std::nullopt;
                value.members.emplace_back(*key, std::move(*member));
            } while (consume(','));
            if (!consume('}')) return std::nullopt;
        } else if (c == '[') {
            ++m_position;
            value.kind = Json::Kind::Array;
            if (consume(']')) return value;
            do {
                auto item = parse_value();
                if (!item) return std::nullopt;
                value.items.push_back(std::move(*item));
            } while (consume(','));
            if (!consume(']')) return std::nullopt;
        } else if (c == '"') {
            auto text = parse_string();
            if (!text) return std::nullopt;
            value.kind = Json::Kind::String;
            value.text = *text;
        } else {
            // A bare token is any run of letters, digits, '-', '+' or '.'. null, true and false
            // are recognised, and any other token is kept as Number text without numeric checks,
            // for example "1.5e+3".
            std::size_t start = m_position;
            while (m_position < m_text.size() && (std::isalnum(static_cast<unsigned char>(m_text[m_position])) ||
                                                  m_text[m_position] == '-' || m_text[m_position] == '+' ||
                                                  m_text[m_position] == '.'))
                ++m_position;
            value.text = m_text.substr(start, m_position - start);
            if (value.text.empty()) return std::nullopt;
            value.kind = value.text == "null" ? Json::Kind::Null
                         : (value.text == "true" || value.text == "false") ? Json::Kind::Boolean
                                                                             : Json::Kind::Number;
        }
        return value;
    }

    const std::string& m_text;
    std::size_t m_position = 0;
};

// Keeps only string and number members, as their text. Objects, arrays, booleans and nulls are
// dropped.
std::map<std::string, std::string> plain_members(const Json& object) {
    std::map<std::string, std::string> fields;
    for (const auto& [key, value] : object.members)
        if (value.kind == Json::Kind::String || value.kind == Json::Kind::Number) fields[key] = value.text;
    return fields;
}

} // namespace

// Linear scan in member order, so with duplicate keys the first one wins.
const Json* Json::find(const std::string& key) const {
    for (const auto& [name, value] : members)
        if (name == key) return &value;
    return nullptr;
}

// A missing key gives an empty string.
std::string Json::get(const std::string& key) const {
    const Json* value = find(key);
    return value ? value->text : std::string();
}

std::optional<Json> parse_json(const std::string& text) { return JsonParser(text).parse_document(); }

// Returns the first stream whose codec_type matches, or null.
const ProbedStream* Probe::stream(const std::string& type) const {
    for (const auto& stream : streams)
        if (stream.codec_type == type) return &stream;
    return nullptr;
}

Probe ffprobe(const std::filesystem::path& file) {
    Probe probe;
    // -count_frames makes ffprobe read the whole file to count frames, so decode problems can show
    // up in errors.
    auto result = run_command({"ffprobe", "-v", "error", "-count_frames", "-show_streams", "-show_format", "-of", "json",
                               file.string()});
    probe.errors = result.errors;
    auto json = parse_json(result.output);
    // errors is kept even when parsing or the tool fails, and ok stays false in that case.
    if (result.exit_code != 0 || !json) return probe;
    if (const Json* streams = json->find("streams")) {
        for (const Json& stream : streams->items)
            probe.streams.push_back({stream.get("codec_type"), stream.get("codec_name"), plain_members(stream)});
    }
    if (const Json* format = json->find("format")) probe.format = plain_members(*format);
    probe.ok = true;
    return probe;
}

std::map<std::string, std::map<std::string, std::string>> mediainfo(const std::filesystem::path& file) {
    std::map<std::string, std::map<std::string, std::string>> tracks;
    auto result = run_command({"mediainfo", "--Output=JSON", file.string()});
    auto json = parse_json(result.output);
    if (result.exit_code != 0 || !json) return tracks;
    const Json* media = json->find("media");
    const Json* list = media ? media->find("track") : nullptr;
    if (!list) return tracks;
    // Tracks are keyed by "@type", so a later track of the same type replaces an earlier one.
    for (const Json& track : list->items) tracks[track.get("@type")] = plain_members(track);
    return tracks;
}

std::string ffmpeg_decode_errors(const std::filesystem::path& file) {
    auto result = run_command({"ffmpeg", "-nostdin", "-v", "error", "-xerror", "-i", file.string(), "-f", "null", "-"});
    // -xerror makes ffmpeg stop at the first error. A nonzero exit with nothing on stderr still
    // yields a message, so callers checking for an empty string see the failure.
    if (result.exit_code != 0 && result.errors.empty()) return "ffmpeg exited with " + std::to_string(result.exit_code);
    return result.errors;
}

} // namespace fk::capture::avi::test

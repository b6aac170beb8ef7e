#pragma once

// Shared by the recording tests: a status callback that counts notices, capture parameters for a
// short capture, and reading a recorded file back (per-slot frame numbers, beeps).

#include "platform/capture/CaptureWindow.h"
#include "platform/capture/FrameNumberCode.h"
#include "platform/capture/TestPatternDriver.h"
#include "platform/capture/avi/RiffReader.h"
#include "platform/capture/avi/tests/AviTestSupport.h"
#include "platform/capture/tests/CaptureTestSupport.h"

#include <atomic>
#include <cstdlib>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace fk::capture::testing {

// Notices as the status callback saw them (any thread).
struct Notices {
    std::mutex mutex;
    std::vector<std::pair<int, std::string>> seen;
    int count(int id) {
        std::lock_guard lock(mutex);
        int n = 0;
        for (auto& [i, text] : seen)
            n += i == id;
        return n;
    }
    std::vector<int> ids() {
        std::lock_guard lock(mutex);
        std::vector<int> out;
        for (auto& [i, text] : seen)
            out.push_back(i);
        return out;
    }
    std::string text_of(int id) {
        std::lock_guard lock(mutex);
        for (auto& [i, text] : seen)
            if (i == id) return text;
        return {};
    }
    void clear() {
        std::lock_guard lock(mutex);
        seen.clear();
    }
};

inline Notices g_notices;

inline LRESULT record_notice(HWND, int id, const char* text) {
    std::lock_guard lock(g_notices.mutex);
    g_notices.seen.emplace_back(id, text ? text : "");
    return TRUE;
}

inline CAPTUREPARMS sequence_setup(HWND window) {
    CAPTUREPARMS parms;
    EXPECT_TRUE(SendMessageW(window, WM_CAP_GET_SEQUENCE_SETUP, sizeof parms, LPARAM(&parms)));
    return parms;
}

inline void set_sequence_setup(HWND window, const CAPTUREPARMS& parms) {
    ASSERT_TRUE(SendMessageW(window, WM_CAP_SET_SEQUENCE_SETUP, sizeof parms, LPARAM(&parms)));
}

inline CAPSTATUS capture_status(HWND window) {
    CAPSTATUS status;
    EXPECT_TRUE(SendMessageW(window, WM_CAP_GET_STATUS, sizeof status, LPARAM(&status)));
    return status;
}

inline TestPatternDriver* test_pattern(HWND window) {
    return dynamic_cast<TestPatternDriver*>(CaptureWindow::from(window)->driver());
}

// One frame slot of a recorded file: the number decoded from its picture, or none for an empty slot.
struct RecordedSlot {
    bool empty = false;
    std::optional<std::uint32_t> number;
};

// The video slots of a file in order, the non-empty ones decoded by ffmpeg.
inline std::vector<RecordedSlot> recorded_slots(const std::filesystem::path& path) {
    std::vector<RecordedSlot> slots;
    auto info = avi::read_avi(path);
    if (!info || !info->idx1 || info->streams.empty()) return slots;
    int const width = int(info->streams[0].width), height = int(info->streams[0].height);
    for (const avi::IndexEntry& entry : *info->idx1) {
        // Video chunks are 00db or 00dc: their first two bytes are "00".
        if ((entry.id & 0xFFFF) != ('0' | ('0' << 8))) continue;
        slots.push_back({entry.size == 0, std::nullopt});
    }
    auto const raw = path.string() + ".rgb";
    auto result = avi::test::run_command({"ffmpeg", "-v", "error", "-y", "-i", path.string(), "-map", "0:v",
                                          "-fps_mode", "passthrough", "-f", "rawvideo", "-pix_fmt", "rgb24", raw});
    EXPECT_EQ(result.exit_code, 0) << result.errors;
    std::FILE* file = std::fopen(raw.c_str(), "rb");
    if (!file) return slots;
    std::vector<std::uint8_t> picture(std::size_t(width) * height * 3);
    for (auto& slot : slots) {
        if (slot.empty) continue;
        if (std::fread(picture.data(), 1, picture.size(), file) != picture.size()) break;
        slot.number = decode_frame_code(width, height, [&](int x, int y) {
            const std::uint8_t* p = picture.data() + (std::size_t(y) * width + x) * 3;
            return (p[0] + p[1] + p[2]) / 3;
        });
    }
    std::fclose(file);
    std::filesystem::remove(raw);
    return slots;
}

// Where the beeps of a file's sound begin, in seconds.
inline std::vector<double> beep_times(const std::filesystem::path& path, int rate) {
    auto const raw = path.string() + ".pcm";
    auto result = avi::test::run_command(
        {"ffmpeg", "-v", "error", "-y", "-i", path.string(), "-map", "0:a", "-f", "s16le", "-acodec", "pcm_s16le", raw});
    EXPECT_EQ(result.exit_code, 0) << result.errors;
    std::vector<double> times;
    std::FILE* file = std::fopen(raw.c_str(), "rb");
    if (!file) return times;
    std::int16_t sample;
    long index = 0, quiet = rate; // a beep begins after at least 20 ms of silence
    while (std::fread(&sample, sizeof sample, 1, file) == 1) {
        if (std::abs(sample) > 2000) {
            if (quiet >= rate / 50) times.push_back(double(index) / rate);
            quiet = 0;
        } else {
            ++quiet;
        }
        ++index;
    }
    std::fclose(file);
    std::filesystem::remove(raw);
    return times;
}

} // namespace fk::capture::testing

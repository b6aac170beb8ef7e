#pragma once

// The built-in driver: colour bars that move from frame to frame, with the frame number coded in
// the top rows (see FrameNumberCode.h) and written below them in large digits with the time. Any size
// from 16 x 16 to 1920 x 1080; frames come at the source's own rate, chosen in its source dialog.

#include "platform/capture/CaptureDriver.h"

#include <chrono>
#include <cstdint>
#include <memory>
#include <mutex>

namespace fk::capture {

enum class TestPattern { MovingBars, StillBars };

inline constexpr int kTestPatternMinWidth = 16;
inline constexpr int kTestPatternMinHeight = 16;
inline constexpr int kTestPatternMaxWidth = 1920;
inline constexpr int kTestPatternMaxHeight = 1080;
inline constexpr int kTestPatternMaxRate = 60;

// Controls of the source dialog.
inline constexpr int IDC_TESTPATTERN_PATTERN = 201; // combo box: "Moving colour bars", "Still colour bars"
inline constexpr int IDC_TESTPATTERN_RATE = 202;    // edit: frames per second, 1 to 60
inline constexpr int IDC_TESTPATTERN_AUDIO = 203;   // combo box: "11025 Hz", "22050 Hz", "44100 Hz"

// The tone: a beep of this length and pitch starts when every 30th frame is due.
inline constexpr int kToneEveryFrames = 30;
inline constexpr int kToneBeepMs = 40;
inline constexpr int kToneBeepHz = 1000;

class TestPatternDriver final : public CaptureDriver {
public:
    TestPatternDriver();

    std::string name() const override { return "Formkit test pattern"; }
    std::string version() const override { return "Version 1.0"; }
    DriverCaps caps() const override { return {true, true, true, false}; }

    FrameSize size() const override;
    std::vector<FrameSize> offered_sizes() const override;
    core::Status set_size(FrameSize size) override;

    core::Status start() override;
    FrameResult next_frame(int timeout_ms) override;
    void stop() override;
    bool lost() const override { return false; }

    bool show_source_dialog(win::HWND owner) override;
    // A tone source (16-bit mono PCM at the chosen rate) that beeps when frame 0, 30, 60 ... is due.
    std::unique_ptr<AudioSource> open_audio() override;

    TestPattern pattern() const;
    void set_pattern(TestPattern pattern);
    int frame_rate() const;
    void set_frame_rate(int frames_per_second); // clamped to 1..60
    int audio_rate() const;
    // 11025, 22050 or 44100; false for any other rate.
    bool set_audio_rate(int samples_per_second);

    // When each frame is due: frame n at `start` + (n - base) / rate seconds.
    struct StreamClock {
        std::chrono::steady_clock::time_point start;
        std::uint32_t base = 0;
        int rate = 30;
        bool streaming = false;
    };
    StreamClock stream_clock() const;

    // The picture of frame `number` (the same whenever it is drawn).
    static Frame render(FrameSize size, std::uint32_t number, std::uint32_t time_ms, TestPattern pattern);
    // The colour (0x00RRGGBB) of the bars at column x of frame `number`, below the digits.
    static std::uint32_t bar_colour(int x, int width, std::uint32_t number, TestPattern pattern);
    // The first row below the digits: from here down the picture is bars only.
    static int bars_only_from(FrameSize size);

private:
    using Clock = std::chrono::steady_clock;

    mutable std::mutex m_mutex;
    FrameSize m_size{320, 240};
    TestPattern m_pattern = TestPattern::MovingBars;
    int m_rate = 30;
    int m_audio_rate = 22050;
    // The stream: frame numbers go on across streams, so each grab shows a new frame.
    bool m_streaming = false;
    Clock::time_point m_stream_start;
    Clock::time_point m_rate_start;   // when the rate last changed (or the stream started)
    std::uint32_t m_rate_base = 0;    // the number due at m_rate_start
    std::uint32_t m_next_number = 0;  // the next number not yet delivered
};

} // namespace fk::capture

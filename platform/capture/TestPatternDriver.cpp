/*
 * Makes camera frames on demand. next_frame works out which frame number is due from a start time,
 * a base number and a rate, sleeps until then, and outside the lock renders colour bars, the frame
 * code and a caption with the number and time. One mutex guards the size, pattern, rates and
 * timing, because next_frame runs on the reading thread while the dialog and setters run on the
 * window's thread. ToneSource reads the same timing through stream_clock, so its beeps follow the
 * frame schedule. A rate change while streaming rebases that schedule at the next number.
 */
#include "platform/capture/TestPatternDriver.h"

#include "platform/capture/DialogLayout.h"
#include "platform/capture/FrameNumberCode.h"
#include "platform/window/widgets/Dialog.h"
#include "platform/window/widgets/MessageBox.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <string>
#include <thread>

namespace fk::capture {

using namespace fk::win;

namespace {

// Colour bars, left to right: white, yellow, cyan, green, magenta, red, blue, black.
constexpr std::array<std::uint32_t, 8> kBars{0xFFFFFF, 0xFFFF00, 0x00FFFF, 0x00FF00,
                                             0xFF00FF, 0xFF0000, 0x0000FF, 0x000000};

// A 3 x 5 pixel font for the characters the caption uses; each row is three bits, left bit first.
std::array<std::uint8_t, 5> glyph(char c) {
    // Characters without a glyph, the caption's spaces among them, draw nothing but still take a
    // cell.
    switch (c) {
    case '0': return {7, 5, 5, 5, 7};
    case '1': return {2, 6, 2, 2, 7};
    case '2': return {7, 1, 7, 4, 7};
    case '3': return {7, 1, 7, 1, 7};
    case '4': return {5, 5, 7, 1, 1};
    case '5': return {7, 4, 7, 1, 7};
    case '6': return {7, 4, 7, 5, 7};
    case '7': return {7, 1, 1, 1, 1};
    case '8': return {7, 5, 7, 5, 7};
    case '9': return {7, 5, 7, 1, 7};
    case ':': return {0, 2, 0, 2, 0};
    case '.': return {0, 0, 0, 0, 2};
    default: return {0, 0, 0, 0, 0};
    }
}

// Where the caption goes and how large its pixels are; scale 0 when it does not fit.
struct CaptionBox {
    int x = 0;
    int y = 0;
    int scale = 0;
    int width = 0;
    int height = 0;
};

constexpr int kCaptionChars = 16; // "#1234567 1:02:03.456" at most fits; shorter captions centre

CaptionBox caption_box(FrameSize size, std::size_t characters) {
    // The caption starts two rows below the frame code.
    int const top = frame_code_rows(size.height) + 2;
    int const cells = int(characters) * 4 + 1; // 3 pixels and a gap per character, a border
    // This takes the largest scale that fits both the width less 4 pixels and seven cell rows in
    // the upper half below the code. At 320 wide with 16 characters, the 65 cells allow 316 / 65 =
    // 4 from the width.
    int scale = std::min((size.width - 4) / std::max(cells, 1), (size.height / 2 - top) / 7);
    scale = std::min(scale, 12);
    if (scale < 1) return {};
    CaptionBox box;
    box.scale = scale;
    box.width = cells * scale;
    // The seven rows are the five glyph rows plus one black row above and one below.
    box.height = 7 * scale;
    box.x = (size.width - box.width) / 2;
    box.y = top;
    return box;
}

void draw_caption(Frame& frame, const std::string& text) {
    // The box never narrows below 16 characters, so it keeps its size as the caption's length
    // changes.
    CaptionBox const box = caption_box({frame.width, frame.height}, std::max<std::size_t>(text.size(), kCaptionChars));
    if (!box.scale) return;
    for (int y = box.y; y < box.y + box.height; ++y)
        for (int x = box.x; x < box.x + box.width; ++x)
            frame.set_pixel(x, y, 0, 0, 0);
    // This counts four cells per character less the trailing gap. A 12-character caption at scale
    // 4 is 188 pixels wide, centred in the 260-pixel box.
    int const text_width = (int(text.size()) * 4 - 1) * box.scale;
    int pen_x = box.x + (box.width - text_width) / 2;
    for (char c : text) {
        auto const rows = glyph(c);
        for (int gy = 0; gy < 5; ++gy)
            for (int gx = 0; gx < 3; ++gx) {
                // 4 >> gx tests the left bit for gx 0, then the middle bit, then the right.
                if (!(rows[gy] & (4 >> gx))) continue;
                for (int dy = 0; dy < box.scale; ++dy)
                    for (int dx = 0; dx < box.scale; ++dx)
                        frame.set_pixel(pen_x + gx * box.scale + dx, box.y + (gy + 1) * box.scale + dy, 255, 255,
                                        255);
            }
        pen_x += 4 * box.scale;
    }
}

std::string caption_text(std::uint32_t number, std::uint32_t time_ms) {
    char text[48];
    // For example, number 42 at 83456 ms gives "42  1:23.456".
    std::snprintf(text, sizeof text, "%u  %u:%02u.%03u", number, time_ms / 60000, time_ms / 1000 % 60,
                  time_ms % 1000);
    return text;
}

} // namespace

TestPatternDriver::TestPatternDriver() = default;

FrameSize TestPatternDriver::size() const {
    std::lock_guard lock(m_mutex);
    return m_size;
}

std::vector<FrameSize> TestPatternDriver::offered_sizes() const {
    return {{160, 120}, {176, 144}, {320, 240}, {352, 288}, {640, 480},
            {800, 600}, {1024, 768}, {1280, 720}, {1920, 1080}};
}

core::Status TestPatternDriver::set_size(FrameSize size) {
    // Out-of-range sizes are refused and the current size stays.
    if (size.width < kTestPatternMinWidth || size.width > kTestPatternMaxWidth ||
        size.height < kTestPatternMinHeight || size.height > kTestPatternMaxHeight)
        return core::Error::from(core::E_INVALIDARG, u"The test pattern has no frames of that size.");
    std::lock_guard lock(m_mutex);
    m_size = size;
    return {};
}

TestPattern TestPatternDriver::pattern() const {
    std::lock_guard lock(m_mutex);
    return m_pattern;
}

void TestPatternDriver::set_pattern(TestPattern pattern) {
    std::lock_guard lock(m_mutex);
    m_pattern = pattern;
}

int TestPatternDriver::frame_rate() const {
    std::lock_guard lock(m_mutex);
    return m_rate;
}

void TestPatternDriver::set_frame_rate(int frames_per_second) {
    std::lock_guard lock(m_mutex);
    // Frames due go on from where the old rate left them.
    if (m_streaming) {
        // At 30 per second with frame 91 next, switching to 10 makes 91 due at once and 92 a tenth
        // of a second later, with no jump or stall in the numbers.
        m_rate_base = m_next_number;
        m_rate_start = Clock::now();
    }
    // Out-of-range rates are clamped, not refused.
    m_rate = std::clamp(frames_per_second, 1, kTestPatternMaxRate);
}

core::Status TestPatternDriver::start() {
    std::lock_guard lock(m_mutex);
    m_streaming = true;
    // The caption time counts from m_stream_start. m_next_number is kept, so the numbers go on
    // from the previous stream.
    m_stream_start = m_rate_start = Clock::now();
    m_rate_base = m_next_number;
    return {};
}

void TestPatternDriver::stop() {
    std::lock_guard lock(m_mutex);
    m_streaming = false;
}

FrameResult TestPatternDriver::next_frame(int timeout_ms) {
    std::unique_lock lock(m_mutex);
    if (!m_streaming) return {FrameStatus::Failed, {}};
    // Frame n of the current rate is due at m_rate_start + n / rate. A reader that comes late gets
    // the frame due now: the ones it missed are dropped, as a real source would drop them.
    auto const now = Clock::now();
    auto const due_at = [&](std::uint32_t number) {
        return m_rate_start + std::chrono::microseconds(
                                  (long long)(number - m_rate_base) * 1000000 / m_rate);
    };
    auto const next_due = due_at(m_next_number);
    if (next_due > now) {
        auto const deadline = now + std::chrono::milliseconds(timeout_ms);
        // A frame not due within the timeout is not waited for. The call sleeps the whole timeout
        // and reports Timeout, as a blocking driver would.
        if (next_due > deadline) {
            lock.unlock();
            std::this_thread::sleep_until(deadline);
            return {FrameStatus::Timeout, {}};
        }
        // The lock is released while sleeping, so setters and stop are not held up; a stop during
        // the sleep is seen right after it.
        lock.unlock();
        std::this_thread::sleep_until(next_due);
        lock.lock();
        if (!m_streaming) return {FrameStatus::Failed, {}};
    }
    auto const elapsed_us =
        std::chrono::duration_cast<std::chrono::microseconds>(Clock::now() - m_rate_start).count();
    // The number is counted from the clock after any sleep. A reader one second into a 30 per
    // second stream, with 10 next, gets frame 30, and 10 to 29 are never made; max keeps the
    // numbers from going back.
    std::uint32_t const due = m_rate_base + std::uint32_t(elapsed_us * m_rate / 1000000);
    std::uint32_t const number = std::max(due, m_next_number);
    m_next_number = number + 1;
    auto const time_ms = std::uint32_t(
        std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - m_stream_start).count());
    // Settings are copied under the lock, and the frame is rendered without it.
    FrameSize const size = m_size;
    TestPattern const pattern = m_pattern;
    lock.unlock();
    return {FrameStatus::Ready, render(size, number, time_ms, pattern)};
}

std::uint32_t TestPatternDriver::bar_colour(int x, int width, std::uint32_t number, TestPattern pattern) {
    // Moving bars shift four pixels per frame number, wrapping within the width. At width 320 and
    // frame 10 the shift is 40, so x 0 shows column 40, in the second bar.
    long long shift = pattern == TestPattern::MovingBars ? (long long)(number % std::uint32_t(width)) * 4 : 0;
    long long const column = (x + shift) % width;
    return kBars[std::size_t(column * 8 / width)];
}

int TestPatternDriver::bars_only_from(FrameSize size) {
    CaptionBox const box = caption_box(size, kCaptionChars);
    int const below_code = frame_code_rows(size.height);
    // This is the first row below both the code and the caption box, or just below the code when
    // no caption fits.
    return box.scale ? std::max(box.y + box.height, below_code) : below_code;
}

Frame TestPatternDriver::render(FrameSize size, std::uint32_t number, std::uint32_t time_ms, TestPattern pattern) {
    Frame frame = Frame::blank(size.width, size.height);
    frame.number = number;
    frame.time_ms = time_ms;
    // Bars: one row computed, then copied to every row.
    std::uint8_t* first = frame.row(0);
    for (int x = 0; x < size.width; ++x) {
        std::uint32_t const c = bar_colour(x, size.width, number, pattern);
        // Bytes go blue, green, red, taking the colour from its low byte up.
        first[x * 3] = std::uint8_t(c);
        first[x * 3 + 1] = std::uint8_t(c >> 8);
        first[x * 3 + 2] = std::uint8_t(c >> 16);
    }
    for (int y = 1; y < size.height; ++y)
        std::copy_n(first, std::size_t(size.width) * 3, frame.row(y));
    write_frame_code(frame, number);
    draw_caption(frame, caption_text(number, time_ms));
    return frame;
}

bool TestPatternDriver::show_source_dialog(HWND owner) {
    DialogLayout layout(u"Test Pattern Source");
    layout.add_row(u"Pattern:", u"COMBOBOX", IDC_TESTPATTERN_PATTERN, CBS_DROPDOWNLIST);
    layout.add_row(u"Frames per second:", u"EDIT", IDC_TESTPATTERN_RATE, ES_NUMBER | ES_AUTOHSCROLL);
    layout.add_row(u"Tone sample rate:", u"COMBOBOX", IDC_TESTPATTERN_AUDIO, CBS_DROPDOWNLIST);
    auto proc = [this](HWND dialog, UINT message, WPARAM wparam, LPARAM) -> INT_PTR {
        if (message == WM_INITDIALOG) {
            // Index 1 is read back as StillBars and any other as MovingBars, so the item order
            // matters.
            for (const char16_t* item : {u"Moving colour bars", u"Still colour bars"})
                SendDlgItemMessage(dialog, IDC_TESTPATTERN_PATTERN, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(item));
            SendDlgItemMessage(dialog, IDC_TESTPATTERN_PATTERN, CB_SETCURSEL,
                               pattern() == TestPattern::StillBars ? 1 : 0, 0);
            SetDlgItemInt(dialog, IDC_TESTPATTERN_RATE, UINT(frame_rate()), FALSE);
            for (const char16_t* item : {u"11025 Hz", u"22050 Hz", u"44100 Hz"})
                SendDlgItemMessage(dialog, IDC_TESTPATTERN_AUDIO, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(item));
            int const audio = audio_rate();
            // A rate not in the list shows as 22050 Hz.
            SendDlgItemMessage(dialog, IDC_TESTPATTERN_AUDIO, CB_SETCURSEL, audio == 11025 ? 0 : audio == 44100 ? 2 : 1,
                               0);
            return TRUE;
        }
        if (message != WM_COMMAND) return FALSE;
        if (LOWORD(wparam) == IDOK) {
            auto const rate = dialog_number(dialog, IDC_TESTPATTERN_RATE);
            // A bad rate keeps the dialog open: TRUE is returned without EndDialog, and nothing is
            // applied.
            if (!rate || *rate < 1 || *rate > kTestPatternMaxRate) {
                MessageBox(dialog, u"Enter a frame rate from 1 to 60 frames per second.", u"Test Pattern Source",
                           MB_OK | MB_ICONEXCLAMATION);
                return TRUE;
            }
            auto const index = SendDlgItemMessage(dialog, IDC_TESTPATTERN_PATTERN, CB_GETCURSEL, 0, 0);
            // Settings change only on OK. A selection of -1 falls to MovingBars and, below, to
            // 22050 Hz.
            set_pattern(index == 1 ? TestPattern::StillBars : TestPattern::MovingBars);
            set_frame_rate(int(*rate));
            auto const audio = SendDlgItemMessage(dialog, IDC_TESTPATTERN_AUDIO, CB_GETCURSEL, 0, 0);
            set_audio_rate(audio == 0 ? 11025 : audio == 2 ? 44100 : 22050);
            EndDialog(dialog, IDOK);
            return TRUE;
        }
        if (LOWORD(wparam) == IDCANCEL) {
            EndDialog(dialog, IDCANCEL);
            return TRUE;
        }
        return FALSE;
    };
    return DialogBoxIndirectParam(nullptr, layout.finish(), owner, proc, 0) == IDOK;
}

int TestPatternDriver::audio_rate() const {
    std::lock_guard lock(m_mutex);
    return m_audio_rate;
}

bool TestPatternDriver::set_audio_rate(int samples_per_second) {
    // Any rate besides these three leaves the current rate and returns false.
    if (samples_per_second != 11025 && samples_per_second != 22050 && samples_per_second != 44100) return false;
    std::lock_guard lock(m_mutex);
    m_audio_rate = samples_per_second;
    return true;
}

TestPatternDriver::StreamClock TestPatternDriver::stream_clock() const {
    std::lock_guard lock(m_mutex);
    // One locked copy, so the tone source never mixes one rate's start with another's base.
    return {m_rate_start, m_rate_base, m_rate, m_streaming};
}

namespace {

// Silence with a beep each time a frame whose number is a multiple of 30 is due. The samples are
// worked out from the clock, so the beeps sit where the frames do.
class ToneSource final : public AudioSource {
public:
    // The rate is fixed here, so a later set_audio_rate affects only sources opened after it.
    ToneSource(const TestPatternDriver& driver, int rate) : m_driver(driver), m_format{std::uint32_t(rate), 16, 1} {}

    PcmFormat format() const override { return m_format; }
    core::Status start(Clock::time_point origin) override {
        m_origin = origin;
        m_written = 0;
        return {};
    }
    core::Result<std::vector<std::uint8_t>> read() override {
        auto const now = Clock::now();
        // Before the origin nothing is due. An empty buffer, not a failure, keeps the recorder
        // using this source.
        if (now <= m_origin) return std::vector<std::uint8_t>{};
        double const elapsed = std::chrono::duration<double>(now - m_origin).count();
        // These are the samples owed since the origin. Only those after m_written are made, so
        // each call continues where the last one stopped.
        auto const due = std::uint64_t(elapsed * m_format.samples_per_second);
        std::vector<std::uint8_t> out;
        if (due <= m_written) return out;
        auto const clock = m_driver.stream_clock();
        out.reserve(std::size_t(due - m_written) * 2);
        double const rate = m_format.samples_per_second;
        // This turns a sample index into seconds since the frame clock's start, which may lie
        // before or after the origin.
        double const clock_offset = std::chrono::duration<double>(m_origin - clock.start).count();
        for (std::uint64_t i = m_written; i < due; ++i) {
            // Seconds since the clock's start, then the frame position there.
            double const t = clock_offset + double(i) / rate;
            std::int16_t sample = 0;
            if (clock.streaming && t >= 0) {
                double const position = clock.base + t * clock.rate;
                // Position is rounded down to a multiple of kToneEveryFrames. If that multiple is
                // 60 at rate 30 and base 0, it was due at 2.0 s, and t = 2.01 s is 10 ms into its
                // beep.
                auto const beep_frame = std::uint64_t(position / kToneEveryFrames) * kToneEveryFrames;
                double const beep_start =
                    double(std::int64_t(beep_frame) - std::int64_t(clock.base)) / clock.rate;
                double const into = t - beep_start;
                // Multiples below the base, due under an earlier rate, do not beep; outside a beep
                // the sample stays silent.
                if (beep_frame >= clock.base && into >= 0 && into < kToneBeepMs / 1000.0)
                    sample = std::int16_t(12000 * std::sin(2 * 3.14159265358979 * kToneBeepHz * into));
            }
            // Samples are 16-bit little-endian, low byte first.
            out.push_back(std::uint8_t(sample & 0xFF));
            out.push_back(std::uint8_t((sample >> 8) & 0xFF));
        }
        m_written = due;
        return out;
    }
    void stop() override {}

private:
    const TestPatternDriver& m_driver;
    PcmFormat m_format;
    Clock::time_point m_origin;
    std::uint64_t m_written = 0;
};

} // namespace

std::unique_ptr<AudioSource> TestPatternDriver::open_audio() {
    // The source holds a reference to this driver and reads stream_clock on each read, so the
    // driver has to outlive it.
    return std::make_unique<ToneSource>(*this, audio_rate());
}

} // namespace fk::capture

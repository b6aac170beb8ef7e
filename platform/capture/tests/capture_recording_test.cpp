// Recording through the capture window: files that independent readers take, frames on the
// timeline with their drops, sound in sync, and every way a capture ends.

#include "platform/capture/tests/RecordingTestSupport.h"
#include "platform/window/InputStream.h"
#include "platform/window/widgets/Dialog.h"
#include "platform/window/widgets/MessageBox.h"
#include "platform/window/widgets/tests/RecordingAgent.h"

#include <fstream>
#include <numeric>

namespace fk::capture::testing {
namespace {

using avi::test::ffmpeg_decode_errors;
using avi::test::ffprobe;
using avi::test::mediainfo;
using window::InputStream;
using window::MouseButton;
using window::testing::RecordingAgent;

// The base fixture for recording tests. It connects the capture window and collects the status
// notices in g_notices through record_notice.
class RecordingTest : public CaptureTest {
protected:
    // A connected capture window on the test pattern at 160 x 120 with the status callback set.
    HWND connect(int source_rate = 15) {
        HWND window = make_capture_window();
        EXPECT_TRUE(SendMessageW(window, WM_CAP_DRIVER_CONNECT, 0, 0));
        EXPECT_TRUE(SendMessageW(window, WM_CAP_SET_CALLBACK_STATUS, 0, LPARAM(&record_notice)));
        test_pattern(window)->set_frame_rate(source_rate);
        BITMAPINFOHEADER format = rgb24_header(160, 120);
        EXPECT_TRUE(SendMessageW(window, WM_CAP_SET_VIDEOFORMAT, sizeof format, LPARAM(&format)));
        // Cleared after setup, so that notices from connecting and setting the format do not count
        // toward a test's begin and end.
        g_notices.clear();
        return window;
    }
    // Capture parameters for a short capture at 30 frames a second that only ends as a test says.
    CAPTUREPARMS short_capture(HWND window) {
        // Starts from the window's current parameters, so fields not set here keep the window's
        // values.
        CAPTUREPARMS parms = sequence_setup(window);
        // 33333 µs per frame is 30 frames a second.
        parms.dwRequestMicroSecPerFrame = 33333;
        // With yield on, WM_CAP_SEQUENCE answers while the capture runs; the tests then pump
        // messages until the end notice.
        parms.fYield = TRUE;
        parms.fAbortLeftMouse = FALSE;
        parms.fAbortRightMouse = FALSE;
        // Zero disables the abort key, and both mouse aborts are off too, so only a stop, an abort
        // or a time limit set by the test ends the capture.
        parms.vKeyAbort = 0;
        parms.fLimitEnabled = FALSE;
        return parms;
    }
    // True once any end notice has arrived.
    bool ended() { return g_notices.count(IDS_CAP_END) > 0; }
    std::filesystem::path capture_file() const { return m_home / "drive_c" / "CAPTURE.AVI"; }
};

// ---- Files ---------------------------------------------------------------------------------------

struct FileCase {
    const char* name;
    CompressionChoice::Codec codec;
    // The test pattern's sound rate in samples per second.
    int audio_rate; // 0: no sound
    // The capture's time limit; the file then holds seconds * 30 slots.
    unsigned seconds;
};

// Runs the file test once for each FileCase.
class RecordedFile : public RecordingTest, public ::testing::WithParamInterface<FileCase> {};

// The source gives 15 frames a second to a capture of 30: every other slot is a dropped frame, the
// file still lasts as long as the capture, and the drops are reported as an error of the capture.
TEST_P(RecordedFile, ReadersSeeEveryFrameInItsSlotAndTheSoundInSync) {
    FileCase const& c = GetParam();
    HWND window = connect(15);
    auto state = CaptureWindow::from(window);
    // MJPEG is chosen through the compression dialog, which the agent fills in.
    if (c.codec == CompressionChoice::Codec::Mjpeg) {
        RecordingAgent agent([](ModalWindow& dialog) {
            EXPECT_TRUE(dialog.pick(IDC_COMPRESSION_CODEC, u"MJPEG"));
            // Selects the whole quality field, so the typed 90 replaces the old value instead of
            // being added to it.
            SendDlgItemMessage(dialog.hwnd(), IDC_COMPRESSION_QUALITY, EM_SETSEL, 0, -1);
            EXPECT_TRUE(dialog.type(IDC_COMPRESSION_QUALITY, u"90"));
            EXPECT_TRUE(dialog.press(u"OK"));
        });
        ScopedUiAgent scope(agent);
        ASSERT_TRUE(SendMessageW(window, WM_CAP_DLG_VIDEOCOMPRESSION, 0, 0));
        ASSERT_EQ(state->compression().codec, CompressionChoice::Codec::Mjpeg);
    }
    if (c.audio_rate) {
        ASSERT_TRUE(test_pattern(window)->set_audio_rate(c.audio_rate));
    }
    CAPTUREPARMS parms = short_capture(window);
    // Sound is recorded only for the cases that set a rate, and the capture stops itself at the
    // time limit.
    parms.fCaptureAudio = c.audio_rate != 0;
    parms.fLimitEnabled = TRUE;
    parms.wTimeLimit = c.seconds;
    // About half the slots are dropped, well over 10 %, so the capture ends reporting dropped
    // frames.
    parms.wPercentDropForError = 10;
    set_sequence_setup(window, parms);
    ASSERT_TRUE(SendMessageW(window, WM_CAP_SEQUENCE, 0, 0));
    ASSERT_TRUE(pump_until([&] { return ended(); }, 10000));
    // A short extra pump lets any late notice arrive, so a second begin or end would still be
    // counted.
    pump_for(20);
    EXPECT_EQ(g_notices.count(IDS_CAP_BEGIN), 1);
    EXPECT_EQ(g_notices.count(IDS_CAP_END), 1);

    // For example, a 2 s case gives 60 slots.
    unsigned const slots = c.seconds * 30;
    CAPSTATUS const status = capture_status(window);
    EXPECT_FALSE(status.fCapturingNow);
    EXPECT_EQ(status.dwCurrentVideoFrame, slots);
    // About half are dropped, give or take a sixth. For 60 slots that is 30 ± 10.
    EXPECT_NEAR(double(status.dwCurrentVideoFramesDropped), slots / 2.0, slots / 6.0);
    EXPECT_EQ(status.dwReturn, DWORD(IDS_CAP_STAT_FRAMES_DROPPED));
    EXPECT_NE(g_notices.text_of(IDS_CAP_STAT_FRAMES_DROPPED).find("dropped"), std::string::npos);

    auto const path = capture_file();
    auto probe = ffprobe(path);
    ASSERT_TRUE(probe.ok) << probe.errors;
    const auto* video = probe.stream("video");
    ASSERT_NE(video, nullptr);
    EXPECT_EQ(video->codec_name, c.codec == CompressionChoice::Codec::Mjpeg ? "mjpeg" : "rawvideo");
    EXPECT_EQ(video->fields.at("width"), "160");
    EXPECT_EQ(video->fields.at("height"), "120");
    EXPECT_EQ(video->fields.at("r_frame_rate"), "30/1");
    // Dropped slots still count in the file's frame count, but they hold no data, so ffprobe reads
    // only slots minus drops. For 60 slots with 30 dropped it reads 30.
    EXPECT_EQ(video->fields.at("nb_frames"), std::to_string(slots));
    EXPECT_EQ(video->fields.at("nb_read_frames"), std::to_string(slots - status.dwCurrentVideoFramesDropped));
    auto tracks = mediainfo(path);
    EXPECT_EQ(tracks["Video"]["Width"], "160");
    EXPECT_EQ(tracks["Video"]["Height"], "120");
    EXPECT_EQ(tracks["Video"]["FrameCount"], std::to_string(slots));
    EXPECT_NEAR(std::atof(tracks["Video"]["FrameRate"].c_str()), 30.0, 0.01);
    EXPECT_EQ(ffmpeg_decode_errors(path), "");

    // The source's frames are there in order; only the drops are empty. A frame that came too late
    // for its slot (the machine was busy) is missing only where the status counted a dropped slot:
    // never more frames missing between two recorded ones than empty slots between them.
    auto const recorded = recorded_slots(path);
    // One entry per slot, each either empty or carrying the source frame number.
    ASSERT_EQ(recorded.size(), slots);
    std::optional<std::uint32_t> previous;
    unsigned empty = 0;
    unsigned empty_since_previous = 0;
    for (std::size_t i = 0; i < recorded.size(); ++i) {
        if (recorded[i].empty) {
            ++empty;
            ++empty_since_previous;
            continue;
        }
        ASSERT_TRUE(recorded[i].number) << "slot " << i;
        if (previous) {
            ASSERT_GT(*recorded[i].number, *previous) << "slot " << i;
            // Example: the previous recorded frame is 4 and this one is 7, so frames 5 and 6 are
            // missing and at least two empty slots must lie between them.
            EXPECT_LE(*recorded[i].number - *previous - 1, empty_since_previous) << "slot " << i;
        }
        previous = recorded[i].number;
        empty_since_previous = 0;
    }
    // Every empty slot is a drop the status counted, and the reverse.
    EXPECT_EQ(empty, status.dwCurrentVideoFramesDropped);
    // The capture starts with a real frame, not a drop.
    EXPECT_FALSE(recorded[0].empty);

    if (!c.audio_rate) {
        EXPECT_EQ(probe.stream("audio"), nullptr);
        return;
    }
    const auto* audio = probe.stream("audio");
    ASSERT_NE(audio, nullptr);
    EXPECT_EQ(audio->codec_name, "pcm_s16le");
    EXPECT_EQ(audio->fields.at("sample_rate"), std::to_string(c.audio_rate));
    EXPECT_EQ(audio->fields.at("channels"), "1");
    EXPECT_EQ(tracks["Audio"]["SamplingRate"], std::to_string(c.audio_rate));
    // The sound lasts as long as the capture, within 0.2 s.
    EXPECT_NEAR(std::atof(tracks["Audio"]["Duration"].c_str()), c.seconds, 0.2);
    // Each beep starts within a frame of the slot of the frame it belongs to (every 30th).
    auto const beeps = beep_times(path, c.audio_rate);
    std::vector<double> beep_frames;
    for (std::size_t i = 0; i < recorded.size(); ++i)
        if (recorded[i].number && *recorded[i].number % kToneEveryFrames == 0)
            beep_frames.push_back(i * 0.033333);
    ASSERT_FALSE(beep_frames.empty());
    ASSERT_EQ(beeps.size(), beep_frames.size());
    for (std::size_t i = 0; i < beeps.size(); ++i)
        EXPECT_NEAR(beeps[i], beep_frames[i], 0.0334) << "beep " << i;
}

// Each codec is tried without sound for 2 s and with sound for 3 s, at two different sound rates.
const FileCase kFileCases[] = {
    {"Uncompressed", CompressionChoice::Codec::Uncompressed, 0, 2},
    {"Mjpeg", CompressionChoice::Codec::Mjpeg, 0, 2},
    {"UncompressedWithSound", CompressionChoice::Codec::Uncompressed, 22050, 3},
    {"MjpegWithSound", CompressionChoice::Codec::Mjpeg, 11025, 3},
};
// The case name becomes the test-name suffix.
INSTANTIATE_TEST_SUITE_P(Recording, RecordedFile, ::testing::ValuesIn(kFileCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(RecordingTest, APreallocatedFileIsWrittenInPlaceAndCutToLength) {
    HWND window = connect(30);
    // lParam gives the size in bytes to allocate on the capture file.
    ASSERT_TRUE(SendMessageW(window, WM_CAP_FILE_ALLOCATE, 0, 20'000'000));
    auto const path = capture_file();
    // The allocation really extends the file before the capture starts.
    ASSERT_GE(std::filesystem::file_size(path), 20'000'000u);
    CAPTUREPARMS parms = short_capture(window);
    parms.fLimitEnabled = TRUE;
    parms.wTimeLimit = 1;
    set_sequence_setup(window, parms);
    ASSERT_TRUE(SendMessageW(window, WM_CAP_SEQUENCE, 0, 0));
    ASSERT_TRUE(pump_until([&] { return ended(); }, 10000));
    auto const size = std::filesystem::file_size(path);
    // After the capture the file is cut down to what was written, so no stale allocated space
    // remains.
    EXPECT_LT(size, 20'000'000u);
    auto info = avi::read_avi(path);
    ASSERT_TRUE(info.has_value());
    // The last RIFF list ends exactly at the end of the file, with nothing after it.
    EXPECT_EQ(info->end_of_last_riff, size);
    auto probe = ffprobe(path);
    ASSERT_TRUE(probe.ok) << probe.errors;
    // A 1 s limit at 30 frames a second gives 30 frames, with none dropped from a 30 a second
    // source.
    EXPECT_EQ(probe.stream("video")->fields.at("nb_frames"), "30");
    EXPECT_EQ(mediainfo(path)["Video"]["FrameCount"], "30");
    EXPECT_EQ(ffmpeg_decode_errors(path), "");
}

TEST_F(RecordingTest, SingleFramesMakeAFileAtTheSequenceRate) {
    HWND window = connect(30);
    CAPTUREPARMS parms = short_capture(window);
    // The file's rate comes from this value, 5 a second, not from the source's 30.
    parms.dwRequestMicroSecPerFrame = 200000; // 5 a second
    set_sequence_setup(window, parms);
    EXPECT_FALSE(SendMessageW(window, WM_CAP_SINGLE_FRAME, 0, 0)); // not open
    ASSERT_TRUE(SendMessageW(window, WM_CAP_SINGLE_FRAME_OPEN, 0, 0));
    // A second open, like a second close later on, fails while the state is already set.
    EXPECT_FALSE(SendMessageW(window, WM_CAP_SINGLE_FRAME_OPEN, 0, 0));
    EXPECT_FALSE(SendMessageW(window, WM_CAP_SEQUENCE, 0, 0)); // one file at a time
    for (int i = 0; i < 4; ++i)
        ASSERT_TRUE(SendMessageW(window, WM_CAP_SINGLE_FRAME, 0, 0));
    // Closing writes the file that ffprobe then reads.
    ASSERT_TRUE(SendMessageW(window, WM_CAP_SINGLE_FRAME_CLOSE, 0, 0));
    EXPECT_FALSE(SendMessageW(window, WM_CAP_SINGLE_FRAME_CLOSE, 0, 0));
    auto const path = capture_file();
    auto probe = ffprobe(path);
    ASSERT_TRUE(probe.ok) << probe.errors;
    EXPECT_EQ(probe.stream("video")->fields.at("nb_frames"), "4");
    EXPECT_EQ(probe.stream("video")->fields.at("r_frame_rate"), "5/1");
    EXPECT_EQ(mediainfo(path)["Video"]["FrameCount"], "4");
    EXPECT_EQ(ffmpeg_decode_errors(path), "");
    auto const recorded = recorded_slots(path);
    ASSERT_EQ(recorded.size(), 4u);
    // Each single frame is a newer source frame than the one before it.
    for (std::size_t i = 1; i < recorded.size(); ++i) {
        ASSERT_TRUE(recorded[i].number && recorded[i - 1].number);
        EXPECT_GT(*recorded[i].number, *recorded[i - 1].number);
    }
}

TEST_F(RecordingTest, AFolderThatDoesNotExistFailsTheCapture) {
    HWND window = connect();
    // Setting a path with a missing folder is accepted; the failure only comes when a file must be
    // created.
    ASSERT_TRUE(SendMessageW(window, WM_CAP_FILE_SET_CAPTURE_FILE, 0, LPARAM("c:\\missing\\capture.avi")));
    set_sequence_setup(window, short_capture(window));
    EXPECT_FALSE(SendMessageW(window, WM_CAP_SEQUENCE, 0, 0));
    EXPECT_FALSE(SendMessageW(window, WM_CAP_SINGLE_FRAME_OPEN, 0, 0));
    EXPECT_FALSE(SendMessageW(window, WM_CAP_FILE_ALLOCATE, 0, 1000));
    pump_for(50);
    // A failed start sends no begin notice.
    EXPECT_TRUE(g_notices.ids().empty() || g_notices.count(IDS_CAP_BEGIN) == 0);
    // The missing folder is not created on the way.
    EXPECT_FALSE(std::filesystem::exists(m_home / "drive_c" / "missing"));
    // Without a driver there is nothing to record either.
    HWND unconnected = capCreateCaptureWindowA("", WS_CHILD, 0, 0, 10, 10, m_parent, 2);
    EXPECT_FALSE(SendMessageW(unconnected, WM_CAP_SEQUENCE, 0, 0));
}

// ---- Ends ----------------------------------------------------------------------------------------

enum class EndBy { Stop, Abort, AbortKey, HotKey, LeftMouse, RightMouse, TimeLimit };

// One way of ending a capture; the name becomes the test-name suffix.
struct EndCase {
    const char* name;
    EndBy by;
};

class CaptureEnd : public RecordingTest, public ::testing::WithParamInterface<EndCase> {};

TEST_P(CaptureEnd, EndsWithOneBeginAndOneEndNoticeAndAReadableFile) {
    EndBy const by = GetParam().by;
    HWND window = connect(30);
    CAPTUREPARMS parms = short_capture(window);
    ATOM atom = 0;
    // The first switch arms whatever the case needs before the capture starts; the second one sets
    // it off.
    switch (by) {
    case EndBy::AbortKey:
        parms.vKeyAbort = 'Q';
        break;
    case EndBy::HotKey:
        // As the control does it: an atom for the id, Escape for the key, on the capture window.
        atom = GlobalAddAtomA("LumoraHotKeyAtom");
        ASSERT_TRUE(RegisterHotKey(window, atom, 0, VK_ESCAPE));
        parms.vKeyAbort = VK_ESCAPE;
        break;
    case EndBy::LeftMouse:
        parms.fAbortLeftMouse = TRUE;
        break;
    case EndBy::RightMouse:
        parms.fAbortRightMouse = TRUE;
        break;
    case EndBy::TimeLimit:
        parms.fLimitEnabled = TRUE;
        parms.wTimeLimit = 1;
        break;
    default:
        break;
    }
    set_sequence_setup(window, parms);
    auto const started = std::chrono::steady_clock::now();
    ASSERT_TRUE(SendMessageW(window, WM_CAP_SEQUENCE, 0, 0));
    ASSERT_TRUE(pump_until([&] { return g_notices.count(IDS_CAP_BEGIN) > 0; }));
    // The status is answered while the capture runs.
    pump_for(300);
    CAPSTATUS running = capture_status(window);
    EXPECT_TRUE(running.fCapturingNow);
    EXPECT_GE(running.dwCurrentVideoFrame, 3u);
    EXPECT_GE(running.dwCurrentTimeElapsedMS, 100u);
    // A second sequence is refused while one runs.
    EXPECT_FALSE(SendMessageW(window, WM_CAP_SEQUENCE, 0, 0)); // one at a time
    InputStream input;
    // Converts a client point 5, 5 to screen coordinates, so the click lands inside the capture
    // window.
    POINT const somewhere = InputStream::screen_point(window, POINT{5, 5});
    switch (by) {
    case EndBy::Stop:
        EXPECT_TRUE(SendMessageW(window, WM_CAP_STOP, 0, 0));
        break;
    case EndBy::Abort:
        EXPECT_TRUE(SendMessageW(window, WM_CAP_ABORT, 0, 0));
        break;
    case EndBy::AbortKey:
        input.press('Q');
        break;
    case EndBy::HotKey:
        input.press(VK_ESCAPE);
        break;
    case EndBy::LeftMouse:
        input.click(MouseButton::Left, somewhere);
        break;
    case EndBy::RightMouse:
        input.click(MouseButton::Right, somewhere);
        break;
    case EndBy::TimeLimit:
        break;
    }
    ASSERT_TRUE(pump_until([&] { return ended(); }, 5000));
    // Any late duplicate notice would arrive within this pump.
    pump_for(50);
    EXPECT_EQ(g_notices.count(IDS_CAP_BEGIN), 1);
    EXPECT_EQ(g_notices.count(IDS_CAP_END), 1);
    auto const ids = g_notices.ids();
    // The end notice comes last; no notice follows it.
    EXPECT_EQ(ids.back(), IDS_CAP_END);
    CAPSTATUS const after = capture_status(window);
    EXPECT_FALSE(after.fCapturingNow);
    EXPECT_GE(after.dwCurrentVideoFrame, running.dwCurrentVideoFrame);
    if (by == EndBy::TimeLimit) {
        // The time limit ends after exactly 30 frames and no earlier than about 1 s.
        EXPECT_EQ(after.dwCurrentVideoFrame, 30u);
        EXPECT_GE(std::chrono::steady_clock::now() - started, std::chrono::milliseconds(950));
    }
    // STOP answers false once nothing is running.
    EXPECT_FALSE(SendMessageW(window, WM_CAP_STOP, 0, 0)); // nothing left to stop
    auto info = avi::read_avi(capture_file());
    ASSERT_TRUE(info.has_value()) << core::to_utf8(info.error().description);
    // Stream 0's chunk count matches the frames the status reported, whichever way the capture
    // ended.
    EXPECT_EQ(info->chunk_count(0), after.dwCurrentVideoFrame);
    auto probe = ffprobe(capture_file());
    ASSERT_TRUE(probe.ok) << probe.errors;
    EXPECT_EQ(probe.stream("video")->fields.at("nb_frames"), std::to_string(after.dwCurrentVideoFrame));

    if (by == EndBy::HotKey) {
        // The registration served this capture: the key and the atom reference are gone ...
        EXPECT_TRUE(window::hot_key_ids(window).empty());
        EXPECT_EQ(GlobalFindAtomA("LumoraHotKeyAtom"), 0);
        // ... so Escape closes a message box again.
        int answered = 0;
        // The agent presses Escape in the box. IDCANCEL shows the key reached the box instead of a
        // leftover hot key.
        RecordingAgent agent([](ModalWindow&) { InputStream().press(VK_ESCAPE); });
        ScopedUiAgent scope(agent);
        answered = MessageBoxA(m_parent, "Still there?", "Capture", MB_OKCANCEL);
        EXPECT_EQ(answered, IDCANCEL);
        // And the next capture can register it afresh.
        atom = GlobalAddAtomA("LumoraHotKeyAtom");
        // A fresh registration succeeds, then is undone so nothing is left over.
        EXPECT_TRUE(RegisterHotKey(window, atom, 0, VK_ESCAPE));
        UnregisterHotKey(window, atom);
        GlobalDeleteAtom(atom);
    }
}

// One case for each EndBy value.
const EndCase kEndCases[] = {
    {"Stop", EndBy::Stop},           {"Abort", EndBy::Abort},         {"AbortKey", EndBy::AbortKey},
    {"HotKey", EndBy::HotKey},       {"LeftMouse", EndBy::LeftMouse}, {"RightMouse", EndBy::RightMouse},
    {"TimeLimit", EndBy::TimeLimit},
};
INSTANTIATE_TEST_SUITE_P(Recording, CaptureEnd, ::testing::ValuesIn(kEndCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(RecordingTest, KeysAndButtonsThatAreNotEnabledLeaveTheCaptureRunning) {
    HWND window = connect(30);
    CAPTUREPARMS parms = short_capture(window);
    // Only Q is armed; the W key, Escape and the left click below are not, and right clicks are
    // off too.
    parms.vKeyAbort = 'Q';
    set_sequence_setup(window, parms);
    ASSERT_TRUE(SendMessageW(window, WM_CAP_SEQUENCE, 0, 0));
    ASSERT_TRUE(pump_until([&] { return g_notices.count(IDS_CAP_BEGIN) > 0; }));
    InputStream input;
    input.press('W');
    input.press(VK_ESCAPE);
    input.click(MouseButton::Left, InputStream::screen_point(window, POINT{5, 5}));
    pump_for(200);
    EXPECT_TRUE(capture_status(window).fCapturingNow);
    EXPECT_EQ(g_notices.count(IDS_CAP_END), 0);
    // An explicit stop is needed here, since nothing else ends this capture.
    ASSERT_TRUE(SendMessageW(window, WM_CAP_STOP, 0, 0));
    ASSERT_TRUE(pump_until([&] { return ended(); }));
}

TEST_F(RecordingTest, WithoutYieldTheSequenceReturnsWhenTheCaptureHasEnded) {
    HWND window = connect(30);
    CAPTUREPARMS parms = short_capture(window);
    parms.fYield = FALSE;
    parms.fLimitEnabled = TRUE;
    parms.wTimeLimit = 1;
    set_sequence_setup(window, parms);
    // Messages keep flowing meanwhile: a timer of this thread fires during the capture.
    static std::atomic<int> ticks{0};
    ticks = 0;
    // Fires every 50 ms on this thread. Over the roughly 1 s capture it should tick about 20
    // times, and at least 5 are asked for.
    SetTimer(m_parent, 7, 50, [](HWND, UINT, UINT_PTR, DWORD) { ++ticks; });
    auto const started = std::chrono::steady_clock::now();
    EXPECT_TRUE(SendMessageW(window, WM_CAP_SEQUENCE, 0, 0));
    // The sequence only answers after the 1 s limit has run out.
    EXPECT_GE(std::chrono::steady_clock::now() - started, std::chrono::milliseconds(950));
    KillTimer(m_parent, 7);
    EXPECT_GE(ticks.load(), 5);
    EXPECT_EQ(g_notices.count(IDS_CAP_BEGIN), 1);
    EXPECT_EQ(g_notices.count(IDS_CAP_END), 1);
    EXPECT_FALSE(capture_status(window).fCapturingNow);
    // A 1 s limit at 30 frames a second gives 30 frames.
    EXPECT_EQ(capture_status(window).dwCurrentVideoFrame, 30u);
}

// ---- Confirmation -----------------------------------------------------------------------------------

TEST_F(RecordingTest, TheUserConfirmsTheCaptureAfterTheSequenceAnswered) {
    HWND window = connect(30);
    CAPTUREPARMS parms = short_capture(window);
    parms.fMakeUserHitOKToCapture = TRUE;
    parms.fLimitEnabled = TRUE;
    parms.wTimeLimit = 1;
    set_sequence_setup(window, parms);
    // The agent answers the confirmation box with OK.
    RecordingAgent agent([](ModalWindow& box) { EXPECT_TRUE(box.press(IDOK)); });
    ScopedUiAgent scope(agent);
    ASSERT_TRUE(SendMessageW(window, WM_CAP_SEQUENCE, 0, 0));
    // Nothing was asked yet when the sequence answered; the box comes up later from the message
    // pump.
    EXPECT_TRUE(agent.seen.empty()); // asked later, on the window's thread
    ASSERT_TRUE(pump_until([&] { return ended(); }, 10000));
    ASSERT_EQ(agent.seen.size(), 1u);
    EXPECT_EQ(agent.seen[0].kind, ModalKind::MessageBox);
    auto const ids = g_notices.ids();
    // The begin notice comes before the end notice.
    EXPECT_LT(std::find(ids.begin(), ids.end(), IDS_CAP_BEGIN),
              std::find(ids.begin(), ids.end(), IDS_CAP_END));
    EXPECT_EQ(g_notices.count(IDS_CAP_BEGIN), 1);
    EXPECT_EQ(g_notices.count(IDS_CAP_END), 1);
    EXPECT_EQ(capture_status(window).dwCurrentVideoFrame, 30u);
}

TEST_F(RecordingTest, CancelAtTheConfirmationRecordsNothingAndOnlyEnds) {
    HWND window = connect(30);
    auto const path = capture_file();
    { std::ofstream(path) << "an older capture"; }
    // Registered as the capture control does, to check that even a cancelled capture releases it.
    ATOM const atom = GlobalAddAtomA("LumoraHotKeyAtom");
    ASSERT_TRUE(RegisterHotKey(window, atom, 0, VK_ESCAPE));
    CAPTUREPARMS parms = short_capture(window);
    parms.fMakeUserHitOKToCapture = TRUE;
    set_sequence_setup(window, parms);
    RecordingAgent agent([](ModalWindow& box) { EXPECT_TRUE(box.press(IDCANCEL)); });
    ScopedUiAgent scope(agent);
    ASSERT_TRUE(SendMessageW(window, WM_CAP_SEQUENCE, 0, 0));
    ASSERT_TRUE(pump_until([&] { return ended(); }));
    pump_for(50);
    // Cancelling sends no begin notice, only the end notice.
    EXPECT_EQ(g_notices.count(IDS_CAP_BEGIN), 0);
    EXPECT_EQ(g_notices.count(IDS_CAP_END), 1);
    std::ifstream in(path);
    std::string content((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // The old file is left as it was.
    EXPECT_EQ(content, "an older capture");
    // The hot key and atom are released even though nothing was recorded.
    EXPECT_TRUE(window::hot_key_ids(window).empty());
    EXPECT_EQ(GlobalFindAtomA("LumoraHotKeyAtom"), 0);
}

} // namespace
} // namespace fk::capture::testing

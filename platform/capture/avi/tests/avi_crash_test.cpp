// A recording ended the hard way: its process killed with SIGKILL, or its disk full.
#include "platform/capture/avi/AviWriter.h"
#include "platform/capture/avi/RiffReader.h"
#include "platform/capture/avi/tests/AviTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <ostream>
#include <poll.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace fk::capture::avi {
namespace {

using namespace test;
using Clock = std::chrono::steady_clock;

// Copies the error's description into a std::string so it can be streamed into an assertion
// message.
std::string text(const Error& error) { return std::string(error.description.begin(), error.description.end()); }

// One recording to run in a child process, shared by both suites; `name` is what gtest prints and
// names the instance by, and a `segment_limit` below the WriterSettings default makes the writer
// move on to further RIFF segments sooner.
struct RecordingCase {
    const char* name;
    VideoFormat video;
    std::optional<AudioFormat> audio;
    std::uint64_t segment_limit = WriterSettings{}.segment_limit;
};

// Lets gtest print a case by its name rather than by its raw bytes.
void PrintTo(const RecordingCase& recording, std::ostream* out) { *out << recording.name; }

// 15 frames per second as the fraction 15/1; the MJPEG helper below also asks for quality 80.
VideoFormat raw(std::uint32_t width, std::uint32_t height) { return {width, height, VideoCodec::Uncompressed, {15, 1}}; }
VideoFormat mjpeg(std::uint32_t width, std::uint32_t height) { return {width, height, VideoCodec::Mjpeg, {15, 1}, 80}; }

// The recorder as a capture thread runs it: one frame (and its audio) every 1/15 s, a checkpoint
// every second. Reports each frame written with one byte on `report`. Runs in a forked child.
[[noreturn]] void record_in_child(const RecordingCase& c, const std::filesystem::path& path, int report) {
    // Sync on close is turned off: this writer is never closed, as the child is either killed or
    // leaves with _exit.
    WriterSettings settings;
    settings.segment_limit = c.segment_limit;
    settings.sync_on_close = SyncOnClose::No;
    auto writer = AviWriter::create(path, c.video, c.audio, settings);
    // Each failing step leaves with its own code from 2 to 6, which the parent shows in its
    // message when the child was not killed.
    if (!writer) _exit(2);
    auto start = Clock::now();
    std::vector<std::uint8_t> pixels;
    // 100000 frames at 15 per second last close to two hours, far past the parent's deadline, so
    // the loop normally ends only by the kill.
    for (int i = 0; i < 100000; ++i) {
        // Sleeping until an absolute time (start plus i × 66667 µs) keeps the pace fixed: a slow
        // frame does not push the later ones back, and a child that fell behind does not sleep
        // until it has caught up.
        std::this_thread::sleep_until(start + std::chrono::microseconds(66667) * i);
        pixels = pattern_frame(c.video.width, c.video.height, i);
        if (!(*writer)->write_frame({pixels, c.video.width, c.video.height})) _exit(3);
        // samples_per_second / 15 blocks go with each frame, e.g. 22050 / 15 = 1470.
        if (c.audio && !(*writer)->write_audio(tone(*c.audio, c.audio->samples_per_second / 15, i))) _exit(4);
        // i % 15 == 14 checkpoints after frames 15, 30, 45 and so on, once per recorded second.
        if (i % 15 == 14 && !(*writer)->checkpoint()) _exit(5);
        // The byte goes out only after the frame, its audio and any checkpoint succeeded, so the
        // parent counts finished frames.
        if (::write(report, "f", 1) != 1) _exit(6);
    }
    _exit(0);
}

class KilledRecording : public ::testing::TestWithParam<RecordingCase> {};

// The child writes one byte per frame into the pipe and the parent reads them.
TEST_P(KilledRecording, LeavesAFileWithAllButAtMostTheLastSecond) {
    const RecordingCase& c = GetParam();
    ScratchDirectory dir;
    auto path = dir.file("killed.avi");
    int report[2];
    ASSERT_EQ(::pipe(report), 0);
    pid_t child = ::fork();
    ASSERT_GE(child, 0);
    // The child closes its copy of the read end and never comes back from record_in_child.
    if (child == 0) {
        ::close(report[0]);
        record_in_child(c, path, report[1]);
    }
    ::close(report[1]);

    // Count the frames the child has written while it records for four seconds, then kill it.
    int frames = 0;
    // The first deadline, 30 s away, only bounds the wait for the first frame; the first byte
    // moves it to 4 s after that frame.
    Clock::time_point first_frame{};
    Clock::time_point deadline = Clock::now() + std::chrono::seconds(30);
    char byte;
    while (Clock::now() < deadline) {
        pollfd fd{report[0], POLLIN, 0};
        // The 50 ms poll timeout lets the loop check the deadline even while no byte arrives.
        if (::poll(&fd, 1, 50) > 0) {
            // A read of 0 bytes means end of file: the write end is closed, so the child has
            // exited.
            if (::read(report[0], &byte, 1) != 1) break; // the child ended by itself
            if (frames++ == 0) {
                first_frame = Clock::now();
                deadline = first_frame + std::chrono::seconds(4);
            }
        }
    }
    ::kill(child, SIGKILL);
    int status = 0;
    ::waitpid(child, &status, 0);
    // Taken after waitpid, so `elapsed` covers all the time the child ran after its first frame.
    auto elapsed = std::chrono::duration<double>(Clock::now() - first_frame).count();
    while (::read(report[0], &byte, 1) == 1) ++frames; // written before the kill landed
    ::close(report[0]);
    // Only a SIGKILL ending counts; an exit status from 2 to 6 tells which step failed.
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "the recorder stopped early: " << status;
    // 45 frames are three seconds at 15 fps, enough for at least three checkpoints to have run.
    ASSERT_GE(frames, 45);

    auto info = read_avi(path);
    ASSERT_TRUE(info.has_value()) << text(info.error());
    Probe probe = ffprobe(path);
    ASSERT_TRUE(probe.ok) << probe.errors;
    const ProbedStream* video = probe.stream("video");
    ASSERT_NE(video, nullptr);
    int read_frames = std::stoi(video->fields.at("nb_read_frames"));
    int listed_frames = std::stoi(video->fields.at("nb_frames"));
    // The headers and indexes count the frames up to the last checkpoint; a reader that walks the
    // chunks may find the complete frames written after it as well.
    // At most the last second is lost: of the time recorded, or of the frames written when the
    // child fell behind its pace on a busy machine.
    const double recorded = std::min(elapsed * 15, double(frames));
    // Up to 15 frames can follow the last checkpoint; the 16th frame of slack covers rounding in
    // `recorded`.
    EXPECT_GE(listed_frames, recorded - 16) << frames << " frames written in " << elapsed << " s";
    // Walking the chunks finds at least what the indexes list, and never more than the child
    // reported.
    EXPECT_GE(read_frames, listed_frames);
    EXPECT_LE(read_frames, frames);
    // Our walker's length for stream 0 matches ffprobe's listed count, and the OpenDML index holds
    // one entry per listed frame.
    EXPECT_EQ(std::uint64_t(listed_frames), info->streams[0].length);
    EXPECT_EQ(info->streams[0].odml_index.size(), info->streams[0].length);
    if (c.audio) {
        const ProbedStream* audio = probe.stream("audio");
        ASSERT_NE(audio, nullptr);
        // At most one second of audio may be lost: for 22050 Hz that is (frames − 15) × 1470
        // blocks.
        EXPECT_GE(std::stoi(audio->fields.at("nb_frames")), (frames - 15) * int(c.audio->samples_per_second / 15));
    }
    EXPECT_EQ(ffmpeg_decode_errors(path), "");
    auto tracks = mediainfo(path);
    EXPECT_EQ(tracks["Video"]["FrameCount"], std::to_string(listed_frames));
}

// The second case's 2 MiB segment limit, against 230400-byte frames (320 × 240 × 3), makes the
// recording run across AVIX segments, as its name says.
INSTANTIATE_TEST_SUITE_P(
    Recordings, KilledRecording,
    ::testing::Values(RecordingCase{"MjpegWithAudio", mjpeg(320, 240), AudioFormat{22050, 16, 1}},
                      RecordingCase{"UncompressedAcrossAvix", raw(320, 240), AudioFormat{11025, 8, 1}, 2 * 1024 * 1024}),
    [](const auto& info) { return std::string(info.param.name); });

// Sent as raw bytes through the pipe from the forked child, which shares the parent's binary and
// so its layout; fixed-width fields keep the size the same on both ends.
struct FullDiskReport {
    std::int32_t frames = 0;
    std::int32_t write_error = 0;
    std::int32_t close_error = 0;
};

class FullDisk : public ::testing::TestWithParam<RecordingCase> {};

TEST_P(FullDisk, EndsWithAnErrorAndAValidFileOfTheFramesWritten) {
    const RecordingCase& c = GetParam();
    // 3 MiB; a write that would cross it fails.
    constexpr rlim_t file_limit = 3 * 1024 * 1024;
    ScratchDirectory dir;
    auto path = dir.file("full.avi");
    int report[2];
    ASSERT_EQ(::pipe(report), 0);
    pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // The file-size limit stands for the full disk: a write past it fails with EFBIG.
        ::close(report[0]);
        // The soft and hard limits are both set, so the child cannot raise the soft one back.
        rlimit limit{file_limit, file_limit};
        ::setrlimit(RLIMIT_FSIZE, &limit);
        ::signal(SIGXFSZ, SIG_IGN);
        WriterSettings settings;
        settings.segment_limit = c.segment_limit;
        FullDiskReport result;
        auto writer = AviWriter::create(path, c.video, c.audio, settings);
        if (!writer) _exit(2);
        // 5000 is only a cap: at 57600 bytes per 160 × 120 raw frame, 3 MiB is used up within
        // about 55 frames.
        for (int i = 0; i < 5000; ++i) {
            auto pixels = pattern_frame(c.video.width, c.video.height, i);
            Status status = (*writer)->write_frame({pixels, c.video.width, c.video.height});
            // A frame counts once its own write succeeded, even if its audio then fails; either
            // failure ends the loop.
            if (status) {
                ++result.frames;
                if (c.audio) status = (*writer)->write_audio(tone(*c.audio, c.audio->samples_per_second / 15, i));
            }
            if (!status) {
                result.write_error = status.code();
                break;
            }
        }
        // close runs after the failed write and must still succeed, leaving a file that can be
        // read.
        result.close_error = (*writer)->close().code();
        if (::write(report[1], &result, sizeof result) != sizeof result) _exit(3);
        _exit(0);
    }
    ::close(report[1]);
    FullDiskReport result;
    // Blocks until the child has written its report; a child that left early (code 2) closes the
    // pipe and the short read fails here.
    ASSERT_EQ(::read(report[0], &result, sizeof result), ssize_t(sizeof result));
    ::close(report[0]);
    int status = 0;
    ::waitpid(child, &status, 0);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    // The failed write past the limit must come back as AVI_E_DISK_FULL, and close after it as
    // S_OK.
    EXPECT_EQ(result.write_error, AVI_E_DISK_FULL);
    EXPECT_EQ(result.close_error, core::S_OK);
    // More than 10 frames must have fit, so the file checked below holds real content.
    ASSERT_GT(result.frames, 10);

    auto info = read_avi(path);
    ASSERT_TRUE(info.has_value()) << text(info.error());
    // The file stays within the limit and ends exactly where its last RIFF ends, with nothing
    // after it.
    EXPECT_LE(info->file_size, file_limit);
    EXPECT_EQ(info->file_size, info->end_of_last_riff);
    // The stream length equals the frames whose writes succeeded.
    EXPECT_EQ(info->streams[0].length, std::uint32_t(result.frames));
    Probe probe = ffprobe(path);
    ASSERT_TRUE(probe.ok) << probe.errors;
    EXPECT_EQ(probe.errors, "");
    EXPECT_EQ(probe.stream("video")->fields.at("nb_read_frames"), std::to_string(result.frames));
    EXPECT_EQ(ffmpeg_decode_errors(path), "");
}

INSTANTIATE_TEST_SUITE_P(
    Recordings, FullDisk,
    ::testing::Values(RecordingCase{"UncompressedWithAudio", raw(160, 120), AudioFormat{11025, 16, 2}},
                      RecordingCase{"MjpegInAnAvix", mjpeg(320, 240), std::nullopt, 512 * 1024}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace fk::capture::avi

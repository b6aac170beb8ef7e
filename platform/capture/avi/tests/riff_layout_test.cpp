/*
 * Writes short AVI recordings of generated frames and tones, then reads them back with the RIFF
 * walker. It checks the headers, the idx1 index, the OpenDML super and standard indexes, and each
 * RIFF's size against the writer's settings. Several tests copy the file during recording, after
 * each step or from the writer's write observer, to check that the file as it stands reads whole
 * and that its frame count never falls. Other tests give the reader cut and randomly overwritten
 * files, which must give errors, and give the writer bad formats and calls, which it must refuse
 * with specific codes. The shared helpers record and read_ok let each test compare the file with
 * what was actually written.
 */
#include "platform/capture/avi/AviWriter.h"
#include "platform/capture/avi/OutputFile.h"
#include "platform/capture/avi/RiffReader.h"
#include "platform/capture/avi/tests/AviTestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <cstring>
#include <fstream>
#include <functional>
#include <ostream>
#include <thread>

namespace fk::capture::avi {
namespace {

using test::pattern_frame;
using test::ScratchDirectory;
using test::tone;
using test::ffprobe;
using test::Probe;
using test::ProbedStream;

// Builds a std::string from the error's description one element at a time, converting each to
// char; it is used only in failure messages.
std::string text(const Error& error) { return std::string(error.description.begin(), error.description.end()); }

// Reports a non-fatal failure with the reader's message and returns an empty AviInfo, so the test
// goes on; a later ASSERT on riffs or streams then stops it before any out-of-range access.
AviInfo read_ok(const std::filesystem::path& path) {
    auto info = read_avi(path);
    // The ternary calls error() only on a failed result; on success it streams an empty string.
    EXPECT_TRUE(info.has_value()) << (info ? "" : text(info.error()));
    return info ? info.release_value() : AviInfo{};
}

// What a process killed right now would leave: a copy of the file as it is on disk.
std::filesystem::path snapshot(const std::filesystem::path& path, const std::string& name) {
    // The copy sits beside the original and overwrites an earlier snapshot of the same name, so a
    // loop reuses one scratch file.
    auto copy = path.parent_path() / name;
    std::filesystem::copy_file(path, copy, std::filesystem::copy_options::overwrite_existing);
    return copy;
}

// 22050 Hz, 16-bit stereo: 4-byte blocks and 88200 bytes per second, as the first test checks for
// scale and rate.
constexpr AudioFormat stereo16{22050, 16, 2};

// frames counts every slot the writer accepted, dropped ones included; audio_blocks counts sample
// blocks, the unit of the audio stream's length.
struct Recording {
    int frames = 0;
    int dropped = 0;
    std::uint64_t audio_blocks = 0;
};

// Writes `count` frames of 64x48 with audio after each, dropping every `drop_every`th.
Status record(AviWriter& writer, int count, int drop_every, Recording& recording, bool audio = true) {
    auto pixels = pattern_frame(64, 48, 0);
    for (int i = 0; i < count; ++i) {
        // A slot is dropped when i % drop_every == drop_every - 1: with 4, slots 3, 7, 11, … are
        // dropped. With drop_every 0, && skips the modulo, so there is no division by zero and
        // nothing is dropped.
        Status status = (drop_every && i % drop_every == drop_every - 1) ? writer.write_dropped_frame()
                                                                         : writer.write_frame({pixels, 64, 48});
        // Returns before counting, so recording holds only the slots the writer accepted; the
        // segment-limit test relies on this to compare the stream length with recording.frames.
        if (!status) return status;
        recording.frames++;
        if (drop_every && i % drop_every == drop_every - 1) recording.dropped++;
        if (audio) {
            // 1470 blocks is 22050 / 15, one frame's worth of sound at 15 fps.
            auto samples = tone(stereo16, 1470, i);
            if (auto written = writer.write_audio(samples); !written) return written;
            recording.audio_blocks += 1470;
        }
    }
    return {};
}

TEST(AviLayout, HeadersAndBothIndexesCountEverySlotOfOneRiff) {
    ScratchDirectory dir;
    auto path = dir.file("one.avi");
    auto writer = AviWriter::create(path, {64, 48, VideoCodec::Uncompressed, {15, 1}}, stereo16);
    ASSERT_TRUE(writer.has_value());
    Recording recording;
    ASSERT_TRUE(record(**writer, 20, 4, recording));
    ASSERT_TRUE((*writer)->close());

    AviInfo info = read_ok(path);
    EXPECT_EQ(info.file_size, info.end_of_last_riff) << "nothing after the RIFF";
    ASSERT_EQ(info.riffs.size(), 1u);
    // 1,000,000 / 15 = 66666.67 µs, stored rounded to 66667.
    EXPECT_EQ(info.micro_sec_per_frame, 66667u);
    EXPECT_EQ(info.total_frames, 20u);
    EXPECT_EQ(info.odml_total_frames, 20u);
    EXPECT_EQ(info.stream_count, 2u);
    EXPECT_EQ(info.flags & AVIF_HASINDEX, AVIF_HASINDEX);
    ASSERT_EQ(info.streams.size(), 2u);

    const StreamInfo& video = info.streams[0];
    EXPECT_EQ(video.type, tag::vids);
    EXPECT_EQ(video.rate, 15u);
    EXPECT_EQ(video.scale, 1u);
    EXPECT_EQ(video.length, 20u);
    EXPECT_EQ(video.width, 64);
    EXPECT_EQ(video.height, 48) << "positive: a bottom-up DIB";
    EXPECT_EQ(video.bit_count, 24);
    EXPECT_EQ(video.compression, BI_RGB);
    EXPECT_EQ(video.image_size, dib_image_size(64, 48));
    // The 20 video chunks include the empty ones for dropped frames.
    EXPECT_EQ(info.chunk_count(0), 20u);
    // 20 slots with drop_every 4 drop slots 3, 7, 11, 15 and 19, which gives 5 empty chunks.
    EXPECT_EQ(info.empty_chunk_count(0), 5u);

    const StreamInfo& audio = info.streams[1];
    EXPECT_EQ(audio.type, tag::auds);
    EXPECT_EQ(audio.format_tag, WAVE_FORMAT_PCM);
    EXPECT_EQ(audio.channels, 2);
    EXPECT_EQ(audio.samples_per_second, 22050u);
    EXPECT_EQ(audio.bits_per_sample, 16);
    EXPECT_EQ(audio.block_align, 4);
    EXPECT_EQ(audio.scale, 4u);
    EXPECT_EQ(audio.rate, 88200u);
    EXPECT_EQ(audio.length, recording.audio_blocks);
    EXPECT_EQ(info.chunk_count(1), 20u);

    // idx1 lists every chunk in file order (the walker has checked each offset and size).
    ASSERT_TRUE(info.idx1.has_value());
    // 20 video plus 20 audio chunks, interleaved as frame then audio. So entry 2k is frame k and
    // entry 2k+1 is its audio; entry 6 is frame 3, the dropped one, and entry 4 is frame 2.
    ASSERT_EQ(info.idx1->size(), 40u);
    EXPECT_EQ((*info.idx1)[0].id, fourcc("00db"));
    EXPECT_EQ((*info.idx1)[0].offset, info.riffs[0].movi_offset + 12) << "the first chunk follows the movi fourcc";
    EXPECT_EQ((*info.idx1)[1].id, fourcc("01wb"));
    EXPECT_EQ((*info.idx1)[6].id, fourcc("00db"));
    EXPECT_EQ((*info.idx1)[6].size, 0u) << "the dropped fourth frame";
    EXPECT_FALSE((*info.idx1)[6].key);
    EXPECT_TRUE((*info.idx1)[4].key);

    // The OpenDML indexes: one ix## per stream, listed by each super index.
    EXPECT_EQ(info.riffs[0].std_indexes, 2u);
    for (std::size_t s = 0; s < 2; ++s) {
        ASSERT_EQ(info.streams[s].super_index.size(), 1u);
        // Video duration is in frames and audio duration in blocks, matching each stream's length.
        EXPECT_EQ(info.streams[s].super_index[0].duration, s == 0 ? 20u : recording.audio_blocks);
        EXPECT_EQ(info.streams[s].odml_index.size(), 20u);
        // The super index is created with a slot for every RIFF the settings allow, whether or not
        // it is used.
        EXPECT_EQ(info.streams[s].super_index_capacity, WriterSettings{}.max_segments);
    }
}

TEST(AviLayout, EveryRiffStaysUnderTheLimitAndTheSuperIndexListsEachOne) {
    ScratchDirectory dir;
    auto path = dir.file("segments.avi");
    WriterSettings settings;
    // Each step writes a 9216-byte frame (64 × 48 × 3) plus 5880 bytes of audio (1470 × 4). 150
    // steps are therefore about 2.2 MB, far more than one 256 KiB RIFF can hold.
    settings.segment_limit = 256 * 1024;
    auto writer = AviWriter::create(path, {64, 48, VideoCodec::Uncompressed, {25, 1}}, stereo16, settings);
    ASSERT_TRUE(writer.has_value());
    Recording recording;
    ASSERT_TRUE(record(**writer, 150, 7, recording));
    ASSERT_TRUE((*writer)->close());

    AviInfo info = read_ok(path);
    ASSERT_GE(info.riffs.size(), 4u);
    EXPECT_EQ(info.riffs[0].type, tag::AVI);
    // chunks[0] is the number of video chunks in that RIFF.
    std::uint64_t first_riff_frames = info.riffs[0].chunks[0];
    EXPECT_EQ(info.total_frames, first_riff_frames) << "avih counts the first RIFF's frames";
    EXPECT_EQ(info.odml_total_frames, 150u);
    EXPECT_EQ(info.streams[0].length, 150u);
    EXPECT_EQ(info.streams[1].length, recording.audio_blocks);
    ASSERT_TRUE(info.idx1.has_value());
    EXPECT_EQ(info.idx1->size(), info.riffs[0].chunks[0] + info.riffs[0].chunks[1]) << "idx1 covers the first RIFF";
    for (std::size_t r = 0; r < info.riffs.size(); ++r) {
        SCOPED_TRACE(r);
        // A RIFF's size field leaves out its own 8-byte id and size, so size + 8 is the bytes it
        // takes on disk.
        EXPECT_LE(info.riffs[r].size + 8, settings.segment_limit);
        if (r > 0) {
            EXPECT_EQ(info.riffs[r].type, tag::AVIX);
        }
        EXPECT_EQ(info.riffs[r].std_indexes, 2u);
    }
    for (std::size_t s = 0; s < 2; ++s) {
        const StreamInfo& stream = info.streams[s];
        ASSERT_EQ(stream.super_index.size(), info.riffs.size());
        std::uint64_t duration = 0;
        for (std::size_t r = 0; r < info.riffs.size(); ++r) {
            // Each RIFF's ix## lies inside that RIFF.
            EXPECT_GT(stream.super_index[r].offset, info.riffs[r].offset);
            // The upper bound is the RIFF's end, offset + 8 + size.
            EXPECT_LT(stream.super_index[r].offset, info.riffs[r].offset + 8 + info.riffs[r].size);
            duration += stream.super_index[r].duration;
        }
        // The per-RIFF durations of the super index must add up to the stream's whole length.
        EXPECT_EQ(duration, stream.length);
        EXPECT_EQ(stream.odml_index.size(), info.chunk_count(s));
    }
    // 150 slots dropping every 7th drop slots 6, 13, …, 146, which is 21 empty chunks.
    EXPECT_EQ(info.empty_chunk_count(0), std::uint64_t(recording.dropped));
}

TEST(AviLayout, TheFileOnDiskIsCompleteAfterEveryCallUpToTheLastCheckpoint) {
    ScratchDirectory dir;
    auto path = dir.file("live.avi");
    WriterSettings settings;
    settings.segment_limit = 200 * 1024;
    // A one-hour interval means no timed checkpoint occurs within the test.
    settings.checkpoint_interval = std::chrono::hours(1); // only the explicit checkpoints
    auto writer = AviWriter::create(path, {64, 48, VideoCodec::Uncompressed, {15, 1}}, stereo16, settings);
    ASSERT_TRUE(writer.has_value());

    // Reading right after create must succeed, so the writer leaves a readable file with zero
    // frames before any frame is written.
    AviInfo empty = read_ok(snapshot(path, "empty.avi"));
    EXPECT_EQ(empty.streams[0].length, 0u);

    Recording recording;
    std::uint32_t checkpointed = 0;
    for (int step = 0; step < 60; ++step) {
        ASSERT_TRUE(record(**writer, 1, 5, recording));
        // Checkpoints come after steps 8, 17, 26, 35, 44 and 53, six in all.
        if (step % 9 == 8) {
            ASSERT_TRUE((*writer)->checkpoint());
            checkpointed = std::uint32_t(recording.frames);
        }
        SCOPED_TRACE(step);
        // Every step is checked, not only those that checkpoint, to cover the gap between
        // checkpoints.
        AviInfo info = read_ok(snapshot(path, "copy.avi"));
        // Chunks written since the last checkpoint sit in a gap that readers skip; a new RIFF
        // begun by the writer brings the count up to date with all frames before it.
        EXPECT_GE(info.streams[0].length, checkpointed);
        EXPECT_LE(info.streams[0].length, std::uint32_t(recording.frames));
        // The header count, the OpenDML total and the standard index must agree on every copy.
        EXPECT_EQ(info.odml_total_frames, info.streams[0].length);
        EXPECT_EQ(info.streams[0].odml_index.size(), info.streams[0].length);
    }
    ASSERT_TRUE((*writer)->close());
    AviInfo final_info = read_ok(path);
    EXPECT_EQ(final_info.streams[0].length, 60u);
    EXPECT_EQ(final_info.file_size, final_info.end_of_last_riff);
}

// A kill can land between any two writes: after every single write, the file as it stands is
// read whole, with no fewer frames than the time before.
TEST(AviLayout, TheFileOnDiskIsCompleteBetweenAnyTwoWrites) {
    ScratchDirectory dir;
    auto path = dir.file("every-write.avi");
    WriterSettings settings;
    settings.segment_limit = 128 * 1024;
    settings.checkpoint_interval = std::chrono::hours(1);
    int writes = 0;
    std::uint32_t last_count = 0;
    bool readable = false;
    std::vector<std::string> problems;
    // The observer runs after every write the writer makes, including those inside create, so
    // early copies may not be an AVI yet.
    settings.write_observer = [&] {
        ++writes;
        auto copy = snapshot(path, "copy.avi");
        auto info = read_avi(copy);
        // Until its first header is written the new file is no AVI yet, and holds no frame.
        if (!info) {
            // Once a copy has read successfully, any later failure is recorded. Problems are
            // collected here and reported after close, so each one names the write that caused it.
            if (readable) problems.push_back("write " + std::to_string(writes) + ": " + text(info.error()));
            return;
        }
        readable = true;
        std::uint32_t count = info->streams[0].length;
        // last_count carries the previous write's count, so any drop from one write to the next is
        // caught.
        if (count < last_count) problems.push_back("write " + std::to_string(writes) + ": the frame count went down");
        if (info->streams[0].odml_index.size() != count)
            problems.push_back("write " + std::to_string(writes) + ": the index and the count differ");
        last_count = count;
        // Every 40th write, ffprobe must also open the copy and read at least as many video frames
        // as the header counts.
        if (writes % 40 == 0) {
            Probe probe = ffprobe(copy);
            const ProbedStream* video = probe.stream("video");
            if (!probe.ok || !video || std::stoul(video->fields.at("nb_read_frames")) < count)
                problems.push_back("write " + std::to_string(writes) + ": ffprobe: " + probe.errors);
        }
    };
    auto writer = AviWriter::create(path, {64, 48, VideoCodec::Uncompressed, {15, 1}}, stereo16, settings);
    ASSERT_TRUE(writer.has_value());
    Recording recording;
    for (int step = 0; step < 50; ++step) {
        ASSERT_TRUE(record(**writer, 1, 6, recording));
        if (step % 7 == 6) {
            ASSERT_TRUE((*writer)->checkpoint());
        }
    }
    ASSERT_TRUE((*writer)->close());
    // 50 steps of one frame and one audio write give 100 writes, so more than 150 means the writer
    // also wrote headers or indexes between them.
    EXPECT_GT(writes, 150);
    EXPECT_EQ(last_count, 50u);
    // About 15 KB per step over 50 steps is some 750 KB against a 128 KiB limit, so at least three
    // RIFFs must have been started.
    EXPECT_GE(read_ok(path).riffs.size(), 3u);
    for (const auto& problem : problems) ADD_FAILURE() << problem;
}

TEST(AviLayout, TheWriterCheckpointsByItselfOnceTheIntervalHasPassed) {
    ScratchDirectory dir;
    auto path = dir.file("timed.avi");
    WriterSettings settings;
    // With a 1 ms interval, the 5 ms sleep guarantees the next write finds the interval passed.
    settings.checkpoint_interval = std::chrono::milliseconds(1);
    // No audio stream; record is called with audio false to match.
    auto writer = AviWriter::create(path, {64, 48, VideoCodec::Uncompressed, {15, 1}}, std::nullopt, settings);
    ASSERT_TRUE(writer.has_value());
    Recording recording;
    ASSERT_TRUE(record(**writer, 3, 0, recording, false));
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
    ASSERT_TRUE(record(**writer, 1, 0, recording, false));
    AviInfo info = read_ok(snapshot(path, "copy.avi"));
    // All 4 frames are counted, so the timed checkpoint includes the frame written in the call
    // that triggered it; the avih count is updated as well.
    EXPECT_EQ(info.streams[0].length, 4u);
    EXPECT_EQ(info.total_frames, 4u);
}

TEST(AviLayout, ClosingCutsAReservedFileToTheLengthWritten) {
    ScratchDirectory dir;
    auto path = dir.file("reserved.avi");
    // Reserves 8 MiB before the writer opens the file; close must cut it back to the end of the
    // last RIFF.
    ASSERT_TRUE(allocate_file(path, 8 * 1024 * 1024));
    ASSERT_EQ(std::filesystem::file_size(path), 8u * 1024 * 1024);
    auto writer = AviWriter::create(path, {64, 48, VideoCodec::Uncompressed, {15, 1}});
    ASSERT_TRUE(writer.has_value());
    Recording recording;
    ASSERT_TRUE(record(**writer, 30, 0, recording, false));
    ASSERT_TRUE((*writer)->close());
    AviInfo info = read_ok(path);
    EXPECT_LT(info.file_size, 8u * 1024 * 1024);
    EXPECT_EQ(info.file_size, info.end_of_last_riff);
    EXPECT_EQ(info.streams[0].length, 30u);
}

TEST(AviLayout, ARecordingLongerThanTheReservationGrowsTheFile) {
    ScratchDirectory dir;
    auto path = dir.file("grown.avi");
    ASSERT_TRUE(allocate_file(path, 64 * 1024));
    auto writer = AviWriter::create(path, {64, 48, VideoCodec::Uncompressed, {15, 1}});
    ASSERT_TRUE(writer.has_value());
    Recording recording;
    // 40 frames of 9216 bytes are 368,640 bytes, well past the 64 KiB reserved.
    ASSERT_TRUE(record(**writer, 40, 0, recording, false));
    ASSERT_TRUE((*writer)->close());
    AviInfo info = read_ok(path);
    EXPECT_GT(info.file_size, 64u * 1024);
    EXPECT_EQ(info.streams[0].length, 40u);
}

// The walker is also the start of a fuzzer: damaged files give errors, never a crash or a hang.
TEST(RiffWalker, RejectsCutAndDamagedFiles) {
    ScratchDirectory dir;
    auto path = dir.file("good.avi");
    WriterSettings settings;
    // Frames of 2304 bytes (32 × 24 × 3) plus 735 audio bytes, over 40 steps, come to about 121
    // KB, so at least two RIFFs of 64 KiB are written.
    settings.segment_limit = 64 * 1024;
    settings.max_segments = 16;
    auto writer = AviWriter::create(path, {32, 24, VideoCodec::Uncompressed, {15, 1}}, AudioFormat{11025, 8, 1}, settings);
    ASSERT_TRUE(writer.has_value());
    Recording recording;
    auto pixels = pattern_frame(32, 24, 0);
    for (int i = 0; i < 40; ++i) {
        ASSERT_TRUE((*writer)->write_frame({pixels, 32, 24}));
        // 735 bytes of 8-bit mono at 11025 Hz is 1/15 s; 128 is the midpoint value of unsigned
        // 8-bit samples.
        ASSERT_TRUE((*writer)->write_audio(std::vector<std::uint8_t>(735, 128)));
    }
    ASSERT_TRUE((*writer)->close());
    std::vector<char> good(std::filesystem::file_size(path));
    std::ifstream(path, std::ios::binary).read(good.data(), std::streamsize(good.size()));
    ASSERT_GE(read_ok(path).riffs.size(), 2u);

    auto damaged = dir.file("damaged.avi");
    auto write_damaged = [&](const std::vector<char>& bytes, std::size_t length) {
        std::ofstream(damaged, std::ios::binary | std::ios::trunc).write(bytes.data(), std::streamsize(length));
    };
    // Cuts start at 0 and step by 997 bytes up to the full length; every cut file must be refused.
    for (std::size_t length = 0; length < good.size(); length += 997) {
        write_damaged(good, length);
        EXPECT_TRUE(read_avi(damaged).is_error()) << "cut at " << length;
    }
    // Overwrite a random dword with a random value; any answer will do but a crash.
    std::uint32_t seed = 12345;
    // A linear congruential generator with a fixed seed, so every run damages the same offsets
    // with the same values.
    auto next = [&] { return seed = seed * 1664525u + 1013904223u; };
    int rejected = 0;
    for (int round = 0; round < 300; ++round) {
        std::vector<char> bytes = good;
        // Subtracting 4 keeps the 4-byte overwrite inside the buffer.
        std::size_t at = next() % (bytes.size() - 4);
        // Rounds alternate in thirds between all bits set, small values under 4096, and full
        // 32-bit values.
        std::uint32_t value = (round % 3 == 0) ? 0xFFFFFFFFu : (round % 3 == 1) ? next() % 4096 : next();
        std::memcpy(bytes.data() + at, &value, 4);
        write_damaged(bytes, bytes.size());
        if (read_avi(damaged).is_error()) ++rejected;
    }
    // Only some damaged files need to be refused, since a change to sample data can leave a file
    // that is still valid.
    EXPECT_GT(rejected, 0);
}

struct BadCall {
    const char* name;
    // call must return an error with code; the test then checks that the writer still works.
    std::function<Status(AviWriter&)> call;
    core::HRESULT code;
};

// Lets gtest print the case's name instead of the struct's bytes.
void PrintTo(const BadCall& call, std::ostream* out) { *out << call.name; }

class AviWriterRefuses : public ::testing::TestWithParam<BadCall> {};

TEST_P(AviWriterRefuses, WithAnErrorAndGoesOnWriting) {
    ScratchDirectory dir;
    auto path = dir.file("refused.avi");
    auto writer = AviWriter::create(path, {64, 48, VideoCodec::Uncompressed, {15, 1}}, AudioFormat{11025, 8, 1});
    ASSERT_TRUE(writer.has_value());
    // The bad call is made first, on a freshly created writer, before any good write.
    Status status = GetParam().call(**writer);
    ASSERT_TRUE(status.is_error());
    EXPECT_EQ(status.code(), GetParam().code) << text(status.error());
    auto pixels = pattern_frame(64, 48, 1);
    // After the refusal, a valid frame must still be accepted, and the file must end with exactly
    // that one frame.
    ASSERT_TRUE((*writer)->write_frame({pixels, 64, 48}));
    ASSERT_TRUE((*writer)->close());
    EXPECT_EQ(read_ok(path).streams[0].length, 1u);
}

// 32 pixels wide against the stream's 64.
const auto small_pixels = pattern_frame(32, 48, 0);
// 100 bytes against the 9216 a 64 × 48 × 24-bit frame needs.
const auto short_pixels = std::vector<std::uint8_t>(100);
const auto odd_audio = std::vector<std::uint8_t>{};
const auto jpeg_bytes = std::vector<std::uint8_t>{0xFF, 0xD8, 0xFF, 0xD9};

INSTANTIATE_TEST_SUITE_P(
    BadInput, AviWriterRefuses,
    ::testing::Values(
        BadCall{"FrameOfAnotherSize", [](AviWriter& w) { return w.write_frame({small_pixels, 32, 48}); }, core::E_INVALIDARG},
        BadCall{"FrameDataTooShort", [](AviWriter& w) { return w.write_frame({short_pixels, 64, 48}); }, core::E_INVALIDARG},
        BadCall{"EmptyAudio", [](AviWriter& w) { return w.write_audio(odd_audio); }, core::E_INVALIDARG},
        BadCall{"JpegIntoAnUncompressedStream", [](AviWriter& w) { return w.write_compressed_frame(jpeg_bytes); },
                core::E_INVALIDARG}),
    [](const auto& info) { return std::string(info.param.name); });

// In an MJPEG stream, compressed frames are checked as JPEG data rather than refused outright.
TEST(AviWriter, RefusesAudioThatIsNotWholeBlocksAndJpegThatIsNotJpeg) {
    ScratchDirectory dir;
    auto writer = AviWriter::create(dir.file("mjpeg.avi"), {64, 48, VideoCodec::Mjpeg, {15, 1}}, stereo16);
    ASSERT_TRUE(writer.has_value());
    std::vector<std::uint8_t> three_bytes(3);
    // 3 bytes is not a whole number of the 4-byte blocks of 16-bit stereo.
    EXPECT_EQ((*writer)->write_audio(three_bytes).code(), core::E_INVALIDARG);
    std::vector<std::uint8_t> not_jpeg = {1, 2, 3, 4, 5, 6};
    EXPECT_EQ((*writer)->write_compressed_frame(not_jpeg).code(), AVI_E_INVALID_DATA);
    EXPECT_EQ((*writer)->write_compressed_frame(jpeg_bytes).code(), AVI_E_INVALID_DATA) << "no scan";
    ASSERT_TRUE((*writer)->close());
    // After close, writes fail with AVI_E_NOT_OPEN instead of reopening the file.
    EXPECT_EQ((*writer)->write_dropped_frame().code(), AVI_E_NOT_OPEN);
    EXPECT_TRUE((*writer)->close()) << "closing twice does nothing";
}

struct BadFormat {
    const char* name;
    VideoFormat video;
    std::optional<AudioFormat> audio;
    WriterSettings settings;
};

void PrintTo(const BadFormat& format, std::ostream* out) { *out << format.name; }

class AviWriterCreate : public ::testing::TestWithParam<BadFormat> {};

TEST_P(AviWriterCreate, RefusesFormatsItCannotWrite) {
    ScratchDirectory dir;
    auto writer = AviWriter::create(dir.file("x.avi"), GetParam().video, GetParam().audio, GetParam().settings);
    ASSERT_TRUE(writer.is_error());
    EXPECT_EQ(writer.code(), core::E_INVALIDARG);
    // A refused create leaves no file behind.
    EXPECT_FALSE(std::filesystem::exists(dir.file("x.avi")));
}

WriterSettings with_limit(std::uint64_t limit) {
    WriterSettings settings;
    settings.segment_limit = limit;
    return settings;
}

INSTANTIATE_TEST_SUITE_P(
    BadFormats, AviWriterCreate,
    ::testing::Values(BadFormat{"ZeroWidth", {0, 48, VideoCodec::Uncompressed, {15, 1}}, std::nullopt, {}},
                      BadFormat{"ZeroRate", {64, 48, VideoCodec::Uncompressed, {0, 1}}, std::nullopt, {}},
                      BadFormat{"Quality0", {64, 48, VideoCodec::Mjpeg, {15, 1}, 0}, std::nullopt, {}},
                      BadFormat{"Audio48000", {64, 48, VideoCodec::Mjpeg, {15, 1}}, AudioFormat{48000, 16, 2}, {}},
                      BadFormat{"Audio12Bit", {64, 48, VideoCodec::Mjpeg, {15, 1}}, AudioFormat{11025, 12, 1}, {}},
                      BadFormat{"Audio3Channels", {64, 48, VideoCodec::Mjpeg, {15, 1}}, AudioFormat{11025, 8, 3}, {}},
                      BadFormat{"RiffOver1GiB", {64, 48, VideoCodec::Mjpeg, {15, 1}}, std::nullopt, with_limit(2ull << 30)}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(AviWriter, ReportsAMissingDirectory) {
    ScratchDirectory dir;
    auto writer = AviWriter::create(dir.file("missing/x.avi"), {64, 48, VideoCodec::Uncompressed, {15, 1}});
    ASSERT_TRUE(writer.is_error());
    // The parent directory does not exist, so create fails with a path error instead of creating
    // it.
    EXPECT_EQ(writer.code(), AVI_E_PATH_NOT_FOUND);
}

TEST(AviWriter, AFrameTooLargeForTheRiffLimitIsRefused) {
    ScratchDirectory dir;
    // One frame is 230,400 bytes (320 × 240 × 3) against a 307,200-byte limit, and the writer
    // still refuses it.
    auto writer = AviWriter::create(dir.file("big.avi"), {320, 240, VideoCodec::Uncompressed, {15, 1}}, std::nullopt,
                                    with_limit(300 * 1024));
    ASSERT_TRUE(writer.has_value());
    auto pixels = pattern_frame(320, 240, 0);
    EXPECT_EQ((*writer)->write_frame({pixels, 320, 240}).code(), core::E_INVALIDARG);
    // An empty slot takes no pixel data, so a dropped frame is still accepted after the refusal.
    EXPECT_TRUE((*writer)->write_dropped_frame());
    EXPECT_TRUE((*writer)->close());
}

TEST(AviWriter, StopsWithAnErrorWhenTheHeaderHasNoRoomForAnotherRiff) {
    ScratchDirectory dir;
    auto path = dir.file("full.avi");
    WriterSettings settings = with_limit(128 * 1024);
    settings.max_segments = 3;
    auto writer = AviWriter::create(path, {64, 48, VideoCodec::Uncompressed, {15, 1}}, std::nullopt, settings);
    ASSERT_TRUE(writer.has_value());
    Recording recording;
    // 1000 frames of 9216 bytes are about 9.2 MB, far more than three RIFFs of 128 KiB, so record
    // stops at the first refused frame.
    Status status = record(**writer, 1000, 0, recording, false);
    ASSERT_TRUE(status.is_error());
    EXPECT_EQ(status.code(), AVI_E_TOO_LONG);
    ASSERT_TRUE((*writer)->close());
    AviInfo info = read_ok(path);
    EXPECT_EQ(info.riffs.size(), 3u);
    // record counted only accepted frames, so the closed file holds exactly those.
    EXPECT_EQ(info.streams[0].length, std::uint32_t(recording.frames));
}

} // namespace
} // namespace fk::capture::avi

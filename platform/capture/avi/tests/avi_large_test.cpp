// One real recording past 4 GiB: the offsets of the later RIFFs need all 64 bits of the OpenDML
// indexes. Labelled "large"; skipped under the sanitizers (too slow there) and on a disk with less
// than 10 GB free.
#include "platform/capture/avi/AviWriter.h"
#include "platform/capture/avi/RiffReader.h"
#include "platform/capture/avi/tests/AviTestSupport.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <sys/statvfs.h>

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
// Set under GCC's ASan or TSan macros, or under Clang's __has_feature checks just below.
#define FK_SANITIZED_BUILD 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
#define FK_SANITIZED_BUILD 1
#endif
#endif

namespace fk::capture::avi {
namespace {

using namespace test;

// 4 << 30 = 4294967296 bytes.
constexpr std::uint64_t four_gib = std::uint64_t(4) << 30;

TEST(LargeRecording, PastFourGibIsReadWholeByFfprobeAndMediainfo) {
#ifdef FK_SANITIZED_BUILD
    GTEST_SKIP() << "the 4 GiB recording runs in the unsanitized build only";
#endif
    // Only whether the variable is set matters, not its value.
    if (std::getenv("FORMKIT_SKIP_LARGE_TESTS")) GTEST_SKIP() << "FORMKIT_SKIP_LARGE_TESTS is set";
    ScratchDirectory dir;
    struct statvfs disk {};
    ASSERT_EQ(::statvfs(dir.path().c_str(), &disk), 0);
    // Blocks available to an unprivileged user times the fragment size.
    std::uint64_t free_bytes = std::uint64_t(disk.f_bavail) * disk.f_frsize;
    if (free_bytes < 10'000'000'000ull)
        GTEST_SKIP() << "needs 10 GB free on " << dir.path() << ", has " << free_bytes / 1'000'000 << " MB";

    const VideoFormat video{1920, 1080, VideoCodec::Uncompressed, {25, 1}};
    const AudioFormat audio{44100, 16, 2};
    // Each frame is 1920 × 1080 × 3 = 6220800 bytes; even the 726 frames that are not dropped make
    // about 4.5 GB, past 4 GiB.
    const int frames = 740; // 6.2 MB each: 4.6 GB
    auto path = dir.file("large.avi");
    WriterSettings settings;
    settings.sync_on_close = SyncOnClose::No;
    auto writer = AviWriter::create(path, video, audio, settings);
    ASSERT_TRUE(writer.has_value());
    auto pixels = pattern_frame(video.width, video.height, 0);
    // 44100 / 25 = 1764 sample blocks per frame, reused for every frame.
    auto samples = tone(audio, 44100 / 25, 0);
    for (int i = 0; i < frames; ++i) {
        pixels[0] = std::uint8_t(i); // each frame differs a little; making a new pattern would be slow
        // Slots 49, 99, …, 739 are dropped: 14 of them, which is frames / 50.
        if (i % 50 == 49) {
            ASSERT_TRUE((*writer)->write_dropped_frame()) << i;
        } else {
            ASSERT_TRUE((*writer)->write_frame({pixels, video.width, video.height})) << i;
        }
        ASSERT_TRUE((*writer)->write_audio(samples)) << i;
    }
    ASSERT_TRUE((*writer)->close());
    const int dropped = frames / 50;

    auto info = read_avi(path);
    ASSERT_TRUE(info.has_value()) << std::string(info.error().description.begin(), info.error().description.end());
    EXPECT_GT(info->file_size, four_gib);
    EXPECT_EQ(info->file_size, info->end_of_last_riff);
    EXPECT_GE(info->riffs.size(), 5u);
    // Every RIFF stays under 1 GiB, so the file needs at least five of them.
    for (const auto& riff : info->riffs) EXPECT_LT(riff.size, std::uint64_t(1) << 30);
    // The last super-index entry's offset lies past 4 GiB, where a 32-bit offset would not reach.
    EXPECT_GT(info->streams[0].super_index.back().offset, four_gib);
    // The OpenDML total counts dropped slots as well, so it equals all 740 slots.
    EXPECT_EQ(info->odml_total_frames, std::uint32_t(frames));
    EXPECT_EQ(info->streams[0].odml_index.size(), std::size_t(frames));

    Probe probe = ffprobe(path);
    ASSERT_TRUE(probe.ok) << probe.errors;
    EXPECT_EQ(probe.errors, "");
    const ProbedStream* stream = probe.stream("video");
    ASSERT_NE(stream, nullptr);
    EXPECT_EQ(stream->fields.at("width"), "1920");
    EXPECT_EQ(stream->fields.at("nb_frames"), std::to_string(frames));
    EXPECT_EQ(stream->fields.at("nb_read_frames"), std::to_string(frames - dropped));
    // 740 × 1764 = 1305360 sample blocks.
    EXPECT_EQ(probe.stream("audio")->fields.at("nb_frames"), std::to_string(frames * 44100 / 25));
    // 740 / 25 = 29.6 s.
    EXPECT_NEAR(std::stod(probe.format.at("duration")), frames / 25.0, 0.01);

    auto tracks = mediainfo(path);
    EXPECT_EQ(tracks["General"]["Format_Profile"], "OpenDML");
    EXPECT_EQ(tracks["Video"]["FrameCount"], std::to_string(frames));
    EXPECT_EQ(tracks["General"]["FileSize"], std::to_string(info->file_size));
}

} // namespace
} // namespace fk::capture::avi

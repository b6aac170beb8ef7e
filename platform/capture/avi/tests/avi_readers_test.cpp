// Every kind of file the writer makes, read back by two independent readers (ffprobe and
// mediainfo) and decoded frame by frame by ffmpeg.
#include "platform/capture/avi/AviWriter.h"
#include "platform/capture/avi/JpegTables.h"
#include "platform/capture/avi/OutputFile.h"
#include "platform/capture/avi/RiffReader.h"
#include "platform/capture/avi/tests/AviTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <numeric>
#include <ostream>

namespace fk::capture::avi {
namespace {

using namespace test;

// Dib frames are raw pixels the writer encodes itself; camera frames are ready JPEGs handed to
// write_compressed_frame, with or without Huffman tables.
enum class Source { Dib, CameraWithTables, CameraWithoutTables };

// `reservation` bytes are preallocated before the writer opens the file, and `min_riffs` is the
// fewest RIFFs our walker must find.
struct FileCase {
    const char* name;
    VideoFormat video;
    Source source = Source::Dib;
    std::optional<AudioFormat> audio;
    int frames = 30;
    // Slot i is dropped when i % n == n − 1: with 4 over 30 frames, slots 3, 7, …, 27, seven in
    // all.
    int drop_every = 0; // every nth frame slot is a dropped frame
    std::uint64_t reservation = 0;
    std::uint64_t segment_limit = WriterSettings{}.segment_limit;
    std::size_t min_riffs = 1;
};

void PrintTo(const FileCase& file_case, std::ostream* out) { *out << file_case.name; }

class AviFile : public ::testing::TestWithParam<FileCase> {};

// An absent field reads as −1, so it fails EXPECT_NEAR instead of making stod throw.
double to_double(const std::string& text) { return text.empty() ? -1 : std::stod(text); }

TEST_P(AviFile, IsReadByFfprobeAndMediainfoAndDecodedByFfmpeg) {
    const FileCase& c = GetParam();
    ScratchDirectory dir;
    auto path = dir.file(std::string(c.name) + ".avi");
    // A preallocated file must come out cut to its real length, which the end_of_last_riff check
    // below confirms.
    if (c.reservation) {
        ASSERT_TRUE(allocate_file(path, c.reservation));
    }
    WriterSettings settings;
    settings.segment_limit = c.segment_limit;
    auto writer = AviWriter::create(path, c.video, c.audio, settings);
    ASSERT_TRUE(writer.has_value());

    const double fps = double(c.video.frame_rate.rate) / c.video.frame_rate.scale;
    // Blocks per frame, rounded: 44100 / 25 = 1764; 22050 at 30000/1001 fps is 735.735, which
    // rounds to 736.
    const std::uint32_t blocks_per_frame = c.audio ? std::uint32_t(std::lround(c.audio->samples_per_second / fps)) : 0;
    int dropped = 0;
    std::uint64_t audio_blocks = 0;
    for (int i = 0; i < c.frames; ++i) {
        Status status;
        // A dropped slot writes no image and, like any other slot, still gets its audio.
        if (c.drop_every && i % c.drop_every == c.drop_every - 1) {
            status = (*writer)->write_dropped_frame();
            ++dropped;
        } else if (c.source == Source::Dib) {
            auto pixels = pattern_frame(c.video.width, c.video.height, i);
            status = (*writer)->write_frame({pixels, c.video.width, c.video.height});
        } else {
            auto jpeg = camera_jpeg(c.video.width, c.video.height, i,
                                    c.source == Source::CameraWithTables ? CameraTables::Kept : CameraTables::LeftOut);
            status = (*writer)->write_compressed_frame(jpeg);
        }
        ASSERT_TRUE(status) << i;
        if (c.audio) {
            ASSERT_TRUE((*writer)->write_audio(tone(*c.audio, blocks_per_frame, i)));
            audio_blocks += blocks_per_frame;
        }
    }
    ASSERT_TRUE((*writer)->close());

    // Our own walker: structure, the RIFF count and the file cut to its length.
    auto info = read_avi(path);
    ASSERT_TRUE(info.has_value()) << std::string(info.error().description.begin(), info.error().description.end());
    EXPECT_GE(info->riffs.size(), c.min_riffs);
    EXPECT_EQ(info->file_size, info->end_of_last_riff);

    Probe probe = ffprobe(path);
    ASSERT_TRUE(probe.ok) << probe.errors;
    EXPECT_EQ(probe.errors, "");
    const ProbedStream* video = probe.stream("video");
    ASSERT_NE(video, nullptr);
    EXPECT_EQ(video->codec_name, c.video.codec == VideoCodec::Mjpeg ? "mjpeg" : "rawvideo");
    EXPECT_EQ(video->fields.at("width"), std::to_string(c.video.width));
    EXPECT_EQ(video->fields.at("height"), std::to_string(c.video.height));
    // ffprobe reports the reduced fraction: a rate of 30/2 would read as 15/1, while 30000/1001
    // stays as it is.
    const std::uint32_t divisor = std::gcd(c.video.frame_rate.rate, c.video.frame_rate.scale);
    EXPECT_EQ(video->fields.at("r_frame_rate"), std::to_string(c.video.frame_rate.rate / divisor) + "/" +
                                                    std::to_string(c.video.frame_rate.scale / divisor));
    // Dropped frames keep their slots in the stream's length; only the others are decoded.
    EXPECT_EQ(video->fields.at("nb_frames"), std::to_string(c.frames));
    EXPECT_EQ(video->fields.at("nb_read_frames"), std::to_string(c.frames - dropped));
    // Duration is all slots, dropped ones included, over the frame rate, within 10 ms.
    EXPECT_NEAR(to_double(probe.format.at("duration")), c.frames / fps, 0.01);
    if (c.audio) {
        const ProbedStream* audio = probe.stream("audio");
        ASSERT_NE(audio, nullptr);
        // 8-bit PCM is unsigned and 16-bit is signed little-endian, the WAVE convention.
        EXPECT_EQ(audio->codec_name, c.audio->bits_per_sample == 8 ? "pcm_u8" : "pcm_s16le");
        EXPECT_EQ(audio->fields.at("sample_rate"), std::to_string(c.audio->samples_per_second));
        EXPECT_EQ(audio->fields.at("channels"), std::to_string(c.audio->channels));
        // For PCM ffprobe's frame count is the number of sample blocks written.
        EXPECT_EQ(audio->fields.at("nb_frames"), std::to_string(audio_blocks));
    } else {
        EXPECT_EQ(probe.stream("audio"), nullptr);
    }

    auto tracks = mediainfo(path);
    ASSERT_TRUE(tracks.count("General") && tracks.count("Video")) << "mediainfo did not read the file";
    EXPECT_EQ(tracks["General"]["Format"], "AVI");
    EXPECT_EQ(tracks["Video"]["Format"], c.video.codec == VideoCodec::Mjpeg ? "JPEG" : "RGB");
    EXPECT_EQ(tracks["Video"]["Width"], std::to_string(c.video.width));
    EXPECT_EQ(tracks["Video"]["Height"], std::to_string(c.video.height));
    EXPECT_EQ(tracks["Video"]["FrameCount"], std::to_string(c.frames));
    EXPECT_NEAR(to_double(tracks["Video"]["FrameRate"]), fps, 0.001);
    EXPECT_NEAR(to_double(tracks["Video"]["Duration"]), c.frames / fps, 0.01);
    if (c.audio) {
        ASSERT_TRUE(tracks.count("Audio"));
        EXPECT_EQ(tracks["Audio"]["SamplingRate"], std::to_string(c.audio->samples_per_second));
        EXPECT_EQ(tracks["Audio"]["Channels"], std::to_string(c.audio->channels));
        EXPECT_EQ(tracks["Audio"]["BitDepth"], std::to_string(c.audio->bits_per_sample));
        // mediainfo works the count out from the duration in milliseconds.
        EXPECT_NEAR(to_double(tracks["Audio"]["SamplingCount"]), double(audio_blocks), c.audio->samples_per_second / 500.0);
    }
    // The OpenDML profile is only expected once the file spans more than one RIFF.
    if (info->riffs.size() > 1) {
        EXPECT_EQ(tracks["General"]["Format_Profile"], "OpenDML");
    }

    EXPECT_EQ(ffmpeg_decode_errors(path), "");

    if (c.video.codec == VideoCodec::Mjpeg) {
        // ffmpeg and libjpeg-turbo fall back on the standard Huffman tables when a frame has none,
        // but not every decoder does: a frame taken out of the file must carry its own, and
        // decodes on its own (here with PIL) as a JPEG file.
        auto first = std::find_if(info->streams[0].odml_index.begin(), info->streams[0].odml_index.end(),
                                  [](const IndexEntry& entry) { return entry.size > 0; });
        ASSERT_NE(first, info->streams[0].odml_index.end());
        std::vector<std::uint8_t> frame(first->size);
        std::ifstream in(path, std::ios::binary);
        // The index offset is taken as the start of the chunk, so 8 bytes of chunk id and size are
        // skipped.
        in.seekg(std::streamoff(first->offset + 8));
        in.read(reinterpret_cast<char*>(frame.data()), std::streamsize(frame.size()));
        ASSERT_TRUE(in.good());
        EXPECT_EQ(find_huffman_tables(frame).value_or(HuffmanTables::Missing), HuffmanTables::Present);
        auto jpeg = dir.file("frame.jpg");
        std::ofstream(jpeg, std::ios::binary).write(reinterpret_cast<const char*>(frame.data()), std::streamsize(frame.size()));
        // PIL opens and fully decodes the lone frame, then prints "width height"; the exit code
        // and the output are checked.
        auto decoded = run_command({"/usr/bin/python3", "-c",
                                    "import sys; from PIL import Image; im = Image.open(sys.argv[1]); im.load(); "
                                    "print(im.size[0], im.size[1])",
                                    jpeg.string()});
        EXPECT_EQ(decoded.exit_code, 0) << decoded.errors;
        EXPECT_EQ(decoded.output, std::to_string(c.video.width) + " " + std::to_string(c.video.height) + "\n");
    }
}

// These take their own defaults (15/1 fps, quality 75) and belong to this file's anonymous
// namespace, apart from the crash test's helpers of the same names.
VideoFormat raw(std::uint32_t width, std::uint32_t height, FrameRate rate = {15, 1}) {
    return {width, height, VideoCodec::Uncompressed, rate};
}
VideoFormat mjpeg(std::uint32_t width, std::uint32_t height, int quality = 75, FrameRate rate = {15, 1}) {
    return {width, height, VideoCodec::Mjpeg, rate, quality};
}

INSTANTIATE_TEST_SUITE_P(
    Files, AviFile,
    ::testing::Values(
        FileCase{"UncompressedVideoOnly", raw(160, 120), Source::Dib, std::nullopt, 30, 0},
        FileCase{"UncompressedOddWidthWithDroppedFrames", raw(161, 97), Source::Dib, std::nullopt, 30, 4},
        FileCase{"UncompressedWith44100Stereo16", raw(160, 120, FrameRate::from_microseconds(40000)), Source::Dib,
                 AudioFormat{44100, 16, 2}, 25, 0},
        FileCase{"MjpegWith11025Mono8AndDroppedFrames", mjpeg(320, 240, 60), Source::Dib, AudioFormat{11025, 8, 1}, 45, 5},
        FileCase{"MjpegAt30000Over1001With22050Stereo8", mjpeg(176, 144, 90, {30000, 1001}), Source::Dib,
                 AudioFormat{22050, 8, 2}, 30, 0},
        FileCase{"CameraMjpegWithTables", mjpeg(320, 240), Source::CameraWithTables, AudioFormat{22050, 16, 1}, 30, 0},
        FileCase{"CameraMjpegWithoutTables", mjpeg(320, 240), Source::CameraWithoutTables, AudioFormat{22050, 16, 1}, 30, 6},
        FileCase{"PreallocatedAndCutToLength", raw(160, 120), Source::Dib, AudioFormat{11025, 16, 1}, 30, 0,
                 16 * 1024 * 1024},
        FileCase{"OpenDmlUncompressedSeveralAvix", raw(160, 120), Source::Dib, AudioFormat{22050, 16, 2}, 90, 9, 0,
                 512 * 1024, 4},
        FileCase{"OpenDmlMjpegSeveralAvix", mjpeg(320, 240), Source::Dib, AudioFormat{44100, 16, 2}, 90, 0, 0,
                 384 * 1024, 3},
        FileCase{"OpenDmlCameraWithoutTablesPreallocated", mjpeg(320, 240), Source::CameraWithoutTables, std::nullopt, 60,
                 7, 2 * 1024 * 1024, 160 * 1024, 3}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace fk::capture::avi

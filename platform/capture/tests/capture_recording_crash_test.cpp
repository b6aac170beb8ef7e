// Captures that end the hard way, each in a child process: killed with SIGKILL mid-capture, or
// writing into a full file system.

#include "platform/capture/tests/RecordingTestSupport.h"

#include <csignal>
#include <sys/resource.h>
#include <sys/wait.h>

namespace fk::capture::testing {
namespace {

using avi::test::ffmpeg_decode_errors;
using avi::test::ffprobe;

int g_report_fd = -1;

// Writes one byte for each begin (B) and end (E) notice to the parent.
LRESULT report_notice(HWND, int id, const char*) {
    char const byte = id == IDS_CAP_BEGIN ? 'B' : id == IDS_CAP_END ? 'E' : 0;
    if (byte && g_report_fd >= 0) (void)::write(g_report_fd, &byte, 1);
    return TRUE;
}

class RecordingChild : public CaptureTest {
protected:
    std::filesystem::path capture_file() const { return m_home / "drive_c" / "CAPTURE.AVI"; }

    // In the child: a capture of 160 x 120 at 15 frames a second that runs until `seconds` (0: for
    // ever), without yield. Returns the sequence's answer.
    LRESULT capture(int seconds) {
        HWND window = make_capture_window();
        if (!SendMessageW(window, WM_CAP_DRIVER_CONNECT, 0, 0)) return -1;
        SendMessageW(window, WM_CAP_SET_CALLBACK_STATUS, 0, LPARAM(&report_notice));
        test_pattern(window)->set_frame_rate(15);
        BITMAPINFOHEADER format = rgb24_header(160, 120);
        SendMessageW(window, WM_CAP_SET_VIDEOFORMAT, sizeof format, LPARAM(&format));
        CAPTUREPARMS parms;
        SendMessageW(window, WM_CAP_GET_SEQUENCE_SETUP, sizeof parms, LPARAM(&parms));
        parms.dwRequestMicroSecPerFrame = 66666;
        parms.fYield = FALSE;
        parms.fAbortLeftMouse = parms.fAbortRightMouse = FALSE;
        parms.fLimitEnabled = seconds > 0;
        parms.wTimeLimit = UINT(seconds);
        SendMessageW(window, WM_CAP_SET_SEQUENCE_SETUP, sizeof parms, LPARAM(&parms));
        LRESULT const answer = SendMessageW(window, WM_CAP_SEQUENCE, 0, 0);
        m_last_status = capture_status(window);
        return answer;
    }
    CAPSTATUS m_last_status;
};

std::string read_all(int fd) {
    std::string out;
    char buffer[64];
    ssize_t n;
    while ((n = ::read(fd, buffer, sizeof buffer)) > 0)
        out.append(buffer, std::size_t(n));
    return out;
}

TEST_F(RecordingChild, ACaptureKilledMidwayLeavesAFileWithItsFrames) {
    int pipe_fds[2];
    ASSERT_EQ(::pipe(pipe_fds), 0);
    pid_t const child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        ::close(pipe_fds[0]);
        g_report_fd = pipe_fds[1];
        capture(0);
        ::_exit(3); // never reached: the capture runs until killed
    }
    ::close(pipe_fds[1]);
    char byte = 0;
    ASSERT_EQ(::read(pipe_fds[0], &byte, 1), 1);
    ASSERT_EQ(byte, 'B');
    std::this_thread::sleep_for(std::chrono::seconds(4));
    ::kill(child, SIGKILL);
    int status = 0;
    ::waitpid(child, &status, 0);
    ::close(pipe_fds[0]);
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);

    auto const path = capture_file();
    auto info = avi::read_avi(path);
    ASSERT_TRUE(info.has_value()) << core::to_utf8(info.error().description);
    auto probe = ffprobe(path);
    ASSERT_TRUE(probe.ok) << probe.errors;
    int const frames = std::atoi(probe.stream("video")->fields.at("nb_frames").c_str());
    EXPECT_GE(frames, 45) << "at least 3 seconds at 15 frames a second";
    EXPECT_GE(std::atof(probe.format.at("duration").c_str()), 3.0);
    EXPECT_EQ(ffmpeg_decode_errors(path), "");
}

TEST_F(RecordingChild, AFullFileSystemEndsTheCaptureWithAValidFile) {
    int pipe_fds[2];
    ASSERT_EQ(::pipe(pipe_fds), 0);
    pid_t const child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        ::close(pipe_fds[0]);
        g_report_fd = pipe_fds[1];
        // The file-size limit stands for the full disk: writes past it fail with EFBIG.
        std::signal(SIGXFSZ, SIG_IGN);
        rlimit limit{2'000'000, 2'000'000};
        ::setrlimit(RLIMIT_FSIZE, &limit);
        LRESULT const answer = capture(6);
        char const tail[] = {'R', char('0' + (answer == TRUE)), 'S',
                             char(m_last_status.dwReturn == DWORD(IDS_CAP_STAT_WRITE_ERROR) ? 'w' : '?')};
        (void)::write(g_report_fd, tail, sizeof tail);
        ::_exit(0);
    }
    ::close(pipe_fds[1]);
    std::string const reported = read_all(pipe_fds[0]);
    ::close(pipe_fds[0]);
    int status = 0;
    ::waitpid(child, &status, 0);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the capture's process died: " << status;
    // One begin, one end, the sequence answered, the status names the write error.
    EXPECT_EQ(reported, "BER1Sw");

    auto const path = capture_file();
    EXPECT_LE(std::filesystem::file_size(path), 2'000'000u);
    auto info = avi::read_avi(path);
    ASSERT_TRUE(info.has_value()) << core::to_utf8(info.error().description);
    auto probe = ffprobe(path);
    ASSERT_TRUE(probe.ok) << probe.errors;
    int const frames = std::atoi(probe.stream("video")->fields.at("nb_frames").c_str());
    EXPECT_GE(frames, 5);
    EXPECT_LT(frames, 6 * 15);
    EXPECT_EQ(ffmpeg_decode_errors(path), "");
}

} // namespace
} // namespace fk::capture::testing

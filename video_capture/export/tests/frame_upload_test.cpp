// Frame upload of the Lumora control against the fixture FTP server (pyftpdlib) on loopback, with a
// real capture window on the test-pattern driver.

#include "video_capture/export/tests/ExportTestSupport.h"

#include "platform/inet/tests/FtpServerProcess.h"

#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <iterator>
#include <memory>
#include <random>
#include <sys/stat.h>

namespace lumora::testing {
namespace {

using fk::inet::test::closed_port;
using fk::inet::test::FtpServerProcess;

// The command word of each logged line, "TYPE I" kept whole.
std::vector<std::string> commands(const std::vector<std::string>& log) {
    // Each logged line is cut to the text before its first space; a line starting with "TYPE "
    // (rfind at 0 tests the prefix) stays whole, and a line with no space stays whole too. For
    // example, "STOR frame.jpg" gives "STOR", "TYPE I" stays "TYPE I", and "CONNECT" stays
    // "CONNECT".
    std::vector<std::string> words;
    for (const auto& line : log)
        words.push_back(line.rfind("TYPE ", 0) == 0 ? line : line.substr(0, line.find(' ')));
    return words;
}

// Tells whether `wanted` appears in `words` in that order, with any other words allowed between.
// For example, {CONNECT, USER, SYST, PASS} against {USER, PASS} moves next to 2 and answers true.
// An empty `wanted` is always true, and a word wanted twice must be logged twice.
bool in_order(const std::vector<std::string>& words, const std::vector<std::string>& wanted) {
    std::size_t next = 0;
    for (const auto& word : words)
        if (next < wanted.size() && word == wanted[next]) ++next;
    return next == wanted.size();
}

// m_server stays null until start() runs. The helpers that read it (upload with its default port,
// and the log checks) need start() first, so the tests without a server pass an explicit port to
// UploadFrame.
class UploadTest : public ExportTest {
protected:
    void SetUp() override {
        ExportTest::SetUp();
        // The session takes the system's proxy settings: loopback goes direct whatever they are.
        ::setenv("no_proxy", "127.0.0.1,localhost", 1);
    }

    // The mode names the fixture server's behaviour; the tests below use "normal", "drop-data" and
    // "silent".
    void start(std::string_view mode = "normal") {
        m_server = std::make_unique<FtpServerProcess>(mode);
        ASSERT_TRUE(m_server->started()) << "the fixture FTP server did not start (python3-pyftpdlib missing?)";
    }

    // Any negative port stands for the running server's own port. The JPEG quality is fixed at 90.
    fk::core::Result<BOOL> upload(HWND capture, const std::string& user = "writer",
                                  const std::string& password = "secret", const std::string& path = "incoming",
                                  long port = -1, const std::string& filename = "frame.jpg") {
        return UploadFrame(capture, site, "127.0.0.1", user, password, path, filename,
                           port < 0 ? long(m_server->port()) : port, 90);
    }

    // The fixed path the upload writes its JPEG to before sending. The tests check whether it is
    // kept, removed or left alone.
    std::filesystem::path temp_file() const { return drive_c() / "tmpframe.jpg"; }

    std::unique_ptr<FtpServerProcess> m_server;
};

// The commands are checked as an ordered subsequence, so extra commands the session sends in
// between do not fail the test.
TEST_F(UploadTest, StoresTheFrameAsJpegInPassiveBinaryMode) {
    start();
    HWND capture = connect();
    site.watched_file = temp_file();
    auto result = upload(capture);
    ASSERT_TRUE(result.has_value());
    EXPECT_EQ(result.value(), TRUE);

    EXPECT_EQ(site.process_frames, 1);
    EXPECT_EQ(site.file_existed_at_process_frame, std::vector<bool>{false});
    auto image = decode_with_djpeg(m_server->home() / "incoming" / "frame.jpg");
    ASSERT_TRUE(image);
    EXPECT_EQ(image->width, 320);
    EXPECT_EQ(image->height, 240);
    EXPECT_EQ(frame_number_of(*image), current_frame(capture));
    EXPECT_FALSE(std::filesystem::exists(temp_file()));

    auto const log = m_server->log();
    EXPECT_TRUE(in_order(commands(log), {"CONNECT", "USER", "PASS", "CWD", "PASV", "TYPE I", "STOR"}))
        << ::testing::PrintToString(log);
}

// Only the low 16 bits of the port count. For example, a server on 2121 is given 2121 + 65536 =
// 67657 and is still reached.
TEST_F(UploadTest, APortIsTakenAsASixteenBitNumber) {
    start();
    HWND capture = connect();
    auto result = upload(capture, "writer", "secret", "incoming", long(m_server->port()) + 65536);
    ASSERT_TRUE(result.has_value());
    EXPECT_EQ(result.value(), TRUE);
    EXPECT_TRUE(std::filesystem::exists(m_server->home() / "incoming" / "frame.jpg"));
}

// After a failed login the JPEG stays decodable at the temporary path, with permission bits
// exactly 0600.
TEST_F(UploadTest, AWrongPasswordFailsAndKeepsTheTemporaryFile) {
    start();
    HWND capture = connect();
    auto result = upload(capture, "writer", "wrong");
    ASSERT_TRUE(result.has_value());
    EXPECT_EQ(result.value(), FALSE);
    ASSERT_TRUE(std::filesystem::exists(temp_file()));
    EXPECT_TRUE(decode_with_djpeg(temp_file()));
    // Only its owner may read it.
    struct stat info {};
    ASSERT_EQ(::lstat(temp_file().c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u);
}

// The file lands in the server's home root, which is where the session stays when it cannot change
// into the given path.
TEST_F(UploadTest, AMissingDirectoryStoresTheFileInTheLoginDirectory) {
    start();
    HWND capture = connect();
    auto result = upload(capture, "writer", "secret", "no/such/dir");
    ASSERT_TRUE(result.has_value());
    EXPECT_EQ(result.value(), TRUE);
    EXPECT_TRUE(decode_with_djpeg(m_server->home() / "frame.jpg"));
    EXPECT_FALSE(std::filesystem::exists(temp_file()));
}

// The test expects the "reader" account's STOR to be refused, and a refused transfer removes the
// temporary file.
TEST_F(UploadTest, ARefusedTransferFailsAndDeletesTheTemporaryFile) {
    start();
    HWND capture = connect();
    auto result = upload(capture, "reader");
    ASSERT_TRUE(result.has_value());
    EXPECT_EQ(result.value(), FALSE);
    EXPECT_FALSE(std::filesystem::exists(m_server->home() / "incoming" / "frame.jpg"));
    EXPECT_FALSE(std::filesystem::exists(temp_file()));
}

// No server is started here. The one ProcessFrame shows the frame was taken and written before the
// connection failed.
TEST_F(UploadTest, AClosedPortFailsAndKeepsTheTemporaryFile) {
    HWND capture = connect();
    auto result = UploadFrame(capture, site, "127.0.0.1", "writer", "secret", "incoming", "frame.jpg",
                              long(closed_port()), 90);
    ASSERT_TRUE(result.has_value());
    EXPECT_EQ(result.value(), FALSE);
    EXPECT_TRUE(std::filesystem::exists(temp_file()));
    EXPECT_EQ(site.process_frames, 1);
}

// Noise that JPEG cannot shrink, so that the upload is larger than the 64 KiB after which the
// fixture drops the data connection.
void draw_noise(HDC dc) {
    // The fixed seed gives the same noise on every run. The 0xFFFFFF mask keeps a 24-bit colour,
    // and the loops cover the default 320 x 240 frame.
    std::mt19937 random(17);
    for (int y = 0; y < 240; ++y)
        for (int x = 0; x < 320; ++x)
            SetPixel(dc, x, y, random() & 0xFFFFFF);
}

// Quality 100 on noise keeps the file above the fixture's 64 KiB limit. The server's
// "DATA-DROPPED" log line confirms the drop really happened.
TEST_F(UploadTest, ADroppedDataConnectionFails) {
    start("drop-data");
    HWND capture = connect();
    site.on_process_frame = draw_noise;
    auto result = UploadFrame(capture, site, "127.0.0.1", "writer", "secret", "incoming", "frame.jpg",
                              long(m_server->port()), 100);
    ASSERT_TRUE(result.has_value());
    EXPECT_EQ(result.value(), FALSE);
    auto const log = m_server->log();
    EXPECT_NE(std::find(log.begin(), log.end(), "DATA-DROPPED"), log.end()) << ::testing::PrintToString(log);
    EXPECT_FALSE(std::filesystem::exists(temp_file()));
}

// The limit is set just before the call and removed just after, so no other test inherits the 1000
// ms timeout.
TEST_F(UploadTest, AServerThatNeverAnswersFailsAfterTheTimeLimit) {
    start("silent");
    HWND capture = connect();
    ::setenv("FORMKIT_INET_TIMEOUT_MS", "1000", 1);
    auto const began = std::chrono::steady_clock::now();
    auto result = upload(capture);
    auto const waited = std::chrono::steady_clock::now() - began;
    ::unsetenv("FORMKIT_INET_TIMEOUT_MS");
    ASSERT_TRUE(result.has_value());
    EXPECT_EQ(result.value(), FALSE);
    // The configured limit, not the 30-second default, ended the wait.
    EXPECT_LT(waited, std::chrono::seconds(20));
    EXPECT_TRUE(std::filesystem::exists(temp_file()));
}

// The server is started only so that its empty log can prove no connection was made.
TEST_F(UploadTest, WithoutAConnectedCaptureWindowNothingGoesOnTheNetwork) {
    start();
    auto result = upload(nullptr);
    ASSERT_TRUE(result.has_value());
    EXPECT_EQ(result.value(), FALSE);
    EXPECT_EQ(site.process_frames, 0);
    EXPECT_TRUE(m_server->log().empty());
    EXPECT_FALSE(std::filesystem::exists(temp_file()));
}

// The link at the temporary path points at a file outside drive_c. Afterwards the victim must be
// unchanged and the path must hold a regular 0600 JPEG, meaning the link itself was replaced
// rather than written through.
TEST_F(UploadTest, ALinkPlantedAtTheTemporaryPathIsNotFollowed) {
    std::filesystem::path const victim = m_home / "victim.txt";
    std::ofstream(victim) << "keep me";
    std::filesystem::create_symlink(victim, temp_file());
    HWND capture = connect();
    // A closed port: the temporary file stays, to be looked at.
    auto result = UploadFrame(capture, site, "127.0.0.1", "writer", "secret", "", "frame.jpg",
                              long(closed_port()), 90);
    ASSERT_TRUE(result.has_value());
    EXPECT_EQ(result.value(), FALSE);
    std::ifstream in(victim);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "keep me");
    EXPECT_FALSE(std::filesystem::is_symlink(temp_file()));
    EXPECT_TRUE(decode_with_djpeg(temp_file()));
    struct stat info {};
    ASSERT_EQ(::lstat(temp_file().c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u);
}

// A control character in any of the five texts is refused before the frame is taken: no
// ProcessFrame, no temporary file, no connection.
struct TextCase {
    // The case's name, used both as the printed value and as the test's name suffix.
    const char* name;
    // An index into the five texts in UploadFrame's argument order.
    int field; // server, user name, password, path, file name
    const char* text;
};

// Lets gtest print a failing case by its name instead of its bytes.
void PrintTo(const TextCase& c, std::ostream* out) { *out << c.name; }

class UploadTextRefused : public UploadTest, public ::testing::WithParamInterface<TextCase> {};

TEST_P(UploadTextRefused, BeforeAnythingHappens) {
    start();
    HWND capture = connect();
    // Valid defaults for all five texts; only the one chosen by the case is replaced.
    std::string texts[5] = {"127.0.0.1", "writer", "secret", "incoming", "frame.jpg"};
    texts[GetParam().field] = GetParam().text;
    auto result = UploadFrame(capture, site, texts[0], texts[1], texts[2], texts[3], texts[4],
                              long(m_server->port()), 90);
    ASSERT_TRUE(result.has_value());
    EXPECT_EQ(result.value(), FALSE);
    EXPECT_EQ(site.process_frames, 0);
    EXPECT_FALSE(std::filesystem::exists(temp_file()));
    EXPECT_TRUE(m_server->log().empty()) << ::testing::PrintToString(m_server->log());
}

// Each case's name becomes the test name, so every name must be unique and made only of letters
// and digits.
INSTANTIATE_TEST_SUITE_P(
    Texts, UploadTextRefused,
    ::testing::Values(TextCase{"ServerCrLf", 0, "127.0.0.1\r\nQUIT"},
                      TextCase{"UserNameCrLf", 1, "writer\r\nDELE x"},
                      TextCase{"PasswordCrLf", 2, "secret\r\nDELE important.txt"},
                      TextCase{"PathLf", 3, "incoming\nRMD incoming"},
                      TextCase{"FileNameCr", 4, "frame.jpg\rDELE x"},
                      TextCase{"FileNameDel", 4, "frame\x7F.jpg"},
                      TextCase{"PasswordTab", 2, "sec\tret"}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace lumora::testing

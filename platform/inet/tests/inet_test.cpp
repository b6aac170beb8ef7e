/*
 * Runs the FTP upload code against a real fixture server in its own process, checking both the
 * files it stores and the command log it keeps. Each test starts a server and opens a session
 * named Lumora with direct access. It builds a request for writer/secret into incoming, then
 * varies one field or the server mode. The log, read through commands() and in_order(), shows what
 * reached the server, so tests can prove that refused input never left the client.
 */
#include "FtpServerProcess.h"

#include "platform/core/String.h"
#include "platform/inet/FtpUpload.h"
#include "platform/inet/InetError.h"
#include "platform/inet/InternetSession.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <random>
#include <stdlib.h>

using namespace fk;
using namespace fk::inet;
using fk::inet::test::FtpServerProcess;

namespace {

std::string read_bytes(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// A file of `size` bytes that holds every byte value, CR and LF included, so that an ASCII-mode
// transfer would change it.
std::filesystem::path write_sample(const std::filesystem::path& folder, std::size_t size) {
    // The first 256 bytes are 0 to 255 in order, so every value appears once. The rest comes from
    // a fixed seed, 7, so each run writes the same file.
    std::string bytes(size, '\0');
    std::mt19937 random(7);
    for (std::size_t i = 0; i < size; ++i)
        bytes[i] = char(i < 256 ? i : random() & 0xFF);
    auto path = folder / "local.jpg";
    std::ofstream(path, std::ios::binary).write(bytes.data(), std::streamsize(bytes.size()));
    return path;
}

// The command word of each logged command line, with "TYPE I" kept whole.
std::vector<std::string> commands(const std::vector<std::string>& log) {
    std::vector<std::string> words;
    // "USER writer" becomes "USER", and "CONNECT", having no space, stays whole. TYPE lines stay
    // whole so that "TYPE I" is told apart from any other TYPE.
    for (auto& line : log)
        words.push_back(line.rfind("TYPE", 0) == 0 ? line : line.substr(0, line.find(' ')));
    return words;
}

// Tests that wanted appears as a subsequence of words, with other commands allowed in between:
// CONNECT USER PASS SYST CWD matches CONNECT USER PASS CWD.
bool in_order(const std::vector<std::string>& words, const std::vector<std::string>& wanted) {
    auto at = words.begin();
    for (auto& word : wanted) {
        at = std::find(at, words.end(), word);
        if (at == words.end())
            return false;
        ++at;
    }
    return true;
}

std::string describe(const core::Status& status) {
    return status ? std::string("success") : core::to_utf8(status.error().description);
}

class FtpUploadTest : public ::testing::Test {
protected:
    void start(std::string_view mode = "normal") {
        m_server = std::make_unique<FtpServerProcess>(mode);
        ASSERT_TRUE(m_server->started()) << "the fixture FTP server did not start (python3-pyftpdlib missing?)";
        // The session is opened after the server starts, so a FORMKIT_INET_TIMEOUT_MS set before
        // start() is read into its timeouts.
        auto session = InternetSession::open("Lumora", ProxyAccess::Direct);
        ASSERT_TRUE(session);
        m_session.emplace(session.release_value());
    }

    FtpUploadRequest request(std::size_t size = 5000) {
        FtpUploadRequest request;
        request.server = "127.0.0.1";
        request.port = m_server->port();
        request.user_name = "writer";
        request.password = "secret";
        request.directory = "incoming";
        request.remote_name = "frame.jpg";
        // The local file sits in the server's work folder, which the server object's destructor
        // deletes.
        request.local_file = write_sample(m_server->work(), size);
        return request;
    }

    std::unique_ptr<FtpServerProcess> m_server;
    std::optional<InternetSession> m_session;
};

TEST_F(FtpUploadTest, StoresTheExactBytesInPassiveBinaryMode) {
    start();
    auto req = request(300'000);
    // Space, # and % must reach STOR literally, not percent-encoded, as the log check below
    // confirms.
    req.remote_name = "frame #1 100%.jpg"; // characters with a meaning in URLs
    auto outcome = upload_file(*m_session, req);
    ASSERT_TRUE(outcome.status) << describe(outcome.status);
    EXPECT_TRUE(outcome.entered_directory);
    EXPECT_EQ(read_bytes(m_server->home() / "incoming" / req.remote_name), read_bytes(req.local_file));

    auto log = m_server->log();
    auto words = commands(log);
    // The commands of a passive binary upload into incoming must appear in this order. A single
    // CONNECT shows that CWD and STOR share one control connection, and no EPSV shows the passive
    // mode used PASV only.
    EXPECT_TRUE(in_order(words, {"CONNECT", "USER", "PASS", "CWD", "PASV", "TYPE I", "STOR"}))
        << ::testing::PrintToString(log);
    EXPECT_EQ(std::count(words.begin(), words.end(), "CONNECT"), 1) << ::testing::PrintToString(log);
    EXPECT_EQ(std::count(words.begin(), words.end(), "EPSV"), 0);
    EXPECT_NE(std::find(log.begin(), log.end(), "STOR frame #1 100%.jpg"), log.end());
}

TEST_F(FtpUploadTest, WrongPasswordIsRefusedAtLogin) {
    start();
    auto connection = m_session->connect_ftp("127.0.0.1", m_server->port(), "writer", "wrong", FtpMode::Passive);
    ASSERT_FALSE(connection);
    EXPECT_EQ(connection.code(), INET_E_LOGIN_FAILURE) << core::to_utf8(connection.error().description);

    auto req = request();
    req.password = "wrong";
    auto outcome = upload_file(*m_session, req);
    EXPECT_FALSE(outcome.status);
    EXPECT_EQ(outcome.step, UploadStep::Connection);
    // PASS being the last command shows that nothing followed the refused login.
    EXPECT_EQ(commands(m_server->log()).back(), "PASS");
}

TEST_F(FtpUploadTest, MissingDirectoryStoresInTheLoginDirectory) {
    start();
    auto req = request();
    // The server refuses this CWD, yet the file still arrives, in the home folder, over the same
    // connection.
    req.directory = "no/such/folder";
    auto outcome = upload_file(*m_session, req);
    ASSERT_TRUE(outcome.status) << describe(outcome.status);
    EXPECT_FALSE(outcome.entered_directory);
    EXPECT_EQ(read_bytes(m_server->home() / "frame.jpg"), read_bytes(req.local_file));
    auto words = commands(m_server->log());
    EXPECT_TRUE(in_order(words, {"CONNECT", "USER", "PASS", "CWD", "PASV", "TYPE I", "STOR"}));
    EXPECT_EQ(std::count(words.begin(), words.end(), "CONNECT"), 1) << "the refused CWD keeps the connection";
}

TEST_F(FtpUploadTest, ReadOnlyAccountIsRefusedTheTransfer) {
    start();
    auto req = request();
    // reader logs in, but the expected INET_E_SERVER_REPLY shows the fixture refuses its STOR.
    req.user_name = "reader";
    auto outcome = upload_file(*m_session, req);
    EXPECT_FALSE(outcome.status);
    EXPECT_EQ(outcome.step, UploadStep::Transfer);
    EXPECT_EQ(outcome.status.code(), INET_E_SERVER_REPLY) << describe(outcome.status);
    EXPECT_FALSE(std::filesystem::exists(m_server->home() / "incoming" / "frame.jpg"));
}

TEST_F(FtpUploadTest, ClosedPortCannotConnect) {
    start();
    auto req = request();
    // A port nothing listens on makes the connect itself fail.
    req.port = test::closed_port();
    auto outcome = upload_file(*m_session, req);
    EXPECT_EQ(outcome.step, UploadStep::Connection);
    EXPECT_EQ(outcome.status.code(), INET_E_CANNOT_CONNECT) << describe(outcome.status);
}

TEST_F(FtpUploadTest, DroppedDataConnectionFailsTheTransfer) {
    start("drop-data");
    // 8 << 20 is 8,388,608 bytes, and the log must then show the drop-data server's DATA-DROPPED
    // marker.
    auto req = request(8 << 20);
    auto outcome = upload_file(*m_session, req);
    EXPECT_FALSE(outcome.status);
    EXPECT_EQ(outcome.step, UploadStep::Transfer);
    auto log = m_server->log();
    EXPECT_NE(std::find(log.begin(), log.end(), "DATA-DROPPED"), log.end());
}

TEST_F(FtpUploadTest, StalledDataConnectionFailsAfterTheStallTime) {
    start("stall-data");
    // Connect 2000 ms, response 2 s, stall 1 s. With a 32 MiB file the stall limit should end the
    // transfer well inside the 30 s bound checked below, which is under the 60 s defaults.
    m_session->set_timeouts({std::chrono::milliseconds(2000), std::chrono::seconds(2), std::chrono::seconds(1)});
    auto req = request(32 << 20);
    auto began = std::chrono::steady_clock::now();
    auto outcome = upload_file(*m_session, req);
    auto took = std::chrono::steady_clock::now() - began;
    EXPECT_FALSE(outcome.status);
    EXPECT_EQ(outcome.step, UploadStep::Transfer);
    EXPECT_EQ(outcome.status.code(), INET_E_TIMEOUT) << describe(outcome.status);
    EXPECT_LT(took, std::chrono::seconds(30));
}

TEST_F(FtpUploadTest, ServerThatNeverAnswersFailsAfterTheResponseTime) {
    // The limit comes from the setting a caller's session picks up when it opens.
    setenv("FORMKIT_INET_TIMEOUT_MS", "1000", 1);
    // start() opens the session, which reads the variable set just above; unsetting it right after
    // gives later tests the defaults. 1000 ms means connect 1000 ms and response and stall 1 s.
    start("silent");
    unsetenv("FORMKIT_INET_TIMEOUT_MS");
    EXPECT_EQ(m_session->timeouts().connect, std::chrono::milliseconds(1000));
    auto began = std::chrono::steady_clock::now();
    auto outcome = upload_file(*m_session, request());
    auto took = std::chrono::steady_clock::now() - began;
    EXPECT_EQ(outcome.step, UploadStep::Connection);
    EXPECT_EQ(outcome.status.code(), INET_E_TIMEOUT) << describe(outcome.status);
    EXPECT_LT(took, std::chrono::seconds(30));
    // Only CONNECT is in the log, so the silent server got no command before the timeout ended the
    // attempt.
    EXPECT_EQ(m_server->log(), std::vector<std::string>{"CONNECT"});
}

TEST_F(FtpUploadTest, DirectoryWithLineBreakIsNotSentOnAnOpenConnection) {
    start();
    auto connection = m_session->connect_ftp("127.0.0.1", m_server->port(), "writer", "secret", FtpMode::Passive);
    ASSERT_TRUE(connection) << core::to_utf8(connection.error().description);
    auto before = m_server->log();
    // The check also runs on an open connection: the CR LF makes it refuse before sending, so
    // neither CWD nor DELE is logged.
    auto status = connection->set_current_directory("incoming\r\nDELE keep.txt");
    EXPECT_EQ(status.code(), core::E_INVALIDARG);
    connection->close();
    auto words = commands(m_server->log());
    EXPECT_EQ(std::count(words.begin(), words.end(), "CWD"), 0);
    EXPECT_EQ(std::count(words.begin(), words.end(), "DELE"), 0);
}

// A control character in any text of an upload stops it before the connection.
struct InjectionCase {
    const char* name;
    // A pointer to the request member that the case overwrites, applied as req.*field.
    std::string FtpUploadRequest::*field;
    std::string text;
};

// Lets gtest print a case by its name instead of its raw text.
void PrintTo(const InjectionCase& row, std::ostream* out) {
    *out << row.name;
}

class FtpInjectionTest : public FtpUploadTest, public ::testing::WithParamInterface<InjectionCase> {};

TEST_P(FtpInjectionTest, FailsWithoutConnecting) {
    start();
    // keep.txt is the file every injected DELE targets, so finding it afterwards shows none of
    // them ran.
    std::ofstream(m_server->home() / "keep.txt") << "kept";
    auto req = request();
    req.*GetParam().field = GetParam().text;
    auto outcome = upload_file(*m_session, req);
    EXPECT_EQ(outcome.step, UploadStep::Arguments);
    EXPECT_EQ(outcome.status.code(), core::E_INVALIDARG) << describe(outcome.status);
    // An empty log means not even CONNECT happened: the refusal came before any network use.
    EXPECT_TRUE(m_server->log().empty()) << ::testing::PrintToString(m_server->log());
    EXPECT_TRUE(std::filesystem::exists(m_server->home() / "keep.txt"));
}

// Covers CR, LF, CR LF, DEL (0x7F) and NUL across the request's texts. The NUL case passes length
// 6 so the string keeps its embedded zero byte, and each case's name becomes its test name.
INSTANTIATE_TEST_SUITE_P(
    ControlCharacters, FtpInjectionTest,
    ::testing::Values(InjectionCase{"ServerCrLf", &FtpUploadRequest::server, "127.0.0.1\r\nDELE keep.txt"},
                      InjectionCase{"ServerLf", &FtpUploadRequest::server, "127.0.0.1\n"},
                      InjectionCase{"UserNameCrLf", &FtpUploadRequest::user_name, "writer\r\nDELE keep.txt"},
                      InjectionCase{"UserNameLf", &FtpUploadRequest::user_name, "writer\nDELE keep.txt"},
                      InjectionCase{"PasswordCrLf", &FtpUploadRequest::password, "secret\r\nDELE keep.txt"},
                      InjectionCase{"PasswordCr", &FtpUploadRequest::password, "secret\rDELE keep.txt"},
                      InjectionCase{"DirectoryCrLf", &FtpUploadRequest::directory, "incoming\r\nDELE /keep.txt"},
                      InjectionCase{"DirectoryLf", &FtpUploadRequest::directory, "incoming\nDELE /keep.txt"},
                      InjectionCase{"FileNameCrLf", &FtpUploadRequest::remote_name, "f.jpg\r\nDELE keep.txt"},
                      InjectionCase{"FileNameLf", &FtpUploadRequest::remote_name, "f.jpg\nDELE keep.txt"},
                      InjectionCase{"PasswordDelete", &FtpUploadRequest::password, "sec\x7Fret"},
                      InjectionCase{"FileNameNul", &FtpUploadRequest::remote_name, std::string("f\0.jpg", 6)}),
    [](const ::testing::TestParamInfo<InjectionCase>& info) { return std::string(info.param.name); });

} // namespace

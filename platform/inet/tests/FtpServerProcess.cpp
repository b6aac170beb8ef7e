/*
 * Starts the Python fixture FTP server in a fresh temporary work folder, reads the port it reports
 * through a pipe, and stops the process and deletes the folder on destruction. Any setup failure
 * leaves m_port at 0, which is what started() reports. The log file is created empty up front, so
 * log() can read it before the server has written anything.
 */
#include "FtpServerProcess.h"

#include <arpa/inet.h>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <fstream>
#include <netinet/in.h>
#include <poll.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace fk::inet::test {

FtpServerProcess::FtpServerProcess(std::string_view mode) {
    std::string pattern = (std::filesystem::temp_directory_path() / "formkit-ftp-XXXXXX").string();
    // On failure m_work stays empty, so the destructor has nothing to remove.
    if (!mkdtemp(pattern.data()))
        return;
    m_work = pattern;
    m_home = m_work / "home";
    m_log = m_work / "commands.log";
    std::filesystem::create_directories(m_home / "incoming");
    std::ofstream(m_log).flush();

    int out[2];
    if (pipe2(out, O_CLOEXEC) != 0)
        return;
    std::string script = std::string(FK_INET_TEST_DIR) + "/ftp_fixture_server.py";
    std::string stderr_path = (m_work / "server.err").string();
    std::string mode_text(mode);
    std::vector<std::string> args = {"/usr/bin/python3", script, "--home", m_home.string(), "--log", m_log.string(),
                                     "--mode", mode_text};
    std::vector<char*> argv;
    for (auto& arg : args)
        argv.push_back(arg.data());
    argv.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // Only the pipe's write end becomes the child's standard output; its standard error goes to
    // server.err in the work folder.
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, stderr_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    int spawned = posix_spawn(&m_pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    // The parent closes its copy of the write end, so read() sees end of file if the child exits
    // before printing.
    close(out[1]);
    if (spawned != 0) {
        m_pid = -1;
        close(out[0]);
        return;
    }

    // The server prints "PORT <n>" once it listens.
    std::string line;
    pollfd fd{out[0], POLLIN, 0};
    // Reads until a newline arrives, the child closes the pipe, or 20 seconds pass with no data.
    while (line.find('\n') == std::string::npos && poll(&fd, 1, 20'000) > 0) {
        char buffer[64];
        ssize_t got = read(out[0], buffer, sizeof buffer);
        if (got <= 0)
            break;
        line.append(buffer, std::size_t(got));
    }
    close(out[0]);
    // A starts-with test: "PORT 2121\n" yields 2121, since atoi stops at the newline.
    if (line.rfind("PORT ", 0) == 0)
        m_port = static_cast<std::uint16_t>(std::atoi(line.c_str() + 5));
}

FtpServerProcess::~FtpServerProcess() {
    if (m_pid > 0) {
        kill(m_pid, SIGTERM);
        int status = 0;
        waitpid(m_pid, &status, 0);
    }
    if (!m_work.empty()) {
        std::error_code ignored;
        std::filesystem::remove_all(m_work, ignored);
    }
}

std::vector<std::string> FtpServerProcess::log() const {
    std::vector<std::string> lines;
    std::ifstream in(m_log);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

// Binding to port 0 lets the system pick a free loopback port, and getsockname reads it back.
// Closing the socket then leaves nothing listening there.
std::uint16_t closed_port() {
    int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
    getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
    close(fd);
    return ntohs(address.sin_port);
}

} // namespace fk::inet::test

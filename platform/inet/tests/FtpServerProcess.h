#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <sys/types.h>
#include <vector>

namespace fk::inet::test {

// The fixture FTP server (ftp_fixture_server.py) in a process of its own, on a free loopback
// port, serving a fresh home folder and logging every command it receives.
class FtpServerProcess {
public:
    explicit FtpServerProcess(std::string_view mode = "normal");
    ~FtpServerProcess();
    FtpServerProcess(const FtpServerProcess&) = delete;
    FtpServerProcess& operator=(const FtpServerProcess&) = delete;

    bool started() const { return m_port != 0; }
    std::uint16_t port() const { return m_port; }
    const std::filesystem::path& home() const { return m_home; }
    const std::filesystem::path& work() const { return m_work; }

    // The log's lines so far: "CONNECT" for each connection, then each command line as received.
    std::vector<std::string> log() const;

private:
    std::filesystem::path m_work;
    std::filesystem::path m_home;
    std::filesystem::path m_log;
    pid_t m_pid = -1;
    std::uint16_t m_port = 0;
};

// A loopback port with nothing listening on it.
std::uint16_t closed_port();

} // namespace fk::inet::test

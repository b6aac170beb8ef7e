#pragma once

#include "platform/core/Result.h"
#include "platform/inet/FtpTimeouts.h"

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

namespace fk::inet {

enum class FtpMode { Passive, Active };
enum class TransferType { Binary, Ascii };

struct FtpLogin {
    std::string server;
    std::uint16_t port = 21;
    std::string user_name;
    std::string password;
    FtpMode mode = FtpMode::Passive;
};

// A logged-in FTP control connection. Opened by InternetSession::connect_ftp; closed by close()
// or when it goes out of scope (QUIT is sent then).
class FtpConnection {
public:
    FtpConnection(FtpConnection&&) noexcept;
    FtpConnection& operator=(FtpConnection&&) noexcept;
    ~FtpConnection();

    // Changes the server's current directory (CWD). When the server refuses, the connection stays
    // where it was (the login directory), so a later put_file stores the file there.
    core::Status set_current_directory(std::string_view directory);

    // Stores the local file under `remote_name` (STOR), relative to the current directory.
    core::Status put_file(const std::filesystem::path& local_file, std::string_view remote_name, TransferType type);

    void close();
    bool is_open() const;

    // The server's last reply line, for messages.
    std::string last_reply() const;

private:
    friend class InternetSession;
    struct State;

    explicit FtpConnection(std::unique_ptr<State> state);
    static core::Result<FtpConnection> open(const FtpLogin& login, std::string_view agent, bool direct,
                                            const FtpTimeouts& timeouts);
    core::Status perform(std::string_view operation);

    std::unique_ptr<State> m_state;
};

} // namespace fk::inet

#pragma once

#include "platform/core/Result.h"
#include "platform/inet/FtpConnection.h"
#include "platform/inet/FtpTimeouts.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace fk::inet {

// Where connections go: through the proxy the system is set up with (the ftp_proxy, all_proxy and
// no_proxy environment variables), or straight to the server.
enum class ProxyAccess { Preconfigured, Direct };

// An application's use of the internet: its agent name, proxy choice and time limits, shared by
// the connections it opens.
class InternetSession {
public:
    static core::Result<InternetSession> open(std::string agent, ProxyAccess access);

    const std::string& agent() const { return m_agent; }
    ProxyAccess proxy_access() const { return m_access; }
    const FtpTimeouts& timeouts() const { return m_timeouts; }
    void set_timeouts(FtpTimeouts timeouts) { m_timeouts = timeouts; }

    // Connects to an FTP server and logs in. Port 0 is the FTP port, 21. An empty user name logs
    // in anonymously. Every text is checked before anything goes on the network.
    core::Result<FtpConnection> connect_ftp(std::string_view server, std::uint16_t port, std::string_view user_name,
                                            std::string_view password, FtpMode mode) const;

private:
    InternetSession(std::string agent, ProxyAccess access);

    std::string m_agent;
    ProxyAccess m_access;
    FtpTimeouts m_timeouts;
};

} // namespace fk::inet

/*
 * Opens a session once its agent name passes the control-character check. It connects to FTP
 * servers only after every login text is checked, and each connection uses the session's timeouts.
 */
#include "platform/inet/InternetSession.h"

#include "platform/inet/Curl.h"
#include "platform/inet/FtpText.h"

#include <cstdlib>

namespace fk::inet {

// Only a whole positive decimal number counts: "1500" gives connect 1500 ms and response and stall
// (1500+999)/1000 = 2 s, while "abc", "10x", "0" or "-5" keep the defaults.
FtpTimeouts FtpTimeouts::from_environment() {
    FtpTimeouts timeouts;
    const char* value = std::getenv("FORMKIT_INET_TIMEOUT_MS");
    if (!value)
        return timeouts;
    char* end = nullptr;
    long long ms = std::strtoll(value, &end, 10);
    if (end == value || *end != '\0' || ms <= 0)
        return timeouts;
    auto whole_seconds = std::chrono::seconds((ms + 999) / 1000);
    timeouts.connect = std::chrono::milliseconds(ms);
    timeouts.response = whole_seconds;
    timeouts.stall = whole_seconds;
    return timeouts;
}

// Timeouts are read from the environment here, once per session; set_timeouts can replace them
// later.
InternetSession::InternetSession(std::string agent, ProxyAccess access)
    : m_agent(std::move(agent))
    , m_access(access)
    , m_timeouts(FtpTimeouts::from_environment()) {}

core::Result<InternetSession> InternetSession::open(std::string agent, ProxyAccess access) {
    FK_TRY(check_ftp_text(agent, "agent name"));
    ensure_curl_initialised();
    return InternetSession(std::move(agent), access);
}

core::Result<FtpConnection> InternetSession::connect_ftp(std::string_view server, std::uint16_t port,
                                                         std::string_view user_name, std::string_view password,
                                                         FtpMode mode) const {
    FK_TRY(check_server_name(server));
    FK_TRY(check_ftp_text(user_name, "user name"));
    FK_TRY(check_ftp_text(password, "password"));
    // Port 0 becomes 21, the standard FTP control port.
    FtpLogin login{std::string(server), port == 0 ? std::uint16_t(21) : port, std::string(user_name),
                   std::string(password), mode};
    return FtpConnection::open(login, m_agent, m_access == ProxyAccess::Direct, m_timeouts);
}

} // namespace fk::inet

/*
 * Validates text before it is used in an FTP command. check_ftp_text refuses any byte below 0x20
 * or equal to 0x7F, and check_server_name adds a character allow-list for host names on top of
 * that.
 */
#include "platform/inet/FtpText.h"

#include "platform/inet/InetError.h"

#include <string>

namespace fk::inet {

// Stops at the first control byte and reports its hex code and index; for "ab\ncd" the error reads
// 0x0A at position 2.
core::Status check_ftp_text(std::string_view text, std::string_view what) {
    for (std::size_t i = 0; i < text.size(); ++i) {
        auto byte = static_cast<unsigned char>(text[i]);
        if (byte < 0x20 || byte == 0x7F) {
            char code[8];
            std::snprintf(code, sizeof code, "0x%02X", byte);
            return inet_failure(core::E_INVALIDARG, std::string("The FTP ") + std::string(what) +
                                                        " holds the control character " + code +
                                                        " at position " + std::to_string(i));
        }
    }
    return {};
}

core::Status check_server_name(std::string_view server) {
    // Runs before the other checks, so a server name holding a CR or LF fails with E_INVALIDARG,
    // not INET_E_INVALID_NAME.
    if (auto status = check_ftp_text(server, "server name"); !status)
        return status;
    if (server.empty())
        return inet_failure(INET_E_INVALID_NAME, "The FTP server name is empty");
    for (char c : server) {
        bool allowed = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                       c == '.' || c == '-' || c == '_' || c == ':' || c == '[' || c == ']';
        if (!allowed)
            return inet_failure(INET_E_INVALID_NAME,
                                "The FTP server name \"" + std::string(server) + "\" is not a host name or address");
    }
    return {};
}

} // namespace fk::inet

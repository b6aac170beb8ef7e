#pragma once

#include "platform/core/Result.h"

#include <string_view>

namespace fk::inet {

// Every text that ends up on the FTP control connection goes through these checks first.
// libcurl sends user names, passwords and quoted commands as they stand, so a CR or LF inside
// one would let the caller's data start a command of its own on the server.

// Fails when `text` holds a control character (below 0x20, or 0x7F). `what` names the text in
// the error ("user name", "password", ...).
core::Status check_ftp_text(std::string_view text, std::string_view what);

// A server is a host name, an IPv4 address or an IPv6 address (bracketed or not): letters, digits
// and ".-_:[]" only, so that nothing in it can change the meaning of the URL built from it.
core::Status check_server_name(std::string_view server);

} // namespace fk::inet

#pragma once

#include "platform/core/Result.h"
#include "platform/inet/InternetSession.h"

#include <cstdint>
#include <filesystem>
#include <string>

namespace fk::inet {

// One file sent to an FTP server the way a control's upload does it: log in (passive mode),
// enter the directory if the server lets us, store the file in binary, close.
struct FtpUploadRequest {
    std::string server;
    std::uint16_t port = 0; // 0: the FTP port
    std::string user_name;
    std::string password;
    std::string directory; // empty: stay in the login directory
    std::string remote_name;
    std::filesystem::path local_file;
};

// How far an upload got before it stopped.
enum class UploadStep {
    Arguments,  // a text was refused; nothing went on the network
    Connection, // the server could not be reached or refused the login
    Transfer,   // logged in; the result is the transfer's
};

struct UploadOutcome {
    core::Status status;
    UploadStep step = UploadStep::Arguments;
    bool entered_directory = false;
};

// Checks every text of the request (server, user name, password, directory, file name) before
// any connection is made.
core::Status check_upload_request(const FtpUploadRequest& request);

UploadOutcome upload_file(const InternetSession& session, const FtpUploadRequest& request);

} // namespace fk::inet

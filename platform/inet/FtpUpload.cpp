/*
 * Runs one upload as a chain of text checks and FTP steps. outcome.step moves forward before each
 * stage, so a failure tells the caller how far the upload got.
 */
#include "platform/inet/FtpUpload.h"

#include "platform/inet/FtpText.h"

namespace fk::inet {

// Checks run from server to file name, so when several texts are bad the error names the first of
// them.
core::Status check_upload_request(const FtpUploadRequest& request) {
    FK_TRY(check_server_name(request.server));
    FK_TRY(check_ftp_text(request.user_name, "user name"));
    FK_TRY(check_ftp_text(request.password, "password"));
    FK_TRY(check_ftp_text(request.directory, "directory"));
    FK_TRY(check_ftp_text(request.remote_name, "file name"));
    return {};
}

UploadOutcome upload_file(const InternetSession& session, const FtpUploadRequest& request) {
    UploadOutcome outcome;
    outcome.status = check_upload_request(request);
    if (!outcome.status)
        return outcome;

    // Set before connecting, so a refused login or an unreachable server reports Connection.
    outcome.step = UploadStep::Connection;
    auto connection = session.connect_ftp(request.server, request.port, request.user_name, request.password,
                                          FtpMode::Passive);
    if (!connection) {
        outcome.status = connection.release_error();
        return outcome;
    }
    // From here on any failure belongs to the logged-in transfer.
    outcome.step = UploadStep::Transfer;
    // A directory the server refuses is not an error: the file goes to the login directory.
    if (!request.directory.empty())
        outcome.entered_directory = bool(connection->set_current_directory(request.directory));
    outcome.status = connection->put_file(request.local_file, request.remote_name, TransferType::Binary);
    // The connection is closed after the transfer whatever its status, and the outcome carries the
    // transfer's status.
    connection->close();
    return outcome;
}

} // namespace fk::inet

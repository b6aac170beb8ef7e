#include "platform/inet/FtpConnection.h"

#include "platform/inet/Curl.h"
#include "platform/inet/FtpText.h"
#include "platform/inet/InetError.h"

#include <cstdio>

namespace fk::inet {

struct FtpConnection::State {
    CurlEasy curl;
    std::string base_url; // "ftp://server:port/", no directory: the server's login directory
    std::string last_reply;
    char error_text[CURL_ERROR_SIZE] = {};
};

namespace {

// libcurl hands the server's replies on the control connection to the header callback.
size_t record_reply(char* data, size_t size, size_t count, void* user) {
    auto& reply = *static_cast<std::string*>(user);
    reply.assign(data, size * count);
    while (!reply.empty() && (reply.back() == '\n' || reply.back() == '\r'))
        reply.pop_back();
    return size * count;
}

struct FileCloser {
    void operator()(std::FILE* file) const { std::fclose(file); }
};
using File = std::unique_ptr<std::FILE, FileCloser>;

std::string host_for_url(const std::string& server) {
    // An IPv6 address needs its brackets in a URL.
    if (server.find(':') != std::string::npos && server.front() != '[')
        return "[" + server + "]";
    return server;
}

} // namespace

FtpConnection::FtpConnection(std::unique_ptr<State> state) : m_state(std::move(state)) {}
FtpConnection::FtpConnection(FtpConnection&&) noexcept = default;
FtpConnection& FtpConnection::operator=(FtpConnection&&) noexcept = default;
FtpConnection::~FtpConnection() = default;

core::Result<FtpConnection> FtpConnection::open(const FtpLogin& login, std::string_view agent, bool direct,
                                                const FtpTimeouts& timeouts) {
    auto state = std::make_unique<State>();
    state->curl.reset(curl_easy_init());
    if (!state->curl)
        return inet_failure(INET_E_INTERNAL, "libcurl could not create a handle");
    CURL* curl = state->curl.get();
    state->base_url = "ftp://" + host_for_url(login.server) + ":" + std::to_string(login.port) + "/";

    curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "ftp");
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, state->error_text);
    curl_easy_setopt(curl, CURLOPT_HEADERFUNCTION, record_reply);
    curl_easy_setopt(curl, CURLOPT_HEADERDATA, &state->last_reply);
    curl_easy_setopt(curl, CURLOPT_USERAGENT, std::string(agent).c_str());
    if (direct)
        curl_easy_setopt(curl, CURLOPT_NOPROXY, "*");
    // Through an HTTP proxy, FTP goes in a CONNECT tunnel: the proxy's own FTP gateway could not
    // change directory or report the server's replies.
    curl_easy_setopt(curl, CURLOPT_HTTPPROXYTUNNEL, 1L);
    if (!login.user_name.empty()) {
        curl_easy_setopt(curl, CURLOPT_USERNAME, login.user_name.c_str());
        curl_easy_setopt(curl, CURLOPT_PASSWORD, login.password.c_str());
    }
    // Passive mode with the classic PASV (some servers and firewalls still know no EPSV); the
    // address in the PASV reply is ignored in favour of the control connection's.
    curl_easy_setopt(curl, CURLOPT_FTP_USE_EPSV, 0L);
    curl_easy_setopt(curl, CURLOPT_FTP_SKIP_PASV_IP, 1L);
    if (login.mode == FtpMode::Active)
        curl_easy_setopt(curl, CURLOPT_FTPPORT, "-");
    // The URL never holds a directory: directories are changed only by set_current_directory.
    curl_easy_setopt(curl, CURLOPT_FTP_FILEMETHOD, static_cast<long>(CURLFTPMETHOD_NOCWD));

    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(timeouts.connect.count()));
    curl_easy_setopt(curl, CURLOPT_SERVER_RESPONSE_TIMEOUT, static_cast<long>(timeouts.response.count()));
    curl_easy_setopt(curl, CURLOPT_LOW_SPEED_LIMIT, 1L);
    curl_easy_setopt(curl, CURLOPT_LOW_SPEED_TIME, static_cast<long>(timeouts.stall.count()));

    // Logging in: a request for the login directory without a listing. libcurl keeps the
    // connection, logged in, for the requests that follow on this handle.
    curl_easy_setopt(curl, CURLOPT_URL, state->base_url.c_str());
    curl_easy_setopt(curl, CURLOPT_NOBODY, 1L);
    FtpConnection connection(std::move(state));
    FK_TRY(connection.perform("Connecting to the FTP server"));
    return connection;
}

bool FtpConnection::is_open() const {
    return m_state && m_state->curl;
}

std::string FtpConnection::last_reply() const {
    return m_state ? m_state->last_reply : std::string();
}

void FtpConnection::close() {
    if (m_state)
        m_state->curl.reset();
}

core::Status FtpConnection::perform(std::string_view operation) {
    m_state->error_text[0] = '\0';
    m_state->last_reply.clear();
    CURLcode code = curl_easy_perform(m_state->curl.get());
    if (code == CURLE_OK)
        return {};
    return curl_failure(code, operation, m_state->error_text, m_state->last_reply);
}

core::Status FtpConnection::set_current_directory(std::string_view directory) {
    FK_TRY(check_ftp_text(directory, "directory"));
    if (!is_open())
        return inet_failure(INET_E_INVALID_HANDLE, "The FTP connection is closed");
    if (directory.empty())
        return inet_failure(core::E_INVALIDARG, "The FTP directory is empty");
    // The leading "*" tells libcurl to go on when the server refuses the command, so that the
    // logged-in connection is kept; the reply, the last one of this request, tells the outcome.
    CURL* curl = m_state->curl.get();
    CurlList commands(curl_slist_append(nullptr, ("*CWD " + std::string(directory)).c_str()));
    curl_easy_setopt(curl, CURLOPT_URL, m_state->base_url.c_str());
    curl_easy_setopt(curl, CURLOPT_NOBODY, 1L);
    curl_easy_setopt(curl, CURLOPT_QUOTE, commands.get());
    auto status = perform("Changing the FTP directory");
    curl_easy_setopt(curl, CURLOPT_QUOTE, nullptr);
    FK_TRY(std::move(status));
    const std::string& reply = m_state->last_reply;
    if (reply.size() < 3 || reply[0] != '2')
        return inet_failure(INET_E_SERVER_REPLY, "The FTP server did not enter " + std::string(directory) +
                                                     " (server: " + reply + ")");
    return {};
}

core::Status FtpConnection::put_file(const std::filesystem::path& local_file, std::string_view remote_name,
                                     TransferType type) {
    FK_TRY(check_ftp_text(remote_name, "file name"));
    if (!is_open())
        return inet_failure(INET_E_INVALID_HANDLE, "The FTP connection is closed");
    if (remote_name.empty() || remote_name.back() == '/')
        return inet_failure(INET_E_INVALID_NAME, "The remote file name is empty");

    File file(std::fopen(local_file.c_str(), "rb"));
    std::error_code error;
    auto size = std::filesystem::file_size(local_file, error);
    if (!file || error)
        return inet_failure(core::E_FILE_NOT_FOUND, "Cannot read " + local_file.string());

    CURL* curl = m_state->curl.get();
    std::string url = m_state->base_url + escape_url_text(remote_name);
    curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
    curl_easy_setopt(curl, CURLOPT_NOBODY, 0L);
    curl_easy_setopt(curl, CURLOPT_UPLOAD, 1L);
    curl_easy_setopt(curl, CURLOPT_READDATA, file.get());
    curl_easy_setopt(curl, CURLOPT_INFILESIZE_LARGE, static_cast<curl_off_t>(size));
    curl_easy_setopt(curl, CURLOPT_TRANSFERTEXT, type == TransferType::Ascii ? 1L : 0L);
    auto status = perform("Storing " + std::string(remote_name));
    curl_easy_setopt(curl, CURLOPT_UPLOAD, 0L);
    curl_easy_setopt(curl, CURLOPT_READDATA, nullptr);
    return status;
}

} // namespace fk::inet

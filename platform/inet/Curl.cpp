/*
 * Shared libcurl helpers for the inet code: one-time global initialisation of libcurl, conversion
 * of a failed CURLcode into the platform's error with a readable message, and percent-encoding of
 * text for URLs. curl_failure builds its text from the operation, libcurl's message and the
 * server's reply, then picks the INET_E result through code_of.
 */
#include "platform/inet/Curl.h"

#include "platform/inet/InetError.h"

#include <mutex>

namespace fk::inet {

// std::call_once makes any concurrent first callers wait until curl_global_init has run exactly
// once; its return value is not checked.
void ensure_curl_initialised() {
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

// Groups libcurl's codes by how a caller can react: name lookup, connection, timeout, login, a
// refusing server, a broken transfer or a malformed URL. Every code not listed becomes
// INET_E_INTERNAL, and CURLE_READ_ERROR, a failure reading the local data, becomes plain E_FAIL.
static HRESULT code_of(CURLcode code) {
    switch (code) {
    case CURLE_COULDNT_RESOLVE_HOST:
    case CURLE_COULDNT_RESOLVE_PROXY:
        return INET_E_NAME_NOT_RESOLVED;
    case CURLE_COULDNT_CONNECT:
        return INET_E_CANNOT_CONNECT;
    case CURLE_OPERATION_TIMEDOUT:
        return INET_E_TIMEOUT;
    case CURLE_LOGIN_DENIED:
        return INET_E_LOGIN_FAILURE;
    case CURLE_QUOTE_ERROR:
    case CURLE_UPLOAD_FAILED:
    case CURLE_REMOTE_ACCESS_DENIED:
    case CURLE_REMOTE_FILE_NOT_FOUND:
    case CURLE_FTP_COULDNT_SET_TYPE:
    case CURLE_REMOTE_DISK_FULL:
        return INET_E_SERVER_REPLY;
    case CURLE_SEND_ERROR:
    case CURLE_RECV_ERROR:
    case CURLE_PARTIAL_FILE:
    case CURLE_GOT_NOTHING:
    case CURLE_WEIRD_SERVER_REPLY:
    case CURLE_FTP_WEIRD_PASV_REPLY:
    case CURLE_FTP_WEIRD_227_FORMAT:
    case CURLE_FTP_CANT_GET_HOST:
    case CURLE_FTP_ACCEPT_FAILED:
        return INET_E_CONNECTION_ABORTED;
    case CURLE_URL_MALFORMAT:
        return INET_E_INVALID_NAME;
    case CURLE_READ_ERROR:
        return core::E_FAIL;
    default:
        return INET_E_INTERNAL;
    }
}

core::Error curl_failure(CURLcode code, std::string_view operation, std::string_view curl_message,
                         std::string_view server_reply) {
    std::string text(operation);
    text += " failed: ";
    // An empty message means libcurl filled no error buffer, so the generic text for the code from
    // curl_easy_strerror is used instead.
    text += curl_message.empty() ? curl_easy_strerror(code) : curl_message;
    if (!server_reply.empty()) {
        text += " (server: ";
        text += server_reply;
        text += ")";
    }
    return inet_failure(code_of(code), text);
}

// Works byte by byte, so a UTF-8 character becomes one %XX per byte, e.g. a space gives %20 and
// "é" gives %C3%A9. Hex digits are upper case, and '/' becomes %2F, so the result stays one path
// segment.
std::string escape_url_text(std::string_view text) {
    static constexpr char digits[] = "0123456789ABCDEF";
    std::string out;
    for (char c : text) {
        auto byte = static_cast<unsigned char>(c);
        bool unreserved = (byte >= 'a' && byte <= 'z') || (byte >= 'A' && byte <= 'Z') ||
                          (byte >= '0' && byte <= '9') || byte == '-' || byte == '.' || byte == '_' || byte == '~';
        if (unreserved) {
            out += c;
        } else {
            out += '%';
            out += digits[byte >> 4];
            out += digits[byte & 0xF];
        }
    }
    return out;
}

} // namespace fk::inet

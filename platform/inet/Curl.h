#pragma once

#include "platform/core/Result.h"

#include <curl/curl.h>

#include <memory>
#include <string>
#include <string_view>

namespace fk::inet {

// RAII owners of libcurl's objects.
struct CurlEasyDeleter {
    void operator()(CURL* handle) const { curl_easy_cleanup(handle); }
};
using CurlEasy = std::unique_ptr<CURL, CurlEasyDeleter>;

struct CurlListDeleter {
    void operator()(curl_slist* list) const { curl_slist_free_all(list); }
};
using CurlList = std::unique_ptr<curl_slist, CurlListDeleter>;

// Initialises libcurl once per process, before the first handle.
void ensure_curl_initialised();

// The error of a failed transfer: the result code for `code`, and a text made of `operation`,
// libcurl's own message and the server's last reply.
core::Error curl_failure(CURLcode code, std::string_view operation, std::string_view curl_message,
                         std::string_view server_reply);

// `text` with every character outside the URL's unreserved set percent-encoded.
std::string escape_url_text(std::string_view text);

} // namespace fk::inet

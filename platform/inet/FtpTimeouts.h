#pragma once

#include <chrono>

namespace fk::inet {

// How long an FTP operation waits before it gives up. A server that accepts the connection and
// then says nothing, or stops reading the uploaded data, fails the operation after these times
// instead of blocking the caller's thread for ever.
inline constexpr std::chrono::milliseconds default_connect_timeout{30'000}; // TCP connect, login included
inline constexpr std::chrono::seconds default_response_timeout{60};        // each reply of the server
inline constexpr std::chrono::seconds default_stall_time{60};              // data moving at under 1 byte/s

struct FtpTimeouts {
    std::chrono::milliseconds connect = default_connect_timeout;
    std::chrono::seconds response = default_response_timeout;
    std::chrono::seconds stall = default_stall_time;

    // The defaults, or, when FORMKIT_INET_TIMEOUT_MS is set to a positive number of milliseconds,
    // that time for all three (response and stall rounded up to whole seconds). The variable lets
    // tests of callers that open their own session make a stalled server fail quickly.
    static FtpTimeouts from_environment();
};

} // namespace fk::inet

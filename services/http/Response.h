#pragma once

#include "services/http/Request.h"

#include <string>
#include <string_view>

namespace services::http {

// Success: a reply below 400 (redirects followed). ProtocolError: a reply of 400 or above, body kept.
// ConnectionError: no reply at all (refused, name lookup, TLS, reset, time-out, abort), status 0.
// DataProcessingError: reading an upload or writing a download failed on this side.
enum class ResultKind { Success, ConnectionError, ProtocolError, DataProcessingError };

struct Response {
    ResultKind kind = ResultKind::ConnectionError;
    long status = 0;
    std::string body;
    // Of the final reply when redirects were followed.
    Headers headers;
    // Empty on success.
    std::string error;
};

constexpr std::string_view ToString(ResultKind kind)
{
    switch (kind) {
    case ResultKind::Success: return "Success";
    case ResultKind::ConnectionError: return "ConnectionError";
    case ResultKind::ProtocolError: return "ProtocolError";
    case ResultKind::DataProcessingError: return "DataProcessingError";
    }
    return "Unknown";
}

} // namespace services::http

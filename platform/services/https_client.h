#pragma once
// One HTTPS GET with libcurl, for the outside services that read a small document from a
// server (the remote configuration). Blocking: call it from a worker thread.
//
// Safety: https only (also after a redirect; at most 3 redirects), the server's certificate
// and name are always checked (against `caFile` when given, else the system's trusted
// certificates), the whole exchange ends after `timeoutSeconds`, an answer of more than
// kMaxBody bytes is refused, and an HTTP status of 400 or more is a failure. A request can be
// ended from another thread through a `cancel` flag (the game closing): the worker sees it
// within a few milliseconds, whatever the server does.

#include <atomic>
#include <cstddef>
#include <filesystem>
#include <string>

namespace triform {

struct HttpsRequest {
    /// The https address to read.
    std::string address;
    /// A PEM file of certificates to trust; empty: the system's.
    std::filesystem::path caFile;
    /// Seconds until the whole exchange is given up.
    double timeoutSeconds = 5;
};

struct HttpsResult {
    bool ok = false;
    /// The answer's body when ok.
    std::string body;
    /// What went wrong when not ok: libcurl's words or the refused status.
    std::string error;
};

/// The largest body accepted, in bytes.
inline constexpr std::size_t kHttpsMaxBody = 256 * 1024;

/// Sets libcurl up for the process; call once on the main thread before any worker uses
/// httpsGet (later calls do nothing).
void httpsInit();

/// Reads `request.address`; never throws. When `cancel` (if given) turns true, the exchange
/// ends at once as a failure.
HttpsResult httpsGet(const HttpsRequest& request, const std::atomic<bool>* cancel = nullptr);

}  // namespace triform

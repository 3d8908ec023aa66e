/*
 * Runs one blocking GET through libcurl and reports the outcome as a result, not an error code.
 * httpsGet sets up an easy handle, perform drives it on a multi handle while watching the cancel
 * flag, and collect gathers the body up to the size limit. Body carries both the text and the
 * reason for a refusal back to httpsGet, which picks the error message from it.
 */
#include "platform/services/https_client.h"

#include <curl/curl.h>

#include <memory>
#include <mutex>

namespace triform {

namespace {

// tooLong lets httpsGet tell an oversized answer from other write errors, which share one libcurl
// code.
struct Body {
    std::string text;
    bool tooLong = false;
};

size_t collect(char* data, size_t size, size_t count, void* user) {
    auto& body = *static_cast<Body*>(user);
    const size_t n = size * count;
    // A chunk that would pass the limit is refused whole. With 262000 bytes held, 144 more make
    // exactly 262144 and are taken; 145 are not.
    if (body.text.size() + n > kHttpsMaxBody) {
        body.tooLong = true;
        return 0;  // libcurl ends the transfer with a write error
    }
    body.text.append(data, n);
    return n;
}

constexpr int kCancelCheckMs = 20;  // how long the worker waits between looks at `cancel`

// Runs the transfer on a multi handle, waiting for the socket at most kCancelCheckMs at a time
// so that a cancelled request ends at once instead of when the server or the timeout says.
CURLcode perform(CURL* c, const std::atomic<bool>* cancel, bool& cancelled) {
    const std::unique_ptr<CURLM, CURLMcode (*)(CURLM*)> multi(curl_multi_init(),
                                                              curl_multi_cleanup);
    if (!multi || curl_multi_add_handle(multi.get(), c) != CURLM_OK) return CURLE_FAILED_INIT;
    // Stays the result if the multi interface itself fails and the loop is left without a finished
    // transfer.
    CURLcode code = CURLE_FAILED_INIT;
    for (;;) {
        int running = 0;
        if (curl_multi_perform(multi.get(), &running) != CURLM_OK) break;
        if (running == 0) {
            int left = 0;
            const CURLMsg* m = curl_multi_info_read(multi.get(), &left);
            // Read before the handle is removed below, since the message does not outlive that
            // call.
            if (m && m->msg == CURLMSG_DONE) code = m->data.result;
            break;
        }
        // Looked at after the finished case, so an answer that is already complete is kept even if
        // the flag has just been raised.
        if (cancel && cancel->load()) {
            cancelled = true;
            code = CURLE_ABORTED_BY_CALLBACK;
            break;
        }
        // Returns early when the socket has something to do; otherwise the wait bounds the delay
        // before the flag is looked at again.
        if (curl_multi_poll(multi.get(), nullptr, 0, kCancelCheckMs, nullptr) != CURLM_OK) break;
    }
    curl_multi_remove_handle(multi.get(), c);
    return code;
}

}  // namespace

void httpsInit() {
    static std::once_flag once;
    // httpsGet calls this as well; the once flag keeps concurrent workers from repeating the
    // global setup.
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

HttpsResult httpsGet(const HttpsRequest& request, const std::atomic<bool>* cancel) {
    HttpsResult result;
    if (!request.address.starts_with("https://")) {
        result.error = "only https addresses are fetched";
        return result;
    }
    httpsInit();
    const std::unique_ptr<CURL, void (*)(CURL*)> curl(curl_easy_init(), curl_easy_cleanup);
    if (!curl) {
        result.error = "libcurl could not start a transfer";
        return result;
    }
    CURL* c = curl.get();
    Body body;
    char message[CURL_ERROR_SIZE] = {};
    // Milliseconds, cut to a whole number: 5 gives 5000, 0.0005 gives 0. Zero would switch
    // libcurl's overall limit off, so 1 is passed in its place.
    const auto timeout = static_cast<long>(request.timeoutSeconds * 1000);
    curl_easy_setopt(c, CURLOPT_URL, request.address.c_str());
    curl_easy_setopt(c, CURLOPT_PROTOCOLS_STR, "https");
    curl_easy_setopt(c, CURLOPT_REDIR_PROTOCOLS_STR, "https");
    curl_easy_setopt(c, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(c, CURLOPT_MAXREDIRS, 3L);
    curl_easy_setopt(c, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(c, CURLOPT_SSL_VERIFYHOST, 2L);
    if (!request.caFile.empty()) curl_easy_setopt(c, CURLOPT_CAINFO, request.caFile.c_str());
    curl_easy_setopt(c, CURLOPT_TIMEOUT_MS, timeout > 0 ? timeout : 1L);
    curl_easy_setopt(c, CURLOPT_CONNECTTIMEOUT_MS, timeout > 0 ? timeout : 1L);
    curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);  // worker threads: no alarm signals
    // Without this a 404 page would count as a successful transfer and its text would be returned
    // as the body.
    curl_easy_setopt(c, CURLOPT_FAILONERROR, 1L);
    curl_easy_setopt(c, CURLOPT_USERAGENT, "triform-remote-config");
    curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, collect);
    curl_easy_setopt(c, CURLOPT_WRITEDATA, &body);
    curl_easy_setopt(c, CURLOPT_ERRORBUFFER, message);
    bool cancelled = false;
    const CURLcode code = perform(c, cancel, cancelled);
    if (code != CURLE_OK) {
        // The specific causes come first, as libcurl's own message would only speak of an abort or
        // a write error. Its buffer can be empty, hence the general text for the code.
        result.error = cancelled ? "ended before the answer came (the game is closing)"
                       : body.tooLong
                           ? "the answer is longer than " + std::to_string(kHttpsMaxBody) + " bytes"
                           : std::string(message[0] ? message : curl_easy_strerror(code));
        return result;
    }
    result.ok = true;
    result.body = std::move(body.text);
    return result;
}

}  // namespace triform

// The browser's side of https_client.h: the page reads through its fetch (emscripten's Fetch
// API), which checks certificates itself and follows redirects within the page's rules. The
// answer arrives between frames on the one thread; its size and status are checked here.

#include <emscripten/fetch.h>

#include <cstring>
#include <memory>

#include "platform/services/https_client.h"

namespace triform {

namespace {

using Promise = std::promise<HttpsResult>;

HttpsResult resultOf(const emscripten_fetch_t& fetch) {
    HttpsResult result;
    if (fetch.status == 0) {
        result.error = "the server could not be reached (or the time ran out)";
    } else if (fetch.status >= 400) {
        result.error = "the server answered with status " + std::to_string(fetch.status);
    } else if (fetch.numBytes > kHttpsMaxBody) {
        result.error = "the answer is longer than " + std::to_string(kHttpsMaxBody) + " bytes";
    } else {
        result.ok = true;
        result.body.assign(fetch.data, static_cast<std::size_t>(fetch.numBytes));
    }
    return result;
}

// Called once for each read, on success or failure; takes back the promise given to fetch.
void finished(emscripten_fetch_t* fetch) {
    std::unique_ptr<Promise> promise(static_cast<Promise*>(fetch->userData));
    HttpsResult result = resultOf(*fetch);
    emscripten_fetch_close(fetch);
    promise->set_value(std::move(result));
}

}  // namespace

void httpsInit() {}

HttpsResult httpsGet(const HttpsRequest&, const std::atomic<bool>*) {
    return {false, {}, "the browser reads only in the background (httpsGetLater)"};
}

std::future<HttpsResult> httpsGetLater(const HttpsRequest& request,
                                       std::shared_ptr<const std::atomic<bool>>) {
    auto promise = std::make_unique<Promise>();
    std::future<HttpsResult> answer = promise->get_future();
    if (!request.address.starts_with("https://")) {
        promise->set_value({false, {}, "only https addresses are fetched"});
        return answer;
    }
    emscripten_fetch_attr_t attr;
    emscripten_fetch_attr_init(&attr);
    std::strcpy(attr.requestMethod, "GET");
    attr.attributes = EMSCRIPTEN_FETCH_LOAD_TO_MEMORY;
    const double ms = request.timeoutSeconds * 1000;
    attr.timeoutMSecs = ms >= 1 ? static_cast<unsigned long>(ms) : 1UL;
    attr.onsuccess = finished;
    attr.onerror = finished;
    attr.userData = promise.release();  // finished() owns it again
    emscripten_fetch(&attr, request.address.c_str());
    return answer;
}

}  // namespace triform

#pragma once
// The embedded remote configuration backend: the "server" is a JSON file, an object of
// name -> true/false, number or text, e.g. {"ShowAdsAndroid": false}, read on a worker thread
// for every fetch that reaches it. Answers are delivered on the main thread by update():
// the first update() after the call that is at least latency() seconds later (latency 0 by
// default: the next update). When an answer is due and the read has not finished, update()
// waits for it, so a given run of frames always gives the same answers in the same frames.
//
// The server may instead be an https address (serveFromHttps, from the settings file's
// "remoteConfig" section): every fetch that reaches it reads the same JSON from there with
// libcurl (certificates checked, a short timeout; see https_client.h). An https answer is not
// waited for: it is delivered by the first update() after it has arrived, and a fetch that
// cannot reach the server, or gets a damaged answer, fails as an error (reported every time)
// with the values left as they were.
//
// The file is read only when it is a regular file of at most kMaxFileBytes: a named pipe or a
// device in its place is refused at once, as a file that cannot be read. A file that is
// missing or cannot be read is reported once (logError naming it) and serves only the values
// set with set(); a damaged file is reported on every fetch with its line, and that fetch
// fails with the defaults and earlier values left as they were. Entries of other kinds
// (arrays, objects, null) are reported and skipped.
//
// Controls (scenario `remote ...`) decide how fetches sent from now on are answered:
// set/setFromText (the server holds KEY = V from now on, above the file), failNext (fail with
// an error), throttle (fail as throttled until S seconds from now, then succeed), pending (the
// call gives up: outcome Cancelled, status stays Pending), unavailable (the service cannot
// run: available() false, fetches fail with reason "unavailable"), ok (back to normal,
// available again).

#include <atomic>
#include <cstdint>
#include <deque>
#include <filesystem>
#include <functional>
#include <future>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "platform/base/journal.h"
#include "platform/services/https_client.h"
#include "platform/services/remote_config.h"

namespace triform {

/// One remote value as the server holds it.
using RemoteValue = std::variant<bool, double, std::string>;
using RemoteValues = std::map<std::string, RemoteValue, std::less<>>;

class FileRemoteConfig final : public RemoteConfig {
public:
    /// A larger file is refused, as an https answer is.
    static constexpr std::size_t kMaxFileBytes = kHttpsMaxBody;

    /// Serves `file`; `journal` must outlive this. Nothing is read before the first fetch.
    FileRemoteConfig(std::filesystem::path file, Journal& journal);
    /// Ends an https read still in flight at once and waits for its worker (moments); a file
    /// read is small and is waited for.
    ~FileRemoteConfig() override;
    FileRemoteConfig(const FileRemoteConfig&) = delete;
    FileRemoteConfig& operator=(const FileRemoteConfig&) = delete;

    void checkAvailability(std::function<void(RemoteAvailability)> done) override;
    bool available() const override { return !unavailable_; }
    void setDefaults(const std::map<std::string, bool>& defaults) override;
    void fetch(double cacheExpirySeconds, std::function<void(FetchOutcome)> done) override;
    void activate(std::function<void(bool activated)> done) override;
    bool getBool(std::string_view key) const override;
    FetchStatus lastFetchStatus() const override { return status_; }
    FetchFailure lastFetchFailure() const override { return failure_; }
    const std::string& lastFetchReason() const override { return reason_; }
    double lastFetchTime() const override { return fetchTime_; }
    double throttledUntil() const override { return throttledUntil_; }
    void update(double realTimeSeconds) override;

    // Controls for tests and scenarios.

    /// The server holds `key` = `value` from now on (over the file's entry).
    void set(const std::string& key, RemoteValue value);
    /// As set(), from scenario text: "true"/"false" (any case) a bool, a number a number,
    /// anything else text.
    void setFromText(const std::string& key, std::string_view text);
    /// Fetches sent from now on fail with this reason, until ok().
    void failNext(std::string reason = "error");
    /// Fetches sent in the next `seconds` fail as throttled; after that they succeed.
    void throttle(double seconds);
    /// Fetches sent from now on stay pending: their call ends as Cancelled, status Pending.
    void pending();
    /// Fetches sent from now on succeed; the service is available again.
    void ok();
    /// The service reports that it cannot run, until ok().
    void unavailable();
    /// Fetches sent from now on read `server` over https instead of the file.
    void serveFromHttps(HttpsRequest server);
    /// The https server in use; empty address: the file.
    const HttpsRequest& httpsServer() const { return https_; }
    /// Seconds from a call to its answer, for calls from now on; below 0 is 0.
    void setLatency(double seconds) { latency_ = seconds > 0 ? seconds : 0; }

    /// The file that plays the server.
    const std::filesystem::path& file() const { return file_; }
    /// How getBool reads a value (see RemoteConfig::getBool).
    static bool readsTrue(const RemoteValue& value);
    /// The value scenario text stands for (see setFromText).
    static RemoteValue valueFromText(std::string_view text);

private:
    enum class Mode : std::uint8_t { Ok, Error, Throttled, Pending };
    enum class Plan : std::uint8_t { Read, Cached, Error, Throttled, Pending, Unavailable };

    /// What a worker thread brings back from the file.
    struct FileRead {
        bool missing = false;
        bool damaged = false;               // also: the https server could not be read
        std::string error;                  // for missing / damaged: the full message
        std::vector<std::string> problems;  // skipped entries
        RemoteValues values;
    };
    static FileRead readFile(const std::filesystem::path& file);
    /// Reads the server; ends at once when `closing` turns true.
    static FileRead readHttps(const HttpsRequest& server,
                              std::shared_ptr<const std::atomic<bool>> closing);
    /// The values of one JSON text; `source` names it in messages.
    static FileRead parse(const std::string& text, const std::string& source);

    struct Answer {
        enum class Kind : std::uint8_t { Availability, Fetch, Activate } kind;
        std::uint64_t askedIn = 0;  // update count when asked; answered by a later one
        double due = 0;
        RemoteAvailability availability = RemoteAvailability::Available;
        std::function<void(RemoteAvailability)> availabilityDone;
        Plan plan = Plan::Read;
        std::string errorReason;
        double throttleEnd = 0;
        RemoteValues overrides;
        std::future<FileRead> read;
        bool overHttps = false;  // delivered only once its read has finished
        std::function<void(FetchOutcome)> fetchDone;
        bool activated = false;
        std::function<void(bool)> activateDone;
    };

    void answer(Answer& a);
    FetchOutcome endFetch(Answer& a);
    void endFailure(FetchFailure failure, std::string reason);

    std::filesystem::path file_;
    HttpsRequest https_;
    // Raised by the destructor: the https reads in flight end at once.
    std::shared_ptr<std::atomic<bool>> closing_ = std::make_shared<std::atomic<bool>>(false);
    Journal& journal_;
    std::map<std::string, bool, std::less<>> defaults_;
    RemoteValues overrides_;
    RemoteValues fetched_;
    RemoteValues active_;
    std::uint64_t fetchedSerial_ = 0;  // counts successful fetches
    std::uint64_t activeSerial_ = 0;   // the fetch whose values are current
    std::deque<Answer> answers_;
    FetchStatus status_ = FetchStatus::None;
    FetchFailure failure_ = FetchFailure::None;
    std::string reason_;
    double fetchTime_ = -1;
    double throttledUntil_ = -1;
    Mode mode_ = Mode::Ok;
    std::string errorReason_;
    double throttleEnd_ = 0;
    bool unavailable_ = false;
    bool missingReported_ = false;
    double latency_ = 0;
    double now_ = 0;
    std::uint64_t updates_ = 0;
};

}  // namespace triform

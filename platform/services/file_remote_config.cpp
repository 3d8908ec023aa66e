/*
 * Turns availability, fetch and activate calls into queued answers that update() delivers later,
 * in the order asked. A fetch settles its plan when it is called and, if it must read, starts a
 * worker that runs readFile or readHttps and then parse; the worker uses no members apart from the
 * shared closing flag, and its FileRead comes back through a future. endFetch lays the values from
 * set() over that result and stores it in fetched_, activate copies fetched_ to active_, and
 * getBool looks there before the defaults. Fetched values therefore stay unseen until activate is
 * called after the fetch was answered.
 */
#include "platform/services/file_remote_config.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <exception>
#include <nlohmann/json.hpp>

#include "platform/base/decimal_text.h"
#include "platform/base/text_file.h"

namespace triform {

namespace {

// Absorbs rounding when a due time is compared with the clock: a call at 0.1 with latency 0.2 is
// due at 0.30000000000000004, and an update at 0.3 must still deliver it.
constexpr double kTimeSlack = 1e-9;

// The cast to unsigned char is needed because std::tolower is undefined for the negative values a
// plain char can hold in non-ASCII text.
std::string lowered(std::string_view text) {
    std::string out(text);
    for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

// 1-based line of a byte offset into the text.
std::size_t lineAt(const std::string& text, std::size_t offset) {
    // Clamped so that the end iterator stays inside the text. A newline at the offset itself is
    // not counted, so it belongs to the line it ends.
    offset = std::min(offset, text.size());
    return 1 + static_cast<std::size_t>(std::count(
                   text.begin(), text.begin() + static_cast<std::ptrdiff_t>(offset), '\n'));
}

// The parser's own words without its "[json.exception...] parse error at line L, column C: "
// prefix: the line is given by us.
std::string parserProblem(const char* what) {
    const std::string text = what;
    const auto column = text.find("column ");
    const auto colon = column == std::string::npos ? column : text.find(": ", column);
    return colon == std::string::npos ? text : text.substr(colon + 2);
}

// Called by parse only for values that are no bool, number or text, so the last return covers
// whatever kind is left.
const char* kindName(const nlohmann::json& value) {
    if (value.is_array()) return "a list";
    if (value.is_object()) return "an object";
    if (value.is_null()) return "null";
    return "of an unreadable kind";
}

}  // namespace

FileRemoteConfig::FileRemoteConfig(std::filesystem::path file, Journal& journal)
    : file_(std::move(file)), journal_(journal) {}

FileRemoteConfig::~FileRemoteConfig() {
    // The flag must go up before the queue is cleared: destroying a future from std::async blocks
    // until its worker ends, and an https worker would otherwise run on to its answer or timeout.
    closing_->store(true);
    answers_.clear();  // each read's future waits for its worker, which now ends at once
}

FileRemoteConfig::FileRead FileRemoteConfig::readFile(const std::filesystem::path& file) {
    try {
        std::string text, error;
        if (!TextFile::read(file, kMaxFileBytes, text, error)) {
            // Missing is not damaged: endFetch still completes such a fetch, with the overrides as
            // its only values.
            FileRead result;
            result.missing = true;
            result.error = "remote config: cannot read " + file.string() + ": " +
                           (error == std::strerror(ENOENT) ? "no such file" : error) +
                           "; only values set in this run are served";
            return result;
        }
        return parse(text, file.string());
    } catch (const std::exception& e) {
        // Caught here because an exception left in the future would be rethrown by get() on the
        // main thread, in the middle of endFetch.
        FileRead result;
        result.damaged = true;
        result.error = "remote config: cannot read " + file.string() + ": " + e.what();
        return result;
    }
}

FileRemoteConfig::FileRead FileRemoteConfig::readHttps(
    const HttpsRequest& server, std::shared_ptr<const std::atomic<bool>> closing) {
    try {
        HttpsResult answer = httpsGet(server, closing.get());
        if (answer.ok) return parse(answer.body, server.address);
        FileRead result;
        // An unreachable server counts as damaged, not missing, so endFetch fails the fetch and
        // keeps the earlier values.
        result.damaged = true;
        result.error = "remote config: cannot read " + server.address + ": " + answer.error +
                       "; the values stay as they were";
        return result;
    } catch (const std::exception& e) {
        FileRead result;
        result.damaged = true;
        result.error = "remote config: cannot read " + server.address + ": " + e.what();
        return result;
    }
}

FileRemoteConfig::FileRead FileRemoteConfig::parse(const std::string& text,
                                                   const std::string& source) {
    FileRead result;
    try {
        nlohmann::json doc;
        try {
            doc = nlohmann::json::parse(text);
        } catch (const nlohmann::json::parse_error& e) {
            result.damaged = true;
            result.error = "remote config: " + source + " line " +
                           std::to_string(lineAt(text, e.byte == 0 ? 0 : e.byte - 1)) + ": " +
                           parserProblem(e.what()) + "; the values stay as they were";
            return result;
        }
        if (!doc.is_object()) {
            const auto first = text.find_first_not_of(" \t\r\n");
            result.damaged = true;
            result.error = "remote config: " + source + " line " +
                           std::to_string(lineAt(text, first == std::string::npos ? 0 : first)) +
                           ": expected an object of names and values; the values stay as they "
                           "were";
            return result;
        }
        for (const auto& [key, value] : doc.items()) {
            if (value.is_boolean()) {
                result.values[key] = value.get<bool>();
            } else if (value.is_number()) {
                // Whole numbers and fractions alike are held as double, the one numeric type of
                // RemoteValue.
                result.values[key] = value.get<double>();
            } else if (value.is_string()) {
                result.values[key] = value.get<std::string>();
            } else {
                const auto at = text.find(nlohmann::json(key).dump());
                result.problems.push_back(
                    "remote config: " + source + " line " +
                    std::to_string(lineAt(text, at == std::string::npos ? 0 : at)) + ": \"" + key +
                    "\" is " + kindName(value) +
                    "; only true/false, numbers and text are read, the entry is skipped");
            }
        }
    } catch (const std::exception& e) {
        // Drops the values gathered before the exception, so a half-read document is never served.
        result = FileRead{};
        result.damaged = true;
        result.error = "remote config: cannot read " + source + ": " + e.what();
    }
    return result;
}

void FileRemoteConfig::serveFromHttps(HttpsRequest server) {
    httpsInit();  // here, on the main thread, before a worker needs it
    // Fetches already sent keep the server they started with, since std::async copied it. An empty
    // address sends later fetches back to the file.
    https_ = std::move(server);
}

bool FileRemoteConfig::readsTrue(const RemoteValue& value) {
    if (const bool* b = std::get_if<bool>(&value)) return *b;
    if (const double* d = std::get_if<double>(&value)) return *d != 0;
    // Neither bool nor number, so the variant holds text. Any word outside the list reads as
    // false, "2" included, although the number 2 reads as true.
    const std::string text = lowered(std::get<std::string>(value));
    return text == "true" || text == "1" || text == "yes" || text == "y" || text == "on";
}

RemoteValue FileRemoteConfig::valueFromText(std::string_view text) {
    // The lowered copy serves only to recognise "TRUE" or "False"; text that ends up as text keeps
    // its own case.
    const std::string low = lowered(text);
    if (low == "true") return true;
    if (low == "false") return false;
    double number = 0;
    if (readDecimal(text, number) == DecimalRead::Ok) return number;
    return std::string(text);
}

void FileRemoteConfig::set(const std::string& key, RemoteValue value) {
    // Reaches getBool only through a later fetch that reads, then activate: each such fetch takes
    // its own copy of the overrides when it is sent.
    overrides_[key] = std::move(value);
}

void FileRemoteConfig::setFromText(const std::string& key, std::string_view text) {
    set(key, valueFromText(text));
}

void FileRemoteConfig::failNext(std::string reason) {
    // Stays in force for every later fetch until another control changes the mode, not just for
    // one. Fetches already queued keep their plan.
    mode_ = Mode::Error;
    errorReason_ = reason.empty() ? "error" : std::move(reason);
}

void FileRemoteConfig::throttle(double seconds) {
    mode_ = Mode::Throttled;
    // Counted from the time of the last update(): at 10, throttle(30) gives 40. A fetch sent at 39
    // is throttled; one sent at 40 is handled as in normal mode, although mode_ is still
    // Throttled.
    throttleEnd_ = now_ + std::max(0.0, seconds);
}

void FileRemoteConfig::pending() {
    mode_ = Mode::Pending;
}

void FileRemoteConfig::ok() {
    // The values given to set() stay in place; only the mode and the availability are reset.
    mode_ = Mode::Ok;
    unavailable_ = false;
}

void FileRemoteConfig::unavailable() {
    // Kept apart from mode_ and tested first by fetch, so it outranks a failure, throttle or
    // pending state set before or after it.
    unavailable_ = true;
}

void FileRemoteConfig::checkAvailability(std::function<void(RemoteAvailability)> done) {
    Answer a{};
    a.kind = Answer::Kind::Availability;
    a.askedIn = updates_;
    a.due = now_ + latency_;
    // The availability is fixed at the time of the call; a control used before the answer is
    // delivered does not change it.
    a.availability = unavailable_ ? RemoteAvailability::Unavailable : RemoteAvailability::Available;
    a.availabilityDone = std::move(done);
    answers_.push_back(std::move(a));
}

void FileRemoteConfig::setDefaults(const std::map<std::string, bool>& defaults) {
    // Replaces the whole set, so a name absent from the new defaults is forgotten. The elements
    // are copied because defaults_ has another comparator and is thus a different map type.
    defaults_.clear();
    defaults_.insert(defaults.begin(), defaults.end());
}

void FileRemoteConfig::fetch(double cacheExpirySeconds, std::function<void(FetchOutcome)> done) {
    journal_.write("remote fetch");
    Answer a{};
    a.kind = Answer::Kind::Fetch;
    a.askedIn = updates_;
    a.due = now_ + latency_;
    a.fetchDone = std::move(done);
    // The order of these tests is the precedence of the controls. The cache comes after them, so a
    // simulated failure is seen even while the values are fresh.
    if (unavailable_) {
        a.plan = Plan::Unavailable;
    } else if (mode_ == Mode::Pending) {
        a.plan = Plan::Pending;
    } else if (mode_ == Mode::Error) {
        a.plan = Plan::Error;
        a.errorReason = errorReason_;
    } else if (mode_ == Mode::Throttled && now_ < throttleEnd_) {
        a.plan = Plan::Throttled;
        a.throttleEnd = throttleEnd_;
    } else if (cacheExpirySeconds > 0 && fetchedSerial_ > 0 &&
               now_ - fetchTime_ < cacheExpirySeconds) {
        a.plan = Plan::Cached;
    } else {
        a.plan = Plan::Read;
        a.overrides = overrides_;
        a.overHttps = !https_.address.empty();
        try {
            a.read = a.overHttps
                         ? std::async(std::launch::async, &FileRemoteConfig::readHttps, https_,
                                      std::shared_ptr<const std::atomic<bool>>(closing_))
                         : std::async(std::launch::async, &FileRemoteConfig::readFile, file_);
        } catch (const std::exception&) {
            // No thread to be had: read when the answer is due instead.
            a.overHttps = false;
            // A deferred read runs inside get(), on the main thread. overHttps has to be false for
            // it: wait_for never reports a deferred future as ready, so update() would hold the
            // queue forever.
            a.read = std::async(std::launch::deferred, &FileRemoteConfig::readFile, file_);
        }
    }
    // The status turns to Pending at once, before any answer, and replaces the result of the
    // previous fetch.
    status_ = FetchStatus::Pending;
    failure_ = FetchFailure::None;
    reason_ = "pending";
    answers_.push_back(std::move(a));
}

void FileRemoteConfig::activate(std::function<void(bool activated)> done) {
    journal_.write("remote activate");
    Answer a{};
    a.kind = Answer::Kind::Activate;
    a.askedIn = updates_;
    a.due = now_ + latency_;
    // Values change here, not when the answer is delivered, so getBool sees them before the
    // callback runs. With serials 2 fetched and 1 active this reports true; a second call finds 2
    // and 2 and reports false.
    a.activated = fetchedSerial_ != activeSerial_;
    if (a.activated) {
        active_ = fetched_;
        activeSerial_ = fetchedSerial_;
    }
    a.activateDone = std::move(done);
    answers_.push_back(std::move(a));
}

bool FileRemoteConfig::getBool(std::string_view key) const {
    // A fetched value wins even if it reads as false; the default counts only when the name is
    // absent from the active values.
    if (const auto it = active_.find(key); it != active_.end()) return readsTrue(it->second);
    if (const auto it = defaults_.find(key); it != defaults_.end()) return it->second;
    return false;
}

void FileRemoteConfig::endFailure(FetchFailure failure, std::string reason) {
    status_ = FetchStatus::Failure;
    failure_ = failure;
    reason_ = std::move(reason);
}

FetchOutcome FileRemoteConfig::endFetch(Answer& a) {
    // Cleared for every fetch that ends, so throttledUntil() is set only while the latest ended
    // fetch was a throttled one.
    throttledUntil_ = -1;
    switch (a.plan) {
        case Plan::Unavailable:
            endFailure(FetchFailure::Error, "unavailable");
            return FetchOutcome::Failed;
        case Plan::Pending:
            status_ = FetchStatus::Pending;
            failure_ = FetchFailure::None;
            reason_ = "pending";
            return FetchOutcome::Cancelled;
        case Plan::Error:
            endFailure(FetchFailure::Error, a.errorReason);
            return FetchOutcome::Failed;
        case Plan::Throttled:
            throttledUntil_ = a.throttleEnd;
            endFailure(FetchFailure::Throttled, "throttled");
            return FetchOutcome::Failed;
        case Plan::Cached:
            break;
        case Plan::Read: {
            // Blocks until a file read is done; an https read gets here only once update() has
            // found it ready.
            FileRead read = a.read.valid() ? a.read.get() : FileRead{};
            if (read.damaged) {
                journal_.logError(read.error);
                endFailure(FetchFailure::Error,
                           a.overHttps ? "server unreachable or damaged answer" : "damaged file");
                return FetchOutcome::Failed;
            }
            if (read.missing) {
                // Reported once per spell: a later read that finds its source clears the flag, and
                // the next miss is reported again.
                if (!missingReported_) journal_.logError(read.error);
                missingReported_ = true;
            } else {
                missingReported_ = false;
            }
            for (const std::string& problem : read.problems) journal_.logError(problem);
            // Applied last so that values from set() win over entries of the same name.
            for (auto& [key, value] : a.overrides) read.values[key] = std::move(value);
            fetched_ = std::move(read.values);
            // Marks new values for activate to pick up, even if they equal the old ones. A cached
            // answer leaves the serial alone, so it gives activate nothing new.
            ++fetchedSerial_;
            // The cache age runs from the delivery of the answer, not from the call.
            fetchTime_ = now_;
            break;
        }
    }
    status_ = FetchStatus::Success;
    failure_ = FetchFailure::None;
    reason_.clear();
    return FetchOutcome::Completed;
}

void FileRemoteConfig::answer(Answer& a) {
    switch (a.kind) {
        case Answer::Kind::Availability:
            if (a.availabilityDone) a.availabilityDone(a.availability);
            break;
        case Answer::Kind::Fetch: {
            // Runs even without a callback, because it also updates the status and the values, and
            // it runs first so that the callback sees them.
            const FetchOutcome outcome = endFetch(a);
            if (a.fetchDone) a.fetchDone(outcome);
            break;
        }
        case Answer::Kind::Activate:
            if (a.activateDone) a.activateDone(a.activated);
            break;
    }
}

void FileRemoteConfig::update(double realTimeSeconds) {
    // The clock never runs backwards, so a smaller time passed in cannot stretch a throttle or the
    // cache.
    now_ = std::max(now_, realTimeSeconds);
    // Raised before the loop: a call made since the last update now has a smaller askedIn, while
    // one made by a callback below gets the current count and ends the loop when it reaches the
    // front.
    ++updates_;
    // In the order asked; what a callback asks for waits for a later update.
    while (!answers_.empty() && answers_.front().askedIn < updates_ &&
           answers_.front().due <= now_ + kTimeSlack) {
        // A server far away is not waited for: its answer, and those asked after it, come
        // with the first update after it has arrived.
        const Answer& next = answers_.front();
        if (next.overHttps && next.read.valid() &&
            next.read.wait_for(std::chrono::seconds(0)) != std::future_status::ready)
            break;
        // Taken off the queue before the callback runs, so a handler that throws is logged and not
        // called again.
        Answer a = std::move(answers_.front());
        answers_.pop_front();
        try {
            answer(a);
        } catch (const std::exception& e) {
            journal_.logError(std::string("remote config: a completion handler failed: ") +
                              e.what());
        } catch (...) {
            journal_.logError("remote config: a completion handler failed");
        }
    }
}

}  // namespace triform

#pragma once
// Remote configuration: settings the game reads from a server, with local defaults.
//
// Flow: setDefaults, fetch (asynchronous), activate (the fetched values become current), then
// getBool. Asynchronous answers (checkAvailability, fetch, activate) are delivered by a later
// update(), on the calling (main) thread, in the order they were asked for; never inside the
// call itself. Times are seconds on the update() clock.
//
// Journal lines: "remote fetch" when a fetch is sent, "remote activate" when activate is
// called.

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <string_view>

namespace triform {

/// Whether the service can run on this device.
enum class RemoteAvailability : std::uint8_t { Available, Unavailable };

/// The state of the last fetch: None before any, Pending while one has not been answered.
enum class FetchStatus : std::uint8_t { None, Success, Failure, Pending };

/// Why the last fetch failed.
enum class FetchFailure : std::uint8_t { None, Error, Throttled };

/// How a fetch call ended, as a task: answered, failed, or given up while still pending.
enum class FetchOutcome : std::uint8_t { Completed, Failed, Cancelled };

class RemoteConfig {
public:
    virtual ~RemoteConfig() = default;

    /// Asks whether the service can run; `done` gets the answer in a later update().
    virtual void checkAvailability(std::function<void(RemoteAvailability)> done) = 0;
    /// The same answer, now.
    virtual bool available() const = 0;

    /// Values read when a key has no current remote value; replaces earlier defaults.
    virtual void setDefaults(const std::map<std::string, bool>& defaults) = 0;

    /// Fetches the remote values (kept aside until activate). A cache expiry of 0 always asks
    /// the server; otherwise values fetched less than that many seconds ago are reused.
    /// `done` (may be empty) runs in a later update(); then read lastFetchStatus().
    virtual void fetch(double cacheExpirySeconds, std::function<void(FetchOutcome)> done) = 0;
    /// Makes the fetched values current at once (getBool sees them right after the call);
    /// `done` (may be empty) gets true in a later update() when there were new values.
    virtual void activate(std::function<void(bool activated)> done) = 0;

    /// The current value of `key` read as a bool: the activated remote value, else the
    /// default, else false. Texts "true", "1", "yes", "on" read true; numbers are true when not
    /// zero.
    virtual bool getBool(std::string_view key) const = 0;

    /// State of the last fetch.
    virtual FetchStatus lastFetchStatus() const = 0;
    /// Why the last fetch failed; None unless lastFetchStatus() is Failure.
    virtual FetchFailure lastFetchFailure() const = 0;
    /// A short text for the last fetch: "" on success, "throttled", "pending", "unavailable",
    /// or the error's text. Valid until the next fetch ends.
    virtual const std::string& lastFetchReason() const = 0;
    /// When the last successful fetch ended (seconds on the update() clock); -1 before any.
    virtual double lastFetchTime() const = 0;
    /// When the current throttling period ends (seconds on the update() clock); -1 when the
    /// last fetch was not throttled.
    virtual double throttledUntil() const = 0;

    /// Once per frame, real time in seconds (never decreasing): delivers due answers.
    virtual void update(double realTimeSeconds) = 0;
};

}  // namespace triform

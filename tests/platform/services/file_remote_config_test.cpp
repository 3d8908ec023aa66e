/*
 * Drives a remote-config backend that reads its values from a local file, with a clock the tests
 * advance by hand, so no test waits for real time. A request such as fetch, activate or
 * checkAvailability only queues its answer; the handler runs in a later update(now), once the
 * latency has passed. Fetched values sit apart from the active ones until activate, and getBool
 * reads the active ones, falling back to the defaults. Most checks follow that path: write the
 * file, fetch, run a frame, activate, read. The journal is the second witness: it records fetches,
 * activations and errors in order.
 */
#include "platform/services/file_remote_config.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "tests/support/hostile_files.h"
#include "tests/support/temp_folder.h"

namespace triform {
namespace {

// ShowAdsAndroid is the one default that is true, so a file that sets it to false makes a visible
// difference. GameEasy works the other way round: it turns true only when a file's value was
// really taken over.
const std::map<std::string, bool> kDefaults = {
    {"GameEasy", false}, {"ShowAdsIOS", false}, {"ShowAdsAndroid", true}};

// Gives each test its own folder, journal and backend. The member order matters: remote is built
// from dir and journal, so both must be declared before it, and they are destroyed after it.
class RemoteConfigTest : public ::testing::Test {
protected:
    test::TempFolder dir;
    Journal journal;
    FileRemoteConfig remote{dir / "remote_config.json", journal};
    // Simulated seconds, moved on by frame() alone. Tests compare it with exact expiry times, so
    // it must never come from a real clock.
    double now = 0;

    void SetUp() override { remote.setDefaults(kDefaults); }

    void writeFile(const std::string& text) { test::TempFolder::write(remote.file(), text); }
    // Time moves first and update runs second, so an answer due at the new time is delivered
    // within this same call.
    void frame(double seconds = 1.0 / 60.0) {
        now += seconds;
        remote.update(now);
    }
    // Sends a fetch and runs one frame; the outcome, or nothing when none was delivered.
    std::optional<FetchOutcome> fetchNow(double cacheExpiry = 0) {
        // The handler writes to these locals by reference, so the answer must come in the single
        // frame run below. With a latency longer than that frame the helper would return first and
        // leave the handler pointing at dead variables; tests that set a latency call fetch
        // themselves.
        std::optional<FetchOutcome> outcome;
        int calls = 0;
        remote.fetch(cacheExpiry, [&](FetchOutcome o) {
            outcome = o;
            ++calls;
        });
        // Callers may rely on fetch returning before its handler runs, even when the result is
        // already known, for instance while throttled.
        EXPECT_FALSE(outcome.has_value()) << "answered inside the call";
        EXPECT_EQ(remote.lastFetchStatus(), FetchStatus::Pending);
        frame();
        // At most one call, not exactly one: a missing answer shows up as an empty result, which
        // the calling test then compares with what it expects.
        EXPECT_LE(calls, 1);
        return outcome;
    }
    std::vector<std::string> errors() const {
        std::vector<std::string> out;
        // rfind with position 0 can match only at the start of the line, so this is a prefix test
        // and ignores the same words further in.
        for (const std::string& l : journal.lines()) {
            if (l.rfind("log-error ", 0) == 0) out.push_back(l);
        }
        return out;
    }
};

// Runs one fetch per backend mode and checks everything a caller can observe: outcome, status,
// failure, reason, time, values and journal. Each row builds its own journal, folder and backend,
// so a mode such as throttle or unavailable cannot leak into the next row.
TEST_F(RemoteConfigTest, FetchAnswersFollowTheBackendMode) {
    struct Case {
        const char* name;
        std::function<void(FileRemoteConfig&)> setUp;
        const char* file;  // nullptr: no file
        FetchOutcome outcome;
        FetchStatus status;
        FetchFailure failure;
        const char* reason;
        // The default is true, so false here means that a value from the file or from setFromText
        // became active, and true after a failure means that the default survived.
        bool showAdsAfterActivate;
        // Number of error lines expected. A missing file counts as one even though that fetch
        // completes.
        std::size_t errors;
    };
    const auto none = [](FileRemoteConfig&) {};
    // In "set over file" the file says false and the set value says true; true wins, so values set
    // in the run override the file. The "pending" row is the odd one out: its handler is told
    // Cancelled while the status stays Pending and no failure is recorded.
    const Case cases[] = {
        {"success", none, R"({"ShowAdsAndroid": false})", FetchOutcome::Completed,
         FetchStatus::Success, FetchFailure::None, "", false, 0},
        {"set over file", [](FileRemoteConfig& r) { r.setFromText("ShowAdsAndroid", "true"); },
         R"({"ShowAdsAndroid": false})", FetchOutcome::Completed, FetchStatus::Success,
         FetchFailure::None, "", true, 0},
        {"set without file", [](FileRemoteConfig& r) { r.setFromText("ShowAdsAndroid", "false"); },
         nullptr, FetchOutcome::Completed, FetchStatus::Success, FetchFailure::None, "", false, 1},
        {"error", [](FileRemoteConfig& r) { r.failNext("timeout"); },
         R"({"ShowAdsAndroid": false})", FetchOutcome::Failed, FetchStatus::Failure,
         FetchFailure::Error, "timeout", true, 0},
        {"throttled", [](FileRemoteConfig& r) { r.throttle(30); }, R"({"ShowAdsAndroid": false})",
         FetchOutcome::Failed, FetchStatus::Failure, FetchFailure::Throttled, "throttled", true, 0},
        {"pending", [](FileRemoteConfig& r) { r.pending(); }, R"({"ShowAdsAndroid": false})",
         FetchOutcome::Cancelled, FetchStatus::Pending, FetchFailure::None, "pending", true, 0},
        {"unavailable", [](FileRemoteConfig& r) { r.unavailable(); },
         R"({"ShowAdsAndroid": false})", FetchOutcome::Failed, FetchStatus::Failure,
         FetchFailure::Error, "unavailable", true, 0},
        {"missing file", none, nullptr, FetchOutcome::Completed, FetchStatus::Success,
         FetchFailure::None, "", true, 1},
        {"damaged file", none, "{\n  \"GameEasy\": true,\n  \"ShowAdsAndroid\": false,,\n}",
         FetchOutcome::Failed, FetchStatus::Failure, FetchFailure::Error, "damaged file", true, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Journal j;
        test::TempFolder folder;
        FileRemoteConfig r{folder / "remote_config.json", j};
        r.setDefaults(kDefaults);
        if (c.file) test::TempFolder::write(r.file(), c.file);
        c.setUp(r);
        std::optional<FetchOutcome> outcome;
        r.fetch(0, [&](FetchOutcome o) { outcome = o; });
        // The time passed here is the one a successful fetch reports below as lastFetchTime;
        // without a success that stays at -1.
        r.update(1.0);
        ASSERT_TRUE(outcome.has_value());
        EXPECT_EQ(*outcome, c.outcome);
        EXPECT_EQ(r.lastFetchStatus(), c.status);
        EXPECT_EQ(r.lastFetchFailure(), c.failure);
        EXPECT_EQ(r.lastFetchReason(), c.reason);
        EXPECT_EQ(r.lastFetchTime(), c.status == FetchStatus::Success ? 1.0 : -1.0);
        // An empty handler is allowed. The values switch inside this call, so they can be read
        // without another update.
        r.activate({});
        EXPECT_EQ(r.getBool("ShowAdsAndroid"), c.showAdsAfterActivate);
        // The damaged row has GameEasy true ahead of its syntax error, so reading false here shows
        // that nothing from a half-parsed file is kept.
        EXPECT_FALSE(r.getBool("GameEasy")) << "a failed fetch leaves the defaults";
        std::size_t errorLines = 0;
        for (const std::string& l : j.lines()) {
            if (l.rfind("log-error ", 0) == 0) {
                ++errorLines;
                EXPECT_NE(l.find(r.file().string()), std::string::npos) << l;
            }
        }
        EXPECT_EQ(errorLines, c.errors);
        EXPECT_EQ(j.lines().front(), "remote fetch");
        EXPECT_EQ(j.lines().back(), "remote activate");
    }
}

TEST_F(RemoteConfigTest, StartUpChainRunsOneStepPerFrameOnTheMainThread) {
    // Availability, then defaults and fetch, then activate: each answer comes a frame later,
    // even when asked for from inside the previous answer.
    writeFile(R"({"ShowAdsAndroid": false, "GameEasy": true})");
    std::vector<std::string> steps;
    remote.checkAvailability([&](RemoteAvailability a) {
        steps.push_back(a == RemoteAvailability::Available ? "available" : "unavailable");
        // Asked from inside a handler that update is running. The new request must wait for the
        // next frame rather than be answered in the same pass.
        remote.fetch(0, [&](FetchOutcome o) {
            steps.push_back(o == FetchOutcome::Completed ? "fetched" : "fetch failed");
            remote.activate([&](bool changed) { steps.push_back(changed ? "new" : "same"); });
            // Runs before the activate handler, yet already sees the new value: activate switches
            // values at once and only its report is delayed. Hence "ads off" comes a frame before
            // "new" in the steps.
            steps.push_back(remote.getBool("ShowAdsAndroid") ? "ads on" : "ads off");
        });
    });
    EXPECT_TRUE(steps.empty());
    frame();
    EXPECT_EQ(steps, std::vector<std::string>{"available"});
    frame();
    EXPECT_EQ(steps, (std::vector<std::string>{"available", "fetched", "ads off"}));
    frame();
    EXPECT_EQ(steps, (std::vector<std::string>{"available", "fetched", "ads off", "new"}));
    EXPECT_TRUE(remote.getBool("GameEasy"));
    // The availability check leaves no journal line; only the fetch and the activation do.
    EXPECT_EQ(journal.lines(), (std::vector<std::string>{"remote fetch", "remote activate"}));
}

TEST_F(RemoteConfigTest, FetchedValuesWaitForActivate) {
    writeFile(R"({"ShowAdsAndroid": false})");
    ASSERT_EQ(fetchNow(), FetchOutcome::Completed);
    EXPECT_TRUE(remote.getBool("ShowAdsAndroid")) << "not active before activate";
    std::vector<bool> answers;
    remote.activate([&](bool changed) { answers.push_back(changed); });
    EXPECT_FALSE(remote.getBool("ShowAdsAndroid"));
    // Nothing was fetched since the first activate, so this one reports no change. Both answers
    // arrive in the single frame below, in the order asked.
    remote.activate([&](bool changed) { answers.push_back(changed); });
    frame();
    EXPECT_EQ(answers, (std::vector<bool>{true, false}));
}

TEST_F(RemoteConfigTest, ThrottlingEndsAndOkClearsFailures) {
    writeFile(R"({"ShowAdsAndroid": false})");
    remote.throttle(5);
    EXPECT_EQ(fetchNow(), FetchOutcome::Failed);
    EXPECT_EQ(remote.lastFetchFailure(), FetchFailure::Throttled);
    EXPECT_DOUBLE_EQ(remote.throttledUntil(), 5.0);
    // The throttle was set at time 0 and ends at 5. The fetch above moved the clock to 1/60, so
    // this step reaches about 5.017, just past the end.
    frame(5);
    EXPECT_EQ(fetchNow(), FetchOutcome::Completed) << "the period is over";
    EXPECT_EQ(remote.throttledUntil(), -1);

    // Without an argument the reason is "error". Despite the name the mode is not used up by one
    // fetch: the second fetch below fails as well.
    remote.failNext();
    EXPECT_EQ(fetchNow(), FetchOutcome::Failed);
    EXPECT_EQ(fetchNow(), FetchOutcome::Failed) << "failures last until ok()";
    EXPECT_EQ(remote.lastFetchReason(), "error");
    remote.unavailable();
    EXPECT_FALSE(remote.available());
    remote.ok();
    EXPECT_TRUE(remote.available());
    EXPECT_EQ(fetchNow(), FetchOutcome::Completed);
}

// The answer is fixed when the question is asked and merely delivered later, so the change of mode
// in between has no effect on it.
TEST_F(RemoteConfigTest, UnavailableServiceAnswersTheAvailabilityCheck) {
    remote.unavailable();
    std::optional<RemoteAvailability> answer;
    remote.checkAvailability([&](RemoteAvailability a) { answer = a; });
    remote.ok();  // too late for the question already asked
    frame();
    EXPECT_EQ(answer, RemoteAvailability::Unavailable);
}

TEST_F(RemoteConfigTest, DamagedFilesNameTheLineAndSkipUnreadableEntries) {
    struct Case {
        const char* text;
        const char* expect;  // part of the error line
        bool fetchFails;
    };
    const Case cases[] = {
        {"{\n  \"GameEasy\": true\n  \"ShowAdsAndroid\": false\n}", " line 3: ", true},
        {"", " line 1: ", true},
        {"\n\n[true]", " line 3: expected an object", true},
        {"{\"GameEasy\": true,\n \"ShowAdsAndroid\": [false]}",
         " line 2: \"ShowAdsAndroid\" is a list", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // Clears the errors of earlier rows, so the count of exactly one below belongs to this
        // row.
        journal.clear();
        writeFile(c.text);
        const auto outcome = fetchNow();
        EXPECT_EQ(outcome, c.fetchFails ? FetchOutcome::Failed : FetchOutcome::Completed);
        const auto errs = errors();
        ASSERT_EQ(errs.size(), 1u);
        EXPECT_NE(errs[0].find(remote.file().string() + c.expect), std::string::npos) << errs[0];
    }
    remote.activate({});
    EXPECT_TRUE(remote.getBool("GameEasy")) << "the good entry of the last file was read";
    EXPECT_TRUE(remote.getBool("ShowAdsAndroid")) << "the skipped entry keeps its default";
}

// Both fetches use a cache expiry of 0, yet the missing file is logged by the first one only, so
// repeated fetches do not fill the log.
TEST_F(RemoteConfigTest, MissingFileIsReportedOnce) {
    fetchNow();
    fetchNow();
    EXPECT_EQ(errors().size(), 1u);
}

// A named pipe in the file's place once hung the consent screen (and the quit after it), and
// /dev/zero filled the memory: what is not a regular file of a sane size is refused at once,
// like an unreadable file, and the values set in this run are served.
TEST(RemoteConfigFiles, WhatIsNotARegularFileOfASaneSizeIsRefusedAtOnce) {
    test::TempFolder dir;
    for (auto c : test::unreadableFiles(dir.path(), FileRemoteConfig::kMaxFileBytes,
                                        "{\"GameEasy\": true}")) {
        // The helper gives the system's wording for a missing file, while the backend's message
        // has its own. The loop takes each entry by copy, so it can be adjusted here.
        if (c.why == "No such file or directory") c.why = "no such file";
        SCOPED_TRACE(c.file.string());
        Journal journal;
        FileRemoteConfig remote(c.file, journal);
        remote.set("ShowAdsAndroid", false);
        std::optional<FetchOutcome> outcome;
        remote.fetch(0, [&](FetchOutcome o) { outcome = o; });
        remote.update(1);
        ASSERT_EQ(outcome, FetchOutcome::Completed);
        remote.activate([](bool) {});
        remote.update(2);
        EXPECT_FALSE(remote.getBool("ShowAdsAndroid"));
        // No defaults are set in this test and the helper is handed a text with GameEasy true, so
        // false means that none of that text was taken over.
        EXPECT_FALSE(remote.getBool("GameEasy"));
        // One line each for the fetch, the error and the activation, which is why the error is
        // looked up at index 1.
        ASSERT_EQ(journal.lines().size(), 3u);
        EXPECT_EQ(journal.lines()[1], "log-error remote config: cannot read " + c.file.string() +
                                          ": " + c.why +
                                          "; only values set in this run are served");
    }
}

// Text counts as true for the listed words, with YES accepted in capitals, and unknown words such
// as "maybe" are false. Numbers are true unless zero; 0.5 guards against cutting the value down to
// an integer first.
TEST_F(RemoteConfigTest, ValuesReadAsBools) {
    writeFile(R"({"t1": "true", "t2": "YES", "t3": "1", "t4": "on", "t5": 2, "t6": 0.5,
                  "f1": "false", "f2": "0", "f3": "", "f4": "maybe", "f5": 0, "f6": false})");
    ASSERT_EQ(fetchNow(), FetchOutcome::Completed);
    remote.activate({});
    for (const char* key : {"t1", "t2", "t3", "t4", "t5", "t6"}) {
        EXPECT_TRUE(remote.getBool(key)) << key;
    }
    for (const char* key : {"f1", "f2", "f3", "f4", "f5", "f6", "absent"}) {
        EXPECT_FALSE(remote.getBool(key)) << key;
    }
}

// Kinds are tried strictly: "0" becomes a number rather than false, and "2.5x" stays text because
// a number must use up the whole string.
TEST_F(RemoteConfigTest, ScenarioTextBecomesTheRightKindOfValue) {
    EXPECT_EQ(FileRemoteConfig::valueFromText("true"), RemoteValue(true));
    EXPECT_EQ(FileRemoteConfig::valueFromText("False"), RemoteValue(false));
    EXPECT_EQ(FileRemoteConfig::valueFromText("0"), RemoteValue(0.0));
    EXPECT_EQ(FileRemoteConfig::valueFromText("2.5"), RemoteValue(2.5));
    EXPECT_EQ(FileRemoteConfig::valueFromText("2.5x"), RemoteValue(std::string("2.5x")));
    EXPECT_EQ(FileRemoteConfig::valueFromText(""), RemoteValue(std::string()));
}

TEST_F(RemoteConfigTest, EachFetchReadsTheFileAgainUnlessTheCacheIsFresh) {
    writeFile(R"({"ShowAdsAndroid": false})");
    fetchNow();
    writeFile(R"({"ShowAdsAndroid": true, "GameEasy": true})");
    fetchNow(3600);  // fetched a frame ago: the cache serves
    remote.activate({});
    // GameEasy appears only in the second text, so it tells which version of the file was served:
    // false for the cached one, true once an expiry of 0 forces a new read.
    EXPECT_FALSE(remote.getBool("GameEasy"));
    fetchNow(0);
    remote.activate({});
    EXPECT_TRUE(remote.getBool("GameEasy"));
}

TEST_F(RemoteConfigTest, LatencyDelaysAnswersInTheOrderAsked) {
    remote.setLatency(0.5);
    std::vector<std::string> order;
    remote.fetch(0, [&](FetchOutcome) { order.push_back("fetch"); });
    remote.activate([&](bool) { order.push_back("activate"); });
    frame(0.4);
    EXPECT_TRUE(order.empty());
    // Brings the clock to 0.5, exactly the latency, so an answer is due when its time is reached,
    // not only once it is passed. Both come in this one update, in the order asked.
    frame(0.1);
    EXPECT_EQ(order, (std::vector<std::string>{"fetch", "activate"}));
}

TEST_F(RemoteConfigTest, ThrowingHandlerIsReportedAndLaterAnswersStillCome) {
    bool second = false;
    // The exception must not leave update or drop the answers queued behind it: the second handler
    // still runs in the same frame, and the message ends up in one error line.
    remote.checkAvailability([](RemoteAvailability) { throw std::runtime_error("bad handler"); });
    remote.checkAvailability([&](RemoteAvailability) { second = true; });
    frame();
    EXPECT_TRUE(second);
    ASSERT_EQ(errors().size(), 1u);
    EXPECT_NE(errors()[0].find("bad handler"), std::string::npos);
}

}  // namespace
}  // namespace triform

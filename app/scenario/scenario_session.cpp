/*
 * Keeps one GameApp running for a scenario and carries over what must outlive it when it is
 * restarted. stop() and start() do the work for the constructor, the destructor and restart(); the
 * journal, the real-time clock and the outside-world settings live in the session, not in the
 * application. Each setter for the outside world records its value and applies it to the running
 * services, and start() replays the recorded values onto the next application through
 * applyOutsideWorld().
 */
#include "app/scenario/scenario_session.h"

#include <fstream>

#include "app/scenario/scenario_probe.h"
#include "platform/engine_classes.h"
#include "platform/prefs/preference_store.h"

namespace triform {

ScenarioSession::ScenarioSession(std::filesystem::path scenesDir, std::filesystem::path dataDir)
    : scenesDir_(std::move(scenesDir)), dataDir_(std::move(dataDir)) {
    // The runner drives the engine's widgets and reads its components, whatever else the
    // application registers; both calls change nothing the second time.
    registerEngineClasses();
    ScenarioProbe::registerClass();
    // The remote configuration backend starts out reachable and empty.
    const std::filesystem::path server = dataDir_ / Services::kRemoteConfigFile;
    std::error_code ec;
    // Written before start(), so the file is there when the first application is built; one that
    // already exists is left alone.
    if (!std::filesystem::exists(server, ec)) std::ofstream(server) << "{}\n";
    start();
}

ScenarioSession::~ScenarioSession() {
    stop();
}

// The order matters: preferences are flushed and the game time is saved while the world still
// exists. alive_ is cleared before the reset so that gameTime(), if called during the teardown,
// answers from lastGameTime_ instead of reaching into the dying application.
void ScenarioSession::stop() {
    if (!app_) return;
    if (app_->world().hasPrefs()) app_->world().prefs().flush();
    lastGameTime_ = app_->world().time().time();
    alive_ = false;
    app_.reset();
}

void ScenarioSession::start() {
    GameAppOptions options;
    options.scenesDir = scenesDir_;
    options.dataDir = dataDir_;
    app_ = std::make_unique<GameApp>(std::move(options));
    Journal& j = app_->world().journal();
    // Lines written while the application was being built, then every later one.
    for (const std::string& line : j.lines()) journal_.add(line);
    // The sink holds `this`, which stays valid because the session cannot be copied and ends the
    // application in its own destructor, while journal_ still exists.
    j.setSink([this](const std::string& line) { journal_.add(line); });
    applyOutsideWorld();
    alive_ = true;
}

void ScenarioSession::restart() {
    stop();
    start();
}

// Real time moves on after each frame, so code running inside a frame sees the time at its start.
// At 60 frames per second, 90 frames add about 1.5 seconds; zero or a negative `n` runs nothing.
void ScenarioSession::runFrames(std::int64_t n) {
    const double dt = frameSeconds();
    for (std::int64_t i = 0; i < n; ++i) {
        app_->runFrame(dt);
        realTime_ += dt;
    }
}

void ScenarioSession::applyOutsideWorld() {
    Services& s = app_->services();
    if (SimulatedAdNetwork* ads = s.simulatedAdNetwork()) {
        ads->setFill(adFill_);
        if (adLatency_ >= 0) ads->setLatency(adLatency_);
        ads->setInterstitialCap(adCapFirst_, adCapEvery_);
    }
    if (FileRemoteConfig* remote = s.fileRemoteConfig()) {
        // Replayed in the order they were set, a key set twice included, so the new application
        // goes through the same sequence as the old one.
        for (const auto& [key, text] : remoteValues_) remote->setFromText(key, text);
        applyRemoteMode(*remote);
    }
}

void ScenarioSession::applyRemoteMode(FileRemoteConfig& remote) {
    switch (remoteMode_) {
        case RemoteMode::Ok:
            remote.ok();
            break;
        case RemoteMode::Error:
            remote.failNext("error");
            break;
        case RemoteMode::Pending:
            remote.pending();
            break;
        case RemoteMode::Unavailable:
            remote.unavailable();
            break;
        // With 30 seconds set at real time 10, throttleEnd_ is 40: a restart at 25 throttles for
        // the remaining 15, and one at 45 does not throttle at all.
        case RemoteMode::Throttled:
            // Throttling ends at a moment of the outside world's clock, restarts or not.
            if (throttleEnd_ > realTime_) remote.throttle(throttleEnd_ - realTime_);
            break;
    }
}

namespace {
constexpr const char* kNoSimulatedAds =
    "the ad network in use is not the simulated one, so the scenario cannot steer it";
constexpr const char* kNoFileRemote =
    "the remote configuration in use is not the embedded one, so the scenario cannot steer it";
}  // namespace

// The setters look for the service first: when it is missing nothing is recorded, so a refused
// command leaves no trace in later restarts.
bool ScenarioSession::setAdFill(bool fill, std::string& error) {
    SimulatedAdNetwork* ads = app_->services().simulatedAdNetwork();
    if (!ads) {
        error = kNoSimulatedAds;
        return false;
    }
    adFill_ = fill;
    ads->setFill(fill);
    return true;
}

bool ScenarioSession::setAdCap(double firstSeconds, double everySeconds, std::string& error) {
    SimulatedAdNetwork* ads = app_->services().simulatedAdNetwork();
    if (!ads) {
        error = kNoSimulatedAds;
        return false;
    }
    adCapFirst_ = firstSeconds;
    adCapEvery_ = everySeconds;
    ads->setInterstitialCap(firstSeconds, everySeconds);
    return true;
}

bool ScenarioSession::setAdLatency(double seconds, std::string& error) {
    SimulatedAdNetwork* ads = app_->services().simulatedAdNetwork();
    if (!ads) {
        error = kNoSimulatedAds;
        return false;
    }
    adLatency_ = seconds;
    ads->setLatency(seconds);
    return true;
}

// Closing an ad, like finishing the rewarded video, is a single event: nothing is recorded, and a
// restart does not repeat it.
bool ScenarioSession::closeAd(std::string& error) {
    SimulatedAdNetwork* ads = app_->services().simulatedAdNetwork();
    if (!ads) {
        error = kNoSimulatedAds;
        return false;
    }
    if (!ads->closeShown()) {
        error = "no interstitial or rewarded video is on screen";
        return false;
    }
    return true;
}

bool ScenarioSession::finishRewarded(std::string& error) {
    SimulatedAdNetwork* ads = app_->services().simulatedAdNetwork();
    if (!ads) {
        error = kNoSimulatedAds;
        return false;
    }
    if (!ads->finishRewarded()) {
        // The call has already been refused; what is on screen now just picks the message that
        // explains why.
        const auto shown = ads->fullScreenAd();
        error = shown ? "the ad on screen is an interstitial, not the rewarded video"
                      : "the rewarded video is not on screen";
        return false;
    }
    return true;
}

bool ScenarioSession::setRemoteValue(const std::string& key, const std::string& text,
                                     std::string& error) {
    FileRemoteConfig* remote = app_->services().fileRemoteConfig();
    if (!remote) {
        error = kNoFileRemote;
        return false;
    }
    remoteValues_.emplace_back(key, text);
    remote->setFromText(key, text);
    return true;
}

bool ScenarioSession::setRemoteMode(RemoteMode mode, double seconds, std::string& error) {
    FileRemoteConfig* remote = app_->services().fileRemoteConfig();
    if (!remote) {
        error = kNoFileRemote;
        return false;
    }
    remoteMode_ = mode;
    // Kept as an end time rather than a duration so that restarts do not extend it. It must be set
    // before applyRemoteMode(), which works out the remaining seconds from it.
    if (mode == RemoteMode::Throttled) throttleEnd_ = realTime_ + seconds;
    applyRemoteMode(*remote);
    return true;
}

}  // namespace triform

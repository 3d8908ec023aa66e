#pragma once
// One scenario file's run of the application: a fresh GameApp on a fresh data folder, driven
// frame by frame at a fixed frame rate, with the journal collected across restarts and the
// outside world (the simulated ad network's fill and latency, what the remote configuration
// backend holds and how it answers) kept as the scenario set it, restarts included: those
// belong to the world outside the application, not to the application. The backend starts out
// reachable and holding nothing (an empty remote_config.json in the data folder).

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "app/game_app.h"
#include "app/scenario/scenario_journal.h"
#include "app/scenario/target_resolver.h"

namespace triform {

class ScenarioSession {
public:
    /// How the remote configuration backend answers fetches.
    enum class RemoteMode : std::uint8_t { Ok, Error, Throttled, Pending, Unavailable };

    /// Starts the application on `scenesDir` with its data in `dataDir` (an existing, empty
    /// folder that the caller removes afterwards). No scene is loaded.
    ScenarioSession(std::filesystem::path scenesDir, std::filesystem::path dataDir);
    /// Ends the application (the store written out).
    ~ScenarioSession();
    ScenarioSession(const ScenarioSession&) = delete;
    ScenarioSession& operator=(const ScenarioSession&) = delete;

    GameApp& app() { return *app_; }
    World& world() { return app_->world(); }
    ScenarioJournal& journal() { return journal_; }
    /// A resolver on the current world (cheap; make one per command).
    TargetResolver resolver() { return TargetResolver(app_->world()); }

    /// Seconds of real time per frame (1/60 unless setFrameRate changed it).
    double frameSeconds() const { return 1.0 / frameRate_; }
    double frameRate() const { return frameRate_; }
    /// Frames per second from now on, 1 to 10000; false (the rate unchanged) for any other.
    /// Slower frames would each owe the world more than its physics steps per frame.
    bool setFrameRate(double hz) {
        if (!(hz >= 1 && hz <= 10000)) return false;
        frameRate_ = hz;
        return true;
    }
    /// Runs `n` frames.
    void runFrames(std::int64_t n);
    /// Seconds of real time the scenario has run, across restarts.
    double realTime() const { return realTime_; }
    /// Seconds of game time of the running application (its last value while it is being
    /// ended or restarted).
    double gameTime() const { return alive_ ? app_->world().time().time() : lastGameTime_; }

    /// Ends the application (the store written out) and starts it again on the same data
    /// folder: shared values reset, no scene loaded, the outside world as it was.
    void restart();

    // The outside world. Each returns false with `error` when the embedded default is not the
    // service in use.
    bool setAdFill(bool fill, std::string& error);
    bool setAdLatency(double seconds, std::string& error);
    /// The network's interstitial frequency cap (seconds; the runner's network starts uncapped).
    bool setAdCap(double firstSeconds, double everySeconds, std::string& error);
    /// The player closes the full-screen ad on screen / the rewarded video plays to its end.
    bool closeAd(std::string& error);
    bool finishRewarded(std::string& error);
    bool setRemoteValue(const std::string& key, const std::string& text, std::string& error);
    /// `seconds` applies to Throttled only.
    bool setRemoteMode(RemoteMode mode, double seconds, std::string& error);

private:
    void start();
    void stop();
    void applyOutsideWorld();
    void applyRemoteMode(FileRemoteConfig& remote);

    std::filesystem::path scenesDir_;
    std::filesystem::path dataDir_;
    ScenarioJournal journal_;
    std::unique_ptr<GameApp> app_;
    double frameRate_ = 60.0;
    double realTime_ = 0;
    bool alive_ = false;  // app_ is built and not being ended
    double lastGameTime_ = 0;

    // The outside world, replayed onto every new application.
    bool adFill_ = true;
    double adLatency_ = -1;                   // below 0: the network's default
    double adCapFirst_ = 0, adCapEvery_ = 0;  // 0, 0: uncapped
    std::vector<std::pair<std::string, std::string>> remoteValues_;
    RemoteMode remoteMode_ = RemoteMode::Ok;
    double throttleEnd_ = 0;  // on the realTime() clock
};

}  // namespace triform

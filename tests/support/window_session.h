#pragma once
// The game in a window, for tests on a virtual display: a GameApp on the shipped scenes with its
// data in a temporary folder, and a WindowHost that advances fixed 1/60 s frames, ignores focus
// changes and shows no controls hint. Screenshots go to a folder the test names.

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "app/game_app.h"
#include "app/scenario/scenario_probe.h"
#include "platform/window/window_host.h"
#include "tests/support/temp_folder.h"

namespace triform::test {

class WindowSession {
public:
    /// Opens a `width` x `height` window on the scenes under `sourceDir`; false with `error`
    /// when there is no display or no GL 3.3.
    bool open(const std::filesystem::path& sourceDir, int width, int height, std::string& error) {
        close();
        ScenarioProbe::registerClass();
        GameAppOptions o;
        o.scenesDir = sourceDir / "scenes";
        o.dataDir = data_.path();
        app_ = std::make_unique<GameApp>(o);
        WindowOptions w;
        w.width = width;
        w.height = height;
        w.scenesDir = o.scenesDir;
        w.fixedFrameSeconds = 1.0 / 60.0;
        w.pauseOnFocusLoss = false;  // a virtual display's focus changes are not the player's
        w.controlsHint = false;
        host_ = WindowHost::open(app_->world(), w, error);
        return host_ != nullptr;
    }
    /// Closes the window and ends the game (the data folder stays until the session goes).
    void close() {
        host_.reset();
        app_.reset();
    }
    bool isOpen() const { return host_ != nullptr; }

    GameApp& app() { return *app_; }
    World& world() { return app_->world(); }
    WindowHost& host() { return *host_; }
    const WindowHost& host() const { return *host_; }
    /// Runs `n` frames of the window's loop.
    void frames(int n) {
        for (int i = 0; i < n; ++i) host_->frame();
    }
    /// Writes the window's picture to `folder`/`name`.
    void save(const std::filesystem::path& folder, const std::string& name) {
        std::filesystem::create_directories(folder);
        host_->savePng(folder / name);
    }
    /// Writes "failed-TEST.png" when the running test has failed.
    void saveIfFailed(const std::filesystem::path& folder) {
        if (!host_ || !::testing::Test::HasFailure()) return;
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        save(folder, std::string("failed-") + info->name() + ".png");
    }

private:
    TempFolder data_;
    std::unique_ptr<GameApp> app_;
    std::unique_ptr<WindowHost> host_;
};

}  // namespace triform::test

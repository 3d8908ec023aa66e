#pragma once
// A level of the shipped gameplay scene, headless: a GameApp with its data in a temporary
// folder, `GameConstatns::currentLevelNumber` set and "GamePlay" loaded, run in 1/60 s frames.
// TRIFORM_SCENES_DIR names the scenes folder.

#include <memory>

#include "app/game_app.h"
#include "core/game_constatns.h"
#include "tests/support/temp_folder.h"

namespace triform::test {

struct HeadlessLevel {
    TempFolder data;
    std::unique_ptr<GameApp> app;

    /// Level `number`, loaded and run for a tenth of a second.
    explicit HeadlessLevel(int number) {
        GameAppOptions options;
        options.scenesDir = TRIFORM_SCENES_DIR;
        options.dataDir = data.path();
        app = std::make_unique<GameApp>(options);
        GameConstatns::currentLevelNumber = number;
        app->world().loadScene("GamePlay");
        seconds(0.1);
    }
    World& world() { return app->world(); }
    /// Runs frames of 1/60 s for `s` seconds.
    void seconds(double s) {
        for (double t = 0; t < s; t += 1.0 / 60) app->runFrame(1.0 / 60);
    }
};

}  // namespace triform::test

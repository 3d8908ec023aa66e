#pragma once
// The application: one world with everything the game needs (preference store, outside
// services, physics, navigation, the shipped scenes and every registered class). Both the
// playable program and the scenario runner start the game through this.

#include <cstdint>
#include <filesystem>
#include <memory>

#include "platform/scene/world.h"
#include "platform/services/services.h"

namespace triform {

struct GameAppOptions {
    /// The folder holding build.json and the scene files.
    std::filesystem::path scenesDir = "scenes";
    /// The user's data folder: preferences, analytics, remote configuration.
    std::filesystem::path dataDir;
    /// Seed of the world's random numbers (scenarios fix it; play uses the clock).
    std::uint32_t seed = 20261223u;
    /// Open links with the desktop's opener (otherwise they are only journaled).
    bool realLinks = false;
    /// The baked navigation meshes (NavMeshStore); empty: defaultNavMeshDir().
    std::filesystem::path navMeshDir;
    /// The simulated ad network keeps the interstitial frequency cap of the settings file
    /// (the played game); otherwise it is uncapped (scenarios and tests set their own).
    bool adFrequencyCap = false;
};

class GameApp {
public:
    /// Builds the world; shared values start from their initial values. No scene is loaded.
    explicit GameApp(GameAppOptions options);
    ~GameApp();
    GameApp(const GameApp&) = delete;
    GameApp& operator=(const GameApp&) = delete;

    World& world() { return *world_; }
    Services& services();

    /// Starts the game as a player would: build index 0.
    void launch();
    /// One frame of `seconds` real time.
    void runFrame(double seconds) { world_->runFrame(seconds); }

    /// The user's data folder for this platform ($XDG_DATA_HOME/triform, else
    /// ~/.local/share/triform).
    static std::filesystem::path defaultDataDir();
    /// Where the build bakes the levels' navigation meshes: "navmesh" beside the program (in
    /// the browser build: beside the script under node, at the root of the page's files).
    /// Defined in nav_mesh_folder_desktop.cpp or nav_mesh_folder_web.cpp. Empty when unknown.
    static std::filesystem::path defaultNavMeshDir();
    /// Registers the engine's and the game's classes (once per process).
    static void registerClasses();

private:
    GameAppOptions options_;
    std::unique_ptr<World> world_;
};

}  // namespace triform

/*
 * Assembles a runnable game: class registration, then the world, its preferences, outside
 * services, settings, engine systems and scene source, in that order. The constructor does nearly
 * all of it, and launching only loads the first scene. Later steps lean on earlier ones, such as
 * the ad cap and remote server, which are read from settings loaded just before.
 */
#include "app/game_app.h"

#include <cstdlib>
#include <system_error>

#include "app/class_list.h"
#include "core/game_settings.h"
#include "platform/nav/nav_mesh_store.h"
#include "platform/prefs/preference_store.h"
#include "platform/runtime/services_system.h"
#include "platform/scene/registry.h"
#include "platform/scene/scene_loader.h"
#include "platform/services/simulated_ad_network.h"
#include "platform/services/system_link_opener.h"

namespace triform {

namespace fs = std::filesystem;

fs::path GameApp::defaultDataDir() {
    // A variable that is set but empty counts as unset, so the path never starts from an empty
    // base.
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg)
        return fs::path(xdg) / "triform";
    if (const char* home = std::getenv("HOME"); home && *home)
        return fs::path(home) / ".local" / "share" / "triform";
    return fs::temp_directory_path() / "triform";
}

void GameApp::registerClasses() {
    static const bool once = [] {
        registerAllClasses();
        return true;
    }();
    (void)once;
}

GameApp::GameApp(GameAppOptions options) : options_(std::move(options)) {
    registerClasses();
    // Comes after registration, which supplies the reset functions. Without it a second GameApp in
    // the same process would start with the first one's shared values.
    Registry::global().resetShared();
    if (options_.dataDir.empty()) options_.dataDir = defaultDataDir();
    // The error is kept until the world exists, because its log is the place to report it.
    std::error_code ec;
    fs::create_directories(options_.dataDir, ec);

    world_ = std::make_unique<World>();
    World& w = *world_;
    w.seedRandom(options_.seed);
    if (ec)
        w.logError("cannot create the data folder " + options_.dataDir.string() + ": " +
                   ec.message());
    w.setPrefs(
        std::make_unique<PreferenceStore>(options_.dataDir / "preferences.txt", w.journal()));

    Services services = Services::headless(options_.dataDir, w.journal());
    // The window opens links in the desktop's browser (the page: a new tab); scenarios and tests
    // only record them.
    if (options_.realLinks) services.links = makeSystemLinkOpener(w.journal());
    // The local services object is moved from here, so later steps reach the services through
    // system.
    auto& system = w.addSystem(std::make_unique<ServicesSystem>(std::move(services)));
    // Ad ids and link addresses from scenes/settings.json (built-in values when it is bad).
    GameSettings::load(options_.scenesDir / GameSettings::kFileName, w.journal());
    // The settings may name an https server for the remote configuration; else the file serves.
    if (const auto& server = GameSettings::remoteServer(); !server.address.empty()) {
        if (FileRemoteConfig* remote = system.services().fileRemoteConfig())
            remote->serveFromHttps({server.address, server.caFile, server.timeoutSeconds});
    }
    if (SimulatedAdNetwork* ads = system.services().simulatedAdNetwork();
        ads && options_.adFrequencyCap) {
        const GameSettings::InterstitialCap& cap = GameSettings::interstitialCap();
        ads->setInterstitialCap(cap.firstSeconds, cap.everySeconds);
    }
    LinkOpener* links = system.services().links.get();
    // The lambda holds a raw pointer to the opener owned by the services; replacing that opener
    // later would leave it dangling.
    w.setUrlOpener([links](std::string_view address) { links->open(address); });
    addEngineSystems(w);
    // This store is shared by the whole process, so the most recently built GameApp decides the
    // folder.
    NavMeshStore::global().setBakedFolder(options_.navMeshDir.empty() ? defaultNavMeshDir()
                                                                      : options_.navMeshDir);

    w.setSceneSource(std::make_unique<FileSceneSource>(options_.scenesDir, w.journal()));
}

GameApp::~GameApp() = default;

Services& GameApp::services() {
    return world_->system<ServicesSystem>()->services();
}

void GameApp::launch() {
    world_->loadSceneIndex(0);
}

}  // namespace triform

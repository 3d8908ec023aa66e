#include "app/window_game.h"

#include <chrono>
#include <cstdlib>
#include <memory>
#include <string>

#include "app/game_app.h"
#include "platform/base/run_log.h"
#include "platform/services/simulated_ad_network.h"
#include "platform/window/ad_overlay.h"
#include "platform/window/audio_output.h"
#include "platform/window/window_host.h"

namespace triform {

bool WindowGame::displayAvailable() {
    const char* x = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    return (x && *x) || (wayland && *wayland);
}

namespace {

// Everything the running game holds, on the heap: in the browser the frames go on after
// play()'s stack frame is given up (see main_loop.h), so nothing they use may live there.
// Destroyed host first, then the log, then the game.
struct Session {
    Session(const GameAppOptions& app, std::ostream& err)
        : game(app), log(game.world().journal(), err, app.dataDir / RunLog::kFileName) {}
    GameApp game;
    // The game's log lines, those of the start-up included, go to the terminal and to the data
    // folder's log of this run; the rest of the journal stays in memory.
    RunLog log;
    std::unique_ptr<WindowHost> host;
};

}  // namespace

int WindowGame::play(const WindowGameOptions& options, std::ostream& err) {
    GameAppOptions app;
    app.scenesDir = options.scenesDir;
    app.dataDir = GameApp::defaultDataDir();
    app.seed =
        static_cast<std::uint32_t>(std::chrono::system_clock::now().time_since_epoch().count());
    app.realLinks = true;
    app.adFrequencyCap = true;
    auto session = std::make_unique<Session>(app, err);
    GameApp* game = &session->game;

    WindowOptions window;
    window.width = options.width;
    window.height = options.height;
    window.fullscreen = options.fullscreen;
    window.scenesDir = options.scenesDir;
    window.dataDir = app.dataDir;
    std::string error;
    session->host = WindowHost::open(game->world(), window, error);
    WindowHost* host = session->host.get();
    if (!host) {
        err << "triform: " << error << "\n";
        return kNoWindow;
    }
    // Sound: the world's audio sources on the default device, muted under a full-screen ad.
    AudioOutputOptions sound;
    sound.scenesDir = options.scenesDir;
    sound.log = [game](std::string_view line) { game->world().logError(line); };
    const auto* ads = dynamic_cast<const SimulatedAdNetwork*>(game->services().adNetwork.get());
    sound.adCovering = [ads] { return ads && ads->isShowing(); };
    if (std::unique_ptr<AudioOutput> out = AudioOutput::open(sound, error))
        host->addPart(std::move(out));
    else
        err << "triform: " << error << " (playing on without sound)\n";
    // The simulated ad network's banners and full-screen ads, over the scene's UI.
    host->addOverlay(std::make_unique<AdOverlay>());
    game->launch();
    if (options.onOpen) options.onOpen(game->world(), *host);
    host->run();
    return 0;
}

}  // namespace triform

#include "app/window_game.h"

#include <chrono>
#include <cstdlib>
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

int WindowGame::play(const WindowGameOptions& options, std::ostream& err) {
    GameAppOptions app;
    app.scenesDir = options.scenesDir;
    app.dataDir = GameApp::defaultDataDir();
    app.seed =
        static_cast<std::uint32_t>(std::chrono::system_clock::now().time_since_epoch().count());
    app.realLinks = true;
    app.adFrequencyCap = true;
    GameApp game(app);
    // The game's log lines, those of the start-up included, go to the terminal and to the data
    // folder's log of this run; the rest of the journal stays in memory.
    const RunLog log(game.world().journal(), err, app.dataDir / RunLog::kFileName);

    WindowOptions window;
    window.width = options.width;
    window.height = options.height;
    window.fullscreen = options.fullscreen;
    window.scenesDir = options.scenesDir;
    window.dataDir = app.dataDir;
    std::string error;
    std::unique_ptr<WindowHost> host = WindowHost::open(game.world(), window, error);
    if (!host) {
        err << "triform: " << error << "\n";
        return kNoWindow;
    }
    // Sound: the world's audio sources on the default device, muted under a full-screen ad.
    AudioOutputOptions sound;
    sound.scenesDir = options.scenesDir;
    sound.log = [&game](std::string_view line) { game.world().logError(line); };
    const auto* ads = dynamic_cast<const SimulatedAdNetwork*>(game.services().adNetwork.get());
    sound.adCovering = [ads] { return ads && ads->isShowing(); };
    if (std::unique_ptr<AudioOutput> out = AudioOutput::open(sound, error))
        host->addPart(std::move(out));
    else
        err << "triform: " << error << " (playing on without sound)\n";
    // The simulated ad network's banners and full-screen ads, over the scene's UI.
    host->addOverlay(std::make_unique<AdOverlay>());
    game.launch();
    host->run();
    return 0;
}

}  // namespace triform

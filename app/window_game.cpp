#include "app/window_game.h"

#include <chrono>
#include <cstdlib>
#include <iostream>
#include <string>

#include "app/game_app.h"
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
    GameApp game(app);
    // The game's log lines go to the terminal; the rest of the journal stays in memory.
    game.world().journal().setSink([](const std::string& line) {
        if (line.rfind("log ", 0) == 0 || line.rfind("log-error ", 0) == 0)
            std::clog << line << "\n";
    });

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
    // Audio output: the host part that plays the world's audio sources joins here, e.g.
    //   host->addPart(std::make_unique<AudioOutput>(...));
    game.launch();
    host->run();
    return 0;
}

}  // namespace triform

// The game in the page (the browser build's program): the window game on the page's canvas,
// as large as the page, its saves in the data folder that web/pre.js keeps in IndexedDB, and
// the page's probe for the browser test (page_probe.h). For measuring, the page's address may
// ask for one level straight away: index.html?level=6 opens level 6's GamePlay instead of the
// first screen (bench/web_bench.js).

#include <emscripten/emscripten.h>
#include <emscripten/html5.h>

#include <cstdlib>
#include <iostream>
#include <string>

#include "app/page_probe.h"
#include "app/window_game.h"
#include "core/game_constatns.h"
#include "platform/scene/world.h"

namespace {

/// N from the address's "level=N" (1 to 10), or 0.
int levelAsked() {
    const char* asked =
        emscripten_run_script_string("(new URLSearchParams(location.search).get('level') || '')");
    const int level = asked ? std::atoi(asked) : 0;
    return level >= 1 && level <= 10 ? level : 0;
}

}  // namespace

int main() {
    triform::WindowGameOptions options;
    double width = 0, height = 0;
    if (emscripten_get_element_css_size("#canvas", &width, &height) == EMSCRIPTEN_RESULT_SUCCESS &&
        width >= 160 && height >= 120) {
        options.width = static_cast<int>(width);
        options.height = static_cast<int>(height);
    }
    const int level = levelAsked();
    options.onOpen = [level](triform::World& world, triform::WindowHost& host) {
        triform::attachPageProbe(world, host);
        if (level == 0) return;
        triform::GameConstatns::currentLevelNumber = level;
        world.loadScene("GamePlay");
    };
    const int status = triform::WindowGame::play(options, std::cerr);
    if (status == triform::WindowGame::kNoWindow)
        std::cerr << "triform: the game's view could not be opened in this browser (the line above "
                     "says why; the game needs WebGL2)\n";
    return status;
}

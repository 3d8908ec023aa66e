// The game in the page (the browser build's program): the window game on the page's canvas,
// as large as the page, its saves in the data folder that web/pre.js keeps in IndexedDB, and
// the page's probe for the browser test (page_probe.h).

#include <emscripten/html5.h>

#include <iostream>

#include "app/page_probe.h"
#include "app/window_game.h"

int main() {
    triform::WindowGameOptions options;
    double width = 0, height = 0;
    if (emscripten_get_element_css_size("#canvas", &width, &height) == EMSCRIPTEN_RESULT_SUCCESS &&
        width >= 160 && height >= 120) {
        options.width = static_cast<int>(width);
        options.height = static_cast<int>(height);
    }
    options.onOpen = triform::attachPageProbe;
    const int status = triform::WindowGame::play(options, std::cerr);
    if (status == triform::WindowGame::kNoWindow)
        std::cerr << "triform: this browser cannot show the game (it needs WebGL2)\n";
    return status;
}

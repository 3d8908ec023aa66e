// The triform program. With a display and no command it opens the game's window; without a
// display, or with --headless, it runs the narrated headless play-through; the other commands
// (scenario, play, --help) are the scenario runner's (see app/scenario/command_line.h).
//   triform [--fullscreen] [--size WxH] [--scenes DIR]   the window
//   triform --headless [--scenes DIR] [FILE]              the headless play-through

#include <cstdio>
#include <iostream>
#include <string>
#include <vector>

#include "app/scenario/command_line.h"
#include "app/window_game.h"

namespace {

/// Reads the window's options; false when an argument is not one of them.
bool windowOptions(const std::vector<std::string>& args, triform::WindowGameOptions& o) {
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        if (a == "--fullscreen") {
            o.fullscreen = true;
        } else if (a == "--scenes" && i + 1 < args.size()) {
            o.scenesDir = args[++i];
        } else if (a == "--size" && i + 1 < args.size()) {
            int w = 0, h = 0;
            if (std::sscanf(args[++i].c_str(), "%dx%d", &w, &h) != 2 || w < 160 || h < 120)
                return false;
            o.width = w;
            o.height = h;
        } else {
            return false;
        }
    }
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    if (!args.empty() && args[0] == "--headless") {
        args.erase(args.begin());
        // "--headless FILE" is the play-through of FILE.
        if (!args.empty() && args[0].rfind("--", 0) != 0) args.insert(args.begin(), "play");
        return triform::CommandLine::run(args, std::cout, std::cerr);
    }
    triform::WindowGameOptions window;
    if (windowOptions(args, window)) {
        if (triform::WindowGame::displayAvailable()) {
            const int status = triform::WindowGame::play(window, std::cerr);
            if (status != triform::WindowGame::kNoWindow) return status;
        }
        std::cout << "There is no display to open the window on: playing headless "
                     "(triform --headless).\n";
        std::vector<std::string> headless;
        if (window.scenesDir != "scenes") headless = {"--scenes", window.scenesDir.string()};
        return triform::CommandLine::run(headless, std::cout, std::cerr);
    }
    return triform::CommandLine::run(args, std::cout, std::cerr);
}

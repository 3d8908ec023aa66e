#pragma once
// The game in a window: the application on the player's data folder, started at build index 0
// and shown through the window host until the window is closed or the game quits. Its log
// lines go to `err` and to the data folder's log of the run (RunLog).

#include <filesystem>
#include <ostream>

namespace triform {

struct WindowGameOptions {
    std::filesystem::path scenesDir = "scenes";
    int width = 1280;
    int height = 720;
    bool fullscreen = false;
};

class WindowGame {
public:
    /// True when a display is there to open a window on (X11 or Wayland).
    static bool displayAvailable();
    /// Plays in a window; returns the exit status. When no window can be opened, says why on
    /// `err` and returns 3 (the caller may fall back to the headless play-through).
    static int play(const WindowGameOptions& options, std::ostream& err);

    static constexpr int kNoWindow = 3;
};

}  // namespace triform

#pragma once
// The game in a window, for tests on a virtual display: a GameApp on the shipped scenes with its
// data in a temporary folder, and a WindowHost that advances fixed 1/60 s frames, ignores focus
// changes and shows no controls hint. Screenshots go to a folder the test names.
//
// The real mouse and keyboard (xdotool) reach the window through the X server in its own time,
// which a busy machine stretches to seconds while it runs frames by the hundred. So everything
// that waits on the outside waits on the clock, with a generous deadline, for the window's own
// report: before the first press, that the window is on the screen at the size it was opened
// with; after a move, that the window saw the pointer where it was meant to go (in window
// pixels, so a stale screen position shows and is put right; where the window saw nothing at
// all, the X server's own geometry of the mapped window is the next aim); after a press or
// release, that the window saw the button go down or up. Game time stays fixed frames, so
// what the game does in between does not depend on the machine.
//
// xdotool's `mousemove --sync` to the spot the pointer is already at waits 15 s for a motion
// that never comes; moves here are plain and the window's report is the sync.

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <thread>

#include "app/game_app.h"
#include "app/scenario/scenario_probe.h"
#include "platform/window/window_host.h"
#include "tests/support/temp_folder.h"

namespace triform::test {

class WindowSession {
public:
    /// Opens a `width` x `height` window on the scenes under `sourceDir`; false with `error`
    /// when there is no display or no GL 3.3.
    bool open(const std::filesystem::path& sourceDir, int width, int height, std::string& error) {
        close();
        ScenarioProbe::registerClass();
        GameAppOptions o;
        o.scenesDir = sourceDir / "scenes";
        o.dataDir = data_.path();
        app_ = std::make_unique<GameApp>(o);
        WindowOptions w;
        w.width = width;
        w.height = height;
        w.scenesDir = o.scenesDir;
        w.fixedFrameSeconds = 1.0 / 60.0;
        w.pauseOnFocusLoss = false;  // a virtual display's focus changes are not the player's
        w.controlsHint = false;
        host_ = WindowHost::open(app_->world(), w, error);
        width_ = width;
        height_ = height;
        return host_ != nullptr;
    }
    /// Closes the window and ends the game (the data folder stays until the session goes).
    void close() {
        host_.reset();
        app_.reset();
    }
    bool isOpen() const { return host_ != nullptr; }

    GameApp& app() { return *app_; }
    World& world() { return app_->world(); }
    WindowHost& host() { return *host_; }
    const WindowHost& host() const { return *host_; }
    /// Runs `n` frames of the window's loop (each followed by onFrame, when set).
    void frames(int n) {
        for (int i = 0; i < n; ++i) {
            host_->frame();
            if (onFrame) onFrame();
        }
    }
    /// A test's watch on the world after every frame.
    std::function<void()> onFrame;

    /// Runs frames until `done` holds or `seconds` of clock time have passed; false (with a
    /// test failure naming `what`) at the deadline.
    static constexpr double kDeadlineSeconds = 60;
    bool waitUntil(const std::function<bool()>& done, const std::string& what,
                   double seconds = kDeadlineSeconds) {
        if (framesUntil(done, seconds)) return true;
        ADD_FAILURE() << "the window never reported " << what << " within " << seconds << " s";
        return false;
    }
    /// Waits until the window is on the screen at the size it was opened with.
    bool waitForShape() {
        return waitUntil(
            [&] {
                return host_->shown() && host_->width() == width_ && host_->height() == height_;
            },
            "itself shown at " + std::to_string(width_) + "x" + std::to_string(height_));
    }

    /// Moves the real pointer to window pixel (x, y) and waits until the window saw it there.
    bool movePointer(float x, float y) {
        if (!waitForShape()) return false;
        const int tx = static_cast<int>(x), ty = static_cast<int>(y);
        const auto there = [&] {
            float mx = 0, my = 0;
            return host_->mousePosition(mx, my) && std::lround(mx) == tx && std::lround(my) == ty;
        };
        const auto end =
            std::chrono::steady_clock::now() + std::chrono::duration<double>(kDeadlineSeconds);
        // Aimed from the window's position as it reports it.
        int wx = 0, wy = 0;
        host_->screenPosition(wx, wy);
        while (!there()) {
            float mx = -1, my = -1;
            const bool seen = host_->mousePosition(mx, my);
            if (std::chrono::steady_clock::now() > end) {
                int sx = 0, sy = 0, xx = 0, xy = 0;
                host_->screenPosition(sx, sy);
                const bool mapped = serverPosition(xx, xy);
                ADD_FAILURE() << "the window never saw the pointer at " << tx << "," << ty
                              << " (the window says it is at " << sx << "," << sy
                              << ", the X server "
                              << (mapped ? std::to_string(xx) + "," + std::to_string(xy)
                                         : std::string("has it nowhere visible"))
                              << "; it last saw the pointer "
                              << (seen ? "at " + std::to_string(mx) + "," + std::to_string(my)
                                       : std::string("nowhere"))
                              << ")";
                return false;
            }
            // By a neighbour pixel: a move to where the X pointer already is reports nothing.
            const std::string to = std::to_string(wx + tx) + " " + std::to_string(wy + ty);
            const std::string by = std::to_string(wx + tx + 1) + " " + std::to_string(wy + ty);
            if (!xdotool("mousemove " + by + " mousemove " + to)) return false;
            framesUntil(there, 5);
            // Where the pointer landed in the window tells where the window really is on the
            // screen, should its reported position be stale: the next round aims from there.
            // Where it saw nothing at all, the X server is asked where the window is mapped.
            float lx = 0, ly = 0;
            if (there()) break;
            if (host_->mousePosition(lx, ly) && (lx != mx || ly != my)) {
                wx += tx - static_cast<int>(std::lround(lx));
                wy += ty - static_cast<int>(std::lround(ly));
            } else if (!serverPosition(wx, wy)) {
                host_->screenPosition(wx, wy);
            }
        }
        return true;
    }
    /// Presses or releases the real mouse's left button where the pointer is, and waits until
    /// the window saw it (and handed it to an ad overlay or the UI).
    bool pointerButton(bool down) {
        if (!xdotool(down ? "mousedown 1" : "mouseup 1")) return false;
        return waitUntil([&] { return host_->mouseButtonHeld() == down; },
                         down ? "the mouse button down" : "the mouse button up");
    }
    /// A real click at window pixel (x, y): move, press, release.
    bool click(float x, float y) {
        return movePointer(x, y) && pointerButton(true) && pointerButton(false);
    }
    /// Holds or lets go of a real key (an xdotool key name, "w") and waits until the window's
    /// key controls show it.
    /// The key goes to the window that has the X focus, which without a window manager follows
    /// the pointer: the game's window is given the focus first, wherever the pointer is.
    bool key(const std::string& name, bool down) {
        if (!waitForShape()) return false;
        focusWindow();
        if (!xdotool(std::string(down ? "keydown " : "keyup ") + name)) return false;
        return waitUntil([&] { return host_->keys().held(name) == down; },
                         "the key " + name + (down ? " down" : " up"));
    }
    /// Writes the window's picture to `folder`/`name`.
    void save(const std::filesystem::path& folder, const std::string& name) {
        std::filesystem::create_directories(folder);
        host_->savePng(folder / name);
    }
    /// Writes "failed-TEST.png" when the running test has failed.
    void saveIfFailed(const std::filesystem::path& folder) {
        if (!host_ || !::testing::Test::HasFailure()) return;
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        save(folder, std::string("failed-") + info->name() + ".png");
    }

private:
    /// Gives the game's window the keyboard focus (best effort: a key that still goes astray
    /// fails the wait that follows it, with its name).
    static void focusWindow() {
        [[maybe_unused]] const int status = std::system(
            "timeout 10 xdotool search --onlyvisible --name '^Triform$' windowfocus >/dev/null 2>&1");
    }
    /// Where the X server has the game's window mapped (upper-left corner, screen pixels);
    /// false when it has none visible.
    static bool serverPosition(int& x, int& y) {
        FILE* out = popen(
            "xdotool search --onlyvisible --name '^Triform$' getwindowgeometry --shell 2>/dev/null",
            "r");
        if (!out) return false;
        bool gotX = false, gotY = false;
        char line[128];
        while (std::fgets(line, sizeof line, out)) {
            if (std::sscanf(line, "X=%d", &x) == 1) gotX = true;
            if (std::sscanf(line, "Y=%d", &y) == 1) gotY = true;
        }
        pclose(out);
        return gotX && gotY;
    }
    bool framesUntil(const std::function<bool()>& done, double seconds) {
        const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        while (!done()) {
            if (std::chrono::steady_clock::now() > end) return false;
            frames(1);
            // The X server needs the processor too: on two busy cores a test that only ran
            // frames would starve it.
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return true;
    }
    static bool xdotool(const std::string& args) {
        const std::string cmd = "xdotool " + args;
        const int status = std::system(cmd.c_str());
        EXPECT_EQ(status, 0) << cmd;
        return status == 0;
    }

    TempFolder data_;
    int width_ = 0, height_ = 0;
    std::unique_ptr<GameApp> app_;
    std::unique_ptr<WindowHost> host_;
};

}  // namespace triform::test

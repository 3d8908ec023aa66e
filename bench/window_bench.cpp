// The window on level 6, 1280 x 720, as a player sees it: GameApp on the shipped scenes with a
// fresh data folder, the window host drawing every frame (3D view, shadows, sky, UI). Run it on
// a display; bench/run_window_bench.sh starts Xvfb with Mesa's llvmpipe on 4 threads.
//
// launch_to_first_frame (one iteration): from nothing to the first drawn frame of level 6: the
//   application built, the window and GL opened, GamePlay loaded and one frame drawn and
//   finished.
//     first_frame_s     seconds; the goal: under 1.
// level6_window_frame (one iteration = one frame of 1/60 s of game time, never waiting): the car
//   driven down level 6 with its accelerator (put back at the spawn every 250 m).
//     fps               frames per second; the goal: at least 100 (the menu's target rate).
//     renderer_share    the share of the frame spent drawing (the GPU's work waited for).
//     peak_rss_mb       the process's peak resident memory at the end; the goal: under 150.
//     cpu_ms_per_frame  CPU milliseconds of every thread (the rasteriser's four too) per frame:
//                       the work itself, steadier than fps on a machine shared with others.
//     smooth_edges      1 when the 3D view was multisampled (WindowOptions::smoothEdges: off on
//                       llvmpipe unless TRIFORM_WINDOW_BENCH_SMOOTH=on asks for it).
// TRIFORM_WINDOW_BENCH_SHOT=FILE saves the settled picture as a PNG (to compare renderers).
// TRIFORM_WINDOW_BENCH_SMOOTH=on|off forces smooth edges on or off (the game decides without).
//
// Where the time goes (llvmpipe draws on four threads; the game's thread waits for them):
// the lit meshes' pixels (their shadow tap alone is about a fifth of all the work), the UI's
// blended quads, then the shadow map, the sky and the swap. Level 6, before and after the
// renderer was trimmed, medians of five interleaved runs each on a 15-core machine shared with
// other builds: 68 -> 86 fps (spread 63-83 -> 76-103) and 60 -> 71 fps (59-62 -> 67-83);
// first frame 0.3-0.45 s and peak memory 139-143 MB after. An idle machine draws more.

#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

#include "app/game_app.h"
#include "core/game_constatns.h"
#include "platform/scene/world.h"
#include "platform/window/window_host.h"
#include "player/vehicle_controller.h"

namespace triform {
namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

/// CPU seconds used so far by every thread of the process (the rasteriser's threads too).
double processCpuSeconds() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    const auto seconds = [](const timeval& t) {
        return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) * 1e-6;
    };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

double peakRssMb() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_maxrss) / 1024.0;
}

/// The game in a window on level 6, with its own data folder.
struct Level6 {
    fs::path data;
    std::unique_ptr<GameApp> app;
    std::unique_ptr<WindowHost> host;
    std::string error;

    Level6() {
        std::string pattern = (fs::temp_directory_path() / "triform-window-bench-XXXXXX").string();
        if (::mkdtemp(pattern.data())) data = pattern;
        GameAppOptions o;
        o.scenesDir = fs::path(TRIFORM_SOURCE_DIR) / "scenes";
        o.dataDir = data;
        app = std::make_unique<GameApp>(o);
        WindowOptions w;
        w.width = 1280;
        w.height = 720;
        w.scenesDir = o.scenesDir;
        w.fixedFrameSeconds = 1.0 / 60.0;
        w.pauseOnFocusLoss = false;
        w.controlsHint = false;
        w.finishDrawing = true;
        if (const char* smooth = std::getenv("TRIFORM_WINDOW_BENCH_SMOOTH")) {
            const std::string value = smooth;
            if (value == "on") w.smoothEdges = WindowOptions::SmoothEdges::On;
            if (value == "off") w.smoothEdges = WindowOptions::SmoothEdges::Off;
        }
        host = WindowHost::open(app->world(), w, error);
        if (!host) return;
        GameConstatns::currentLevelNumber = 6;
        app->world().loadScene("GamePlay");
        host->frame();
    }
    ~Level6() {
        host.reset();
        app.reset();
        std::error_code ec;
        if (!data.empty()) fs::remove_all(data, ec);
    }
};

void launchToFirstFrame(benchmark::State& state) {
    double seconds = 0;
    for (auto _ : state) {
        const auto start = Clock::now();
        Level6 game;
        if (!game.host) {
            state.SkipWithError(game.error.c_str());
            return;
        }
        seconds = std::chrono::duration<double>(Clock::now() - start).count();
        if (game.app->world().activeSceneName() != "GamePlay")
            state.SkipWithError("GamePlay is not loaded");
    }
    state.counters["first_frame_s"] = seconds;
}

void level6WindowFrame(benchmark::State& state) {
    Level6 game;
    if (!game.host) {
        state.SkipWithError(game.error.c_str());
        return;
    }
    World& world = game.app->world();
    SceneObject* car = world.findByPath("/Car");
    SceneObject* spawn = world.findByPath("/Levels/Level6/Spawn");
    auto* controller = car ? car->getComponent<VehicleController>() : nullptr;
    if (!controller || !spawn) {
        state.SkipWithError("level 6 has no /Car with a VehicleController or no spawn point");
        return;
    }
    for (int i = 0; i < 60; ++i) game.host->frame();  // settle
    if (const char* shot = std::getenv("TRIFORM_WINDOW_BENCH_SHOT")) game.host->savePng(shot);
    double total = 0, drawing = 0;
    const double cpuBefore = processCpuSeconds();
    for (auto _ : state) {
        controller->setThrottle(1);
        if (car->transform().position().z - spawn->transform().position().z > 250)
            car->transform().setPose(spawn->transform().position(), spawn->transform().rotation());
        game.host->frame();
        total += game.host->lastFrameSeconds();
        drawing += game.host->lastRenderSeconds();
    }
    state.counters["fps"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    state.counters["renderer_share"] = total > 0 ? drawing / total : 0;
    state.counters["cpu_ms_per_frame"] =
        1000.0 * (processCpuSeconds() - cpuBefore) /
        static_cast<double>(std::max<benchmark::IterationCount>(state.iterations(), 1));
    state.counters["peak_rss_mb"] = peakRssMb();
    state.counters["smooth_edges"] = game.host->smoothEdges() ? 1 : 0;
}

BENCHMARK(launchToFirstFrame)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(level6WindowFrame)->Unit(benchmark::kMillisecond)->MinTime(3.0)->UseRealTime();

}  // namespace
}  // namespace triform

BENCHMARK_MAIN();

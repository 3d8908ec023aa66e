// Whole frames of the GamePlay scene, headless: a GameApp with every system (physics,
// navigation, outside services, the preference store) on the shipped scenes of the source tree
// and a fresh temporary data folder.
//
// all_levels_peak_rss (one iteration): GamePlay loaded for levels 1 to 10 in turn, as the level
//   list does it, each run for 5 s of frames of 1/60 s.
//     peak_rss_mb              the process's peak resident memory (getrusage ru_maxrss) at the
//                              end; the goal: under 100. It is the peak of the whole process,
//                              so it is registered first; run it alone
//                              (--benchmark_filter=all_levels) for a figure nothing else touched.
//     first_level_peak_rss_mb  the same after level 1, so growth across the loads shows.
// level_load/from:N (one iteration): GamePlay loaded for levels 1 to 10 in turn; each load timed
//   from the request to the end of its first physics step, in which navigation gets its mesh.
//   N says where the meshes come from (NavMeshStore): 0 the files the build bakes, as the game
//   runs; 1 Recast for every level (nothing baked, nothing in memory, as every load was before
//   the store); 2 the meshes of an earlier load in the same run.
//     load_ms, load_ms_max     mean and slowest level load, milliseconds; the goal: under 15.
//     meshes_built             meshes Recast built in these ten loads.
// level6_frame (one iteration = one frame of 1/60 s): level 6 after one second of settling, the
//   car driven through the level as a player would: the accelerator button held up to kCruise,
//   the "Horizontal" axis steering through the gaps of the gates (the driving input, the wheels
//   and the upside-down watch all run), put back at the spawn point before the goal (and whenever
//   it is stuck) so the run stays in the same stretch of play however long it lasts. Run with the
//   level's 4 enemies, and with 16 and 64 (copies of the level's own, placed along the road
//   behind each), so the cost that grows with the enemies shows. Each run is the same
//   kLevel6Frames frames, so figures compare frame for frame between runs and builds.
//     sim_seconds_per_second   game seconds simulated per wall-clock second; the goal: at least
//                              1,500 on one core with the level's own 4 enemies.
//     laps, stuck              laps driven, and times the car was stuck and put back.
//     enemies                  enemies in the level.
//     nav_corners              share of agent steps in which an agent's corners were found
//                              again (NavWorld::cornerSearches()).
//     nav_plans_per_s          paths planned per second of play (NavWorld::plans()).
//     nav_agents, nav_builds   navigation agents taking part; navigation meshes built since the
//                              world began (the load's own build included).
//     nav_walks                walks of the scene for walkable geometry in the run
//                              (NavigationSystem::pieceWalks()); shots shown and hidden make none.
//     objects                  live scene objects.
//     allocs_per_frame         heap allocations per frame over the run, the game's own spawns
//                              (the enemies' beams and hit effects) included.
//     allocs_per_frame_again   the same over two more minutes of play straight after (untimed,
//                              after enemy_track is taken): steady state, once the spare beams
//                              and effects cover what the crowd shoots; the goal: 0.
//     nav_sat_out              share of the run's agent steps in which a resting agent sat out
//                              of the step (NavWorld::sittingOutSteps()).
//     enemy_track              where the enemies stand and face after the run: 16 bits of
//                              FNV-1a over their world positions and rotations, bit for bit.
//                              Equal between two builds when navigation and the enemies moved
//                              the same (a change that should keep what a player sees keeps it).

#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "app/game_app.h"
#include "bench/alloc_counter.h"
#include "core/game_constatns.h"
#include "level/enemy.h"
#include "platform/nav/nav_mesh_store.h"
#include "platform/nav/navigation_system.h"
#include "platform/scene/input.h"
#include "platform/scene/world.h"
#include "player/vehicle_controller.h"
#include "player/vehicle_standard_input.h"

namespace triform {

// Frames each level6_frame run measures: two minutes of play, the same stretch every run, so
// runs and builds compare frame for frame (the iteration count is not left to the timer).
constexpr int kLevel6Frames = 7200;

namespace {

namespace fs = std::filesystem;

constexpr double kFrame = 1.0 / 60.0;
constexpr int kFramesPerSecond = 60;

/// A data folder of its own under the system's temporary folder, removed at the end.
class TempDataDir {
public:
    TempDataDir() {
        std::error_code ec;
        const fs::path base = fs::temp_directory_path(ec);
        if (ec) return;
        std::string pattern = (base / "triform-level-bench-XXXXXX").string();
        if (::mkdtemp(pattern.data())) path_ = pattern;
    }
    ~TempDataDir() {
        std::error_code ec;
        if (!path_.empty()) fs::remove_all(path_, ec);
    }
    TempDataDir(const TempDataDir&) = delete;
    TempDataDir& operator=(const TempDataDir&) = delete;

    /// The folder ("" when it could not be made).
    const fs::path& path() const { return path_; }

private:
    fs::path path_;
};

GameAppOptions optionsFor(const TempDataDir& data) {
    GameAppOptions options;
    options.scenesDir = fs::path(TRIFORM_SOURCE_DIR) / "scenes";
    options.dataDir = data.path();
    options.navMeshDir = TRIFORM_NAVMESH_DIR;
    return options;
}

/// Loads GamePlay for `level` the way the level list does and runs `seconds` of frames.
void playLevel(GameApp& app, int level, int seconds) {
    GameConstatns::currentLevelNumber = level;
    app.world().loadScene("GamePlay");
    for (int i = 0; i < seconds * kFramesPerSecond; ++i) app.runFrame(kFrame);
}

double peakRssMb() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_maxrss) / 1024.0;  // kilobytes on Linux
}

// ---- the peak memory of all ten levels -------------------------------------------------------

void allLevelsPeakRss(benchmark::State& state) {
    constexpr int kSecondsPerLevel = 5;
    TempDataDir data;
    if (data.path().empty()) {
        state.SkipWithError("cannot make a temporary data folder");
        return;
    }
    double firstLevel = 0;
    for (auto _ : state) {
        GameApp app(optionsFor(data));
        for (int level = 1; level <= 10; ++level) {
            playLevel(app, level, kSecondsPerLevel);
            if (level == 1) firstLevel = peakRssMb();
        }
        if (app.world().activeSceneName() != "GamePlay") state.SkipWithError("GamePlay not loaded");
    }
    state.counters["first_level_peak_rss_mb"] = firstLevel;
    state.counters["peak_rss_mb"] = peakRssMb();
}

// ---- level loads ----------------------------------------------------------------------------

enum class MeshSource { Baked, Built, Memory };

void levelLoad(benchmark::State& state) {
    const auto source = static_cast<MeshSource>(state.range(0));
    TempDataDir data;
    if (data.path().empty()) {
        state.SkipWithError("cannot make a temporary data folder");
        return;
    }
    constexpr int kLevels = 10;
    NavMeshStore& store = NavMeshStore::global();
    double total = 0, slowest = 0;
    std::uint64_t built = 0;
    for (auto _ : state) {
        GameApp app(optionsFor(data));
        store.clear();
        if (source == MeshSource::Built) store.setBakedFolder({});
        if (source == MeshSource::Memory) {
            for (int level = 1; level <= kLevels; ++level) playLevel(app, level, 0);
            app.runFrame(kFrame);
            app.runFrame(kFrame);
        }
        const std::uint64_t built0 = store.counts().built;
        for (int level = 1; level <= kLevels; ++level) {
            const auto t0 = std::chrono::steady_clock::now();
            GameConstatns::currentLevelNumber = level;
            app.world().loadScene("GamePlay");
            // The load completes at the start of the next frame; the first physics step is due in
            // the second (a step is 0.02 s, a frame 1/60 s).
            app.runFrame(kFrame);
            app.runFrame(kFrame);
            const double ms =
                std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0)
                    .count();
            total += ms;
            slowest = std::max(slowest, ms);
        }
        built += store.counts().built - built0;
    }
    store.setBakedFolder(TRIFORM_NAVMESH_DIR);
    const double loads = static_cast<double>(state.iterations()) * kLevels;
    state.counters["load_ms"] = total / loads;
    state.counters["load_ms_max"] = slowest;
    state.counters["meshes_built"] = static_cast<double>(built);
}

// ---- level 6, frame by frame -----------------------------------------------------------------

/// Drives the player's car through level 6. Positions are taken from the level's spawn point
/// (x across the road, z along it). The gates alternate: those at z = 60, 140, 220, 300 leave
/// the gap on the +x side, those at z = 100, 180, 260 on the -x side.
class Driver {
public:
    static constexpr float kCruise = 12.0f;    // units/s
    static constexpr float kLapEnd = 330.0f;   // past the last gate, short of the goal
    static constexpr float kGap = 5.2f;        // x of a gap's middle
    static constexpr float kMaxSteer = 32.0f;  // degrees at full lock (the car's scene value)
    static constexpr double kStuckSeconds = 2.0;

    Driver(Input& input, VehicleController& car, VehicleStandardInput& pedals, Vec3 spawn)
        : input_(input), car_(car), pedals_(pedals), spawn_(spawn) {}

    /// Sets the inputs for the next frame; puts the car back at the spawn when it is due.
    void drive() {
        Transform& t = car_.transform();
        const Vec3 at = t.position() - spawn_;
        if (at.z > kLapEnd) {
            laps += 1;
            restart();
            return;
        }
        const float speed = car_.speed();
        stuckFor_ = std::abs(speed) < 1.0f ? stuckFor_ + kFrame : 0.0;
        if (stuckFor_ > kStuckSeconds) {
            stuck += 1;
            restart();
            return;
        }
        // Aim at the middle of the next gap (or the road's middle past the last gate).
        const int gate = static_cast<int>(std::floor((at.z + 20.0f) / 40.0f));  // 60 -> 1
        const float gateZ = 20.0f + 40.0f * static_cast<float>(gate);
        float aimX = 0;
        if (gate >= 1 && gate <= 7) aimX = gate % 2 == 1 ? kGap : -kGap;
        const float aimZ = std::max(gateZ, at.z + 8.0f);
        const Vec3 f = t.forward();
        const float heading = std::atan2(f.x, f.z);
        const float wanted = std::atan2(aimX - at.x, aimZ - at.z);
        const float errorDeg = (wanted - heading) * 57.29578f;
        input_.setAxis("Horizontal", std::clamp(errorDeg / kMaxSteer, -1.0f, 1.0f));
        const bool accelerate = speed < kCruise;
        if (accelerate != pedals_.raceForwardPointerDown)
            pedals_.raceForwardPointer(accelerate ? "Down" : "Up");
    }

    int laps = 0;
    int stuck = 0;

private:
    void restart() {
        car_.transform().setPose(spawn_, Quat{});
        car_.reset();
        stuckFor_ = 0;
    }

    Input& input_;
    VehicleController& car_;
    VehicleStandardInput& pedals_;
    Vec3 spawn_;
    double stuckFor_ = 0;
};

/// Copies the level's enemies until there are `wanted`: each copy stands behind its original along
/// the road (z), on the same side.
void addEnemies(World& world, std::size_t wanted) {
    const std::vector<Enemy*> originals = world.componentsOf<Enemy>(true);
    if (originals.empty()) return;
    for (std::size_t i = originals.size(); i < wanted; ++i) {
        const SceneObject& o = originals[i % originals.size()]->object();
        const float behind = 6.0f * static_cast<float>(i / originals.size());
        world.instantiate(o, o.transform().position() + Vec3{0, 0, behind},
                          o.transform().rotation(), o.parent());
    }
}

/// 16 bits (a figure the console prints whole) of FNV-1a over every enemy's world position and
/// rotation, in scene order.
double enemyTrack(World& world) {
    std::uint64_t h = 1469598103934665603ull;
    const auto add = [&h](const void* data, std::size_t size) {
        const auto* bytes = static_cast<const unsigned char*>(data);
        for (std::size_t i = 0; i < size; ++i) {
            h ^= bytes[i];
            h *= 1099511628211ull;
        }
    };
    for (const Enemy* e : world.componentsOf<Enemy>(true)) {
        const Vec3 p = e->transform().position();
        const Quat q = e->transform().rotation();
        const float v[7] = {p.x, p.y, p.z, q.x, q.y, q.z, q.w};
        add(v, sizeof v);
    }
    return static_cast<double>((h ^ (h >> 16) ^ (h >> 32) ^ (h >> 48)) & 0xffffu);
}

void level6Frame(benchmark::State& state) {
    TempDataDir data;
    if (data.path().empty()) {
        state.SkipWithError("cannot make a temporary data folder");
        return;
    }
    GameApp app(optionsFor(data));
    playLevel(app, 6, 1);
    World& world = app.world();
    SceneObject* carObject = world.findByPath("/Car");
    SceneObject* spawn = world.findByPath("/Levels/Level6/Spawn");
    VehicleController* car = carObject ? carObject->getComponent<VehicleController>() : nullptr;
    auto* pedals = carObject ? carObject->getComponent<VehicleStandardInput>() : nullptr;
    if (!car || !pedals || !spawn || !car->playerControlled) {
        state.SkipWithError("level 6 did not start with the player in the car and its controls");
        return;
    }
    addEnemies(world, static_cast<std::size_t>(state.range(0)));
    app.runFrame(kFrame);  // the copies start
    Driver driver(world.input(), *car, *pedals, spawn->transform().position());

    const auto* nav = world.system<NavigationSystem>();
    const std::uint64_t satOut0 = nav ? nav->navWorld().sittingOutSteps() : 0;
    const std::uint64_t corners0 = nav ? nav->navWorld().cornerSearches() : 0;
    const std::uint64_t plans0 = nav ? nav->navWorld().plans() : 0;
    const int walks0 = nav ? nav->pieceWalks() : 0;
    const std::uint64_t allocations0 = allocationCount();
    const auto t0 = std::chrono::steady_clock::now();
    for (auto _ : state) {
        driver.drive();
        app.runFrame(kFrame);
    }
    const double wall =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    state.counters["allocs_per_frame"] = static_cast<double>(allocationCount() - allocations0) /
                                         static_cast<double>(state.iterations());
    const double simulated = static_cast<double>(state.iterations()) * kFrame;
    state.counters["sim_seconds_per_second"] = wall > 0 ? simulated / wall : 0;
    state.counters["laps"] = driver.laps;
    state.counters["enemies"] = static_cast<double>(world.componentsOf<Enemy>(true).size());
    state.counters["stuck"] = driver.stuck;
    // Physics steps in the run, each stepping every agent.
    const double agentSteps = static_cast<double>(state.iterations()) * kFrame /
                              world.time().fixedDeltaTime() *
                              static_cast<double>(nav ? nav->agentCount() : 0);
    state.counters["nav_sat_out"] =
        nav && agentSteps > 0
            ? static_cast<double>(nav->navWorld().sittingOutSteps() - satOut0) / agentSteps
            : 0;
    state.counters["nav_corners"] =
        nav && agentSteps > 0
            ? static_cast<double>(nav->navWorld().cornerSearches() - corners0) / agentSteps
            : 0;
    state.counters["nav_plans_per_s"] =
        nav && simulated > 0 ? static_cast<double>(nav->navWorld().plans() - plans0) / simulated
                             : 0;
    state.counters["nav_agents"] = nav ? static_cast<double>(nav->agentCount()) : 0;
    state.counters["nav_builds"] = nav ? nav->buildCount() : 0;
    state.counters["nav_walks"] = nav ? nav->pieceWalks() - walks0 : 0;
    state.counters["objects"] = static_cast<double>(world.objectCount());
    state.counters["enemy_track"] = enemyTrack(world);
    // Two more minutes, untimed: the spare beams and effects the first made cover them.
    const std::uint64_t allocations1 = allocationCount();
    for (int i = 0; i < kLevel6Frames; ++i) {
        driver.drive();
        app.runFrame(kFrame);
    }
    state.counters["allocs_per_frame_again"] =
        static_cast<double>(allocationCount() - allocations1) / kLevel6Frames;
}

}  // namespace
}  // namespace triform

BENCHMARK(triform::allLevelsPeakRss)
    ->Name("all_levels_peak_rss")
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(triform::levelLoad)
    ->Name("level_load")
    ->ArgName("from")  // 0 baked, 1 built, 2 memory
    ->DenseRange(0, 2)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(triform::level6Frame)
    ->Name("level6_frame")
    ->Iterations(triform::kLevel6Frames)
    ->ArgName("enemies")
    ->Arg(4)
    ->Arg(16)
    ->Arg(64)
    ->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();

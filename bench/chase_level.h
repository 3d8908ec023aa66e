#pragma once
// The chase the navigation benchmarks time: N agents chase a target that drives round a block of
// streets on a 200 x 200 level with 64 buildings; every physics step (0.02 s) each enemy is
// resumed and given the target's position as its destination, then the agents step. One
// benchmark iteration is one 10 s chase from the same start.
//
// WorldChase makes the chase through NavWorld directly, with no scene around it. DetourChase
// makes it on Detour's own crowd (dtCrowd), by hand, with the calls our layer made on it while
// it stepped that crowd: it is the yardstick of what the same chase costs on Detour. Since
// NavWorld steps agents its own way (nav_world.cpp), the two walk different tracks, so that
// comparison cannot be track for track: it compares the cost of the same chase, and says how
// near each side's agents ended to the target. chaseMain is the whole program of such a
// benchmark: it checks what can be checked (the same tracks, when both sides step the agents the
// same way), times both and prints the ratio.

#include <DetourCommon.h>
#include <DetourCrowd.h>
#include <DetourNavMesh.h>
#include <DetourNavMeshQuery.h>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/base/math.h"
#include "platform/nav/nav_mesh.h"
#include "platform/nav/nav_world.h"

namespace triform::bench {

constexpr float kStep = 0.02f;
constexpr int kStepsPerChase = 500;

/// The 64 buildings, 8 x 8 x 5 units each, a street crossing every 25 units between them.
template <class F>
void forEachBuilding(F&& f) {
    for (int i = 0; i < 8; ++i) {
        for (int j = 0; j < 8; ++j) {
            f(Vec3{12.5f + 25.0f * static_cast<float>(i), 2.5f,
                   12.5f + 25.0f * static_cast<float>(j)},
              Vec3{4, 2.5f, 4});
        }
    }
}

/// The target drives round the streets x = 50, x = 150, z = 50, z = 150 at 6 units per second.
inline Vec3 targetAt(int step) {
    const float along = 6.0f * kStep * static_cast<float>(step);
    const float s = along - 400.0f * static_cast<float>(static_cast<int>(along / 400.0f));
    if (s < 100) return {50 + s, 0, 50};
    if (s < 200) return {150, 0, 50 + (s - 100)};
    if (s < 300) return {150 - (s - 200), 0, 150};
    return {50, 0, 150 - (s - 300)};
}

/// Enemies start at distinct street crossings spread over the level.
inline Vec3 startOf(int k) {
    const int cell = (k * 17) % 49;
    return {25.0f * static_cast<float>(cell % 7 + 1), 0, 25.0f * static_cast<float>(cell / 7 + 1)};
}

/// The chase on Detour's crowd, written against Detour alone: the crowd settings, the snapping
/// of destinations (once per step for all), the choice between shifting a path's end and
/// planning anew, and the per-step choices of what the crowd samples (avoidance off on the last
/// stretch, while still and with no neighbour; the shortcut look in turns) that our layer made
/// when it stepped this crowd.
struct DetourChase {
    // The layer's constants when it stepped this crowd.
    static constexpr float kReplanDistance = 4.0f;
    static constexpr float kShiftShare = 0.25f;
    static constexpr float kPartialPlanSeconds = 0.5f;
    static constexpr unsigned kShortcutSteps = 4;

    struct Agent {
        int index = -1;
        float destination[3] = {0, 0, 0};
        dtPolyRef destinationRef = 0;
        float plannedTo[3] = {0, 0, 0};
        float planAge = 0;
        bool pending = false;
    };
    using CrowdPtr = std::unique_ptr<dtCrowd, decltype(&dtFreeCrowd)>;
    using QueryPtr = std::unique_ptr<dtNavMeshQuery, decltype(&dtFreeNavMeshQuery)>;
    NavMesh owned;
    dtNavMesh* mesh;  // owned's
    CrowdPtr crowd{dtAllocCrowd(), &dtFreeCrowd};
    QueryPtr query{dtAllocNavMeshQuery(), &dtFreeNavMeshQuery};
    QueryPtr snapQuery{dtAllocNavMeshQuery(), &dtFreeNavMeshQuery};
    dtQueryFilter filter;
    dtCrowdAgentParams params{};
    std::vector<Agent> agents;
    unsigned steps = 0;

    explicit DetourChase(NavMesh m) : owned(std::move(m)), mesh(owned.detour()) {
        crowd->init(32, 1.0f, mesh);
        dtObstacleAvoidanceParams avoid = *crowd->getObstacleAvoidanceParams(0);
        avoid.velBias = 0.5f;
        avoid.adaptiveDivs = 7;
        avoid.adaptiveRings = 2;
        avoid.adaptiveDepth = 3;
        crowd->setObstacleAvoidanceParams(0, &avoid);
        query->init(mesh, 256);
        snapQuery->init(mesh, 4096);
        params.radius = 0.5f;
        params.height = 2.0f;
        params.maxAcceleration = 8.0f;
        params.maxSpeed = 3.5f;
        params.collisionQueryRange = 6.0f;
        params.pathOptimizationRange = 15.0f;
        params.updateFlags = DT_CROWD_ANTICIPATE_TURNS | DT_CROWD_OPTIMIZE_VIS |
                             DT_CROWD_OPTIMIZE_TOPO | DT_CROWD_OBSTACLE_AVOIDANCE |
                             DT_CROWD_SEPARATION;
        params.separationWeight = 2.0f;
    }
    dtPolyRef snap(Vec3 p, float* out) const {
        const float at[3] = {p.x, p.y, p.z};
        const float half[3] = {2, 2, 2};
        dtPolyRef ref = 0;
        snapQuery->findNearestPoly(at, half, &filter, &ref, out);
        return ref;
    }
    static bool planning(const dtCrowdAgent* ag) {
        return ag->targetState == DT_CROWDAGENT_TARGET_REQUESTING ||
               ag->targetState == DT_CROWDAGENT_TARGET_WAITING_FOR_QUEUE ||
               ag->targetState == DT_CROWDAGENT_TARGET_WAITING_FOR_PATH;
    }
    void reset(int n) {
        for (const Agent& a : agents) crowd->removeAgent(a.index);
        agents.assign(static_cast<std::size_t>(n), Agent{});
        steps = 0;
        for (int k = 0; k < n; ++k) {
            float at[3];
            snap(startOf(k), at);
            agents[static_cast<std::size_t>(k)].index = crowd->addAgent(at, &params);
        }
    }
    void steer(Agent& a) {
        a.pending = false;
        dtCrowdAgent* ag = crowd->getEditableAgent(a.index);
        const float moved = dtVdist(a.destination, a.plannedTo);
        const float ahead = dtVdist(ag->npos, a.plannedTo);
        if (planning(ag)) {
            if (moved <= std::max(kReplanDistance, 0.5f * ahead)) {
                a.pending = true;
                return;
            }
        } else if (moved <= std::max(kReplanDistance, kShiftShare * ahead) &&
                   ag->targetState == DT_CROWDAGENT_TARGET_VALID &&
                   ag->corridor.getPathCount() > 0) {
            if (ag->corridor.getLastPoly() != ag->targetRef && a.planAge < kPartialPlanSeconds) {
                a.pending = true;
                return;
            }
            if (ag->corridor.moveTargetPosition(a.destination, query.get(), crowd->getFilter(0))) {
                const float* end = ag->corridor.getTarget();
                if (dtVdist2DSqr(end, a.destination) < 1e-6f) {
                    ag->targetRef = ag->corridor.getLastPoly();
                    dtVcopy(ag->targetPos, end);
                    return;
                }
            }
        }
        crowd->requestMoveTarget(a.index, a.destinationRef, a.destination);
        dtVcopy(a.plannedTo, a.destination);
        a.planAge = 0;
    }
    void step(int s) {
        float at[3];
        const dtPolyRef ref = snap(targetAt(s), at);
        for (Agent& a : agents) {
            if (ref == 0) continue;
            const dtCrowdAgent* ag = crowd->getAgent(a.index);
            const bool heading = !a.pending && dtVequal(at, a.destination) && a.destinationRef &&
                                 (ag->targetState == DT_CROWDAGENT_TARGET_VALID || planning(ag));
            dtVcopy(a.destination, at);
            a.destinationRef = ref;
            if (!heading) a.pending = true;
        }
        for (Agent& a : agents) {
            a.planAge += kStep;
            if (a.pending) steer(a);
            dtCrowdAgent* ag = crowd->getEditableAgent(a.index);
            const bool last = ag->ncorners > 0 &&
                              (ag->cornerFlags[ag->ncorners - 1] & DT_STRAIGHTPATH_END) &&
                              dtVdist2DSqr(ag->npos, &ag->cornerVerts[3 * (ag->ncorners - 1)]) <
                                  dtSqr(2.0f * ag->params.radius);
            const bool still = ag->targetState == DT_CROWDAGENT_TARGET_NONE;
            if (last || still || ag->nneis == 0) {
                ag->params.updateFlags &= static_cast<unsigned char>(~DT_CROWD_OBSTACLE_AVOIDANCE);
            } else {
                ag->params.updateFlags |= DT_CROWD_OBSTACLE_AVOIDANCE;
            }
            if ((steps + static_cast<unsigned>(a.index)) % kShortcutSteps == 0) {
                ag->params.updateFlags |= DT_CROWD_OPTIMIZE_VIS;
            } else {
                ag->params.updateFlags &= static_cast<unsigned char>(~DT_CROWD_OPTIMIZE_VIS);
            }
        }
        ++steps;
        crowd->update(kStep, nullptr);
    }
    Vec3 position(int k) const {
        const float* p = crowd->getAgent(agents[static_cast<std::size_t>(k)].index)->npos;
        return {p[0], p[1], p[2]};
    }
};

/// The chase through NavWorld, on the mesh `buildLevel` makes.
struct WorldChase {
    NavWorld world;
    std::vector<NavAgentId> agents;

    explicit WorldChase(NavMesh mesh) : world(std::move(mesh)) {}
    void reset(int n) {
        for (const NavAgentId a : agents) world.removeAgent(a);
        agents.clear();
        for (int k = 0; k < n; ++k) agents.push_back(world.addAgent(startOf(k)));
    }
    void step(int s) {
        const Vec3 target = targetAt(s);
        for (const NavAgentId a : agents) {
            world.setStopped(a, false);
            world.setDestination(a, target);
        }
        world.update(kStep);
    }
    Vec3 position(int k) const { return world.position(agents[static_cast<std::size_t>(k)]); }
};

/// Times chases of state.range(0) agents; `Chase` has reset(n) and step(s).
template <class Chase>
void runChase(benchmark::State& state, Chase& chase) {
    const int n = static_cast<int>(state.range(0));
    for (auto _ : state) {
        state.PauseTiming();
        chase.reset(n);
        state.ResumeTiming();
        for (int s = 0; s < kStepsPerChase; ++s) chase.step(s);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kStepsPerChase);  // items = physics steps
}

/// One chase of `n` agents each way. Says whether every agent ended in the same place and how
/// far, on average, each side's agents ended from the target (flat distance).
template <class Layer, class Yardstick>
bool sameTracks(Layer& layer, Yardstick& yardstick, int n, double* layerDistance,
                double* yardstickDistance) {
    layer.reset(n);
    yardstick.reset(n);
    for (int s = 0; s < kStepsPerChase; ++s) {
        layer.step(s);
        yardstick.step(s);
    }
    const Vec3 target = targetAt(kStepsPerChase - 1);
    const auto flat = [](Vec3 a, Vec3 b) { return std::hypot(a.x - b.x, a.z - b.z); };
    bool same = true;
    *layerDistance = *yardstickDistance = 0;
    for (int k = 0; k < n; ++k) {
        const Vec3 a = layer.position(k), b = yardstick.position(k);
        *layerDistance += flat(a, target) / n;
        *yardstickDistance += flat(b, target) / n;
        if (!(a == b) && same) {
            std::printf("tracks differ: agent %d at (%g, %g, %g) vs (%g, %g, %g)\n", k, a.x, a.y,
                        a.z, b.x, b.y, b.z);
            same = false;
        }
    }
    return same;
}

/// Keeps each median so that the way through the layer can be compared with the yardstick.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    /// The two benchmarks by name, without the "/N/repeats:5" suffix.
    RatioReporter(std::string layerName, std::string directName)
        : ConsoleReporter(OO_None), layer_(std::move(layerName)), direct_(std::move(directName)) {}
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& r : runs) {
            if (r.run_type == Run::RT_Aggregate && r.aggregate_name == "median")
                medians_[r.run_name.str()] = r.GetAdjustedRealTime();
        }
        ConsoleReporter::ReportRuns(runs);
    }
    void printRatios() const {
        for (const char* n : {"8", "32"}) {
            const std::string suffix = std::string("/") + n + "/repeats:5";
            const auto layer = medians_.find(layer_ + suffix);
            const auto direct = medians_.find(direct_ + suffix);
            if (layer == medians_.end() || direct == medians_.end()) continue;
            std::printf("%s agents: %s / %s = %.3f\n", n, layer_.c_str(), direct_.c_str(),
                        layer->second / direct->second);
        }
    }

private:
    std::string layer_, direct_;
    std::map<std::string, double> medians_;
};

/// What the yardstick's tracks are to the layer's.
enum class Tracks {
    Same,  ///< both step the agents the same way: every agent must end in the same place
    Own,   ///< the yardstick steps them its own way (Detour's crowd): tracks differ by design
};

/// Runs one chase of 32 agents each way (a Layer from `makeLayer`, a Yardstick from
/// `makeYardstick`) and prints whether they walked the same tracks (with Tracks::Own, why they
/// do not, and how near each side ended to the target), then times both for 8 and 32 agents
/// (benchmarks `layerName` and `yardstickName`, five repetitions each) and prints the ratio of
/// their medians. Both have reset(n), step(s) and position(k). Returns the exit status.
template <class Layer, class Yardstick>
int chaseMain(int argc, char** argv, const std::string& layerName,
              const std::function<std::unique_ptr<Layer>()>& makeLayer,
              const std::string& yardstickName,
              const std::function<std::unique_ptr<Yardstick>()>& makeYardstick, Tracks tracks) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    {
        // Gone before the timed layer is made: a layer may hold a scene world, and handles
        // resolve in the newest one.
        const std::unique_ptr<Layer> layer = makeLayer();
        const std::unique_ptr<Yardstick> yardstick = makeYardstick();
        double layerDistance = 0, yardstickDistance = 0;
        const bool same = sameTracks(*layer, *yardstick, 32, &layerDistance, &yardstickDistance);
        if (tracks == Tracks::Same) {
            std::printf("same tracks through %s and %s: %s\n", layerName.c_str(),
                        yardstickName.c_str(), same ? "YES" : "NO");
        } else {
            std::printf(
                "same tracks through %s and Detour's crowd: %s, by design (NavWorld steps its "
                "agents its own way; see nav_world.cpp); the same chase is compared instead\n",
                layerName.c_str(), same ? "YES" : "NO");
        }
        std::printf("mean distance to the target after the chase of 32: %s %.2f, %s %.2f\n",
                    layerName.c_str(), layerDistance, yardstickName.c_str(), yardstickDistance);
    }
    const std::unique_ptr<Layer> layer = makeLayer();
    const std::unique_ptr<Yardstick> yardstick = makeYardstick();
    for (benchmark::internal::Benchmark* b :
         {benchmark::RegisterBenchmark(layerName.c_str(),
                                       [&](benchmark::State& state) { runChase(state, *layer); }),
          benchmark::RegisterBenchmark(yardstickName.c_str(), [&](benchmark::State& state) {
              runChase(state, *yardstick);
          })}) {
        b->Arg(8)
            ->Arg(32)
            ->Unit(benchmark::kMillisecond)
            ->Repetitions(5)
            ->ReportAggregatesOnly(true);
    }
    RatioReporter reporter(layerName, yardstickName);
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.printRatios();
    benchmark::Shutdown();
    return 0;
}

}  // namespace triform::bench

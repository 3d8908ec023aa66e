// Navigation cost of a level's enemies: N agents chase a target that drives round a block of
// streets on a 200 x 200 level with 64 buildings; every physics step (0.02 s) each enemy is
// resumed and given the target's position as its destination, then the crowd steps. One
// benchmark iteration is one 10 s chase from the same start.
//
// "NavWorld" goes through our layer; "Detour" makes the same Detour calls by hand, with no
// handles, snapping or bookkeeping around them. Both runs give the same positions (checked
// before timing). The ratio of their medians is printed at the end.

#include <DetourCommon.h>
#include <DetourCrowd.h>
#include <DetourNavMesh.h>
#include <DetourNavMeshQuery.h>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/nav/nav_world.h"

namespace {

using triform::NavAgentId;
using triform::NavGeometry;
using triform::NavMesh;
using triform::NavWorld;
using triform::Vec3;

constexpr float kStep = 0.02f;
constexpr int kStepsPerChase = 500;

NavMesh buildLevel() {
    NavGeometry g;
    g.addFloor(0, 0, 200, 200);
    for (int i = 0; i < 8; ++i) {
        for (int j = 0; j < 8; ++j) {
            g.addBox({12.5f + 25.0f * static_cast<float>(i), 2.5f,
                      12.5f + 25.0f * static_cast<float>(j)},
                     {4, 2.5f, 4});
        }
    }
    return NavMesh::build(g);
}

// The target drives round the streets x = 50, x = 150, z = 50, z = 150 at 6 units per second.
Vec3 targetAt(int step) {
    const float along = 6.0f * kStep * static_cast<float>(step);
    const float s = along - 400.0f * static_cast<float>(static_cast<int>(along / 400.0f));
    if (s < 100) return {50 + s, 0, 50};
    if (s < 200) return {150, 0, 50 + (s - 100)};
    if (s < 300) return {150 - (s - 200), 0, 150};
    return {50, 0, 150 - (s - 300)};
}

// Enemies start at distinct street crossings spread over the level.
Vec3 startOf(int k) {
    const int cell = (k * 17) % 49;
    return {25.0f * static_cast<float>(cell % 7 + 1), 0, 25.0f * static_cast<float>(cell / 7 + 1)};
}

// --- Through the layer ------------------------------------------------------------------------

struct LayerChase {
    NavWorld world;
    std::vector<NavAgentId> agents;

    explicit LayerChase(NavMesh mesh) : world(std::move(mesh)) {}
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

// --- Straight on Detour -----------------------------------------------------------------------

// What the layer does, written against Detour alone: the same crowd settings, the same snapping
// of destinations, the same choice between shifting a path's end and planning anew.
struct DetourChase {
    struct Agent {
        int index = -1;
        float destination[3] = {0, 0, 0};
        dtPolyRef destinationRef = 0;
        float plannedTo[3] = {0, 0, 0};
        bool pending = false;
    };
    using CrowdPtr = std::unique_ptr<dtCrowd, decltype(&dtFreeCrowd)>;
    using QueryPtr = std::unique_ptr<dtNavMeshQuery, decltype(&dtFreeNavMeshQuery)>;
    dtNavMesh* mesh;  // owned by the caller's NavMesh
    CrowdPtr crowd{dtAllocCrowd(), &dtFreeCrowd};
    QueryPtr query{dtAllocNavMeshQuery(), &dtFreeNavMeshQuery};
    QueryPtr snapQuery{dtAllocNavMeshQuery(), &dtFreeNavMeshQuery};
    dtQueryFilter filter;
    dtCrowdAgentParams params{};
    std::vector<Agent> agents;

    explicit DetourChase(dtNavMesh* m) : mesh(m) {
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
        if (planning(ag)) {
            if (moved <= std::max(4.0f, 0.5f * dtVdist(ag->npos, a.plannedTo))) {
                a.pending = true;
                return;
            }
        } else if (moved <= 4.0f && ag->targetState == DT_CROWDAGENT_TARGET_VALID &&
                   ag->corridor.getPathCount() > 0 &&
                   ag->corridor.moveTargetPosition(a.destination, query.get(),
                                                   crowd->getFilter(0))) {
            const float* end = ag->corridor.getTarget();
            if (dtVdist2DSqr(end, a.destination) < 1e-6f) {
                ag->targetRef = ag->corridor.getLastPoly();
                dtVcopy(ag->targetPos, end);
                return;
            }
        }
        crowd->requestMoveTarget(a.index, a.destinationRef, a.destination);
        dtVcopy(a.plannedTo, a.destination);
    }
    void step(int s) {
        const Vec3 target = targetAt(s);
        for (Agent& a : agents) {
            float at[3];
            const dtPolyRef ref = snap(target, at);
            if (ref == 0) continue;
            const dtCrowdAgent* ag = crowd->getAgent(a.index);
            const bool heading = !a.pending && dtVequal(at, a.destination) && a.destinationRef &&
                                 (ag->targetState == DT_CROWDAGENT_TARGET_VALID || planning(ag));
            dtVcopy(a.destination, at);
            a.destinationRef = ref;
            if (!heading) a.pending = true;
        }
        for (Agent& a : agents) {
            if (a.pending) steer(a);
            dtCrowdAgent* ag = crowd->getEditableAgent(a.index);
            const bool last = ag->ncorners > 0 &&
                              (ag->cornerFlags[ag->ncorners - 1] & DT_STRAIGHTPATH_END) &&
                              dtVdist2DSqr(ag->npos, &ag->cornerVerts[3 * (ag->ncorners - 1)]) <
                                  dtSqr(2.0f * ag->params.radius);
            if (last) {
                ag->params.updateFlags &= static_cast<unsigned char>(~DT_CROWD_OBSTACLE_AVOIDANCE);
            } else {
                ag->params.updateFlags |= DT_CROWD_OBSTACLE_AVOIDANCE;
            }
        }
        crowd->update(kStep, nullptr);
    }
    Vec3 position(int k) const {
        const float* p = crowd->getAgent(agents[static_cast<std::size_t>(k)].index)->npos;
        return {p[0], p[1], p[2]};
    }
};

// --- Benchmarks -------------------------------------------------------------------------------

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

void BM_NavWorldChase(benchmark::State& state) {
    static LayerChase chase(buildLevel());
    runChase(state, chase);
}

void BM_DetourChase(benchmark::State& state) {
    static NavMesh mesh = buildLevel();
    static DetourChase chase(mesh.detour());
    runChase(state, chase);
}

BENCHMARK(BM_NavWorldChase)
    ->Arg(8)
    ->Arg(32)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);
BENCHMARK(BM_DetourChase)
    ->Arg(8)
    ->Arg(32)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

// Both ways must walk the agents along the same tracks, or the timing compares different work.
bool sameTracks() {
    LayerChase layer(buildLevel());
    NavMesh mesh = buildLevel();
    DetourChase direct(mesh.detour());
    layer.reset(32);
    direct.reset(32);
    for (int s = 0; s < kStepsPerChase; ++s) {
        layer.step(s);
        direct.step(s);
    }
    for (int k = 0; k < 32; ++k) {
        const Vec3 a = layer.position(k), b = direct.position(k);
        if (!(a == b)) {
            std::printf("tracks differ: agent %d at (%g, %g, %g) vs (%g, %g, %g)\n", k, a.x, a.y,
                        a.z, b.x, b.y, b.z);
            return false;
        }
    }
    return true;
}

// Keeps each median so that the two ways can be compared at the end.
class RatioReporter : public benchmark::ConsoleReporter {
  public:
    RatioReporter() : ConsoleReporter(OO_None) {}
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
            const auto layer = medians_.find("BM_NavWorldChase" + suffix);
            const auto direct = medians_.find("BM_DetourChase" + suffix);
            if (layer == medians_.end() || direct == medians_.end()) continue;
            std::printf("%s agents: NavWorld / Detour = %.3f\n", n, layer->second / direct->second);
        }
    }

  private:
    std::map<std::string, double> medians_;
};

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    std::printf("same tracks through NavWorld and Detour: %s\n", sameTracks() ? "yes" : "NO");
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.printRatios();
    benchmark::Shutdown();
    return 0;
}

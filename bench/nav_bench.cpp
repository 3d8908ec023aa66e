// Navigation cost of a level's enemies: the chase (chase_level.h) through NavWorld, against the
// same chase on Detour's own crowd by hand. NavWorld steps its agents its own way, so the two
// walk different tracks; the program says so, and how near each side's agents end to the target,
// and compares what the same chase costs.

#include <benchmark/benchmark.h>

#include <memory>

#include "bench/chase_level.h"

namespace {

using triform::NavGeometry;
using triform::NavMesh;
using triform::Vec3;
using namespace triform::bench;

// Builds one navigation mesh from a 200 x 200 floor and the shared building boxes, and hands the
// same builder to both sides of the comparison. LayerChase wraps a NavWorld: reset puts n agents
// at their start points, step sends them to the moving target and advances the world by kStep, and
// position reads agent k back. chaseMain gets the layer side as a factory.
NavMesh buildLevel() {
    NavGeometry g;
    g.addFloor(0, 0, 200, 200);
    forEachBuilding([&](Vec3 center, Vec3 half) { g.addBox(center, half); });
    return NavMesh::build(g);
}

}  // namespace

int main(int argc, char** argv) {
    return chaseMain<WorldChase, DetourChase>(
        argc, argv, "BM_NavWorldChase", [] { return std::make_unique<WorldChase>(buildLevel()); },
        "BM_DetourChase", [] { return std::make_unique<DetourChase>(buildLevel()); }, Tracks::Own);
}

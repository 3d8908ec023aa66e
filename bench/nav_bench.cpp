// Navigation cost of a level's enemies, through NavWorld against Detour by hand (the chase and
// the program are described in chase_level.h).

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "bench/chase_level.h"
#include "platform/nav/nav_world.h"

namespace {

using triform::NavAgentId;
using triform::NavGeometry;
using triform::NavMesh;
using triform::NavWorld;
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

// --- Through the layer ------------------------------------------------------------------------

struct LayerChase {
    NavWorld world;
    std::vector<NavAgentId> agents;

    explicit LayerChase(NavMesh mesh) : world(std::move(mesh)) {}
    void reset(int n) {
        // The ids are the only handles kept here, so the agents leave the world before the list is
        // cleared.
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

}  // namespace

int main(int argc, char** argv) {
    return chaseMain<LayerChase>(
        argc, argv, "BM_NavWorldChase", [] { return std::make_unique<LayerChase>(buildLevel()); },
        buildLevel);
}

// Navigation cost of a level's enemies as the game runs it: each enemy is a scene object with a
// NavAgent and a small chasing component that, every physics step, resumes its agent and sends
// it to the player's position; the world's NavigationSystem moves them (it also looks each
// step for changes of the level's walkable geometry). The level's ground and buildings are
// NavSurface markers. One benchmark iteration is one 10 s chase (500 frames of one physics step
// each), timed against the same chase made through NavWorld directly (chase_level.h), which
// makes the same calls with no scene around them; both must walk the same tracks (checked
// before timing), so the ratio is what the scene and its components add.

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "bench/chase_level.h"
#include "platform/nav/nav_agent.h"
#include "platform/nav/nav_surface.h"
#include "platform/nav/navigation_system.h"
#include "platform/scene/world.h"

namespace {

using triform::Component;
using triform::NavAgent;
using triform::NavGeometry;
using triform::NavigationSystem;
using triform::NavMesh;
using triform::NavSurface;
using triform::ObjectRef;
using triform::Quat;
using triform::Ref;
using triform::SceneObject;
using triform::Vec3;
using triform::World;
using namespace triform::bench;

// What an enemy's navigation does every physics step while it chases.
class Chaser : public Component {
public:
    Ref<NavAgent> agent;
    ObjectRef target;

    void onPhysicsStep() override {
        agent->resume();
        agent->setDestination(target->transform().position());
    }
};

// The level as the NavigationSystem sees it, written as geometry for NavWorld.
NavMesh buildLevel() {
    NavGeometry g;
    g.addBox({100, 0, 100}, {100, 0, 100}, Quat::identity(), NavGeometry::BoxFaces::Top);
    forEachBuilding([&](Vec3 center, Vec3 half) { g.addBox(center, half); });
    return NavMesh::build(g);
}

struct ComponentChase {
    World world;
    NavigationSystem& nav = world.addSystem(std::make_unique<NavigationSystem>(world));
    SceneObject& player = world.createObject("Player");
    std::vector<Ref<NavAgent>> agents;

    ComponentChase() {
        SceneObject& ground = world.createObject("Ground");
        ground.transform().setPosition({100, 0, 100});
        ground.addComponent<NavSurface>().size = {200, 0, 200};
        forEachBuilding([&](Vec3 center, Vec3 half) {
            SceneObject& b = world.createObject("Building");
            b.transform().setPosition(center);
            b.addComponent<NavSurface>().size = half * 2;
        });
        nav.rebuild();
    }
    void reset(int n) {
        for (const Ref<NavAgent>& a : agents) world.destroy(a->object());
        agents.clear();
        world.runFrame(0);  // carries the destroys out; no physics step
        for (int k = 0; k < n; ++k) {
            SceneObject& enemy = world.createObject("Enemy");
            enemy.transform().setPosition(startOf(k));
            NavAgent& agent = enemy.addComponent<NavAgent>();
            Chaser& chaser = enemy.addComponent<Chaser>();
            chaser.agent = &agent;
            chaser.target = &player;
            agents.push_back(&agent);
        }
    }
    void step(int s) {
        player.transform().setPosition(targetAt(s));
        world.runFrame(world.time().fixedDeltaTime());  // exactly one physics step
    }
    Vec3 position(int k) const {
        return agents[static_cast<std::size_t>(k)]->transform().position();
    }
};

}  // namespace

int main(int argc, char** argv) {
    return chaseMain<ComponentChase, WorldChase>(
        argc, argv, "BM_ComponentChase", [] { return std::make_unique<ComponentChase>(); },
        "BM_NavWorldChase", [] { return std::make_unique<WorldChase>(buildLevel()); },
        Tracks::Same);
}

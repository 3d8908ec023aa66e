#pragma once
// A small level for the enemy and aiming tests: open ground 80 x 80 round the origin with a
// navigation mesh, the player's car tagged "Player" at the origin, a hidden spark effect
// template and a beam material, and helpers that put enemies (with their agent, animator,
// muzzles and a box collider) into it. Frames last one physics step (0.02 s), so steps and
// frames can be counted alike. Ray casts bring in the physics system on their own.

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

#include "level/enemy.h"
#include "platform/animation/animator.h"
#include "platform/nav/nav_agent.h"
#include "platform/nav/nav_surface.h"
#include "platform/nav/navigation_system.h"
#include "platform/physics/physics_classes.h"
#include "platform/physics/physics_system.h"
#include "platform/render/line_renderer.h"
#include "platform/scene/registry.h"
#include "platform/scene/world.h"

namespace triform::leveltest {

/// The world of one level and the helpers that fill and run it.
class Level {
public:
    static constexpr double kStep = 0.02;

    Level() {
        registerPhysicsClasses();
        SceneObject& ground = world.createObject("Ground");
        ground.addComponent<NavSurface>().size = {80, 0, 80};
        player.setTag("Player");
        spark.setActive(false);
        beamMaterial->name = "Laser";
    }

    /// An enemy at `at`, facing +z, with `health`; the agent at `speed`.
    Enemy& enemy(Vec3 at, float health = 100, float speed = 3.5f) {
        SceneObject& o = world.createObject("Soldier");
        o.setTag("enemy");
        o.transform().setPosition(at);
        SceneObject& p1 = world.createObject("Muzzle1", &o);
        p1.transform().setLocalPosition({-0.3f, 1.5f, 0.5f});
        SceneObject& p2 = world.createObject("Muzzle2", &o);
        p2.transform().setLocalPosition({0.3f, 1.5f, 0.5f});
        addBox(o, {0, 1, 0}, {1, 2, 1});
        o.addComponent<NavAgent>().speed = speed;
        o.addComponent<Animator>();
        Enemy& e = o.addComponent<Enemy>();
        e.RayCastP1 = &p1;
        e.RayCastP2 = &p2;
        e.fire = &spark;
        e.mm = beamMaterial;
        e.health_value = health;
        return e;
    }

    /// A box collider on `o`, through the class registry as a scene file would add it.
    static Component& addBox(SceneObject& o, Vec3 center, Vec3 size) {
        const ClassInfo* cls = Registry::global().find("BoxCollider");
        EXPECT_NE(cls, nullptr) << "no BoxCollider is registered";
        Component& c = o.addComponent(cls->create());
        *static_cast<Vec3*>(cls->field("center")->address(&c)) = center;
        *static_cast<Vec3*>(cls->field("size")->address(&c)) = size;
        return c;
    }

    void steps(int n) {
        for (int i = 0; i < n; ++i) world.runFrame(kStep);
    }
    void seconds(double s) { steps(static_cast<int>(std::lround(s / kStep))); }

    /// Beams alive (line renderers on active objects).
    std::size_t beams() const { return world.componentsOf<LineRenderer>(true).size(); }
    /// Shown copies of the spark effect.
    int effects() const {
        int n = 0;
        world.forEachObject(
            [&](SceneObject& o) { n += o.name() == "Spark" && o.activeInHierarchy(); });
        return n;
    }
    /// Journal lines equal to `line`.
    int logged(const std::string& line) {
        int n = 0;
        for (const auto& l : world.journal().lines()) n += l == line;
        return n;
    }

    World world;
    NavigationSystem& nav = world.addSystem(std::make_unique<NavigationSystem>(world));
    SceneObject& player = world.createObject("Car");
    SceneObject& spark = world.createObject("Spark");
    std::shared_ptr<Material> beamMaterial = std::make_shared<Material>();
};

class LevelScene : public ::testing::Test, public Level {};

}  // namespace triform::leveltest

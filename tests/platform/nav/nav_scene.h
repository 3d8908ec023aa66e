#pragma once
// A world with a NavigationSystem and helpers that lay out levels as a scene would: floors and
// walls as box colliders, agents as objects with a NavAgent. The physics components are not
// linked here; two stand-ins carry the registered names and fields navigation reads.

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

#include "platform/nav/nav_agent.h"
#include "platform/nav/navigation_system.h"
#include "platform/scene/registry.h"
#include "platform/scene/world.h"

namespace triform::navtest {

/// Stands in for the physics box collider: the registered name and the fields navigation reads.
class StandInBoxCollider : public Component {
public:
    Vec3 center;
    Vec3 size = Vec3::one();
    bool isTrigger = false;

    static void reflect(ClassBuilder<StandInBoxCollider>& c) {
        c.field("center", &StandInBoxCollider::center)
            .field("size", &StandInBoxCollider::size)
            .field("isTrigger", &StandInBoxCollider::isTrigger);
    }
};

/// Stands in for the physics rigid body: only its registered name matters.
class StandInRigidbody : public Component {};

inline void registerStandIns() {
    Registry::global().add<StandInBoxCollider>("BoxCollider");
    Registry::global().add<StandInRigidbody>("Rigidbody");
}

inline float flatDistance(Vec3 a, Vec3 b) {
    return std::hypot(a.x - b.x, a.z - b.z);
}

/// The world and the level-building helpers.
class NavLevel {
public:
    NavLevel() { registerStandIns(); }

    /// A box collider object whose box spans the given world rectangle, from y0 up to y1.
    SceneObject& box(const std::string& name, float x0, float z0, float x1, float z1, float y0,
                     float y1, SceneObject* parent = nullptr) {
        SceneObject& o = world.createObject(name, parent);
        o.transform().setPosition({(x0 + x1) / 2, (y0 + y1) / 2, (z0 + z1) / 2});
        o.addComponent<StandInBoxCollider>().size = {x1 - x0, y1 - y0, z1 - z0};
        return o;
    }
    /// Ground whose top is y = 0.
    SceneObject& floor(float x0, float z0, float x1, float z1, SceneObject* parent = nullptr) {
        return box("Floor", x0, z0, x1, z1, -1, 0, parent);
    }
    /// An object carrying a NavAgent, at `at`.
    NavAgent& agent(Vec3 at, const std::string& name = "Walker") {
        SceneObject& o = world.createObject(name);
        o.transform().setPosition(at);
        return o.addComponent<NavAgent>();
    }
    /// Runs `seconds` of frames, one physics step each.
    void run(double seconds) {
        const double step = world.time().fixedDeltaTime();
        const int n = static_cast<int>(std::lround(seconds / step));
        for (int i = 0; i < n; ++i) world.runFrame(step);
    }
    Vec3 at(const NavAgent& a) const { return a.object().transform().position(); }

    World world;
    NavigationSystem& nav = world.addSystem(std::make_unique<NavigationSystem>(world));
};

class NavScene : public ::testing::Test, public NavLevel {};

}  // namespace triform::navtest

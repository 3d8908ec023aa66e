#pragma once
// A world with a PhysicsSystem for the physics component tests: flat static ground whose top is
// at y = 0, helpers that add bodies and colliders as a scene would, and a recorder of trigger
// notices. Frames last one physics step (0.02 s), so frames and steps can be counted alike.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/physics/box_collider.h"
#include "platform/physics/physics_system.h"
#include "platform/physics/rigidbody.h"
#include "platform/physics/sphere_collider.h"
#include "platform/physics/wheel_collider.h"
#include "platform/scene/world.h"

namespace triform::test {

/// Writes "enter NAME", "stay NAME", "leave NAME" for each notice its object gets.
class TriggerRecorder : public Component {
public:
    void onTriggerEnter(SceneObject& other) override { notices.push_back("enter " + other.name()); }
    void onTriggerStay(SceneObject& other) override { notices.push_back("stay " + other.name()); }
    void onTriggerLeave(SceneObject& other) override { notices.push_back("leave " + other.name()); }
    std::vector<std::string> notices;
};

/// The world and its helpers.
class PhysicsLevel {
public:
    static constexpr double kStep = 0.02;

    PhysicsLevel() {
        registerPhysicsClasses();
        ground.transform().setPosition({0, -1, 0});
        ground.addComponent<BoxCollider>().setSize({400, 2, 400});
    }

    /// An object with a box collider of `size` at `at`; a Rigidbody of `mass` when mass > 0.
    SceneObject& box(const std::string& name, Vec3 at, Vec3 size = {1, 1, 1}, float mass = 0,
                     SceneObject* parent = nullptr) {
        SceneObject& o = world.createObject(name, parent);
        o.transform().setPosition(at);
        if (mass > 0) o.addComponent<Rigidbody>().mass = mass;
        o.addComponent<BoxCollider>().setSize(size);
        return o;
    }
    /// A trigger box of `size` centred at `at`, with a recorder.
    TriggerRecorder& triggerBox(Vec3 at, Vec3 size) {
        SceneObject& o = world.createObject("Trigger");
        o.transform().setPosition(at);
        auto& c = o.addComponent<BoxCollider>();
        c.setSize(size);
        c.setIsTrigger(true);
        return o.addComponent<TriggerRecorder>();
    }

    void steps(int n) {
        for (int i = 0; i < n; ++i) world.runFrame(kStep);
    }
    static float height(const SceneObject& o) { return o.transform().position().y; }

    World world;
    PhysicsSystem& physics = world.addSystem(std::make_unique<PhysicsSystem>(world));
    SceneObject& ground = world.createObject("Ground");
};

class PhysicsScene : public ::testing::Test, public PhysicsLevel {};

}  // namespace triform::test

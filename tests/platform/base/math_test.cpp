// Euler angles and transforms: the conventions scene files and scenarios rely on.

#include <gtest/gtest.h>

#include "platform/base/math.h"
#include "platform/scene/world.h"

namespace triform {
namespace {

void expectNear(Vec3 a, Vec3 b, float tol = 1e-3f) {
    EXPECT_NEAR(a.x, b.x, tol);
    EXPECT_NEAR(a.y, b.y, tol);
    EXPECT_NEAR(a.z, b.z, tol);
}

TEST(Euler, ReadsBackInRangeAsTheSameRotation) {
    // Written angles, and how they read back: each in [0, 360), pitch within 90 of 0.
    const struct {
        Vec3 written, read;
    } cases[] = {
        {{10, 20, 30}, {10, 20, 30}},     {{-10, -20, -30}, {350, 340, 330}},
        {{0, 450, 0}, {0, 90, 0}},        {{300, 45, 10}, {300, 45, 10}},
        {{120, 0, 0}, {60, 180, 180}},    {{0, 0, 0}, {0, 0, 0}},
        {{80, 200, 300}, {80, 200, 300}}, {{0, -90, 0}, {0, 270, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.written.x << "," << c.written.y << "," << c.written.z);
        const Quat q = Quat::euler(c.written);
        const Vec3 e = q.eulerAngles();
        expectNear(e, c.read);
        for (float v : {e.x, e.y, e.z}) {
            EXPECT_GE(v, 0.0f);
            EXPECT_LT(v, 360.0f);
        }
        EXPECT_TRUE(e.x <= 90.0f || e.x >= 270.0f);
        EXPECT_LT(angleBetween(q, Quat::euler(e)), 0.01f);
    }
}

TEST(Euler, RollThenPitchThenYaw) {
    // Yaw 90 turns forward (+z) to right (+x); pitch 90 turns forward to down (-y).
    expectNear(Quat::euler(0, 90, 0) * Vec3::forward(), Vec3::right());
    expectNear(Quat::euler(90, 0, 0) * Vec3::forward(), {0, -1, 0});
    // Roll is applied first, then pitch, then yaw: x axis after (0, 90, 90).
    const Quat q = Quat::euler(0, 90, 90);
    expectNear(q * Vec3::right(), Quat::angleAxis(90, Vec3::up()) *
                                      (Quat::angleAxis(90, Vec3::forward()) * Vec3::right()));
}

TEST(Euler, LookRotationFacesTheTarget) {
    expectNear(Quat::lookRotation({1, 0, 1}).eulerAngles(), {0, 45, 0});
    expectNear(Quat::lookRotation({0, 0, -1}) * Vec3::forward(), {0, 0, -1});
}

TEST(TransformTree, WorldPoseComesThroughParentsAndSettingItKeepsTheParent) {
    World world;
    SceneObject& parent = world.createObject("Parent");
    SceneObject& child = world.createObject("Child", &parent);
    parent.transform().setLocalPosition({10, 0, 0});
    parent.transform().setLocalEulerAngles({0, 90, 0});
    parent.transform().setLocalScale({2, 2, 2});
    child.transform().setLocalPosition({0, 0, 1});
    expectNear(child.transform().position(), {12, 0, 0});
    expectNear(child.transform().eulerAngles(), {0, 90, 0});

    child.transform().setPosition({0, 5, 0});
    child.transform().setEulerAngles({0, 0, 0});
    EXPECT_EQ(child.parent(), &parent);
    expectNear(child.transform().position(), {0, 5, 0});
    expectNear(child.transform().eulerAngles(), {0, 0, 0});
    // Moving the parent carries the child along.
    parent.transform().setLocalPosition({20, 0, 0});
    expectNear(child.transform().position(), {10, 5, 0});
}

}  // namespace
}  // namespace triform

// Where world points fall in a camera's view: the projection the HUD pins widgets with.

#include "platform/render/view_projection.h"

#include <gtest/gtest.h>

#include <cmath>

#include "platform/engine_classes.h"
#include "platform/render/camera.h"
#include "platform/scene/world.h"

namespace triform {
namespace {

struct ViewProjection : ::testing::Test {
    World world;
    Camera* camera = nullptr;
    void SetUp() override {
        registerEngineClasses();
        SceneObject& o = world.createObject("Camera");
        camera = &o.addComponent<Camera>();
        camera->fieldOfView = 90;  // tan(45) = 1: a point at depth d reaches the top at height d
        camera->aspect = 2;
    }
};

TEST_F(ViewProjection, PointsLandWhereThePerspectivePutsThem) {
    const struct {
        const char* what;
        Vec3 cameraAt;
        float yaw;
        Vec3 point;
        Vec3 expected;  // x, y across the view, z the depth
        bool inView;
    } cases[] = {
        {"straight ahead", {0, 0, 0}, 0, {0, 0, 10}, {0, 0, 10}, true},
        {"top edge", {0, 0, 0}, 0, {0, 10, 10}, {0, 1, 10}, true},
        {"right edge is twice as far out (2:1)", {0, 0, 0}, 0, {20, 0, 10}, {1, 0, 10}, true},
        {"half way left and down", {0, 0, 0}, 0, {-5, -2.5f, 5}, {-0.5f, -0.5f, 5}, true},
        {"just past the right edge", {0, 0, 0}, 0, {21, 0, 10}, {1.05f, 0, 10}, false},
        {"the camera's own pose counts", {3, 1, -2}, 0, {3, 6, 3}, {0, 1, 5}, true},
        {"turned right a quarter: +x is ahead", {0, 0, 0}, 90, {10, 0, 0}, {0, 0, 10}, true},
        {"turned right a quarter: +z is on the left", {0, 0, 0}, 90, {0, 0, 10}, {-5, 0, 0}, false},
        {"behind keeps its side", {0, 0, 0}, 0, {4, 0, -10}, {2, 0, -10}, false},
        {"beyond the far clip", {0, 0, 0}, 0, {0, 0, 2000}, {0, 0, 2000}, false},
    };
    for (const auto& c : cases) {
        camera->transform().setPose(c.cameraAt, Quat::euler({0, c.yaw, 0}));
        const Vec3 v = viewPoint(*camera, c.point);
        EXPECT_NEAR(v.x, c.expected.x, 1e-3f) << c.what;
        EXPECT_NEAR(v.y, c.expected.y, 1e-3f) << c.what;
        EXPECT_NEAR(v.z, c.expected.z, 1e-3f) << c.what;
        EXPECT_EQ(inView(*camera, v), c.inView) << c.what;
    }
    // A view of another shape than the camera's own: 4:1 halves the reach across.
    camera->transform().setPose({}, Quat::identity());
    EXPECT_NEAR(viewPoint(*camera, {20, 0, 10}, 4).x, 0.5f, 1e-4f);
}

TEST_F(ViewProjection, EdgePointsAndAnchorsFollowTheDirectionFromTheCentre) {
    const struct {
        Vec3 view;
        Vec3 edge;
        Vec3 anchor;  // of the edge point, on the canvas
    } cases[] = {
        {{3, 0, 5}, {1, 0, 0}, {1, 0.5f, 0}},
        {{-0.2f, 0.1f, -5}, {-1, 0.5f, 0}, {0, 0.75f, 0}},
        {{0.5f, -2, 5}, {0.25f, -1, 0}, {0.625f, 0, 0}},
        {{0, 0, -5}, {0, -1, 0}, {0.5f, 0, 0}},  // straight behind: below
    };
    for (const auto& c : cases) {
        const Vec3 e = edgeOfView(c.view);
        const Vec3 a = viewAnchor(e);
        EXPECT_NEAR(e.x, c.edge.x, 1e-5f);
        EXPECT_NEAR(e.y, c.edge.y, 1e-5f);
        EXPECT_NEAR(a.x, c.anchor.x, 1e-5f);
        EXPECT_NEAR(a.y, c.anchor.y, 1e-5f);
    }
}

}  // namespace
}  // namespace triform

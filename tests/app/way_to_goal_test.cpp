// The way to every goal, seen through the game's own cameras along the route autoplay follows.
// Four times a second of game time while the level is being won: the goal the guide points to
// is the level's lit beacon, that beacon stands in the camera's view or the edge arrow is on the
// goal's side of the screen with the distance to it, and the camera stands inside the level and
// in no collider. The objective line names the level's task. The driving camera of the car and
// of the truck shows the road ahead over the vehicle.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <ostream>
#include <string>
#include <vector>

#include "app/scenario/autoplay.h"
#include "app/scenario/scenario_session.h"
#include "level/beacon.h"
#include "level/game_play_manager.h"
#include "level/goal_guide.h"
#include "platform/physics/physics_system.h"
#include "platform/prefs/preference_store.h"
#include "platform/render/camera.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"
#include "tests/app/level_world.h"
#include "tests/support/temp_folder.h"

namespace triform::test {
namespace {

constexpr int kCheckEvery = 15;  // frames: a quarter of a second at 60 a second

/// The point `p` in `cam`'s view at the guide's 4:3: x and y across the view, z the depth.
Vec3 inCamera(const Camera& cam, Vec3 p) {
    const Vec3 local = cam.transform().rotation().inverse() * (p - cam.transform().position());
    const float t = std::tan(cam.fieldOfView * 0.5f * kDegToRad);
    if (local.z <= 0) return {local.x > 0 ? 9.0f : -9.0f, 0, local.z};
    return {local.x / (local.z * t * 4 / 3), local.y / (local.z * t), local.z};
}

bool within(Vec3 v, float edge) {
    return v.z > 0.3f && std::fabs(v.x) <= edge && std::fabs(v.y) <= edge;
}

/// Whether the column of `b` shows in the view (the host draws it through whatever stands in
/// front): some point of it within `edge` of the centre.
bool columnShows(const Camera& cam, const Beacon& b, float edge) {
    for (int i = 0; i <= 40; ++i) {
        const float h = b.base + (b.top - b.base) * static_cast<float>(i) / 40;
        if (within(inCamera(cam, b.transform().position() + Vec3::up() * h), edge)) return true;
    }
    return false;
}

std::string textOf(World& w, const char* path) {
    const SceneObject* o = w.findByPath(path);
    const Text* t = o ? o->getComponent<Text>() : nullptr;
    return t ? t->text : "(none)";
}

struct LevelCase {
    int level;
    const char* objective;  // at the start
    const char* last;       // at the end

    friend void PrintTo(const LevelCase& c, std::ostream* os) { *os << "level " << c.level; }
};

class WayToTheGoal : public ::testing::TestWithParam<LevelCase> {};

TEST_P(WayToTheGoal, AlongTheRouteTheGoalOrItsArrowIsOnScreenAndTheCameraInTheLevel) {
    const LevelCase& c = GetParam();
    TempFolder data;
    ScenarioSession session(TRIFORM_SCENES_DIR, data.path());
    World& w = session.world();
    startLevel(session, c.level);
    EXPECT_EQ(textOf(w, "/Canvas/Guide/Objective"), c.objective);
    const auto box = playableBox(w, c.level);
    ASSERT_TRUE(box);
    const SceneObject* guideObject = w.findByPath("/Canvas/Guide");
    const GoalGuide* guide = guideObject ? guideObject->getComponent<GoalGuide>() : nullptr;
    ASSERT_NE(guide, nullptr);
    const SceneObject* arrow = w.findByPath("/Canvas/Guide/GoalArrow");
    ASSERT_NE(arrow, nullptr);
    std::vector<Beacon*> beacons = w.componentsOf<Beacon>(true);
    ASSERT_FALSE(beacons.empty()) << "no beacon in level " << c.level;

    long frame = 0;
    int looks = 0, arrows = 0, seen = 0, faults = 0;
    const auto fault = [&](const std::string& what) {
        if (++faults <= 5)
            ADD_FAILURE() << "level " << c.level << " at " << frame / 60.0 << " s: " << what;
    };
    Autoplay play(session, {});
    play.onFrame([&] {
        if (++frame % kCheckEvery != 0 || GamePlayManager::gsh->isLevelEnd) return;
        const Camera* cam = Camera::current(w);
        if (!cam) return fault("no camera");
        const Vec3 eye = cam->transform().position();
        if (!inside(*box, eye)) fault("the camera is outside the level");
        if (const Collider* in = colliderHolding(w, eye, 0.05f))
            fault("the camera is inside " + in->object().path());
        const SceneObject* player = w.findWithTag("Player");
        if (!player) return;  // between a delivery and the second car
        ++looks;
        const Beacon* goal = guide->currentGoal();
        if (!goal) {
            // Only once the goal has taken the player (its beacon out, the level about to end).
            for (const Beacon* b : beacons)
                if (b->lit() && b->object().activeInHierarchy())
                    fault("the guide points nowhere while " + b->object().path() + " is lit");
            return;
        }
        if (!goal->lit() || !goal->object().activeInHierarchy())
            fault("the guide points to an unlit beacon " + goal->object().path());
        if (columnShows(*cam, *goal, 0.97f)) {
            ++seen;
            return;
        }
        if (columnShows(*cam, *goal, 1.03f)) return;  // at the edge of the view: either will do
        if (!arrow->activeInHierarchy()) return fault("the goal is off screen and no arrow shows");
        ++arrows;
        const Vec3 v = inCamera(*cam, goal->transform().position() + Vec3::up() * goal->base);
        const float anchor = arrow->getComponent<RectTransform>()->anchorMin.x;
        if (std::fabs(v.x) > 1.2f && (anchor - 0.5f) * v.x <= 0)
            fault("the arrow is on the wrong side of the screen");
        const float metres =
            (goal->transform().position() - player->transform().position()).length();
        const std::string shown = textOf(w, "/Canvas/Guide/GoalDistance");
        if (std::abs(std::atoi(shown.c_str()) - static_cast<int>(std::lround(metres))) > 2 ||
            shown.find(" m") == std::string::npos)
            fault("the arrow says " + shown + " for " + std::to_string(metres) + " m");
    });
    play.run(600);
    EXPECT_TRUE(GamePlayManager::gsh->isLevelEnd);
    EXPECT_EQ(w.prefs().getInt("XP", 0), 300) << "autoplay wins level " << c.level;
    EXPECT_GT(looks, 10);
    EXPECT_GT(seen, 0) << "the beacon was never in view";
    EXPECT_EQ(textOf(w, "/Canvas/Guide/Objective"), c.last);
}

INSTANTIATE_TEST_SUITE_P(
    EveryLevel, WayToTheGoal,
    ::testing::Values(
        LevelCase{1, "Drive the car to the truck", "Drive the car to the truck"},
        LevelCase{2, "Walk to the goal", "Walk to the goal"},
        LevelCase{3, "Drive the car to the truck", "Drive the car to the truck"},
        LevelCase{4, "Drive the car to the truck", "Take the second car to the truck"},
        LevelCase{5, "Drive the truck to the goal", "Drive the truck to the goal"},
        LevelCase{6, "Drive the car to the truck", "Drive the car to the truck"},
        LevelCase{7, "Drive the truck to the goal", "Drive the truck to the goal"},
        LevelCase{8, "Walk to the truck", "Walk to the truck"},
        LevelCase{9, "Drive the car to the truck", "Drive the car to the truck"},
        LevelCase{10, "Drive the car to the truck", "Take the second car to the truck"}),
    [](const auto& p) { return "Level" + std::to_string(p.param.level); });

// The driving camera, settled behind the car (level 1) and the truck (level 5) at their spawns:
// the road from near the vehicle's front (10 units for the car, 20 past the truck's tall cab)
// to 60 units ahead is in view and nothing, the vehicle least of all, stands between the camera
// and it; the horizon shows in the upper half.
TEST(ChaseCamera, TheRoadAheadIsInViewOverTheVehicle) {
    struct Case {
        int level;
        float nearest;
    };
    for (const Case& c : {Case{1, 10}, Case{5, 20}}) {
        const int level = c.level;
        SCOPED_TRACE(level);
        TempFolder data;
        ScenarioSession session(TRIFORM_SCENES_DIR, data.path());
        World& w = session.world();
        startLevel(session, level);
        session.runFrames(120);
        const Camera* cam = Camera::current(w);
        const SceneObject* vehicle = w.findWithTag("Player");
        ASSERT_TRUE(cam && vehicle);
        Vec3 ahead = vehicle->transform().forward();
        ahead.y = 0;
        ahead = ahead.normalized();
        const auto* body = vehicle->getComponent<BoxCollider>();
        ASSERT_NE(body, nullptr);
        const Vec3 front = vehicle->transform().position() + ahead * (body->size().z * 0.5f);
        const Vec3 eye = cam->transform().position();
        for (float d = c.nearest; d <= 60; d += 10) {
            SCOPED_TRACE(d);
            const Vec3 top = front + ahead * d;
            const auto ground = raycast(w, {top.x, top.y + 20, top.z}, {0, -1, 0}, 40);
            ASSERT_TRUE(ground);
            const Vec3 road = ground->point;
            EXPECT_TRUE(within(inCamera(*cam, road), 1.0f)) << "out of view";
            const auto hit = raycast(w, eye, road - eye, (road - eye).length());
            if (hit) {
                EXPECT_GT(hit->distance, (road - eye).length() - 0.3f)
                    << "hidden by " << hit->object->path();
            }
        }
        const float horizon = inCamera(*cam, front + ahead * 400).y;
        EXPECT_GT(horizon, 0.0f);
        EXPECT_LT(horizon, 0.8f);
    }
}

// The levels that start on foot put the robot facing its first steps: within 20 degrees of
// the first point its route walks to.
TEST(WayToTheGoalOnFoot, TheRobotStartsFacingTheWayOn) {
    for (int level : {2, 8}) {
        SCOPED_TRACE(level);
        TempFolder data;
        ScenarioSession session(TRIFORM_SCENES_DIR, data.path());
        startLevel(session, level);
        const SceneObject* robot = session.world().findWithTag("Player");
        ASSERT_NE(robot, nullptr);
        const SceneObject* first =
            session.world().findByPath("/Levels/Level" + std::to_string(level) + "/Route/P1");
        ASSERT_NE(first, nullptr);
        Vec3 way = first->transform().position() - robot->transform().position();
        way.y = 0;
        Vec3 facing = robot->transform().forward();
        facing.y = 0;
        EXPECT_GT(way.normalized().dot(facing.normalized()), std::cos(20 * kDegToRad));
    }
}

}  // namespace
}  // namespace triform::test

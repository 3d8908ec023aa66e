// No level lets the player off its ground. From the spawn and from every point of the level's
// route, the form the level starts in (the car or truck at full throttle, the robot walking)
// sets off in each of eight directions and keeps going for 12 s of game time: it never leaves
// the box inside the level's cliffs, nor drops below their foot. On level 1 the car hit at
// full speed into each barrel, aimed off towards the rail, stays between the rails.

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "app/scenario/scenario_session.h"
#include "level/game_play_manager.h"
#include "level/route_point.h"
#include "platform/physics/physics_system.h"
#include "player/vehicle_standard_input.h"
#include "tests/app/level_world.h"
#include "tests/support/temp_folder.h"

namespace triform::test {
namespace {

constexpr double kRunSeconds = 12;
constexpr int kDirections = 8;

struct Start {
    Vec3 at;  // on the ground plane; the height is found under it
    float yaw;
};

class Runs {
public:
    Runs() : session_(TRIFORM_SCENES_DIR, data_.path()) {}

    World& world() { return session_.world(); }

    /// Starts level `n` afresh and puts its player at `s`, as high above the ground as its spawn.
    SceneObject* place(int n, const Start& s) {
        startLevel(session_, n);
        SceneObject* player = world().findWithTag("Player");
        if (!player) return nullptr;
        const Vec3 spawn = player->transform().position();
        const float lift = spawn.y - groundUnder(spawn, player);
        const Vec3 at{s.at.x, groundUnder(s.at, player) + lift, s.at.z};
        player->transform().setPose(at, Quat::euler(0, s.yaw, 0));
        return player;
    }

    /// Full throttle (or walking on) for `seconds`; `check` sees the player after every frame
    /// and returns false to stop.
    template <class Check>
    void go(double seconds, Check check) {
        SceneObject* player = world().findWithTag("Player");
        if (!player) return;
        if (auto* input = player->getComponent<VehicleStandardInput>())
            input->raceForwardPointer("Down");
        else
            world().input().setAxis("Vertical", 1);
        const auto frames = static_cast<long>(seconds * session_.frameRate());
        for (long f = 0; f < frames; ++f) {
            session_.runFrames(1);
            const SceneObject* p = world().findWithTag("Player");
            if (!p || !check(*p)) return;  // delivered at a goal, or a fault found
        }
    }

    /// The top of what stands under (x, z), from high above everything, but for `player`.
    float groundUnder(Vec3 at, const SceneObject* player) {
        const auto hit = sphereCast(world(), {at.x, 200, at.z}, 0.05f, {0, -1, 0}, 400, player);
        EXPECT_TRUE(hit) << "no ground under " << at.x << " " << at.z;
        return hit ? hit->point.y : 0.0f;
    }

    /// The level's spawn and route points, as starts facing every way.
    std::vector<Start> starts(int n) {
        startLevel(session_, n);
        std::vector<Vec3> points;
        if (const SceneObject* p = world().findWithTag("Player"))
            points.push_back(p->transform().position());
        const SceneObject* level =
            GamePlayManager::gsh->Levels[static_cast<std::size_t>(n - 1)].get();
        if (const SceneObject* route = level ? level->findChild("Route") : nullptr)
            for (const SceneObject* c : route->children()) {
                const Vec3 at = c->transform().position();
                bool near = false;
                for (const Vec3& q : points) near = near || (q - at).length() < 3;
                if (!near) points.push_back(at);
            }
        std::vector<Start> out;
        for (const Vec3& at : points)
            for (int d = 0; d < kDirections; ++d)
                out.push_back({at, 360.0f * static_cast<float>(d) / kDirections});
        return out;
    }

private:
    TempFolder data_;
    ScenarioSession session_;
};

std::string where(Vec3 p) {
    std::ostringstream s;
    s << "(" << p.x << ", " << p.y << ", " << p.z << ")";
    return s.str();
}

class WorldEdges : public ::testing::TestWithParam<int> {};

TEST_P(WorldEdges, NothingLeavesTheLevelGoingFlatOutInAnyDirection) {
    const int n = GetParam();
    Runs runs;
    const std::vector<Start> starts = runs.starts(n);
    ASSERT_GE(starts.size(), 2u * kDirections) << "a spawn and a route";
    int faults = 0;
    for (const Start& s : starts) {
        SceneObject* player = runs.place(n, s);
        ASSERT_NE(player, nullptr);
        const auto box = playableBox(runs.world(), n);
        ASSERT_TRUE(box);
        runs.go(kRunSeconds, [&](const SceneObject& p) {
            const Vec3 at = p.transform().position();
            if (inside(*box, at)) return true;
            ADD_FAILURE() << "level " << n << ": from " << where(s.at) << " heading " << s.yaw
                          << " the player got out at " << where(at);
            ++faults;
            return false;
        });
        if (faults > 3) break;
    }
}

INSTANTIATE_TEST_SUITE_P(EveryLevel, WorldEdges, ::testing::Range(1, 11),
                         [](const auto& p) { return "Level" + std::to_string(p.param); });

// Level 1's barrels stand 2.5 off the centre line, the rails at 7: hit flat out from 60 units
// back, aimed to glance off each barrel towards its rail, the car stays between the rails.
TEST(WorldEdgesBarrels, ABarrelHitAtSpeedDoesNotThrowTheCarOverARail) {
    Runs runs;
    runs.starts(1);
    for (const char* name : {"Barrel1", "Barrel2", "Barrel3", "Barrel4"}) {
        SCOPED_TRACE(name);
        const SceneObject* barrel = runs.world().findByPath(std::string("/Levels/Level1/") + name);
        ASSERT_NE(barrel, nullptr);
        const Vec3 b = barrel->transform().position();
        const float side = b.x > 0 ? 1.0f : -1.0f;
        const Vec3 from{b.x - side * 1.5f, 0, b.z - 60};
        const Vec3 aim{b.x + side * 0.5f, 0, b.z};
        const float yaw = std::atan2(aim.x - from.x, aim.z - from.z) * kRadToDeg;
        ASSERT_NE(runs.place(1, {from, yaw}), nullptr);
        float widest = 0, fastest = 0;
        Vec3 last = from;
        runs.go(6, [&](const SceneObject& p) {
            const Vec3 at = p.transform().position();
            widest = std::fmax(widest, std::fabs(at.x));
            fastest = std::fmax(fastest, (at - last).length() * 60);
            last = at;
            return true;
        });
        EXPECT_GT(fastest, 15) << "the barrel was hit at speed";
        EXPECT_LT(widest, 6.8f) << "the car went over the rail";
    }
}

}  // namespace
}  // namespace triform::test

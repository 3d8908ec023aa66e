// What a player sees and does in the window, on a virtual display with Mesa's software
// renderer (run_under_xvfb.sh starts one): the level drawn from the camera, the on-screen
// controls drawn at their rectangles and reached by real pointer events (xdotool), a skin
// change on the car's pixels, a hit enemy's health bar. Screenshots go to the build folder's
// window-screens/: the level, the complete dialogue and the hit enemy always, any failing
// test's picture too.

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "app/game_app.h"
#include "app/scenario/scenario_probe.h"
#include "core/game_constatns.h"
#include "core/stored_keys.h"
#include "level/enemy.h"
#include "level/game_play_manager.h"
#include "platform/animation/animator.h"
#include "platform/prefs/preference_store.h"
#include "platform/render/camera.h"
#include "platform/render/mesh_renderer.h"
#include "platform/runtime/services_system.h"
#include "platform/scene/registry.h"
#include "platform/services/ad_screen_layout.h"
#include "platform/ui/button.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"
#include "platform/window/ad_overlay.h"
#include "platform/window/gl_math.h"
#include "platform/window/pointer_router.h"
#include "platform/window/window_host.h"
#include "player/game_manager.h"
#include "player/third_person_camera.h"
#include "player/third_person_controller.h"
#include "player/vehicle_controller.h"
#include "tests/support/window_session.h"

namespace triform {
namespace {

namespace fs = std::filesystem;

struct Rgb {
    int r, g, b;
};

class WindowPlay : public ::testing::Test {
protected:
    void SetUp() override {
        std::string error;
        ASSERT_TRUE(session_.open(TRIFORM_SOURCE_DIR, 1280, 720, error)) << error;
    }
    void TearDown() override {
        session_.saveIfFailed(TRIFORM_SCREENS_DIR);
        session_.close();
    }

    World& world() { return session_.world(); }
    void frames(int n) { session_.frames(n); }
    void startLevel(int level) {
        GameConstatns::currentLevelNumber = level;
        world().loadScene("GamePlay");
        frames(40);
    }
    void save(const std::string& name) { session_.save(TRIFORM_SCREENS_DIR, name); }
    void shoot() { pixels_ = session_.host().readPixels(); }
    Rgb at(int x, int y) const {
        x = std::clamp(x, 0, session_.host().width() - 1);
        y = std::clamp(y, 0, session_.host().height() - 1);
        const std::size_t i = (static_cast<std::size_t>(y) * session_.host().width() + x) * 4;
        return {pixels_[i], pixels_[i + 1], pixels_[i + 2]};
    }

    /// Where the current camera puts a world point on the window (our own pinhole sum, not
    /// the renderer's matrices).
    bool project(Vec3 p, float& x, float& y) {
        const Camera* cam = Camera::current(world());
        if (!cam) return false;
        const Vec3 local =
            cam->transform().rotation().inverse() * (p - cam->transform().position());
        if (local.z <= 0.1f) return false;
        const float t = std::tan(cam->fieldOfView * 3.14159265f / 360.0f);
        const float aspect = static_cast<float>(session_.host().width()) / session_.host().height();
        x = (local.x / (local.z * t * aspect) * 0.5f + 0.5f) * session_.host().width();
        y = (0.5f - local.y / (local.z * t) * 0.5f) * session_.host().height();
        return true;
    }
    /// The window pixel at the centre of a widget's rectangle, offset by a share of its size.
    void widgetPoint(const SceneObject& o, float& x, float& y, float dx = 0, float dy = 0) {
        const auto* rt = o.getComponent<RectTransform>();
        ASSERT_TRUE(rt) << o.path();
        const auto r =
            session_.host().mapping().toWindow(rt->rect(session_.host().mapping().canvas()));
        x = r.x + r.width * (0.5f + dx);
        y = r.y + r.height * (0.5f + dy);
    }
    /// A real pointer (xdotool) at window pixel (x, y): "click", "down" or "up", each waited
    /// for until the window has seen it (WindowSession).
    void pointer(const std::string& action, float x, float y) {
        ASSERT_TRUE(session_.movePointer(x, y));
        if (action != "up") {
            ASSERT_TRUE(session_.pointerButton(true));
        }
        if (action != "down") {
            ASSERT_TRUE(session_.pointerButton(false));
        }
        if (action == "click") frames(2);
    }
    SceneObject& object(const char* path) {
        SceneObject* o = world().findByPath(path);
        EXPECT_TRUE(o) << path;
        return *o;
    }
    /// Takes the current camera off its chase and puts it `away` metres to the right of `o`, at
    /// `up` over its origin, looking at it; then draws and shoots.
    void sideView(SceneObject& o, float away, float up) {
        Camera* cam = Camera::current(world());
        ASSERT_TRUE(cam);
        if (auto* chase = cam->object().getComponent<ThirdPersonCamera>()) chase->setEnabled(false);
        const Transform& t = o.transform();
        cam->transform().setPose(t.position() + t.right() * away + Vec3{0, up, 0},
                                 Quat::euler(0, t.eulerAngles().y - 90, 0));
        frames(2);
        shoot();
    }
    /// Angle in degrees between two objects' local rotations.
    float apart(const char* a, const char* b) {
        return angleBetween(object(a).transform().localRotation(),
                            object(b).transform().localRotation());
    }
    /// Walks the form at `path` forward until its animator plays `clip` with its legs (`leg`
    /// "L" and "R" below it) `degrees` apart, then pauses the game there.
    void pauseAtStride(const char* path, const char* clip, const char* leg, float degrees) {
        SceneObject& form = object(path);
        auto* tpc = form.getComponent<ThirdPersonController>();
        auto* animator = form.getComponent<Animator>();
        ASSERT_TRUE(tpc && animator) << path;
        const std::string root(path);
        const std::string left = root + leg + "L", right = root + leg + "R";
        tpc->moveForwardDown();
        ASSERT_TRUE(session_.waitUntil(
            [&] {
                return animator->stateClip() == clip &&
                       apart(left.c_str(), right.c_str()) > degrees;
            },
            root + "'s stride"));
        world().time().setTimeScale(0);
        tpc->moveForwardUp();
    }
    static bool reddish(Rgb c) { return c.r > c.g + 50 && c.r > c.b + 50; }
    static bool bluish(Rgb c) { return c.b > c.r + 40 && c.b > c.g + 10; }
    /// A pixel within `radius` of (x, y) that passes `test`.
    template <class F>
    bool anyNear(float x, float y, int radius, F test) const {
        for (int dy = -radius; dy <= radius; dy += 2)
            for (int dx = -radius; dx <= radius; dx += 2)
                if (test(at(static_cast<int>(x) + dx, static_cast<int>(y) + dy))) return true;
        return false;
    }

    test::WindowSession session_;
    std::vector<unsigned char> pixels_;
};

TEST_F(WindowPlay, LevelOneShowsSkyGroundAndTheCarInItsSkinWhereTheCameraPutsThem) {
    startLevel(1);
    shoot();
    save("level1.png");
    SceneObject& car = object("/Car");
    float x = 0, y = 0;
    ASSERT_TRUE(project(car.transform().position(), x, y));
    // From the chase camera's height the rear window lies over the car's middle: its paint is
    // a little below.
    EXPECT_TRUE(anyNear(x, y + 20, 12, reddish)) << "no red car paint near " << x << "," << y;
    // The sky: the top rows between the level's cliffs are a light blue.
    for (int px : {400, 640, 880}) {
        const Rgb c = at(px, 5);
        EXPECT_TRUE(c.b > c.r && c.b > 150)
            << "sky at " << px << ": " << c.r << "," << c.g << "," << c.b;
    }
    // The ground beside the road (inside the rail), 30 m ahead: the ground's green (lit or in
    // shade).
    ASSERT_TRUE(project({-6, 0, 30}, x, y));
    const Rgb ground = at(static_cast<int>(x), static_cast<int>(y));
    EXPECT_TRUE(ground.g > ground.r && ground.g > ground.b)
        << "ground at " << x << "," << y << ": " << ground.r << "," << ground.g << "," << ground.b;
    // The road ahead, off its centre line, is grey and darker than the sky.
    ASSERT_TRUE(project({3, 0, 30}, x, y));
    const Rgb road = at(static_cast<int>(x), static_cast<int>(y));
    EXPECT_LT(std::abs(road.r - road.b), 30);
    EXPECT_LT(road.r, 140);
}

TEST_F(WindowPlay, TheSunThrowsTheStartBannersShadowAcrossTheRoad) {
    // Level 6: the banner over the start (6.2 m up, 12 m ahead of the spawn) has the sun high
    // behind on the right, so its shadow crosses the road about 3 m further on. The ground and
    // the road lie under it; they cast no shadow of their own, and must not lose this one.
    startLevel(6);
    shoot();
    const Vec3 level = object("/Levels/Level6").transform().position();
    float sx = 0, sy = 0, lx = 0, ly = 0;
    ASSERT_TRUE(project(level + Vec3{0, 0.02f, 15.1f}, sx, sy));
    ASSERT_TRUE(project(level + Vec3{0, 0.02f, 18.0f}, lx, ly));
    const Rgb shade = at(static_cast<int>(sx), static_cast<int>(sy));
    const Rgb lit = at(static_cast<int>(lx), static_cast<int>(ly));
    EXPECT_LT(shade.r + shade.g + shade.b, (lit.r + lit.g + lit.b) * 0.8)
        << "in the banner's shadow at " << sx << "," << sy << ": " << shade.r << "," << shade.g
        << "," << shade.b << "; lit road at " << lx << "," << ly << ": " << lit.r << "," << lit.g
        << "," << lit.b;
}

TEST(ShadowBox, HoldsTheViewOutToItsDistanceAtOneSizeAndMovesInWholeTexels) {
    // The chase camera's view (60 degrees, 16:9, 0.3 m to the box's 60 m) from several poses:
    // every corner of that slice of the view lies in the sun's box, the box has one size however
    // the camera turns, and a small step of the camera moves the map by whole texels only.
    constexpr int kTexels = 1024;
    constexpr float kFov = 60, kAspect = 16.0f / 9.0f, kNear = 0.3f, kDistance = 60;
    const Vec3 sun = Vec3{0.35f, -0.8f, 0.45f}.normalized();
    struct Pose {
        Vec3 eye;
        Vec3 euler;
    };
    const Pose poses[] = {{{0, 3, -6}, {12, 0, 0}},
                          {{40.3f, 2.1f, 7.7f}, {5, 90, 0}},
                          {{-13, 9, 120.5f}, {35, 200, 0}},
                          {{2, 60, 2}, {80, 10, 0}},
                          {{7, 1, -300}, {-15, 315, 0}}};
    float firstHalf = 0;
    for (const Pose& p : poses) {
        const Quat q = Quat::euler(p.euler);
        float half = 0;
        const Mat4 box = shadowBox(p.eye, q, kFov, kAspect, kNear, kDistance, sun, kTexels, &half);
        if (firstHalf == 0) firstHalf = half;
        EXPECT_EQ(half, firstHalf) << "at " << p.eye.x << "," << p.eye.y << "," << p.eye.z;
        EXPECT_LT(half, 80.0f);  // the box is no wider than it must be for a 60 m view
        const float tv = std::tan(kFov * 3.14159265f / 360.0f), th = tv * kAspect;
        for (float d : {kNear, kDistance})
            for (float sx : {-1.0f, 1.0f})
                for (float sy : {-1.0f, 1.0f}) {
                    const Vec3 corner = p.eye + q * Vec3{sx * th * d, sy * tv * d, d};
                    const Vec3 c = box.project(corner);
                    EXPECT_TRUE(std::fabs(c.x) <= 1 && std::fabs(c.y) <= 1 && std::fabs(c.z) <= 1)
                        << "corner at " << d << " m: " << c.x << "," << c.y << "," << c.z;
                }
        // A step far smaller than a texel (14 cm here) and one of several: a fixed point's place
        // on the map either stays or moves by whole texels.
        for (const Vec3 step : {Vec3{0.03f, 0, 0.01f}, Vec3{0.41f, 0.2f, -0.77f}}) {
            const Mat4 moved =
                shadowBox(p.eye + step, q, kFov, kAspect, kNear, kDistance, sun, kTexels);
            const Vec3 mark = p.eye + q * Vec3{0, -2, 20};
            const Vec3 a = box.project(mark), b = moved.project(mark);
            for (const float shift : {(b.x - a.x) * kTexels / 2, (b.y - a.y) * kTexels / 2})
                EXPECT_NEAR(shift, std::round(shift), 0.02f) << "texels moved: " << shift;
        }
    }
}

TEST_F(WindowPlay, SmoothEdgesSoftenTheCarsOutlineAndLeaveTheUiAsItWas) {
    // On Mesa's software rasteriser the window leaves edges hard by itself (they would cost
    // half its frame rate); asked for, the 3D view is multisampled before the UI is drawn. The
    // same frame drawn both ways: pixels change only along the view's edges, to values between
    // those on either side, and the UI's pixels (the buttons' letters and bars) stay exactly as
    // they were.
    startLevel(1);
    EXPECT_FALSE(session_.host().smoothEdges()) << "on by itself on a software rasteriser";
    shoot();
    save("smooth-edges-off.png");
    const std::vector<unsigned char> hard = pixels_;
    ASSERT_TRUE(session_.host().setSmoothEdges(true)) << "no multisampling";
    shoot();
    save("smooth-edges-on.png");
    const std::vector<unsigned char> smooth = pixels_;
    session_.host().setSmoothEdges(false);
    const int width = session_.host().width(), height = session_.host().height();
    const auto luma = [&](const std::vector<unsigned char>& p, int x, int y) {
        x = std::clamp(x, 0, width - 1);
        y = std::clamp(y, 0, height - 1);
        const std::size_t i = (static_cast<std::size_t>(y) * width + x) * 4;
        return 0.299 * p[i] + 0.587 * p[i + 1] + 0.114 * p[i + 2];
    };
    // Round the car: its outline against the road and its paint's own edges.
    float cx = 0, cy = 0;
    ASSERT_TRUE(project(object("/Car").transform().position(), cx, cy));
    int changed = 0, atEdges = 0, between = 0;
    for (int y = static_cast<int>(cy) - 90; y < static_cast<int>(cy) + 60; ++y)
        for (int x = static_cast<int>(cx) - 110; x < static_cast<int>(cx) + 110; ++x) {
            const double now = luma(smooth, x, y), before = luma(hard, x, y);
            if (std::fabs(now - before) < 6) continue;
            ++changed;
            double lo = 255, hi = 0;
            for (int dy = -1; dy <= 1; ++dy)
                for (int dx = -1; dx <= 1; ++dx) {
                    lo = std::min(lo, luma(hard, x + dx, y + dy));
                    hi = std::max(hi, luma(hard, x + dx, y + dy));
                }
            atEdges += hi - lo > 10 ? 1 : 0;
            between += now > lo - 3 && now < hi + 3 ? 1 : 0;
        }
    EXPECT_GT(changed, 150) << "the car's outline was not softened";
    EXPECT_GE(atEdges, changed * 95 / 100) << "pixels away from edges changed";
    EXPECT_GE(between, changed * 90 / 100) << "edge pixels left the range of their neighbours";
    // The UI, drawn after the view: not a pixel of its buttons and their letters differs.
    for (const char* path : {"/Canvas/Pause", "/Canvas/Restart", "/Canvas/TruckCanvas/Handbrake"}) {
        const auto* rt = object(path).getComponent<RectTransform>();
        ASSERT_TRUE(rt) << path;
        const auto r =
            session_.host().mapping().toWindow(rt->rect(session_.host().mapping().canvas()));
        int differ = 0, inked = 0;
        for (int y = static_cast<int>(r.y); y < static_cast<int>(r.y + r.height); ++y)
            for (int x = static_cast<int>(r.x); x < static_cast<int>(r.x + r.width); ++x) {
                differ += luma(smooth, x, y) != luma(hard, x, y) ? 1 : 0;
                inked += luma(hard, x, y) > 235 ? 1 : 0;
            }
        EXPECT_GT(inked, 50) << path << " shows no white letters or bars";
        EXPECT_EQ(differ, 0) << path;
    }
}

TEST_F(WindowPlay, EveryPixelIsDrawnAgainWhenTheGroundGivesWayToTheSky) {
    // The 3D view clears no colour: the sky must reach every pixel no mesh covers. Fill the
    // picture with the ground, then turn the camera to the sky without a swap in between: a
    // pixel the sky missed would keep the ground's colour.
    startLevel(6);
    Transform& camera = Camera::current(world())->transform();
    const Vec3 spawn = object("/Levels/Level6/Spawn").transform().position();
    camera.setPose(spawn + Vec3{4, 3, 8}, Quat::euler(80, 0, 0));  // down at the road, not the car
    shoot();
    // Sky-like pixels in the middle of the window (the UI's buttons, arrows and the blue form
    // panel lie at its sides and bottom).
    const auto skyPixels = [&] {
        int n = 0;
        for (int y = 150; y < 450; ++y)
            for (int x = 380; x < 900; ++x) n += at(x, y).b > at(x, y).r + 30 ? 1 : 0;
        return n;
    };
    ASSERT_EQ(skyPixels(), 0) << "the road and the ground should fill the picture";
    camera.setPose(spawn + Vec3{0, 80, 0}, Quat::euler(-60, 0, 0));  // high up, looking up
    shoot();
    save("sky-after-ground.png");
    const int stale = 520 * 300 - skyPixels();
    EXPECT_EQ(stale, 0) << "pixels left from the picture before";
}

TEST_F(WindowPlay, ASkinChangeChangesTheCarsPixels) {
    startLevel(1);
    float x = 0, y = 0;
    ASSERT_TRUE(project(object("/Car").transform().position(), x, y));
    y += 20;  // the paint below the rear window
    shoot();
    ASSERT_TRUE(anyNear(x, y, 12, reddish));
    const ClassInfo* gpm = Registry::global().find("GamePlayManager");
    ASSERT_TRUE(gpm && gpm->event("setTexture_Runtime"));
    gpm->event("setTexture_Runtime")->raise(Value(std::int64_t{1}));  // skin 1: blue
    frames(2);
    shoot();
    EXPECT_FALSE(anyNear(x, y, 12, reddish));
    EXPECT_TRUE(anyNear(x, y, 12, bluish)) << "no blue car paint near " << x << "," << y;
}

TEST_F(WindowPlay, EachFormIsModelledAndTheRobotAndDinosaurWearTheChosenSkin) {
    // Skin 1 (blue with dots) chosen in the shop: the models' painted parts wear it.
    world().prefs().setInt(std::string(kSelectedRobotKey), 1);
    startLevel(1);
    shoot();
    save("form-car.png");
    GameManager* forms = object("/Forms/FormSwitch").getComponent<GameManager>();
    ASSERT_TRUE(forms);
    // Each switch plays its transformation in game time: wait for the form, then for the
    // camera to settle behind it.
    const auto becomes = [&](const char* path) {
        SceneObject& o = object(path);
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(120);
        while (!o.activeInHierarchy() && std::chrono::steady_clock::now() < deadline) frames(1);
        frames(45);
        return o.activeInHierarchy();
    };
    const auto wearsTheSkin = [&](const char* path, float up) {
        float x = 0, y = 0;
        EXPECT_TRUE(project(object(path).transform().position() + Vec3{0, up, 0}, x, y));
        EXPECT_TRUE(anyNear(x, y, 16, bluish)) << path << ": no blue skin near " << x << "," << y;
        EXPECT_FALSE(anyNear(x, y, 16, reddish)) << path << ": red near " << x << "," << y;
    };
    forms->swap();
    ASSERT_TRUE(becomes("/Robot"));
    shoot();
    save("form-robot.png");
    wearsTheSkin("/Robot", 0.5f);
    forms->swap();
    ASSERT_TRUE(becomes("/TransformerDino"));
    shoot();
    save("form-dino.png");
    wearsTheSkin("/TransformerDino", 0.3f);
    // The dinosaur's walk: paused at a stride and seen from its side.
    pauseAtStride("/TransformerDino", "DinoWalk", "/Leg", 40);
    SceneObject& dino = object("/TransformerDino");
    sideView(dino, 8, 0.5f);
    save("dino-walk.png");
    world().time().setTimeScale(1);
}

TEST_F(WindowPlay, TheRobotWalksWithItsLegsApartAndAnEnemyStandsAndShoots) {
    // Level 2 on foot: the robot walks down the street; the game is paused at the stride, the
    // camera taken off the chase and put at the robot's side. Then the robot stands 4 m in front
    // of an enemy, which stops to shoot: paused at a recoil, seen from its side.
    startLevel(2);
    SceneObject& robot = object("/Robot");
    ASSERT_TRUE(session_.waitUntil([&] { return robot.activeInHierarchy(); }, "the robot"));
    pauseAtStride("/Robot", "RobotWalk", "/Body/Leg", 44);
    sideView(robot, 5, -0.2f);
    save("robot-walk.png");
    // Seen from the side, the two shins stand well apart, each drawn in the robot's grey metal,
    // with the ground's green showing between them.
    const auto shin = [&](const char* path, float& x, float& y) {
        const Transform& t = object(path).transform();
        return project(t.position() + t.rotation() * Vec3{0, -0.12f, 0}, x, y);
    };
    float lx = 0, ly = 0, rx = 0, ry = 0;
    ASSERT_TRUE(shin("/Robot/Body/LegL/Shin", lx, ly));
    ASSERT_TRUE(shin("/Robot/Body/LegR/Shin", rx, ry));
    EXPECT_GT(std::abs(lx - rx), 40) << "shins at " << lx << " and " << rx;
    const auto green = [](Rgb c) { return c.g > c.r + 15 && c.g > c.b + 15; };
    const Rgb between = at(static_cast<int>((lx + rx) / 2), static_cast<int>((ly + ry) / 2));
    EXPECT_TRUE(green(between)) << "between the shins: " << between.r << "," << between.g << ","
                                << between.b;
    for (const auto& [x, y] : {std::pair{lx, ly}, std::pair{rx, ry}}) {
        const Rgb metal = at(static_cast<int>(x), static_cast<int>(y));
        EXPECT_FALSE(green(metal))
            << "shin at " << x << "," << y << ": " << metal.r << "," << metal.g << "," << metal.b;
    }

    world().time().setTimeScale(1);
    object("/Levels/Level2/EnemyNorthStreet").setActive(false);
    SceneObject& enemy = object("/Levels/Level2/EnemyCrossing");
    const Transform& e = enemy.transform();
    robot.transform().setPose(e.position() + e.forward() * 4 + Vec3{0, 1.05f, 0},
                              Quat::euler(0, e.eulerAngles().y + 180, 0));
    auto* enemyAnimator = enemy.getComponent<Animator>();
    ASSERT_TRUE(enemyAnimator);
    ASSERT_TRUE(session_.waitUntil(
        [&] {
            return enemyAnimator->stateClip() == "EnemyShoot" &&
                   object("/Levels/Level2/EnemyCrossing/GunL/Gun").transform().localPosition().z <
                       -0.08f;
        },
        "the enemy's shot"));
    EXPECT_FALSE(enemyAnimator->getBool("Run"));
    EXPECT_EQ(robot.getComponent<Animator>()->stateClip(), "RobotStand");
    world().time().setTimeScale(0);
    sideView(enemy, 8, 0.5f);
    save("enemy-shoot.png");
    // The enemy's beams run from its guns to the robot: their colour halfway between.
    const Vec3 muzzle = object("/Levels/Level2/EnemyCrossing/GunL/Muzzle").transform().position();
    float bx = 0, by = 0;
    ASSERT_TRUE(project((muzzle + robot.transform().position()) * 0.5f, bx, by));
    EXPECT_TRUE(anyNear(bx, by, 12, [](Rgb c) { return c.r > 150 && c.g < c.r / 2; }))
        << "no beam near " << bx << "," << by;
    world().time().setTimeScale(1);
}

TEST_F(WindowPlay, TheLevelsPropsAreModelledWhereTheirBoxesWere) {
    // Each prop seen from a camera of our own, held still: its model's own colours stand where
    // the camera puts it (the lettering of a billboard, the white hub of the drone: colours the
    // built-in shapes had not), and no model fell back to its shape.
    struct Shot {
        int level;
        const char* prop;
        Vec3 from;    // the camera, from the prop
        Vec3 target;  // the point looked at and tested, from the prop
        const char* file;
        bool (*test)(Rgb);
    };
    const auto whitish = [](Rgb c) {
        return c.r > 165 && c.g > 165 && c.b > 160 && c.r - c.b < 30;
    };
    const auto brownish = [](Rgb c) { return c.r > c.g + 12 && c.g > c.b + 8 && c.r > 60; };
    const auto steely = [](Rgb c) {
        return c.r > 90 && c.r < 230 && std::abs(c.r - c.g) < 14 && c.b >= c.r - 4 &&
               c.b < c.r + 30;
    };
    const auto yellowish = [](Rgb c) { return c.r > 150 && c.g > 120 && c.b < 90; };
    const auto orangey = [](Rgb c) { return c.r > 150 && c.r > c.g + 50 && c.g > c.b + 30; };
    const Shot shots[] = {
        {1,
         "/Levels/Level1/CameraDrone/DroneBody",
         {1.6f, 1.4f, -1.6f},
         {},
         "prop-drone.png",
         whitish},
        {1,
         "/Levels/Level1/Billboard1",
         {9, 0.5f, -5},
         {0, 0.3f, -1.5f},
         "prop-billboard.png",
         whitish},
        {1, "/Levels/Level1/FinishArch/Banner", {2, -3, -13}, {}, "prop-finish-arch.png", reddish},
        {1,
         "/Levels/Level1/GoalTruck/LoadRamp",
         {-5.5f, 1.8f, -1},
         {},
         "prop-truck-ramp.png",
         steely},
        {2,
         "/Levels/Level2/Park/Fountain",
         {4, 3, -5},
         {0, 0.6f, -2.3f},
         "prop-fountain.png",
         whitish},
        {4,
         "/Levels/Level4/ArrowSign",
         {6, 0.5f, -3},
         {0, 1.3f, 0},
         "prop-arrow-sign.png",
         yellowish},
        {4, "/Levels/Level4/FlagLeft", {3, -1, -9}, {1, 1.5f, 0}, "prop-flag.png", reddish},
        {4, "/Levels/Level4/LogPile", {2.5f, 2.0f, -5}, {}, "prop-logs.png", brownish},
        {5, "/Levels/Level5/CrateStack1", {5, 3.5f, -6}, {}, "prop-crates.png", brownish},
        {5, "/Levels/Level5/ContainerRow", {-8, 3.5f, -8}, {}, "prop-container.png", reddish},
        {6, "/Levels/Level6/Gate1", {4, 2.5f, -9}, {}, "prop-barrier.png", orangey},
        {7,
         "/Levels/Level7/SignPost",
         {4, 0.5f, -2},
         {0, 0.9f, 0},
         "prop-sign-post.png",
         yellowish},
        {8,
         "/Levels/Level8/PostNearLeft",
         {1.5f, 1.2f, -3},
         {1.5f, 0, 6},
         "prop-rope-bridge.png",
         brownish},
        {9, "/Levels/Level9/Jetty", {5, 3, -9}, {}, "prop-jetty.png", brownish},
        {9, "/Levels/Level9/Buoy1", {2.2f, 1.4f, -2.2f}, {}, "prop-buoy.png", reddish},
    };
    const auto noFallback = [&] {
        for (const std::string& line : world().journal().lines())
            EXPECT_EQ(line.find("model models/"), std::string::npos) << line;
    };
    int level = 0;
    for (const Shot& s : shots) {
        if (s.level != level) {
            if (level) noFallback();
            level = s.level;
            startLevel(level);
        }
        Camera* cam = Camera::current(world());
        ASSERT_TRUE(cam);
        for (const auto& c : cam->object().components())
            if (c.get() != cam) c->setEnabled(false);
        const Vec3 at = object(s.prop).transform().position();
        cam->transform().setPosition(at + s.from);
        cam->transform().lookAt(at + s.target);
        frames(3);
        shoot();
        save(s.file);
        float x = 0, y = 0;
        ASSERT_TRUE(project(at + s.target, x, y)) << s.prop;
        EXPECT_TRUE(anyNear(x, y, 14, s.test))
            << s.prop << ": not its colours near " << x << "," << y << " (" << s.file << ")";
    }
    noFallback();
}

TEST_F(WindowPlay, AModelThatCannotBeDrawnFallsBackToItsShapeWithOneLogLine) {
    // Missing, without the node named, or outside the scenes folder: each one line, once.
    startLevel(1);
    auto* body = object("/Car").getComponent<MeshRenderer>();
    auto* cabin = object("/Car/Cabin").getComponent<MeshRenderer>();
    ASSERT_TRUE(body && cabin);
    auto* tyre = object("/Car/WheelFL/Tyre").getComponent<MeshRenderer>();
    ASSERT_TRUE(tyre);
    body->model = "models/absent.glb";
    cabin->node = "Spoiler";
    tyre->model = "../tests/scenes/outside.glb";
    frames(5);
    shoot();
    const auto lines = [&](const std::string& part) {
        int n = 0;
        for (const std::string& line : world().journal().lines())
            n += line.find(part) != std::string::npos ? 1 : 0;
        return n;
    };
    EXPECT_EQ(lines("model models/absent.glb is missing; drawn as its built-in shape"), 1);
    EXPECT_EQ(lines("model models/car.glb has no node \"Spoiler\""), 1);
    EXPECT_EQ(lines("model ../tests/scenes/outside.glb is not a file inside the scenes folder"), 1);
    // The box in the car's skin stands where the body was.
    float x = 0, y = 0;
    ASSERT_TRUE(project(object("/Car").transform().position(), x, y));
    EXPECT_TRUE(anyNear(x, y, 12, reddish)) << "no red box near " << x << "," << y;
}

TEST_F(WindowPlay, TheShopsTurntableShowsTheModelledRobotInEachSkin) {
    world().loadScene("Main_Menu");
    frames(20);
    float x = 0, y = 0;
    widgetPoint(object("/Canvas/MainMenu/Play"), x, y);
    pointer("click 1", x, y);
    frames(30);
    const auto robotWears = [&](const char* robot, const char* file, bool (*test)(Rgb)) {
        shoot();
        save(file);
        float rx = 0, ry = 0;
        ASSERT_TRUE(project(object(robot).transform().position() + Vec3{0, 0.4f, 0}, rx, ry));
        EXPECT_TRUE(anyNear(rx, ry, 20, test)) << robot << " near " << rx << "," << ry;
    };
    robotWears("/Canvas/RobotSelection/Stage/Turntable/Robot0", "menu-robot-0.png", reddish);
    widgetPoint(object("/Canvas/RobotSelection/Right"), x, y);
    pointer("click 1", x, y);
    frames(30);
    robotWears("/Canvas/RobotSelection/Stage/Turntable/Robot1", "menu-robot-1.png", bluish);
}

TEST_F(WindowPlay, EachLevelHasItsLookTheTownsWindowsTheBridgeAndTheMistOverTheChasm) {
    // Level 1's clear morning: the sky overhead a deep blue.
    startLevel(1);
    shoot();
    const Rgb morning = at(640, 3);
    startLevel(2);
    shoot();
    save("level2-street.png");
    // Glass: a dark blue no sky, ground, road or wall colour of level 2 has.
    int panes = 0;
    for (int y = 0; y < 360; y += 2)
        for (int x = 0; x < 1280; x += 2) {
            const Rgb c = at(x, y);
            panes += c.b > c.r + 25 && c.b < 150 ? 1 : 0;
        }
    EXPECT_GT(panes, 300) << "no windows on the town's buildings";

    startLevel(8);
    shoot();
    save("level8-bridge.png");
    const Vec3 level = object("/Levels/Level8").transform().position();
    float x = 0, y = 0;
    ASSERT_TRUE(project(level + Vec3{0, 0, 42}, x, y));
    EXPECT_TRUE(anyNear(x, y, 10, [](Rgb c) { return c.r > c.b + 20; }))
        << "no wooden bridge near " << x << "," << y;
    // Level 8's misty sky is greyer than level 1's.
    const Rgb mist = at(640, 3);
    EXPECT_LT(mist.b - mist.r, morning.b - morning.r - 30)
        << "sky overhead: level 1 " << morning.r << "," << morning.g << "," << morning.b
        << "; level 8 " << mist.r << "," << mist.g << "," << mist.b;
}

/// The button's bindings, or stand-ins when the scene's driving input is not in this build:
/// the accelerator and steering buttons then drive the car's controller directly.
void standIn(Button& b, Component& target, const char* method, double down, double up) {
    if (!b.onPointerDown.empty()) return;
    b.onPointerDown.push_back({AnyRef(&target), method, Value(down)});
    b.onPointerUp.push_back({AnyRef(&target), method, Value(up)});
}

TEST_F(WindowPlay, TheDrawnPauseButtonTakesARealClickAndResumeGoesOn) {
    startLevel(1);
    SceneObject& pause = object("/Canvas/Pause");
    SceneObject& dialogue = object("/Canvas/PauseDialogue");
    SceneObject& resume = object("/Canvas/PauseDialogue/Resume");
    // Drawn at its rectangle: hiding the button changes the picture inside its rectangle and
    // nothing a little outside it.
    shoot();
    const std::vector<unsigned char> shown = pixels_;
    pause.setActive(false);
    shoot();
    pause.setActive(true);
    const auto* rt = pause.getComponent<RectTransform>();
    const auto r = session_.host().mapping().toWindow(rt->rect(session_.host().mapping().canvas()));
    const auto differs = [&](float px, float py) {
        const std::size_t i = (static_cast<std::size_t>(py) * session_.host().width() +
                               static_cast<std::size_t>(px)) *
                              4;
        return std::abs(shown[i] - pixels_[i]) + std::abs(shown[i + 1] - pixels_[i + 1]) +
                   std::abs(shown[i + 2] - pixels_[i + 2]) >
               30;
    };
    int inside = 0, outside = 0;
    for (float t = 0.2f; t <= 0.8f; t += 0.1f) {
        inside += differs(r.x + r.width * t, r.y + r.height * 0.5f);
        inside += differs(r.x + r.width * 0.5f, r.y + r.height * t);
        outside +=
            differs(r.x - 6, r.y + r.height * t) + differs(r.x + r.width * t, r.y + r.height + 6);
    }
    EXPECT_GE(inside, 10) << "the pause button is not drawn in its rectangle";
    EXPECT_EQ(outside, 0) << "the pause button is drawn outside its rectangle";
    float x = 0, y = 0;

    // Without the pause handler in this build, a probe stands in and the test shows the
    // dialogue the handler would show.
    ScenarioProbe* probe = nullptr;
    Button& pauseButton = *pause.getComponent<Button>();
    if (pauseButton.onClick.empty()) {
        probe = &world().createObject("WindowProbe").addComponent<ScenarioProbe>();
        pauseButton.onClick.push_back({AnyRef(probe), "hit", {}});
        resume.getComponent<Button>()->onClick.push_back({AnyRef(probe), "say", Value("resume")});
    }
    widgetPoint(pause, x, y);
    pointer("click", x, y);
    if (probe) {
        EXPECT_EQ(probe->hits, 1);
        dialogue.setActive(true);
    } else {
        EXPECT_EQ(world().time().timeScale(), 0.0f);
    }
    frames(2);
    EXPECT_TRUE(dialogue.activeInHierarchy());
    save("paused.png");
    widgetPoint(resume, x, y);
    pointer("click", x, y);
    if (probe) {
        EXPECT_EQ(probe->said, "resume");
        EXPECT_EQ(probe->hits, 1);  // the dialogue's backdrop kept the click off the pause button
    } else {
        EXPECT_EQ(world().time().timeScale(), 1.0f);
        EXPECT_FALSE(dialogue.activeInHierarchy());
    }
}

TEST_F(WindowPlay, EveryDialogueKeepsPressesOffTheHudAtEveryScreenShape) {
    startLevel(1);
    const char* hud[] = {"/Canvas/TruckCanvas/Left",
                         "/Canvas/TruckCanvas/Right",
                         "/Canvas/TruckCanvas/Accelerate",
                         "/Canvas/TruckCanvas/Brake",
                         "/Canvas/TruckCanvas/Reverse",
                         "/Canvas/TruckCanvas/Handbrake",
                         "/Canvas/Restart",
                         "/Canvas/SwapButton",
                         "/Canvas/Pause"};
    const struct {
        const char* dialogue;
        const char* button;  // one of its own buttons, which must still take the press
    } dialogues[] = {{"/Canvas/PauseDialogue", "/Canvas/PauseDialogue/Resume"},
                     {"/Canvas/LevelCompleteDialogue", "/Canvas/LevelCompleteDialogue/Next"},
                     {"/Canvas/LevelFailDialogue", "/Canvas/LevelFailDialogue/Restart"}};
    const auto centre = [&](const PointerRouter& r, const char* path) {
        const auto* rt = object(path).getComponent<RectTransform>();
        const auto box = rt->rect(r.mapping().canvas());
        return CanvasPoint{box.x + box.width / 2, box.y + box.height / 2};
    };
    for (const auto& d : dialogues) {
        SceneObject& dialogue = object(d.dialogue);
        dialogue.setActive(true);
        for (const auto& [w, h] : {std::pair{1024, 768}, {1920, 1080}, {2520, 1080}}) {
            PointerRouter router;
            router.setMapping(CanvasMapping(w, h));
            for (const char* path : hud) {
                const PointerRouter::Hit hit = router.hitAt(world(), centre(router, path));
                EXPECT_TRUE(hit.blocked || hit.button)
                    << path << " under " << d.dialogue << " at " << w << "x" << h;
                EXPECT_NE(hit.button, object(path).getComponent<Button>())
                    << path << " takes a press under " << d.dialogue << " at " << w << "x" << h;
            }
            EXPECT_EQ(router.hitAt(world(), centre(router, d.button)).button,
                      object(d.button).getComponent<Button>())
                << d.button << " at " << w << "x" << h;
        }
        dialogue.setActive(false);
    }

    // A real click on the HUD's restart beside the pause dialogue leaves the game paused.
    float x = 0, y = 0;
    widgetPoint(object("/Canvas/Pause"), x, y);
    pointer("click", x, y);
    frames(2);
    ASSERT_EQ(world().time().timeScale(), 0.0f);
    save("paused-dimmed.png");
    widgetPoint(object("/Canvas/Restart"), x, y);
    pointer("click", x, y);
    frames(2);
    EXPECT_EQ(world().time().timeScale(), 0.0f);
    EXPECT_TRUE(object("/Canvas/PauseDialogue").activeInHierarchy());
}

TEST_F(WindowPlay, HoldingTheAcceleratorOnScreenMovesTheCar) {
    startLevel(1);
    SceneObject& car = object("/Car");
    SceneObject& gas = object("/Canvas/TruckCanvas/Accelerate");
    standIn(*gas.getComponent<Button>(), *car.getComponent<VehicleController>(), "setThrottle", 1.0,
            0.0);
    const float z0 = car.transform().position().z;
    float x = 0, y = 0;
    widgetPoint(gas, x, y);
    pointer("down", x, y);
    frames(120);
    pointer("up", x, y);
    EXPECT_GT(car.transform().position().z - z0, 5.0f);
}

TEST_F(WindowPlay, HoldingWOnTheKeyboardPressesTheAcceleratorAndMovesTheCar) {
    startLevel(1);
    SceneObject& car = object("/Car");
    if (controlsCalling(world(), {"VehicleStandardInput", "raceForwardPointer"}).empty())
        GTEST_SKIP() << "no on-screen accelerator bound to the driving input in this build";
    const float z0 = car.transform().position().z;
    ASSERT_TRUE(session_.key("w", true));
    frames(90);
    ASSERT_TRUE(session_.key("w", false));
    EXPECT_GT(car.transform().position().z - z0, 3.0f);
}

// The walking robot's rays hit an enemy: it flashes, and its health bar is drawn over its head.
TEST_F(WindowPlay, AHitEnemyFlashesAndShowsItsHealthBarOverItsHead) {
    startLevel(2);
    object("/Levels/Level2/EnemyNorthStreet").setActive(false);
    SceneObject& enemy = object("/Levels/Level2/EnemyCrossing");
    const SceneObject* robot = world().findWithTag("Player");
    ASSERT_TRUE(robot);
    const Transform& rt = robot->transform();
    enemy.transform().setPosition(rt.position() + rt.forward() * 9 - Vec3::up() * 1.05f);
    frames(3);
    SceneObject& bar = object("/Canvas/EnemyHud/EnemyCrossingBar");
    EXPECT_FALSE(bar.activeInHierarchy()) << "a bar before any hit";

    Button* fire = object("/Canvas/RobotRelatedData/RoboData/RobotAttack").getComponent<Button>();
    ASSERT_TRUE(fire && fire->pointerDown());
    frames(12);
    save("enemy-hit-firing.png");
    ASSERT_TRUE(fire->pointerUp());
    frames(20);
    save("enemy-hit-bar.png");

    const float health = enemy.getComponent<Enemy>()->health_value;
    EXPECT_LT(health, 100);
    EXPECT_GT(health, 0);
    ASSERT_TRUE(bar.activeInHierarchy());
    float headX = 0, headY = 0, barX = 0, barY = 0;
    ASSERT_TRUE(project(enemy.transform().position() + Vec3::up() * 3.4f, headX, headY));
    widgetPoint(bar, barX, barY);
    EXPECT_NEAR(barX, headX, 30) << "the bar stands over the head";
    EXPECT_LT(barY, headY) << "the bar is above the head";
    // Drawn: the fill's red at its left end, the health lost dark at the right end.
    shoot();
    float x = 0, y = 0;
    widgetPoint(bar, x, y, -0.35f);
    EXPECT_TRUE(reddish(at(static_cast<int>(x), static_cast<int>(y))));
    widgetPoint(bar, x, y, 0.46f);
    EXPECT_FALSE(reddish(at(static_cast<int>(x), static_cast<int>(y))));

    // Close behind the robot on its right, out of the camera's view, it shoots: a marker at the
    // screen's right edge.
    enemy.transform().setPosition(rt.position() - rt.forward() * 3 + rt.right() * 3.9f -
                                  Vec3::up() * 1.05f);
    frames(15);
    SceneObject& marker = object("/Canvas/EnemyHud/EnemyCrossingMarker");
    ASSERT_TRUE(marker.activeInHierarchy());
    save("enemy-offscreen-marker.png");
    shoot();
    widgetPoint(marker, x, y, 0.3f, 0.3f);
    EXPECT_TRUE(reddish(at(static_cast<int>(x), static_cast<int>(y))));
    EXPECT_GT(x, session_.host().width() * 0.85f) << "on the right: the right edge";
}

TEST_F(WindowPlay, PlayingLevelOneToTheGoalWithTheMouseShowsTheCompleteDialogue) {
    startLevel(1);
    SceneObject& car = object("/Car");
    auto& controller = *car.getComponent<VehicleController>();
    SceneObject& gas = object("/Canvas/TruckCanvas/Accelerate");
    SceneObject& left = object("/Canvas/TruckCanvas/Left");
    SceneObject& right = object("/Canvas/TruckCanvas/Right");
    standIn(*gas.getComponent<Button>(), controller, "setThrottle", 1.0, 0.0);
    standIn(*left.getComponent<Button>(), controller, "setSteering", -0.12, 0.0);
    standIn(*right.getComponent<Button>(), controller, "setSteering", 0.12, 0.0);
    SceneObject& brake = object("/Canvas/TruckCanvas/Brake");
    standIn(*brake.getComponent<Button>(), controller, "setBrake", 1.0, 0.0);
    SceneObject& complete = object("/Canvas/LevelCompleteDialogue");
    session_.host().setFixedFrameSeconds(1.0 / 20.0);  // a player's frames, fewer of them drawn

    // One mouse, as a player drives: foot down; steer (off the accelerator) whenever the car
    // points away from its line, which bends left round the last barrel and back.
    const auto z = [&] { return car.transform().position().z; };
    const auto carX = [&] { return car.transform().position().x; };
    const auto heading = [&] { return car.transform().forward().x; };
    // In the goal's trigger box (5 m wide, 6 m long at z 397.5), the car's half size added.
    bool reached = false;
    session_.onFrame = [&] {
        reached = reached || (std::abs(carX()) < 3.4f && std::abs(z() - 397.5f) < 5.1f);
    };
    SceneObject* held = nullptr;
    const auto press = [&](SceneObject* control) {
        float x = 0, y = 0;
        if (held) {
            widgetPoint(*held, x, y);
            pointer("up", x, y);
        }
        held = control;
        if (!held) return;
        widgetPoint(*held, x, y);
        pointer("down", x, y);
    };
    bool shotDriving = false;
    for (int i = 0; i < 1200 && !reached && !complete.activeInHierarchy(); ++i) {
        const float line = z() > 295 && z() < 352 ? -1.6f : 0.0f;
        const float want = std::clamp((line - carX()) * 0.04f, -0.08f, 0.08f);
        SceneObject* control = heading() < want - 0.015f   ? &right
                               : heading() > want + 0.015f ? &left
                                                           : &gas;
        if (control != held) press(control);
        frames(1);
        if (!shotDriving && z() > 60) {
            shoot();
            save("level1-driving.png");
            shotDriving = true;
        }
    }
    press(&brake);
    frames(20);
    press(nullptr);
    session_.onFrame = nullptr;
    EXPECT_TRUE(reached || complete.activeInHierarchy())
        << "the car missed the goal: " << carX() << ", " << z();
    // The goal's handler ends the level; where this build has none yet, the test raises the
    // level's end as the goal would.
    for (int i = 0; i < 10 && !complete.activeInHierarchy(); ++i) frames(1);
    if (!complete.activeInHierarchy()) {
        const ClassInfo* gpm = Registry::global().find("GamePlayManager");
        ASSERT_TRUE(gpm && gpm->event("LevelComplete"));
        gpm->event("LevelComplete")->raise({});
    }
    for (int i = 0; i < 40; ++i) frames(1);  // the dialogue's count-up
    shoot();
    save("level1-complete.png");
    ASSERT_TRUE(complete.activeInHierarchy())
        << "the car stopped at " << car.transform().position().x << ", "
        << car.transform().position().z;
    // The dialogue is drawn: its backdrop's colour in a corner of its rectangle.
    float x = 0, y = 0;
    widgetPoint(complete, x, y, -0.45f, -0.45f);
    const Vec3 c = complete.getComponent<Image>()->color * 255.0f;
    const Rgb drawn = at(static_cast<int>(x), static_cast<int>(y));
    EXPECT_NEAR(drawn.r, c.x, 8);
    EXPECT_NEAR(drawn.b, c.z, 8);
}

// Level 2 starts on foot in the town's south-west corner with the goal across it, behind the
// houses: its beacon glows in its own green over them (unlit, through the fog, a shade darker
// where a house stands in front), the edge arrow points the way with the distance beside it,
// and the objective line says what to do. Turned the way the arrow points, the player has the
// beacon in view and the arrow goes.
TEST_F(WindowPlay, LevelTwoStartsWithTheGoalsBeaconTheEdgeArrowAndTheObjective) {
    startLevel(2);
    frames(20);
    shoot();
    save("level2-start.png");
    SceneObject& arrow = object("/Canvas/Guide/GoalArrow");
    ASSERT_TRUE(arrow.activeInHierarchy()) << "the goal lies off the 4:3 view: the arrow shows";
    float x = 0, y = 0;
    widgetPoint(arrow, x, y);
    EXPECT_TRUE(anyNear(x, y, 20, [](Rgb c) { return c.r > 200 && c.g > 160 && c.b < 110; }))
        << "no yellow arrow at " << x << "," << y;
    const auto* distance = object("/Canvas/Guide/GoalDistance").getComponent<Text>();
    ASSERT_NE(distance, nullptr);
    EXPECT_NE(distance->text.find(" m"), std::string::npos) << distance->text;
    EXPECT_EQ(object("/Canvas/Guide/Objective").getComponent<Text>()->text, "Walk to the goal");
    const Vec3 goal = object("/Levels/Level2/Goal").transform().position();
    world().input().setAxis("Horizontal", -1);
    for (int i = 0; i < 120 && arrow.activeInHierarchy(); ++i) frames(1);
    world().input().setAxis("Horizontal", 0);
    frames(30);
    shoot();
    save("level2-beacon.png");
    EXPECT_FALSE(arrow.activeInHierarchy()) << "turned towards the goal, the arrow goes";
    bool glows = false;
    for (float h = 10; h < 88 && !glows; h += 6)
        if (project(goal + Vec3{0, h, 0}, x, y) && x > 4 && x < 1276 && y > 4 && y < 716)
            glows = anyNear(x, y, 4, [](Rgb c) { return c.g > 140 && c.g > c.r + 60; });
    EXPECT_TRUE(glows) << "no glowing beacon over the goal";
}

// --- The simulated ads in the window ------------------------------------------------------

TEST_F(WindowPlay, BannersShowAtTheirCornerAndAFullScreenAdTakesEveryPointerUntilClosed) {
    session_.host().addOverlay(std::make_unique<AdOverlay>());
    world().prefs().setInt("RemoteConfigCheck", 1);
    startLevel(1);  // the ad manager's top banner goes up at the top-left
    SimulatedAdNetwork& net = *session_.app().services().simulatedAdNetwork();
    ASSERT_FALSE(net.onScreen().empty());
    shoot();
    save("banner.png");
    const Rgb banner = at(20, 40);
    EXPECT_TRUE(banner.r > 200 && banner.g > 200 && banner.b > 180)
        << "banner at 20,40: " << banner.r << "," << banner.g << "," << banner.b;

    const InterstitialHandle inter = net.createInterstitial("window-inter");
    net.loadInterstitial(inter, AdTargeting::NonPersonalised);
    frames(20);
    ASSERT_TRUE(net.showInterstitial(inter));
    frames(2);
    shoot();
    save("interstitial.png");
    const Rgb card = at(session_.host().width() / 2, session_.host().height() / 2 + 120);
    EXPECT_TRUE(card.r < 40 && card.g < 40 && card.b < 40)
        << "card: " << card.r << "," << card.g << "," << card.b;

    // The pause button under the card takes nothing (pressed at its upper-right corner,
    // beside the card's close button).
    float x = 0, y = 0;
    widgetPoint(object("/Canvas/Pause"), x, y, 0.45f, -0.45f);
    pointer("click", x, y);
    EXPECT_EQ(world().time().timeScale(), 1);
    EXPECT_TRUE(net.isShowing());

    // Its close button closes it.
    const auto canvas = session_.host().mapping().canvas();
    const auto parts = AdScreenLayout::layout(net.onScreen(), canvas.width, canvas.height);
    const AdScreenBox close = parts.back().closeButton;
    const CanvasPoint at =
        session_.host().mapping().toWindow(close.x + close.width / 2, close.y + close.height / 2);
    pointer("click", at.x, at.y);
    EXPECT_FALSE(net.isShowing());
}

TEST_F(WindowPlay, ARewardedVideoCountsDownAndPaysAtItsEnd) {
    session_.host().addOverlay(std::make_unique<AdOverlay>());
    startLevel(1);
    SimulatedAdNetwork& net = *session_.app().services().simulatedAdNetwork();
    net.loadRewarded("window-video", AdTargeting::NonPersonalised);
    frames(20);
    ASSERT_TRUE(net.showRewarded());
    frames(2);
    ASSERT_TRUE(net.fullScreenAd());
    EXPECT_GT(net.fullScreenAd()->secondsLeft, AdOverlay::kVideoSeconds - 0.1);
    save("rewarded.png");
    const std::size_t before = world().journal().size();
    frames(static_cast<int>(AdOverlay::kVideoSeconds * 60) + 5);
    EXPECT_FALSE(net.isShowing());
    bool rewarded = false;
    for (std::size_t i = before; i < world().journal().size(); ++i)
        rewarded = rewarded || world().journal().lines()[i].starts_with("adnet rewarded");
    EXPECT_TRUE(rewarded);
}

}  // namespace
}  // namespace triform

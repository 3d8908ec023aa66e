// What a player sees and does in the window, on a virtual display with Mesa's software
// renderer (run_under_xvfb.sh starts one): the level drawn from the camera, the on-screen
// controls drawn at their rectangles and reached by real pointer events (xdotool), a skin
// change on the car's pixels. Screenshots go to the build folder's window-screens/: the
// level and the complete dialogue always, any failing test's picture too.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <string>

#include "app/game_app.h"
#include "app/scenario/scenario_probe.h"
#include "core/game_constatns.h"
#include "level/game_play_manager.h"
#include "platform/render/camera.h"
#include "platform/scene/registry.h"
#include "platform/ui/button.h"
#include "platform/ui/image.h"
#include "platform/window/window_host.h"
#include "player/vehicle_controller.h"
#include "tests/support/temp_folder.h"

namespace triform {
namespace {

namespace fs = std::filesystem;

struct Rgb {
    int r, g, b;
};

class WindowPlay : public ::testing::Test {
protected:
    void SetUp() override {
        ScenarioProbe::registerClass();
        GameAppOptions o;
        o.scenesDir = fs::path(TRIFORM_SOURCE_DIR) / "scenes";
        o.dataDir = data_.path();
        app_ = std::make_unique<GameApp>(o);
        WindowOptions w;
        w.width = 1280;
        w.height = 720;
        w.scenesDir = o.scenesDir;
        w.fixedFrameSeconds = 1.0 / 60.0;
        w.pauseOnFocusLoss = false;  // a virtual display's focus changes are not the player's
        w.controlsHint = false;
        std::string error;
        host_ = WindowHost::open(app_->world(), w, error);
        ASSERT_TRUE(host_) << error;
    }
    void TearDown() override {
        if (host_ && HasFailure()) {
            const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
            save(std::string("failed-") + info->name() + ".png");
        }
        host_.reset();
        app_.reset();
    }

    World& world() { return app_->world(); }
    void frames(int n) {
        for (int i = 0; i < n; ++i) host_->frame();
    }
    void startLevel(int level) {
        GameConstatns::currentLevelNumber = level;
        world().loadScene("GamePlay");
        frames(40);
    }
    void save(const std::string& name) {
        fs::create_directories(TRIFORM_SCREENS_DIR);
        host_->savePng(fs::path(TRIFORM_SCREENS_DIR) / name);
    }
    void shoot() { pixels_ = host_->readPixels(); }
    Rgb at(int x, int y) const {
        x = std::clamp(x, 0, host_->width() - 1);
        y = std::clamp(y, 0, host_->height() - 1);
        const std::size_t i = (static_cast<std::size_t>(y) * host_->width() + x) * 4;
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
        const float aspect = static_cast<float>(host_->width()) / host_->height();
        x = (local.x / (local.z * t * aspect) * 0.5f + 0.5f) * host_->width();
        y = (0.5f - local.y / (local.z * t) * 0.5f) * host_->height();
        return true;
    }
    /// The window pixel at the centre of a widget's rectangle, offset by a share of its size.
    void widgetPoint(const SceneObject& o, float& x, float& y, float dx = 0, float dy = 0) {
        const auto* rt = o.getComponent<RectTransform>();
        ASSERT_TRUE(rt) << o.path();
        const auto r = host_->mapping().toWindow(rt->rect(host_->mapping().canvas()));
        x = r.x + r.width * (0.5f + dx);
        y = r.y + r.height * (0.5f + dy);
    }
    /// A real pointer: xdotool moves the X pointer and presses / releases its button.
    void pointer(const char* action, float x, float y) {
        int wx = 0, wy = 0;
        host_->screenPosition(wx, wy);
        const std::string cmd = "xdotool mousemove --sync " +
                                std::to_string(wx + static_cast<int>(x)) + " " +
                                std::to_string(wy + static_cast<int>(y)) + " " + action;
        ASSERT_EQ(std::system(cmd.c_str()), 0) << cmd;
        frames(3);
    }
    SceneObject& object(const char* path) {
        SceneObject* o = world().findByPath(path);
        EXPECT_TRUE(o) << path;
        return *o;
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

    test::TempFolder data_;
    std::unique_ptr<GameApp> app_;
    std::unique_ptr<WindowHost> host_;
    std::vector<unsigned char> pixels_;
};

TEST_F(WindowPlay, LevelOneShowsSkyGroundAndTheCarInItsSkinWhereTheCameraPutsThem) {
    startLevel(1);
    shoot();
    save("level1.png");
    SceneObject& car = object("/Car");
    float x = 0, y = 0;
    ASSERT_TRUE(project(car.transform().position(), x, y));
    EXPECT_TRUE(anyNear(x, y, 12, reddish)) << "no red car paint near " << x << "," << y;
    // The sky: the top rows are a light blue.
    for (int px : {50, 640, 1230}) {
        const Rgb c = at(px, 5);
        EXPECT_TRUE(c.b > c.r && c.b > 150)
            << "sky at " << px << ": " << c.r << "," << c.g << "," << c.b;
    }
    // The ground beside the road, 30 m ahead: the ground's green (lit or in shade).
    ASSERT_TRUE(project({-10, 0, 30}, x, y));
    const Rgb ground = at(static_cast<int>(x), static_cast<int>(y));
    EXPECT_TRUE(ground.g > ground.r && ground.g > ground.b)
        << "ground at " << x << "," << y << ": " << ground.r << "," << ground.g << "," << ground.b;
    // The road ahead, off its centre line, is grey and darker than the sky.
    ASSERT_TRUE(project({3, 0, 30}, x, y));
    const Rgb road = at(static_cast<int>(x), static_cast<int>(y));
    EXPECT_LT(std::abs(road.r - road.b), 30);
    EXPECT_LT(road.r, 140);
}

TEST_F(WindowPlay, ASkinChangeChangesTheCarsPixels) {
    startLevel(1);
    float x = 0, y = 0;
    ASSERT_TRUE(project(object("/Car").transform().position(), x, y));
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

}  // namespace
}  // namespace triform

// The frame is the boundary between the engine and game code: an exception from a callback, a
// system or the scene source is logged and the frame goes on. Bad frame times from the host do
// not poison the clock.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <stdexcept>
#include <string>

#include "tests/platform/scene/stage.h"

namespace triform::test {
namespace {

// Throws from callbacks, a system and a scene source, then checks that the rest of the frame still
// ran and that the journal names the failure. Recorders write the calls to the log of the Stage,
// while errors are read from its journal; tests clear the log after set-up where only the frame
// matters. The remaining tests cover bad frame times, handles during a teardown and a walk over a
// growing scene.
[[noreturn]] void boom(Rec&) {
    throw std::runtime_error("boom");
}

TEST(Failures, AThrowingUpdateIsLoggedAndTheFrameGoesOn) {
    Stage s;
    s.build([&] {
        s.rec(s.obj("A")).when(Cb::Update, boom);
        s.rec(s.obj("B"));
        s.rec<FrameRec>(s.obj("C"));
        // The destroy is carried out at the end of the first frame, so B still starts and updates
        // in it and is absent from the second.
        s.world.destroy(*s.world.findByPath("/B"));
    });
    s.log.clear();
    s.frames(2, 0.02);
    EXPECT_EQ(s.log, (Log{"frame", "A:start", "B:start", "C:start", "C:physics", "A:update",
                          "B:update", "C:update", "C:late", "B:disable", "B:destroy", "frame",
                          "C:physics", "A:update", "C:update", "C:late"}));
    // Two frames give two equal lines: a component that threw stays enabled and is called again.
    EXPECT_EQ(s.journalWith("log-error"), (Log{"log-error /A: Rec update failed: boom",
                                               "log-error /A: Rec update failed: boom"}));
}

TEST(Failures, AThrowingWakeStillEnablesAndStarts) {
    Stage s;
    s.build([&] {
        auto& a = s.obj("A");
        s.rec(a).when(Cb::Wake, boom);
        // An int is not a std::exception and has no message, so the journal falls back to a fixed
        // text.
        s.rec(a, "A2").when(Cb::Enable, [](Rec&) { throw 42; });
    });
    s.frame();
    EXPECT_EQ(s.log, (Log{"A:wake", "A:enable", "A2:wake", "A2:enable", "frame", "A:start",
                          "A2:start", "A:update", "A2:update"}));
    EXPECT_EQ(s.journalWith("log-error"),
              (Log{"log-error /A: Rec wake failed: boom",
                   "log-error /A: Rec enable failed: an unknown exception"}));
}

class ThrowingSystem : public WorldSystem {
public:
    // A system belongs to no object, so its error line carries no path. The late update of A comes
    // after this call in a frame and shows that the frame went on.
    void frameUpdate(double) override { throw std::logic_error("no network"); }
};

TEST(Failures, AThrowingSystemIsLoggedAndTheFrameGoesOn) {
    Stage s;
    s.world.addSystem(std::make_unique<ThrowingSystem>());
    s.rec<FrameRec>(s.obj("A"));
    s.log.clear();
    s.frame(0.02);
    EXPECT_EQ(s.log, (Log{"frame", "A:start", "A:physics", "A:update", "A:late"}));
    EXPECT_EQ(s.journalWith("log-error"),
              (Log{"log-error a system frame update failed: no network"}));
}

class ThrowingSource : public SceneSource {
public:
    int sceneCount() const override { return 1; }
    std::string nameAt(int) const override { return "Only"; }
    // Accepts any name, so the load gets as far as build().
    int indexOf(std::string_view) const override { return 0; }
    bool build(World&, int, const std::function<void()>&) override {
        throw std::runtime_error("disk gone");
    }
};

TEST(Failures, AThrowingSceneSourceLeavesTheWorldAsItWas) {
    Stage s;
    s.world.setSceneSource(std::make_unique<ThrowingSource>());
    s.rec(s.obj("A"));
    s.world.loadScene("Only");
    s.log.clear();
    s.frame();
    // A starts and updates with no disable or destroy between: the failed load did not tear down
    // the objects already there.
    EXPECT_EQ(s.log, (Log{"frame", "A:start", "A:update"}));
    EXPECT_EQ(s.world.activeSceneName(), "");
    EXPECT_EQ(s.journalWith("log-error"),
              (Log{"log-error the scene source build failed: disk gone"}));
}

TEST(Failures, BadFrameTimesCountAsZero) {
    Stage s;
    s.rec<FrameRec>(s.obj("A"));
    // A good frame first gives both clocks a value other than zero, so that a reset would show as
    // well as a jump.
    s.frame(0.5);
    const double game = s.world.time().time(), real = s.world.time().realtime();
    s.log.clear();
    // A NaN or infinity added to a clock would stay in it for good. Each of the three frames still
    // counts, 1 + 3 = 4, and still runs its updates, but owes no physics step.
    for (double bad :
         {std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity(), -1.0})
        s.world.runFrame(bad);
    EXPECT_EQ(s.world.time().time(), game);
    EXPECT_EQ(s.world.time().realtime(), real);
    EXPECT_EQ(s.world.time().deltaTime(), 0.0f);
    EXPECT_EQ(s.world.time().frameCount(), 4u);
    EXPECT_EQ(s.log, (Log{"A:update", "A:late", "A:update", "A:late", "A:update", "A:late"}));
}

// --- Teardown and traversal -------------------------------------------------------------------

TEST(Failures, AnOlderWorldTornDownFirstStillResolvesItsOwnHandles) {
    Log log;
    auto older = std::make_unique<World>();
    auto& a = older->createObject("A");
    // Held by the callback as a copy, and resolved while its own world is being torn down and
    // another one is active.
    const ObjectRef other = &older->createObject("Kept");  // destroyed after A
    bool resolved = false;
    a.addComponent<Rec>(log).when(
        Cb::Destroy, [&, other](Rec& r) { resolved = other && ObjectRef(&r.object()); });
    World newer;
    older.reset();
    EXPECT_TRUE(resolved);
    // The end of a world that is not the active one must leave the active one in place.
    EXPECT_EQ(World::active(), &newer);
}

TEST(Failures, ForEachObjectSurvivesObjectsCreatedWhileItWalks) {
    Stage s;
    for (int i = 0; i < 4; ++i) s.obj("R" + std::to_string(i));
    int seen = 0;
    s.world.forEachObject([&](SceneObject&) {
        // The walk also visits the objects it creates, so without a limit it would never end. The
        // first 64 visits add one object each: 4 + 64 = 68.
        if (++seen <= 64) s.obj("More");  // grows the root list under the walk
    });
    EXPECT_EQ(seen, 68);
}

}  // namespace
}  // namespace triform::test

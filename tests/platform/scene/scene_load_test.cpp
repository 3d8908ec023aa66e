// Scene changes through World::loadScene with a scene source made in the test: the old scene is
// disabled then destroyed (persistent objects survive), the new one woken, enabled and started,
// and the journal says so.

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/scene/event.h"
#include "tests/platform/scene/stage.h"

namespace triform::test {
namespace {

struct FakeScene {
    std::string name;
    std::function<void(World&)> populate;  // empty: the scene file is broken
};

class FakeSource : public SceneSource {
public:
    // Keeps only the log's address, so the log must outlive this source.
    FakeSource(Log& log, std::vector<FakeScene> scenes) : log_(&log), scenes_(std::move(scenes)) {}
    int sceneCount() const override { return static_cast<int>(scenes_.size()); }
    std::string nameAt(int i) const override {
        return i >= 0 && i < sceneCount() ? scenes_[static_cast<std::size_t>(i)].name : "";
    }
    int indexOf(std::string_view name) const override {
        // Returns the first match if a name occurs twice, and -1 for an unknown name.
        for (int i = 0; i < sceneCount(); ++i)
            if (scenes_[static_cast<std::size_t>(i)].name == name) return i;
        return -1;
    }
    bool build(World& world, int index, const std::function<void()>& unloadOld) override {
        // Unlike nameAt, this doesn't check the range, so the caller must pass an index from 0 to
        // sceneCount() - 1.
        const FakeScene& s = scenes_[static_cast<std::size_t>(index)];
        // Fails before unloadOld is called, which is what leaves the old scene untouched when the
        // new one can't be built.
        if (!s.populate) {
            world.logError("scenes/" + s.name + ".json:1: broken");
            return false;
        }
        // As the file loader does: build the new scene asleep, unload the old one, wake.
        world.beginBuild();
        s.populate(world);
        unloadOld();
        // Logged between the unloading and the waking, so this line divides the old scene's
        // disable and destroy lines from the new scene's wake lines.
        log_->push_back("built " + s.name);
        world.endBuild();
        return true;
    }

private:
    Log* log_;
    std::vector<FakeScene> scenes_;
};

// Global, so it outlives every stage; listeners must be removed before the components they refer
// to are gone.
Event<void()> gHeard;

Routine tickForever(Rec* r) {
    for (;;) {
        co_await nextFrame();
        r->say("tick");
    }
}

class SceneLoad : public ::testing::Test {
protected:
    void SetUp() override {
        Log& log = s.log;
        auto one = [&log](World& w) {
            auto& p = w.createObject("P");
            // Marked persistent while waking, so P is the one object of this scene that outlives a
            // change to another.
            p.addComponent<Rec>(log).when(Cb::Wake, [](Rec& r) { r.object().markPersistent(); });
            auto& x = w.createObject("X");
            x.addComponent<Rec>(log).when(Cb::Destroy, [](Rec&) { gHeard.raise(); });
            // A disabled component on an active object: it is woken and destroyed with the object,
            // but logs no enable, start, update or disable.
            x.addComponent<Rec>(log, "X2").setEnabled(false);
            w.createObject("Y", &x).addComponent<Rec>(log);
            w.createObject("W")
                .addComponent<Rec>(log)
                .when(Cb::Enable, [](Rec& r) { gHeard.add(&r, [&r] { r.say("heard"); }); })
                .when(Cb::Disable, [](Rec& r) { gHeard.remove(&r); });
        };
        auto two = [&log](World& w) { w.createObject("Z").addComponent<Rec>(log); };
        s.world.setSceneSource(std::make_unique<FakeSource>(
            log, std::vector<FakeScene>{{"One", one}, {"Two", two}, {"Broken", nullptr}}));
    }
    // Runs while the stage still exists. In tests that end with scene One active, W's handler is
    // still registered and would otherwise stay behind in the global event, referring to a
    // destroyed component.
    void TearDown() override { gHeard.clear(); }

    Stage s;
};

TEST_F(SceneLoad, OldSceneDisabledThenDestroyedNewOneWokenAndStarted) {
    s.world.loadScene("One");
    s.frame();
    // Wake and enable come in pairs, object by object in creation order. Starts follow only when
    // all objects are awake, and updates only after all starts.
    EXPECT_EQ(s.log,
              (Log{"frame", "built One", "P:wake", "P:enable", "X:wake", "X:enable", "X2:wake",
                   "Y:wake", "Y:enable", "W:wake", "W:enable", "P:start", "X:start", "Y:start",
                   "W:start", "P:update", "X:update", "Y:update", "W:update"}));
    s.log.clear();
    s.world.loadScene("Two");
    EXPECT_TRUE(s.world.sceneLoadPending());
    EXPECT_NE(s.world.findByPath("/X"), nullptr);  // completes only in the next frame
    s.frame();
    // Every old object is disabled before any is destroyed: X's destroy raises an event that
    // W, already disabled, no longer hears.
    EXPECT_EQ(s.log, (Log{"frame", "X:disable", "Y:disable", "W:disable", "X:destroy", "X2:destroy",
                          "Y:destroy", "W:destroy", "built Two", "Z:wake", "Z:enable", "Z:start",
                          "P:update", "Z:update"}));
    // Each load leaves two entries, one for the request and one for the scene becoming active.
    EXPECT_EQ(s.journalWith("scene "),
              (Log{"scene load One", "scene active One", "scene load Two", "scene active Two"}));
    EXPECT_EQ(s.world.activeSceneName(), "Two");
    EXPECT_EQ(s.world.activeSceneIndex(), 1);
    EXPECT_FALSE(s.world.sceneLoadPending());
    EXPECT_NE(s.world.findByPath("/P"), nullptr);
    EXPECT_EQ(s.world.findByPath("/X"), nullptr);
    // P, carried over from One, and Z from Two.
    EXPECT_EQ(s.world.objectCount(), 2u);
    // Emptied by W's disable handler, not by TearDown, which hasn't run yet.
    EXPECT_TRUE(gHeard.empty());
}

TEST_F(SceneLoad, ALoadAskedForDuringAFrameCompletesAtTheStartOfTheNext) {
    s.world.loadScene("One");
    s.frame();
    // X asks for the change in the middle of the update round. Y and W come after it and must
    // still get their update in that frame, with nothing disabled yet.
    s.world.findByPath("/X")->getComponent<Rec>()->when(Cb::Update, [](Rec& r) {
        if (r.world().activeSceneName() == "One") r.world().loadSceneIndex(1);
    });
    s.log.clear();
    s.frame();
    EXPECT_EQ(s.log, (Log{"frame", "P:update", "X:update", "Y:update", "W:update"}));
    s.log.clear();
    s.frame();
    // Entry 0 is the "frame" marker, so the old scene's first disable comes before any update of
    // the new frame.
    EXPECT_EQ(s.log.at(1), "X:disable");
    EXPECT_EQ(s.world.activeSceneName(), "Two");
    // The prefix matches both forms of request; one made by index is recorded with its number, not
    // the scene's name.
    EXPECT_EQ(s.journalWith("scene load"), (Log{"scene load One", "scene load-index 1"}));
}

TEST_F(SceneLoad, PersistentObjectsKeepTheirStateAndRoutines) {
    s.world.loadScene("One");
    s.frame();
    SceneObject* p = s.world.findByPath("/P");
    auto& kept = s.obj("Kept", p);  // a child goes with its persistent root
    Rec& k = s.rec(kept);
    auto& marked = s.obj("Marked");
    s.obj("Child", &marked).markPersistent();  // marking a child marks its root
    k.run(tickForever(&k));
    s.world.loadSceneAsync("Two");
    s.log.clear();
    s.frame();
    EXPECT_EQ(s.journalWith("scene load-async"), (Log{"scene load-async Two"}));
    // Compares addresses: the same object must survive, not a rebuilt copy at the same path.
    EXPECT_EQ(s.world.findByPath("/P/Kept"), &kept);
    EXPECT_NE(s.world.findByPath("/Marked/Child"), nullptr);
    EXPECT_TRUE(kept.activeInHierarchy());
    // The routine began waiting before the change and resumes in the very frame that carries it
    // out, after that frame's updates.
    EXPECT_EQ(s.log.back(), "Kept:tick");
    // The object must not be switched off even briefly, since hiding it would end its routines.
    EXPECT_EQ(std::count(s.log.begin(), s.log.end(), "Kept:disable"), 0);
}

TEST_F(SceneLoad, UnknownOrBrokenScenesLeaveTheActiveSceneAlone) {
    s.world.loadScene("One");
    s.frame();
    s.log.clear();
    s.world.loadScene("Nope");
    // An unknown name is refused at once, so nothing is left for the next frame to do.
    EXPECT_FALSE(s.world.sceneLoadPending());
    s.world.loadSceneIndex(7);
    // This name is in the build order, so the request gets as far as build(), which logs the error
    // and returns false.
    s.world.loadScene("Broken");
    s.frame();
    EXPECT_EQ(s.log, (Log{"frame", "P:update", "X:update", "Y:update", "W:update"}));
    EXPECT_EQ(s.world.activeSceneName(), "One");
    EXPECT_EQ(s.journalWith("log-error"),
              (Log{"log-error there is no scene named \"Nope\" in the build order",
                   "log-error there is no scene at build index 7",
                   "log-error scenes/Broken.json:1: broken"}));
}

}  // namespace
}  // namespace triform::test

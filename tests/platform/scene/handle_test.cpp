// Safe handles: empty once the target is destroyed or its world is gone, never resurrected by a
// reused slot. Delayed destroys.

#include <gtest/gtest.h>

#include "platform/base/programmer_error.h"

#include <memory>
#include <random>
#include <string>
#include <vector>

#include "tests/platform/scene/stage.h"

namespace triform::test {
namespace {

// Exercises ObjectRef, Ref and AnyRef against what can end or hide their target: a destroy, the
// end of a world, another world being active. The tests take handles while the target lives, then
// end it and read the handle as a bool. A destroy is only a request until a frame runs, so a frame
// comes between the request and the check for emptiness. The second group counts frames of
// kFrame60 to pin down when a delayed destroy lands.
TEST(Handles, EmptyAfterDestroyAndNotResurrectedBySlotReuse) {
    Stage s;
    auto& a = s.obj("A");
    Rec& ra = s.rec(a);
    const ObjectRef oldObject = &a;
    const Ref<Rec> oldComponent = &ra;
    const AnyRef oldAny = &ra;
    s.world.destroy(a);
    s.frame();
    // An assertion, because refilling slots proves nothing unless the first object has really
    // gone.
    ASSERT_FALSE(oldObject);
    // Fill the freed slots again.
    std::vector<ObjectRef> fresh;
    // One object and one component were freed; making four of each gives their slots several
    // chances to be taken.
    for (int i = 0; i < 4; ++i) {
        auto& b = s.obj("B");
        s.rec(b);
        fresh.emplace_back(&b);
    }
    EXPECT_FALSE(oldObject);
    EXPECT_EQ(oldObject.get(), nullptr);
    EXPECT_FALSE(oldComponent);
    EXPECT_FALSE(oldAny);
    for (const ObjectRef& f : fresh) {
        ASSERT_TRUE(f);
        // A live handle must differ from a stale one even when both name the same slot.
        EXPECT_NE(f, oldObject);
        EXPECT_EQ(f->name(), "B");
        EXPECT_NE(f->getComponent<Rec>(), nullptr);
    }
}

TEST(Handles, ChildAndComponentHandlesGoWithTheirRoot) {
    Stage s;
    auto& a = s.obj("A");
    auto& b = s.obj("B", &a);
    const Ref<Rec> rb = &s.rec(b);
    const ObjectRef hb = &b;
    s.world.destroy(a);
    EXPECT_TRUE(hb);  // until the end of the frame
    s.frame();
    EXPECT_FALSE(hb);
    EXPECT_FALSE(rb);
}

TEST(Handles, EmptyOnceTheirWorldIsGone) {
    ObjectRef object;
    Ref<Rec> component;
    // Declared before both worlds: Rec keeps a pointer to the log and still writes its disable and
    // destroy lines while a world is torn down.
    Log log;
    {
        World w;
        auto& a = w.createObject("A");
        object = &a;
        component = &a.addComponent<Rec>(log);
        ASSERT_TRUE(object);
        ASSERT_TRUE(component);
    }
    EXPECT_FALSE(object);
    EXPECT_FALSE(component);
    // A new world reuses the same slot numbers; the old handles stay empty.
    World fresh;
    auto& b = fresh.createObject("B");
    b.addComponent<Rec>(log);
    EXPECT_FALSE(object);
    EXPECT_FALSE(component);
    EXPECT_TRUE(ObjectRef(&b));
}

TEST(Handles, AHandleOfAnotherLiveWorldIsAProgrammerErrorAndReadsAsEmpty) {
    World older;
    const ObjectRef h = &older.createObject("A");
    const Ref<Component> c = &older.createObject("B").addComponent<Component>();
    ASSERT_TRUE(h);
    {
        // The newest world becomes the active one, and handles resolve against the active world.
        World newer;
        EXPECT_EQ(World::active(), &newer);
        ProgrammerErrors::Catch caught;
        EXPECT_FALSE(h);
        EXPECT_FALSE(c);
        // One report per failed read, h first and then c, so message 0 belongs to the object
        // handle.
        ASSERT_EQ(caught.messages().size(), 2U);
        EXPECT_EQ(caught.messages()[0],
                  "scene: a handle of world " + std::to_string(older.serial()) +
                      " was resolved while world " + std::to_string(newer.serial()) + " is active");
    }
    // The mismatch did not spoil the handle: it works again once its own world is active.
    EXPECT_EQ(World::active(), &older);
    EXPECT_TRUE(h);
    // A handle of a world that has ended is no mistake: it reads as empty, quietly.
    ObjectRef gone;
    {
        World brief;
        gone = &brief.createObject("C");
    }
    ProgrammerErrors::Catch caught;
    EXPECT_FALSE(gone);
    EXPECT_TRUE(caught.messages().empty());
}

TEST(Handles, WorldsDestroyedOutOfOrderLeaveNoDanglingActiveWorld) {
    auto first = std::make_unique<World>();
    auto second = std::make_unique<World>();
    const ObjectRef h = &second->createObject("A");
    // The older world ends first, so the end of the second must not fall back to it.
    first.reset();
    EXPECT_EQ(World::active(), second.get());
    EXPECT_TRUE(h);
    second.reset();
    EXPECT_EQ(World::active(), nullptr);
    EXPECT_FALSE(h);  // would read freed memory if the first world were still "active"
}

// --- Delayed destroy ---------------------------------------------------------------------------

TEST(DelayedDestroy, TakesEffectAfterThatMuchGameTime) {
    Stage s;
    auto& a = s.obj("A");
    s.rec(a);
    const ObjectRef h = &a;
    s.world.destroy(a, 3.0);
    int frames = 0;
    // The bound ends the loop if the object never goes.
    while (h && frames < 1000) {
        s.world.runFrame(kFrame60);
        ++frames;
    }
    // 90 frames are 1.5 s, so 3.0 s take 180.
    EXPECT_EQ(frames, 180);
}

TEST(DelayedDestroy, StandsStillAtTimeScaleZero) {
    Stage s;
    auto& a = s.obj("A");
    const ObjectRef h = &a;
    s.world.destroy(a, 3.0);
    for (int i = 0; i < 90; ++i) s.world.runFrame(kFrame60);  // 1.5 s
    s.world.time().setTimeScale(0);
    for (int i = 0; i < 1000; ++i) s.world.runFrame(kFrame60);
    EXPECT_TRUE(h);
    s.world.time().setTimeScale(1);
    // 90 frames before the pause and 89 after it make 179, one short of the 180 that 3 s need; the
    // 1000 paused frames add nothing.
    for (int i = 0; i < 89; ++i) s.world.runFrame(kFrame60);
    EXPECT_TRUE(h);
    s.world.runFrame(kFrame60);
    EXPECT_FALSE(h);
}

TEST(DelayedDestroy, AnImmediateDestroyStillWins) {
    Stage s;
    auto& a = s.obj("A");
    const ObjectRef h = &a;
    s.world.destroy(a, 3.0);
    // The pending 3 s delay must not hold this request back: one frame is enough.
    s.world.destroy(a);
    s.world.runFrame(kFrame60);
    EXPECT_FALSE(h);
}

// A timed hide comes due in the same frame as a destroy of the same delay, and leaves the
// object (and its handle) for reuse; showing it again and hiding later starts a new timer.
TEST(DelayedDestroy, AHideLaterFallsDueInTheSameFrameAndKeepsTheObject) {
    Stage s;
    auto& gone = s.obj("Gone");
    auto& hidden = s.obj("Hidden");
    const ObjectRef g = &gone, h = &hidden;
    s.world.runFrame(kFrame60);
    s.world.destroy(gone, 0.5);
    s.world.hideLater(hidden, 0.5);
    int frames = 0;
    while (g && frames < 1000) {
        EXPECT_TRUE(hidden.activeSelf()) << "frame " << frames;
        s.world.runFrame(kFrame60);
        ++frames;
    }
    EXPECT_EQ(frames, 30);
    ASSERT_TRUE(h);
    EXPECT_FALSE(hidden.activeSelf());
    hidden.setActive(true);
    s.world.hideLater(hidden, 0.25);
    for (int i = 0; i < 14; ++i) s.world.runFrame(kFrame60);
    EXPECT_TRUE(hidden.activeSelf());
    s.world.runFrame(kFrame60);
    EXPECT_FALSE(hidden.activeSelf());
    EXPECT_TRUE(h);
}

// Writes its object's name when it leaves the active hierarchy (a hide or a destroy).
class NoteGoing : public Component {
public:
    std::vector<std::string>* out = nullptr;
    void onDisable() override { out->push_back(object().name()); }
};

// Destroys and hides asked for with many delays at once (more kinds than are kept in order, so
// some wait unsorted), over many frames: each comes due in the frame its delay gives, and the
// ones due in one frame go in the order they were asked for, as a look through every waiting
// one would take them.
TEST(DelayedDestroy, DueOnesGoInTheOrderTheyWereAskedFor) {
    std::vector<std::string> went;  // before the world, whose teardown still hides the rest
    Stage s;
    std::vector<std::vector<std::string>> expected(400);  // by frame
    std::mt19937 random(3);
    int made = 0;
    for (int frame = 0; frame < 300; ++frame) {
        const int asks = std::uniform_int_distribution<int>(0, 4)(random);
        for (int i = 0; i < asks; ++i) {
            SceneObject& o = s.obj("O" + std::to_string(made++));
            o.addComponent<NoteGoing>().out = &went;
            const int k = std::uniform_int_distribution<int>(-1, 11)(random);
            const int kind = std::uniform_int_distribution<int>(0, 1)(random);
            // Half a frame past whole frames, so no due time sits on a frame's edge.
            const double delay = k < 0 ? 0 : (k + 0.5) * kFrame60;
            if (kind == 0)
                s.world.destroy(o, delay);
            else
                s.world.hideLater(o, delay);
            expected[static_cast<std::size_t>(frame + (k < 0 ? 1 : k + 1))].push_back(o.name());
        }
        went.clear();
        s.world.runFrame(kFrame60);
        ASSERT_EQ(went, expected[static_cast<std::size_t>(frame + 1)]) << "frame " << frame + 1;
    }
    EXPECT_GT(made, 400);
}

}  // namespace
}  // namespace triform::test

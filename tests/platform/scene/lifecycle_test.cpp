// The component lifecycle, one situation per row: what the situation does and the callbacks it
// must cause, in order ("frame" marks the start of each frame).

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "tests/platform/scene/stage.h"

namespace triform::test {
namespace {

// Plays small scenes and compares the complete callback log with the expected one. A table row
// supplies a function that builds a scene of recorders, some with a reaction inside a callback,
// and runs frames; the parameterised test gives it a fresh Stage and then compares. Objects made
// inside a build wake only when it ends, so reactions can be attached first, while objects made
// outside a build wake at once. The tests after the table cover what handles answer between a
// destroy and the end of the frame, and the order of callbacks when a world ends.
struct LifecycleCase {
    const char* name;
    std::function<void(Stage&)> play;
    std::vector<std::string> expected;
    friend void PrintTo(const LifecycleCase& c, std::ostream* os) { *os << c.name; }
};

void show(SceneObject& o) {
    o.setActive(true);
}
void hide(SceneObject& o) {
    o.setActive(false);
}

struct Pair {
    SceneObject* a;
    SceneObject* b;
};
// A scene of A with a child B, each with a recorder; either may start hidden.
Pair parentAndChild(Stage& s, bool aActive = true, bool bActive = true) {
    Pair p{};
    // Both recorders are attached before the build ends, so A and B wake in scene order, parent
    // first.
    s.build([&] {
        p.a = &s.obj("A", nullptr, aActive);
        s.rec(*p.a);
        p.b = &s.obj("B", p.a, bActive);
        s.rec(*p.b);
    });
    return p;
}

// A scene of A and a hidden B (A's child, or a root of its own); A shows B in callback `cb`;
// then `frames` frames run.
std::function<void(Stage&)> showDuring(Cb cb, bool childOfA, int frames) {
    // Captures by copy, because the table keeps this function and calls it long after showDuring
    // has returned.
    return [=](Stage& s) {
        s.build([&] {
            auto& a = s.obj("A");
            auto& b = s.obj("B", childOfA ? &a : nullptr, false);
            // `b` refers to an object owned by the world, not to a local, so the capture still
            // holds when the reaction runs after this build function has returned.
            s.rec(a).when(cb, [&b](Rec&) { show(b); });
            s.rec(b);
        });
        // Starts follow the order of enabling. Shown in A's wake, B is enabled before A and starts
        // before it. Shown in A's start, B still starts in that frame; shown in A's update, it
        // waits for the next, so that row runs two frames.
        s.frames(frames);
    };
}

const LifecycleCase kLifecycle[] = {
    {"SceneBuildWakesInSceneOrderStartsAfterWholeScene",
     [](Stage& s) {
         // An object is woken and enabled before its children, and a root's whole subtree before
         // the next root. All starts come before the first update.
         s.build([&] {
             auto& a = s.obj("A");
             s.rec(a);
             auto& b = s.obj("B", &a);
             s.rec(b);
             s.rec(s.obj("C", &b));
             s.rec(s.obj("D"));
         });
         s.frame();
     },
     {"A:wake", "A:enable", "B:wake", "B:enable", "C:wake", "C:enable", "D:wake", "D:enable",
      "frame", "A:start", "B:start", "C:start", "D:start", "A:update", "B:update", "C:update",
      "D:update"}},

    {"ComponentsOfOneObjectInTheirOrder",
     [](Stage& s) {
         s.build([&] {
             auto& a = s.obj("A");
             s.rec(a, "A1");
             // Disabled from the beginning: it wakes in its place between the others but gets no
             // enable, start or update.
             s.rec(a, "A2", false);
             s.rec(a, "A3");
         });
         s.frame();
     },
     {"A1:wake", "A1:enable", "A2:wake", "A3:wake", "A3:enable", "frame", "A1:start", "A3:start",
      "A1:update", "A3:update"}},

    {"DisabledComponentWakesAndStartsOnlyOnceEnabled",
     [](Stage& s) {
         Rec* r = nullptr;
         s.build([&] { r = &s.rec(s.obj("A"), {}, false); });
         s.frame();
         // Enabling calls onEnable at once, outside any frame; the start is held until the next
         // frame.
         r->setEnabled(true);
         s.frame();
         // Off and on again after the start gives a disable and an enable, but no second start.
         r->setEnabled(false);
         r->setEnabled(true);
         s.frame();
     },
     {"A:wake", "frame", "A:enable", "frame", "A:start", "A:update", "A:disable", "A:enable",
      "frame", "A:update"}},

    {"InactiveChildWakesWhenShown",
     [](Stage& s) {
         const Pair p = parentAndChild(s, true, false);
         s.frame();
         // The first frame passed without a callback for B. Showing it wakes it at once, and in
         // the next frame its start comes before A's update.
         show(*p.b);
         s.frame();
     },
     {"A:wake", "A:enable", "frame", "A:start", "A:update", "B:wake", "B:enable", "frame",
      "B:start", "A:update", "B:update"}},

    {"ActiveChildOfInactiveParentWakesWithIt",
     [](Stage& s) {
         const Pair p = parentAndChild(s, false, true);
         s.frame();
         // B's own flag was active all along; only its parent held it back, so showing A wakes
         // both.
         show(*p.a);
         s.frame();
     },
     {"frame", "A:wake", "A:enable", "B:wake", "B:enable", "frame", "A:start", "B:start",
      "A:update", "B:update"}},

    {"HidingAParentDisablesTheSubtreeShowingEnablesWithoutWake",
     [](Stage& s) {
         const Pair p = parentAndChild(s);
         s.frame();
         // Disables parent and child at once, so the next frame has no updates at all.
         hide(*p.a);
         s.frame();
         // Wake and start happen once in a component's life; coming back brings only the enables.
         show(*p.a);
         s.frame();
     },
     {"A:wake", "A:enable", "B:wake", "B:enable", "frame", "A:start", "B:start", "A:update",
      "B:update", "A:disable", "B:disable", "frame", "A:enable", "B:enable", "frame", "A:update",
      "B:update"}},

    {"HiddenBeforeItsStartStartsOnlyWhenShownAgain",
     [](Stage& s) {
         SceneObject* a = nullptr;
         s.build([&] {
             a = &s.obj("A");
             s.rec(*a);
         });
         // Falls between the enable and the first frame, so the start is still owed and runs in
         // the first frame after A is shown again.
         hide(*a);
         s.frame();
         show(*a);
         s.frame();
     },
     {"A:wake", "A:enable", "A:disable", "frame", "A:enable", "frame", "A:start", "A:update"}},

    {"ComponentAddedToAnActiveObjectWakesAtOnce",
     [](Stage& s) {
         auto& a = s.obj("A");
         // Marks that the wake comes from adding the recorder: outside a build there is nothing to
         // wait for.
         s.log.push_back("added");
         s.rec(a);
         s.frame();
     },
     {"added", "A:wake", "A:enable", "frame", "A:start", "A:update"}},

    {"ShowDuringWakeRunsAtOnce",
     showDuring(Cb::Wake, true, 1),
     {"A:wake", "B:wake", "B:enable", "A:enable", "frame", "B:start", "A:start", "B:update",
      "A:update"}},

    {"ShowDuringEnableRunsAtOnceStartsInEnableOrder",
     showDuring(Cb::Enable, true, 1),
     {"A:wake", "A:enable", "B:wake", "B:enable", "frame", "A:start", "B:start", "A:update",
      "B:update"}},

    {"ShowDuringStartStartsBeforeTheFirstUpdate",
     showDuring(Cb::Start, false, 1),
     {"A:wake", "A:enable", "frame", "A:start", "B:wake", "B:enable", "B:start", "A:update",
      "B:update"}},

    {"ShowDuringUpdateStartsNextFrame",
     showDuring(Cb::Update, false, 2),
     {"A:wake", "A:enable", "frame", "A:start", "A:update", "B:wake", "B:enable", "frame",
      "B:start", "A:update", "B:update"}},

    {"HideDuringWakeStopsTheRestOfTheObject",
     [](Stage& s) {
         SceneObject* a = nullptr;
         s.build([&] {
             a = &s.obj("A");
             bool first = true;
             s.rec(*a, "A1").when(Cb::Wake, [a, first](Rec&) mutable {
                 if (std::exchange(first, false)) hide(*a);
             });
             s.rec(*a, "A2");
             s.rec(s.obj("B", a));
         });
         s.frame();
         // A1 had woken but was not enabled, so it carries on with its enable and does not wake
         // twice. A2 and B had not been reached and get their wake only now.
         show(*a);
         s.frame();
     },
     {"A1:wake", "frame", "A1:enable", "A2:wake", "A2:enable", "B:wake", "B:enable", "frame",
      "A1:start", "A2:start", "B:start", "A1:update", "A2:update", "B:update"}},

    {"HideDuringEnable",
     [](Stage& s) {
         s.build([&] {
             auto& a = s.obj("A");
             // The hide takes effect inside A1's enable: A1 is disabled at once, and A2 and B do
             // not even wake.
             s.rec(a, "A1").when(Cb::Enable, [&a](Rec&) { hide(a); });
             s.rec(a, "A2");
             s.rec(s.obj("B", &a));
         });
         s.frame();
     },
     {"A1:wake", "A1:enable", "A1:disable", "frame"}},

    {"HideDuringStartSkipsUpdates",
     [](Stage& s) {
         s.build([&] {
             auto& a = s.obj("A");
             // The disable comes straight after the start, so A gets no update in this frame or
             // the next.
             s.rec(a).when(Cb::Start, [&a](Rec&) { hide(a); });
         });
         s.frames(2);
     },
     {"A:wake", "A:enable", "frame", "A:start", "A:disable", "frame"}},

    {"HideDuringUpdateSkipsTheHiddenOnesUpdate",
     [](Stage& s) {
         s.build([&] {
             auto& a = s.obj("A");
             auto& b = s.obj("B");
             // B has started and is due its update after A's, but is hidden before its turn. In
             // the second frame the reaction hides B again, which causes no callback.
             s.rec(a).when(Cb::Update, [&b](Rec&) { hide(b); });
             s.rec(b);
         });
         s.frames(2);
     },
     {"A:wake", "A:enable", "B:wake", "B:enable", "frame", "A:start", "B:start", "A:update",
      "B:disable", "frame", "A:update"}},

    {"ComponentThatDisablesItselfInEnable",
     [](Stage& s) {
         // The disable runs at once, nested in the enable, and the component is not started.
         s.build([&] { s.rec(s.obj("A")).when(Cb::Enable, [](Rec& r) { r.setEnabled(false); }); });
         s.frame();
     },
     {"A:wake", "A:enable", "A:disable", "frame"}},

    {"ComponentThatDisablesItselfInWake",
     [](Stage& s) {
         Rec* r = nullptr;
         // Disabled before its enable was due, so neither enable nor disable is called; the later
         // setEnabled(true) gives it its first enable.
         s.build(
             [&] { r = &s.rec(s.obj("A")).when(Cb::Wake, [](Rec& x) { x.setEnabled(false); }); });
         s.frame();
         r->setEnabled(true);
         s.frame();
     },
     {"A:wake", "frame", "A:enable", "frame", "A:start", "A:update"}},

    {"DestroyTakesEffectAtTheEndOfTheFrame",
     [](Stage& s) {
         s.build([&] {
             auto& a = s.obj("A");
             auto& b = s.obj("B");
             // Held as a handle because the reaction runs again in the second frame, when B is
             // gone; the empty handle then skips the destroy.
             ObjectRef target = &b;
             s.rec(a).when(Cb::Update, [target](Rec& r) {
                 if (target) r.world().destroy(*target);
             });
             s.rec(b);
         });
         s.frames(2);
     },
     {"A:wake", "A:enable", "B:wake", "B:enable", "frame", "A:start", "B:start", "A:update",
      "B:update", "B:disable", "B:destroy", "frame", "A:update"}},

    {"DestroyingAParentDisablesTheTreeThenDestroysIt",
     [](Stage& s) {
         const Pair p = parentAndChild(s);
         s.rec(s.obj("C"));
         // Requested before the frame, yet A and B still start and update in it. At its end the
         // whole tree is disabled before any of it is destroyed, and C is left alone.
         s.world.destroy(*p.a);
         s.frame();
     },
     {"A:wake", "A:enable", "B:wake", "B:enable", "C:wake", "C:enable", "frame", "A:start",
      "B:start", "C:start", "A:update", "B:update", "C:update", "A:disable", "B:disable",
      "A:destroy", "B:destroy"}},

    {"DestroyCallsOnlyWokenComponentsAndDisablesOnlyEnabledOnes",
     [](Stage& s) {
         SceneObject *a = nullptr, *b = nullptr;
         s.build([&] {
             // Hidden from the beginning, so its recorder never wakes and gets no destroy callback
             // either.
             a = &s.obj("A", nullptr, false);
             s.rec(*a);
             b = &s.obj("B");
             // Woken but disabled: it gets a destroy without a disable before it.
             s.rec(*b, {}, false);
         });
         s.world.destroy(*a);
         s.world.destroy(*b);
         s.frame();
     },
     {"B:wake", "frame", "B:destroy"}},

    {"DestroyDuringDestroyRunsInTheSameFrame",
     [](Stage& s) {
         s.build([&] {
             auto& a = s.obj("A");
             auto& b = s.obj("B");
             // Runs at the end of the frame, while destroys are being carried out; the new request
             // is taken up in the same pass, after A is done.
             s.rec(a).when(Cb::Destroy, [&b](Rec& r) { r.world().destroy(b); });
             s.rec(b);
             // Asked for before A has even woken; A still wakes and lives through the frame.
             s.world.destroy(a);
         });
         s.frame();
     },
     {"A:wake", "A:enable", "B:wake", "B:enable", "frame", "A:start", "B:start", "A:update",
      "B:update", "A:disable", "A:destroy", "B:disable", "B:destroy"}},
};

class Lifecycle : public ::testing::TestWithParam<LifecycleCase> {};

TEST_P(Lifecycle, CallbacksInOrder) {
    Stage s;
    GetParam().play(s);
    // Compares the whole list, so an extra callback fails the row just as a missing one does.
    EXPECT_EQ(s.log, GetParam().expected);
}

// The row names become part of the test names, so they must be unique and hold no spaces or
// punctuation.
INSTANTIATE_TEST_SUITE_P(Situations, Lifecycle, ::testing::ValuesIn(kLifecycle),
                         [](const auto& p) { return std::string(p.param.name); });

// --- Destroy: the object answers until the end of the frame -----------------------------------

TEST(Destroy, ObjectAnswersUntilTheEndOfTheFrameThenHandlesAreEmpty) {
    Stage s;
    auto& a = s.obj("A");
    auto& b = s.obj("B", &a);
    Rec& r = s.rec(b);
    const ObjectRef ra = &a, rb = &b;
    const Ref<Rec> rr = &r;
    bool answeredInLate = false;
    // Needs a FrameRec, since Rec does not override the late update. That hook runs after the
    // updates, so it sees A once Killer has asked for its destruction.
    s.rec<FrameRec>(s.obj("Watcher")).when(Cb::Late, [&](Rec&) {
        answeredInLate = ra && rb && rr && rb->parent() == &a && ra->destroyRequested();
    });
    s.rec(s.obj("Killer")).when(Cb::Update, [ra](Rec& k) {
        if (ra) k.world().destroy(*ra);
    });
    const std::size_t before = s.world.objectCount();
    s.frame();
    EXPECT_TRUE(answeredInLate);
    EXPECT_FALSE(ra);
    EXPECT_FALSE(rb);
    EXPECT_FALSE(rr);
    // A and its child B are gone; Watcher and Killer remain.
    EXPECT_EQ(s.world.objectCount(), before - 2);
    EXPECT_EQ(s.world.findByPath("/A"), nullptr);
}

// --- Teardown ---------------------------------------------------------------------------------

TEST(Teardown, WorldDestructionDisablesThenDestroysEverything) {
    Log log;
    {
        // Uses a World directly instead of a Stage, so that the closing brace ends it while the
        // log lives on.
        World w;
        w.beginBuild();
        auto& a = w.createObject("A");
        a.addComponent<Rec>(log);
        // Being persistent does not spare A when the world itself ends.
        a.markPersistent();
        w.createObject("B", &a).addComponent<Rec>(log);
        w.createObject("C").addComponent<Rec>(log);
        w.endBuild();
        log.clear();
    }
    // All disables come before the first destroy, across separate roots as well as within a tree.
    EXPECT_EQ(log,
              (Log{"A:disable", "B:disable", "C:disable", "A:destroy", "B:destroy", "C:destroy"}));
}

}  // namespace
}  // namespace triform::test

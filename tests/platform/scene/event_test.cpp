// Process-wide events: the snapshot taken at a raise, edits during a raise, copies of a handler
// and the result of an event.

#include "platform/scene/event.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/scene/registry.h"
#include "platform/scene/world.h"

namespace triform {
namespace {

using Calls = std::vector<std::string>;

// Handlers identified by (listener, method), the way components subscribe.
struct Listener {
    // Not owned. The listeners of a test append to the same list, which makes the order of calls
    // across them visible.
    Calls* calls;
    std::string name;
    // Added to the argument by answer(), so the result of a raise tells which listener gave it.
    int value = 0;
    void onPing() { calls->push_back(name); }
    void heard(int d) { calls->push_back(name + " " + std::to_string(d)); }
    int answer(int x) {
        calls->push_back(name);
        return x + value;
    }
};

TEST(Event, CallsHandlersInTheOrderAdded) {
    Calls calls;
    Listener a{&calls, "a"}, b{&calls, "b"}, c{&calls, "c"};
    Event<void()> e;
    // Added as b, a, c, so that neither the names nor the order of declaration gives the expected
    // result by chance.
    e.add(&b, &Listener::onPing);
    e.add(&a, &Listener::onPing);
    e.add(&c, &Listener::onPing);
    e.raise();
    EXPECT_EQ(calls, (Calls{"b", "a", "c"}));
}

TEST(Event, HandlerAddedDuringARaiseWaitsForTheNextOne) {
    Calls calls;
    Event<void()> e;
    // Only the address of tag matters: it is the key under which a lambda is added and later
    // removed.
    int tag = 0;
    e.add(&tag, [&] {
        calls.push_back("adder");
        e.add(&calls, [&] { calls.push_back("added"); });
    });
    e.raise();
    EXPECT_EQ(calls, (Calls{"adder"}));
    calls.clear();
    // Without this the adder would run in the second raise too and put its own entry in the calls.
    e.remove(&tag);
    e.raise();
    EXPECT_EQ(calls, (Calls{"added"}));
}

TEST(Event, HandlerRemovedDuringARaiseIsStillCalledByItButNotLater) {
    Calls calls;
    Listener late{&calls, "late"};
    Event<void()> e;
    int tag = 0;
    // The remover is added first, so the other handler is still to be called when it is removed;
    // the raise works from its snapshot and calls it all the same.
    e.add(&tag, [&] {
        calls.push_back("remover");
        e.remove(&late, &Listener::onPing);
    });
    e.add(&late, &Listener::onPing);
    e.raise();
    EXPECT_EQ(calls, (Calls{"remover", "late"}));
    EXPECT_EQ(e.count(), 1u);
    calls.clear();
    e.raise();
    EXPECT_EQ(calls, (Calls{"remover"}));
}

TEST(Event, HandlerThatRemovesItselfRunsOnce) {
    Calls calls;
    Event<void()> e;
    Listener before{&calls, "before"}, after{&calls, "after"};
    int self = 0;
    e.add(&before, &Listener::onPing);
    e.add(&self, [&] {
        calls.push_back("self");
        // Taking out the running handler must not shift the walk past the one behind it, so
        // "after" is expected in the first raise as well.
        e.remove(&self);
    });
    e.add(&after, &Listener::onPing);
    e.raise();
    e.raise();
    EXPECT_EQ(calls, (Calls{"before", "self", "after", "before", "after"}));
}

// The snapshots are {outer, gone} for raise 0, {outer, gone, fresh} for raise 1 and {outer, fresh}
// for raise 2. Raise 0 then resumes with its own list, which is why "gone 0" comes last.
TEST(Event, NestedRaiseTakesItsOwnSnapshot) {
    Calls calls;
    Event<void(int)> e;
    Listener gone{&calls, "gone"};
    int outer = 0, fresh = 0;
    e.add(&outer, [&](int depth) {
        calls.push_back("outer " + std::to_string(depth));
        // The nested raises call this handler again; without the return it would raise from within
        // itself without end.
        if (depth != 0) return;
        e.add(&fresh, [&](int d) { calls.push_back("fresh " + std::to_string(d)); });
        e.raise(1);  // sees the fresh handler
        e.remove(&gone, &Listener::heard);
        e.raise(2);  // no longer sees the removed one
    });
    e.add(&gone, &Listener::heard);
    e.raise(0);
    // The outer raise still calls the handler removed while it ran, but not the one added.
    EXPECT_EQ(calls,
              (Calls{"outer 0", "outer 1", "gone 1", "fresh 1", "outer 2", "fresh 2", "gone 0"}));
    EXPECT_EQ(e.count(), 2u);
}

TEST(Event, AddingTwiceCallsTwiceAndRemoveTakesTheLastCopy) {
    Calls calls;
    Listener a{&calls, "a"}, b{&calls, "b"};
    Event<void()> e;
    e.add(&a, &Listener::onPing);
    e.add(&b, &Listener::onPing);
    e.add(&a, &Listener::onPing);
    e.raise();
    EXPECT_EQ(calls, (Calls{"a", "b", "a"}));
    calls.clear();
    // From a, b, a this leaves a, b. Taking the first copy instead would leave b, a, which the
    // next check would catch.
    e.remove(&a, &Listener::onPing);
    e.raise();
    EXPECT_EQ(calls, (Calls{"a", "b"}));
    e.remove(&a, &Listener::onPing);
    e.remove(&a, &Listener::onPing);  // none left: nothing happens
    calls.clear();
    e.raise();
    EXPECT_EQ(calls, (Calls{"b"}));
}

TEST(Event, RemoveDuringARaiseTakesTheLastCopyToo) {
    Calls calls;
    Listener a{&calls, "a"};
    Event<void()> e;
    int tag = 0;
    e.add(&a, &Listener::onPing);
    // Runs between the two copies of a, so one copy is removed while the second is still to be
    // called by this raise.
    e.add(&tag, [&] { e.remove(&a, &Listener::onPing); });
    e.add(&a, &Listener::onPing);
    e.raise();  // both copies still called by this raise
    EXPECT_EQ(calls, (Calls{"a", "a"}));
    calls.clear();
    e.remove(&tag);
    e.raise();
    EXPECT_EQ(calls, (Calls{"a"}));
}

TEST(Event, ResultIsTheLastHandlersAndZeroWithNone) {
    Calls calls;
    Event<int(int)> e;
    // With no handler to ask, the result is the value-initialised return type: 0, an empty string
    // or 0.0.
    EXPECT_EQ(e.raise(5), 0);
    Event<std::string()> text;
    EXPECT_EQ(text.raise(), "");
    Event<float()> number;
    EXPECT_EQ(number.raise(), 0.0f);

    Listener one{&calls, "one", 1}, ten{&calls, "ten", 10};
    e.add(&ten, &Listener::answer);
    e.add(&one, &Listener::answer);
    // Both handlers run, but the result comes from the last one added: 5 + 1 = 6. Once that is
    // removed, ten answers with 5 + 10 = 15.
    EXPECT_EQ(e.raise(5), 6);
    e.remove(&one, &Listener::answer);
    EXPECT_EQ(e.raise(5), 15);
    EXPECT_EQ(calls, (Calls{"ten", "one", "ten"}));
}

TEST(Event, AMethodFixedAtCompileTimeIsTheSameHandler) {
    Calls calls;
    Listener a{&calls, "a", 1}, b{&calls, "b", 2};
    Event<int(int)> e;
    // The method is a template argument here and a run-time argument in the next line. Both must
    // lead to the same identity, or the mixed removals below would find nothing.
    e.add<&Listener::answer>(&a);
    e.add(&b, &Listener::answer);
    e.add<&Listener::answer>(&b);
    // The list is a, b, b, so the last b answers 10 + 2 = 12. After the two removals one b is left
    // and gives 20 + 2 = 22.
    EXPECT_EQ(e.raise(10), 12);
    e.remove(&a, &Listener::answer);  // either form removes either form
    e.remove<&Listener::answer>(&b);  // the last added copy of b's
    EXPECT_EQ(e.raise(20), 22);
    EXPECT_EQ(calls, (Calls{"a", "b", "b", "b"}));
    EXPECT_EQ(e.count(), 1u);
}

TEST(Event, RemovedFreeHandlersAreReleasedOnceNoRaiseNeedsThem) {
    Event<void()> e;
    auto held = std::make_shared<int>(0);
    int now = 0, later = 0;
    e.add(&now, [held] {});
    // The handler removes itself while its own captures are in use. Destroying it on the spot
    // would pull them from under the running lambda, so the release has to wait for the end of the
    // raise.
    e.add(&later, [held, &e, &later] { e.remove(&later); });
    // One reference is the local variable, and each stored lambda holds one more.
    EXPECT_EQ(held.use_count(), 3);
    e.remove(&now);  // not raising: released at once
    EXPECT_EQ(held.use_count(), 2);
    e.raise();  // removes itself while it runs: released when the raise ends
    EXPECT_EQ(held.use_count(), 1);
    EXPECT_TRUE(e.empty());
}

TEST(Event, ACopyHasNoHandlers) {
    Calls calls;
    Listener a{&calls, "a"};
    Event<void()> e;
    e.add(&a, &Listener::onPing);
    // Copying takes none of the handlers along and leaves those of the source in place, as the
    // raise of e below confirms.
    Event<void()> copy(e);
    copy.raise();
    EXPECT_TRUE(calls.empty());
    EXPECT_TRUE(copy.empty());
    e.raise();
    EXPECT_EQ(calls, (Calls{"a"}));
}

TEST(Event, ClearDuringARaiseLetsItFinish) {
    Calls calls;
    Listener a{&calls, "a"}, b{&calls, "b"};
    Event<void()> e;
    int tag = 0;
    // This handler also clears itself, so the second raise calls only b and does not clear the
    // event again.
    e.add(&tag, [&] { e.clear(); });
    e.add(&a, &Listener::onPing);
    e.raise();
    EXPECT_TRUE(e.empty());
    e.add(&b, &Listener::onPing);
    e.raise();
    EXPECT_EQ(calls, (Calls{"a", "b"}));
}

}  // namespace
}  // namespace triform

// --- listen(): a subscription the component owns ------------------------------------------------

namespace triform {
namespace {

// Subscribes in onEnable and has no onDisable to undo it: listen() ties the subscription to the
// enabled state. The event is static, so it is shared by all Hearers and outlives the world; a
// subscription left behind would point at a destroyed component.
struct Hearer : Component {
    static Event<void(int)> Told;
    Calls* calls = nullptr;
    void onEnable() override { listen(Told, &Hearer::heard); }
    void heard(int v) { calls->push_back(object().name() + " " + std::to_string(v)); }
};
Event<void(int)> Hearer::Told;

TEST(Listen, ASubscriptionLastsWhileTheComponentIsEnabled) {
    Registry::global().add<Hearer>("Hearer");  // so that instantiate can copy it
    Calls calls;
    {
        World world;
        SceneObject& a = world.createObject("A");
        auto& h = a.addComponent<Hearer>();
        h.calls = &calls;
        world.runFrame(1.0 / 60);  // added after wake: enabled at once
        SceneObject& b = world.createObject("B");
        b.addComponent<Hearer>().calls = &calls;
        Hearer::Told.raise(1);
        h.setEnabled(false);
        Hearer::Told.raise(2);
        // Enabling subscribes anew at the end of the list, so from here B hears before A: "B 3",
        // then "A 3".
        h.setEnabled(true);  // once again, not twice
        Hearer::Told.raise(3);
        a.setActive(false);  // hiding disables it
        Hearer::Told.raise(4);
        a.setActive(true);
        world.destroy(b);
        // destroy() only marks B; the frame has to run before its subscription is gone and raise 5
        // reaches A alone.
        world.runFrame(1.0 / 60);
        Hearer::Told.raise(5);
        // The copy takes over the calls pointer, so it writes to the same list as A.
        SceneObject& copy = world.instantiate(a);  // the copy subscribes its own
        copy.setName("C");
        Hearer::Told.raise(6);
    }
    EXPECT_EQ(calls, (Calls{"A 1", "B 1", "B 2", "B 3", "A 3", "B 4", "A 5", "A 6", "C 6"}));
    EXPECT_EQ(Hearer::Told.count(), 0U);  // the world's end dropped every subscription
}

}  // namespace
}  // namespace triform

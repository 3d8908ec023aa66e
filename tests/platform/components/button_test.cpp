// Button: presses are taken only while interactable, enabled and active; bindings run in
// order with their bound arguments; a broken binding is logged and the rest still run.

#include "platform/ui/button.h"

#include "component_fixture.h"

namespace triform::testing {
namespace {

// Drives a Button at /Canvas/Play through click, pointerDown and pointerUp, and reads the outcome
// from a CallRecorder on a separate root object. A test fills the button's binding lists with
// recorder methods named as strings, presses, and compares the recorded calls, whose order is the
// order the bindings ran in. The recorder sits outside the canvas, so hiding the button or its
// parent leaves the bindings' target active.
class ButtonTest : public ComponentTest {
protected:
    // These initializers run after the ComponentTest constructor, which has registered the classes
    // by then. The canvas must stay declared above the button, whose initializer takes it as
    // parent.
    SceneObject& canvas = world.createObject("Canvas");
    Button& button = world.createObject("Play", &canvas).addComponent<Button>();
    CallRecorder& rec = world.createObject("Manager").addComponent<CallRecorder>();
};

TEST_F(ButtonTest, PressesAreGatedByInteractableEnabledAndActive) {
    struct Case {
        const char* name;
        bool interactable, enabled, selfActive, parentActive;
        bool taken;
    };
    const Case cases[] = {
        {"all on", true, true, true, true, true},
        {"not interactable", false, true, true, true, false},
        {"component disabled", true, false, true, true, false},
        {"button hidden", true, true, false, true, false},
        {"parent hidden", true, true, true, false, false},
    };
    button.onClick = {bindTo(rec, "ping")};
    button.onPointerDown = {bindTo(rec, "takeText", std::string("down"))};
    button.onPointerUp = {bindTo(rec, "takeText", std::string("up"))};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        rec.calls.clear();
        // Every row writes all four switches, so none inherits the row before. The first row has
        // already let go of its press when the next turns the button off; a press still held would
        // send its release into the list just cleared.
        button.interactable = c.interactable;
        button.setEnabled(c.enabled);
        button.object().setActive(c.selfActive);
        canvas.setActive(c.parentActive);
        EXPECT_EQ(button.click(), c.taken);
        EXPECT_EQ(button.pointerDown(), c.taken);
        EXPECT_EQ(button.pointerUp(), c.taken);
        const std::vector<std::string> all = {"ping", "text down", "text up"};
        EXPECT_EQ(rec.calls, c.taken ? all : std::vector<std::string>{});
    }
}

// A held button that stops taking input gets its release at once, one time; one that was let go
// of first, or never pressed, gets nothing.
TEST_F(ButtonTest, AHeldButtonThatGoesAwayIsReleasedOnce) {
    struct Case {
        const char* name;
        bool pressed, letGo;
        void (*takeAway)(Button&);
        std::vector<std::string> calls;
    };
    const auto hide = [](Button& b) { b.object().setActive(false); };
    const auto hideParent = [](Button& b) { b.object().parent()->setActive(false); };
    const auto disable = [](Button& b) { b.setEnabled(false); };
    const std::vector<std::string> downUp = {"text down", "text up"};
    // The first four rows expect the same two calls by different ways: while held, the release
    // comes from the hiding or disabling itself; in the let-go row it came from pointerUp, and
    // hiding must not add a second.
    const Case cases[] = {
        {"held, hidden", true, false, hide, downUp},
        {"held, parent hidden", true, false, hideParent, downUp},
        {"held, disabled", true, false, disable, downUp},
        {"let go of, then hidden", true, true, hide, downUp},
        {"never pressed, hidden", false, false, hide, {}},
    };
    button.onPointerDown = {bindTo(rec, "takeText", std::string("down"))};
    button.onPointerUp = {bindTo(rec, "takeText", std::string("up"))};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        rec.calls.clear();
        if (c.pressed) {
            EXPECT_TRUE(button.pointerDown());
        }
        if (c.letGo) {
            EXPECT_TRUE(button.pointerUp());
        }
        c.takeAway(button);
        EXPECT_FALSE(button.pointerUp()) << "the finger comes up on a button that is gone";
        EXPECT_EQ(rec.calls, c.calls);
        canvas.setActive(true);
        button.object().setActive(true);
        button.setEnabled(true);
        EXPECT_EQ(rec.calls, c.calls) << "shown again, nothing is pressed anew";
    }
}

TEST_F(ButtonTest, ClickCallsEachBindingInOrderWithItsArgument) {
    // 0.5 has an exact float form, so narrowing the bound double for takeFloat leaves the recorded
    // text exact.
    button.onClick = {bindTo(rec, "takeInt", std::int64_t{4}), bindTo(rec, "takeFloat", 0.5),
                      bindTo(rec, "takeText", std::string("Level1")), bindTo(rec, "takeBool", true),
                      bindTo(rec, "ping")};
    EXPECT_TRUE(button.click());
    EXPECT_EQ(rec.calls,
              (std::vector<std::string>{"int 4", "float 0.5", "text Level1", "bool true", "ping"}));
}

TEST_F(ButtonTest, ABrokenBindingIsLoggedAndTheOthersStillRun) {
    auto& gone = world.createObject("Gone").addComponent<CallRecorder>();
    // Three bindings fail for three different reasons and the working one comes last, so its ping
    // shows that the run went on past each failure. The 2.5 is refused, not cut to 2.
    button.onClick = {bindTo(gone, "ping"), bindTo(rec, "noSuchMethod"),
                      bindTo(rec, "takeInt", 2.5), bindTo(rec, "ping")};
    world.destroy(gone.object());
    frames(1);
    EXPECT_TRUE(button.click());
    EXPECT_EQ(rec.calls, (std::vector<std::string>{"ping"}));
    EXPECT_TRUE(
        journalHas("log-error Button on /Canvas/Play: the click binding to ping was not "
                   "called: its target is gone"));
    EXPECT_TRUE(journalHas("binding to noSuchMethod was not called: the target has no method"));
    EXPECT_TRUE(journalHas("binding to takeInt was not called: expected a 32-bit integer"));
}

// A click handler that rewrites the button's bindings (the list grows past its capacity) and
// hides the button, mid-click.
class RewiresButton : public Component {
public:
    Ref<Button> button;
    AnyRef other;
    int clicks = 0;
    // Clearing removes the very binding whose call is running, and the pushes put new ones in its
    // place, so a click that walked the live list would be reading elements that are gone.
    void rewire() {
        ++clicks;
        button->onClick.clear();
        for (int i = 0; i < 16; ++i)
            button->onClick.push_back(bindTo(*other.get(), "takeText", std::string("added")));
        button->object().setActive(false);
    }
    static void reflect(ClassBuilder<RewiresButton>& c) {
        c.method("rewire", &RewiresButton::rewire);
    }
};

TEST_F(ButtonTest, AHandlerThatEditsTheButtonDoesNotDisturbTheClick) {
    Registry::global().add<RewiresButton>("RewiresButton");
    auto& h = world.createObject("Rewirer").addComponent<RewiresButton>();
    h.button = &button;
    h.other = &rec;
    // rewire comes first, so ping is due only after the list has been replaced and the button
    // hidden.
    button.onClick = {bindTo(h, "rewire"), bindTo(rec, "ping")};
    EXPECT_TRUE(button.click());
    EXPECT_EQ(h.clicks, 1);
    EXPECT_EQ(rec.calls, (std::vector<std::string>{"ping"}))
        << "the click runs the list it began with";
    EXPECT_FALSE(button.click()) << "hidden now";
    button.object().setActive(true);
    rec.calls.clear();
    EXPECT_TRUE(button.click());
    // rewire left the list when it was cleared, so this click makes just the 16 added calls and no
    // ping.
    EXPECT_EQ(rec.calls.size(), 16u);
}

}  // namespace
}  // namespace triform::testing

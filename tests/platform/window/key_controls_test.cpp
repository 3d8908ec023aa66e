// Keys through the on-screen controls: a key is a finger on every active control bound to one
// of its table's methods; the engine's keys and axes follow; pause and resume on Escape by the
// time scale; two devices on one key make one finger.

#include "platform/window/key_controls.h"

#include <gtest/gtest.h>

#include "app/game_app.h"
#include "app/scenario/scenario_probe.h"
#include "platform/scene/world.h"
#include "platform/ui/button.h"

namespace triform {
namespace {

/// Stands in for a game class of the table: it records each call.
class FakeControls : public Component {
public:
    std::vector<std::string> calls;
    void raceForwardPointer(std::string arg) { calls.push_back("forward " + arg); }
    void swap() { calls.push_back("swap"); }
    void PauseButtonClicked() { calls.push_back("pause"); }
    void ResumeButtonClicked() { calls.push_back("resume"); }
    static void reflect(ClassBuilder<FakeControls>& c) {
        c.method("raceForwardPointer", &FakeControls::raceForwardPointer)
            .method("swap", &FakeControls::swap)
            .method("PauseButtonClicked", &FakeControls::PauseButtonClicked)
            .method("ResumeButtonClicked", &FakeControls::ResumeButtonClicked);
    }
};

/// Stands in for the pause dialogue's handlers.
class FakePause : public FakeControls {
public:
    static void reflect(ClassBuilder<FakePause>& c) {
        c.method("PauseButtonClicked", &FakeControls::PauseButtonClicked)
            .method("ResumeButtonClicked", &FakeControls::ResumeButtonClicked);
    }
};

class KeyControlsTest : public ::testing::Test {
protected:
    void SetUp() override { GameApp::registerClasses(); }
    /// A world with a fake class registered under `className` and one button per binding.
    FakeControls& fake(const char* className) {
        // Each test names the class it stands in for; the registry keeps one entry per type,
        // so the name is fixed by the first test that registers it.
        static const ClassInfo& info = Registry::global().add<FakeControls>(className);
        (void)info;
        return world_.createObject("Input").addComponent<FakeControls>();
    }
    Button& control(FakeControls& target, const char* method, const char* downArg,
                    const char* upArg) {
        Button& b = world_.createObject(method).addComponent<Button>();
        if (downArg) {
            b.onPointerDown.push_back({AnyRef(&target), method, Value(std::string(downArg))});
            b.onPointerUp.push_back({AnyRef(&target), method, Value(std::string(upArg))});
        } else {
            b.onClick.push_back({AnyRef(&target), method, {}});
        }
        return b;
    }

    World world_;
    KeyControls keys_;
};

TEST(KeyControlsTable, EveryKeyOfTheControlsHasAnEntry) {
    for (const char* key : {"w", "up", "s", "down", "a", "left", "d", "right", "space", "b", "e",
                            "tab", "j", "escape"}) {
        bool found = false;
        for (const auto& e : KeyControls::table()) found = found || e.key == key;
        EXPECT_TRUE(found) << key;
    }
}

TEST_F(KeyControlsTest, AKeyPressesTheControlBoundToItsMethodLikeAFinger) {
    // The fake stands in for every class: it is registered under the driving input's name.
    FakeControls& input = fake("VehicleStandardInput");
    control(input, "raceForwardPointer", "Down", "Up");
    keys_.down(world_, "w");
    keys_.down(world_, "w");  // a repeat
    EXPECT_EQ(input.calls, std::vector<std::string>{"forward Down"});
    EXPECT_FLOAT_EQ(world_.input().axis("Vertical"), 1.0f);
    EXPECT_TRUE(world_.input().key(Key('w')));
    keys_.up(world_, "w");
    EXPECT_EQ(input.calls, (std::vector<std::string>{"forward Down", "forward Up"}));
    EXPECT_FLOAT_EQ(world_.input().axis("Vertical"), 0.0f);
    EXPECT_FALSE(world_.input().key(Key('w')));
}

TEST_F(KeyControlsTest, TwoDevicesOnOneKeyAreOneFinger) {
    FakeControls& input = fake("VehicleStandardInput");
    control(input, "raceForwardPointer", "Down", "Up");
    keys_.down(world_, "up", 0);
    keys_.down(world_, "up", 1);
    keys_.up(world_, "up", 0);
    EXPECT_EQ(input.calls, std::vector<std::string>{"forward Down"});
    keys_.up(world_, "up", 1);
    EXPECT_EQ(input.calls, (std::vector<std::string>{"forward Down", "forward Up"}));
}

TEST_F(KeyControlsTest, AHiddenOrGreyedControlIsNotPressed) {
    FakeControls& input = fake("VehicleStandardInput");
    control(input, "raceForwardPointer", "Down", "Up").object().setActive(false);
    keys_.down(world_, "w");
    keys_.up(world_, "w");
    EXPECT_TRUE(input.calls.empty());
}

TEST_F(KeyControlsTest, ReleasingAllOnFocusLossLetsGoWithoutClicks) {
    FakeControls& input = fake("VehicleStandardInput");
    control(input, "raceForwardPointer", "Down", "Up");
    keys_.down(world_, "w");
    keys_.releaseAll(world_);
    EXPECT_EQ(input.calls, (std::vector<std::string>{"forward Down", "forward Up"}));
    EXPECT_FALSE(keys_.held("w"));
}

TEST_F(KeyControlsTest, EscapePausesARunningGameAndResumesAFrozenOne) {
    Registry::global().add<FakePause>("PauseScript");
    auto& pause = world_.createObject("Pause").addComponent<FakePause>();
    control(pause, "PauseButtonClicked", nullptr, nullptr);
    control(pause, "ResumeButtonClicked", nullptr, nullptr);
    keys_.down(world_, "escape");
    EXPECT_TRUE(world_.input().key(Key::Escape));  // the back key, too
    keys_.up(world_, "escape");
    world_.time().setTimeScale(0);
    keys_.down(world_, "escape");
    keys_.up(world_, "escape");
    EXPECT_EQ(pause.calls, (std::vector<std::string>{"pause", "resume"}));
}

}  // namespace
}  // namespace triform

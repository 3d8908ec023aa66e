// The on-screen driving input: the handlers' texts, the continuous and plain throttle rules
// against the vehicle's signed speed, the "GameStarted" hold of a fresh installation, the brake
// toggle and its images, steering, and the reset key. One vehicle on a real PhysicsSystem with
// no ground: the speed it reports is the velocity given to its body just before the step.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "core/stored_keys.h"
#include "platform/physics/box_collider.h"
#include "platform/physics/physics_classes.h"
#include "platform/physics/physics_system.h"
#include "platform/physics/rigidbody.h"
#include "platform/scene/input.h"
#include "player/player_classes.h"
#include "player/vehicle_controller.h"
#include "player/vehicle_standard_input.h"
#include "tests/core/game_test_world.h"

namespace triform {
namespace {

using test::callMethod;

// Holds one player-driven car with both brake images, already taken in by the physics system. A
// test sets the input's flags or calls its handlers by name, runs step(), and then reads what
// reached the VehicleController.
class DrivingInput : public ::testing::Test {
protected:
    DrivingInput() {
        registerPhysicsClasses();
        registerPlayerClasses();
        World& w = game.world();
        w.addSystem(std::make_unique<PhysicsSystem>(w));
        brakeUp = &w.createObject("BrakeUp");
        brakeDown = &w.createObject("BrakeDown");
        // The pair starts as with the brake off, so the first toggle has to swap both images.
        brakeDown->setActive(false);
        SceneObject& car = w.createObject("Car");
        car.transform().setPosition({0, 10, 0});
        body = &car.addComponent<Rigidbody>();
        body->mass = 1200;
        car.addComponent<BoxCollider>().setSize({1.8f, 0.7f, 4.2f});
        vehicle = &car.addComponent<VehicleController>();
        // A vehicle the player does not control ignores its inputs, so without this the throttle
        // would stay 0 in every case.
        vehicle->setPlayerControlled(true);
        input = &car.addComponent<VehicleStandardInput>();
        input->brakeUp = ObjectRef(brakeUp);
        input->brakeDown = ObjectRef(brakeDown);
        step();  // the physics system takes the body in
        // Log lines from the setup fall before the mark and stay out of what a test compares.
        game.mark();
    }

    /// One physics step with the vehicle moving at `speed` along its forward axis.
    void step(float speed = 0) {
        // The vector is in world axes. It matches the car's forward axis only while the car is
        // unturned, which holds in the tests that pass a speed other than 0.
        body->setVelocity({0, 0, speed});
        // The frame is as long as one fixed step, so one call makes the input read its flags once
        // in a physics step.
        game.world().runFrame(game.world().time().fixedDeltaTime());
    }
    // Stores the key that ends the fresh-installation hold. A test that skips this finds the brake
    // at 1 whatever the pedals say.
    void started() { game.prefs().setInt(kGameStartedKey, 1); }
    std::pair<float, float> throttleAndBrake() const { return {vehicle->throttle, vehicle->brake}; }

    test::GameTestWorld game;
    SceneObject* brakeUp = nullptr;
    SceneObject* brakeDown = nullptr;
    Rigidbody* body = nullptr;
    VehicleController* vehicle = nullptr;
    VehicleStandardInput* input = nullptr;
};

// Each handler is paired with a pointer to the flag it should change, so one loop covers all five.
TEST_F(DrivingInput, HandlersTakeDownAndUpInEitherCaseAndIgnoreOtherTexts) {
    const std::pair<const char*, bool VehicleStandardInput::*> handlers[] = {
        {"raceForwardPointer", &VehicleStandardInput::raceForwardPointerDown},
        {"raceReversePointer", &VehicleStandardInput::raceReversePointerUp},
        {"SteerPointerLeft", &VehicleStandardInput::steerLeftPointer},
        {"SteerPointerRight", &VehicleStandardInput::steerRightPointer},
        {"handBrakePointer", &VehicleStandardInput::handBrakeFlag},
    };
    // The order matters, since an unknown text leaves the flag alone. The empty text follows "up"
    // and stays false, while "pressed" follows "down" and stays true.
    const std::pair<const char*, bool> texts[] = {
        {"Down", true}, {"DOWN", true},    {"up", false}, {"", false},
        {"down", true}, {"pressed", true}, {"Up", false}, {"UP", false},
    };  // each expected value follows from the texts before it
    for (const auto& [method, flag] : handlers) {
        for (const auto& [text, held] : texts) {
            SCOPED_TRACE(std::string(method) + "(\"" + text + "\")");
            callMethod(*input, method, std::string(text));
            EXPECT_EQ(input->*flag, held);
        }
    }
    // The loop above has logged too; a new mark leaves just the two lines compared below.
    game.mark();
    callMethod(*input, "handBrakePointer", std::string("Down"));
    callMethod(*input, "handBrakePointer", std::string("Up"));
    // The log repeats the text as given, in its own case and with a space after it.
    EXPECT_EQ(game.lines(), (std::vector<std::string>{"log handBrakePointer is Down ",
                                                      "log handBrakePointer is Up "}));
}

// The accelerator gives throttle 1, or brakes while the car rolls back. Reverse gives throttle -1,
// or brakes while the car moves forward.
TEST_F(DrivingInput, ContinuousRuleByTheSignedSpeed) {
    started();
    struct Case {
        float speed;
        bool forward, reverse;
        float throttle, brake;
    };
    // At speed 5 the two pedals write different outputs, so holding both gives throttle 1 and
    // brake 1. At 0 both want the throttle, and reverse's -1 is the one that stands. The rows at
    // 0.1 and -0.1 pin the edges, where the car still counts as standing.
    const Case cases[] = {
        {5, true, false, 1, 0},      // driving on
        {5, false, true, 0, 1},      // reverse while moving forward brakes
        {5, true, true, 1, 1},       //
        {5, false, false, 0, 0},     //
        {0.1f, true, false, 1, 0},   // 0.1 is not moving forward yet
        {0.1f, false, true, -1, 0},  // reverse at a crawl drives backwards
        {0, true, true, -1, 0},      // both pedals at standstill: reverses
        {0, false, false, 0, 0},     //
        {-3, true, false, 0, 1},     // rolling back: the accelerator brakes first
        {-0.1f, true, false, 1, 0},  // from -0.1 on the throttle takes over
        {-3, false, true, -1, 0},    // reversing on
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("speed " + std::to_string(c.speed) + " forward " + std::to_string(c.forward) +
                     " reverse " + std::to_string(c.reverse));
        // Set directly rather than through the handlers, so no case depends on the flags of the
        // one before.
        input->raceForwardPointerDown = c.forward;
        input->raceReversePointerUp = c.reverse;
        step(c.speed);
        EXPECT_EQ(throttleAndBrake(), std::make_pair(c.throttle, c.brake));
    }
}

// With the continuous rule off, each pedal has one fixed output: the accelerator the throttle,
// reverse the brake.
TEST_F(DrivingInput, PlainRuleAndTheControlKeys) {
    started();
    input->continuousForwardAndReverse = false;
    input->raceForwardPointerDown = true;
    input->raceReversePointerUp = true;
    // Rolling back at -3 tells the rules apart: the continuous one would turn the accelerator into
    // brake 1 and leave throttle 0.
    step(-3);  // the speed plays no part
    EXPECT_EQ(throttleAndBrake(), std::make_pair(1.0f, 1.0f));
    // Both pedals are still held, so this also shows that a control key overrides them with
    // throttle -1 and no brake. Each key is released before the next is tried, so each has to work
    // alone.
    for (Key ctrl : {Key::LeftControl, Key::RightControl}) {
        game.world().input().pressKey(ctrl);
        step(5);
        EXPECT_EQ(throttleAndBrake(), std::make_pair(-1.0f, 0.0f));
        game.world().input().releaseKey(ctrl);
    }
    // With the keys up the pedals count again: the control key is read at each step and not
    // remembered.
    step(5);
    EXPECT_EQ(throttleAndBrake(), std::make_pair(1.0f, 1.0f));
}

TEST_F(DrivingInput, AFreshInstallationHoldsTheBrakeUntilTheAcceleratorsFirstEvent) {
    // The test rests on the key being absent, which is why started() is not called here.
    EXPECT_FALSE(game.prefs().has(kGameStartedKey));
    input->raceReversePointerUp = true;
    input->steerRightPointer = true;
    step(0);
    // The hold adds the brake and leaves the throttle alone: reverse at standstill still gives -1.
    EXPECT_EQ(throttleAndBrake(), std::make_pair(-1.0f, 1.0f)) << "held on the full brake";
    EXPECT_FLOAT_EQ(vehicle->steering, 1.0f) << "steering is not held";
    // Cleared so that the step after the hold can read throttle 0; a held reverse would still give
    // -1.
    input->raceReversePointerUp = false;

    // Even a release counts as the first event: the hold ends and stays ended.
    callMethod(*input, "raceForwardPointer", std::string("Up"));
    // The handler itself stores the key, before any step runs.
    EXPECT_EQ(game.prefs().getInt(kGameStartedKey, 0), 1);
    step(0);
    EXPECT_EQ(throttleAndBrake(), std::make_pair(0.0f, 0.0f));
    callMethod(*input, "raceForwardPointer", std::string("Down"));
    step(0);
    EXPECT_EQ(throttleAndBrake(), std::make_pair(1.0f, 0.0f));
}

TEST_F(DrivingInput, TheBrakeButtonTogglesTheBrakeAndItsImages) {
    started();
    // The accelerator stays held throughout, which shows that the toggled brake adds to the
    // throttle and does not cut it.
    input->raceForwardPointerDown = true;
    game.mark();
    callMethod(*input, "brakePointer", std::string("Down"));
    EXPECT_FALSE(brakeUp->activeSelf());
    EXPECT_TRUE(brakeDown->activeSelf());
    step(5);
    EXPECT_EQ(throttleAndBrake(), std::make_pair(1.0f, 1.0f)) << "on until pressed again";
    // A second step without a new press shows that the brake is a kept state and not a single
    // pulse.
    step(5);
    EXPECT_FLOAT_EQ(vehicle->brake, 1.0f);

    callMethod(*input, "brakePointer", std::string("Up"));  // the text plays no part
    EXPECT_TRUE(brakeUp->activeSelf());
    EXPECT_FALSE(brakeDown->activeSelf());
    step(5);
    EXPECT_EQ(throttleAndBrake(), std::make_pair(1.0f, 0.0f));
    EXPECT_EQ(game.lines(),
              (std::vector<std::string>{"log brakePointer is Dow", "log brakePointer is Up"}));
}

TEST_F(DrivingInput, SteeringFromTheAxisUnlessAButtonIsHeld) {
    started();
    // The axis keeps 0.4 while the buttons are tried, so the exact 1 and -1 below show that a
    // button replaces the axis and is not added to it.
    game.world().input().setAxis("Horizontal", 0.4f);
    step();
    EXPECT_FLOAT_EQ(vehicle->steering, 0.4f);
    input->steerRightPointer = true;
    step();
    EXPECT_FLOAT_EQ(vehicle->steering, 1.0f);
    input->steerLeftPointer = true;
    step();
    EXPECT_FLOAT_EQ(vehicle->steering, -1.0f) << "left wins";
    input->steerAxis = "Nothing";
    // Both buttons have to be let go, or they would hide the axis that is being read.
    input->steerLeftPointer = input->steerRightPointer = false;
    step();
    EXPECT_FLOAT_EQ(vehicle->steering, 0.0f) << "an unknown axis reads 0";
}

TEST_F(DrivingInput, HandbrakeIsLoggedOnceEachTimeItTakesHold) {
    started();
    game.mark();
    input->handBrakeFlag = true;
    step();
    step();
    EXPECT_FLOAT_EQ(vehicle->handbrake, 1.0f);
    input->handBrakeFlag = false;
    step();
    EXPECT_FLOAT_EQ(vehicle->handbrake, 0.0f);
    input->handBrakeFlag = true;
    step();
    // Held for two steps, released for one, held for one: three held steps but two takings of
    // hold, so two lines.
    EXPECT_EQ(game.count("log breake"), 2);
}

TEST_F(DrivingInput, TheResetKeyResetsOnlyThePlayerDrivenVehicle) {
    started();
    // Yaw 30 with a roll of 180 puts the car on its roof. The reset should take out the roll and
    // keep the yaw.
    vehicle->transform().setRotation(Quat::euler(0, 30, 180));
    World& w = game.world();
    w.input().pressKey(Key::Return);
    w.runFrame(0.01);  // the frame update sees the key; no physics step yet
    EXPECT_TRUE(input->m_doReset);
    // Released before the step, so the reset comes from the stored request and not from the key.
    w.input().releaseKey(Key::Return);
    const float yBefore = vehicle->transform().position().y;
    step();
    EXPECT_FALSE(input->m_doReset);
    EXPECT_LT(angleBetween(vehicle->transform().rotation(), Quat::euler(0, 30, 0)), 0.5f);
    EXPECT_GT(vehicle->transform().position().y, yBefore + 0.5f) << "lifted clear";

    // A parked vehicle drops the request.
    vehicle->setPlayerControlled(false);
    vehicle->transform().setRotation(Quat::euler(0, 0, 180));
    // Raised by hand, to test the physics step's handling apart from the key. The request is
    // cleared though nothing was reset, so it cannot fire later when control returns.
    input->m_doReset = true;
    step();
    EXPECT_FALSE(input->m_doReset);
    EXPECT_LT(angleBetween(vehicle->transform().rotation(), Quat::euler(0, 0, 180)), 0.5f);

    // Another key code: a letter.
    vehicle->setPlayerControlled(true);
    // The code is a capital and the pressed key a small letter; the two are expected to match.
    input->resetVehicleKey = 'R';
    w.input().pressKey(Key('r'));
    w.runFrame(0.01);
    EXPECT_TRUE(input->m_doReset);
}

TEST_F(DrivingInput, WithoutAVehicleNothingHappensAndTheVehicleIsFoundWhenEnabled) {
    SceneObject& bare = game.world().createObject("Bare");
    // This object has no VehicleController, so the input finds no target, and the key press below
    // raises no request.
    auto& lone = bare.addComponent<VehicleStandardInput>();
    EXPECT_FALSE(lone.target);
    game.world().input().pressKey(Key::Return);
    step();
    EXPECT_FALSE(lone.m_doReset);
    // The fixture never assigns the target, so the input must have looked it up itself.
    EXPECT_EQ(input->target.get(), vehicle) << "found on its own object";
}

TEST_F(DrivingInput, InputResetClearsTheFlagsButNotTheImages) {
    started();
    // The five pointer flags go on, and the single brakePointer call toggles the brake on and
    // shows its "down" image.
    for (const char* m : {"raceForwardPointer", "raceReversePointer", "SteerPointerLeft",
                          "SteerPointerRight", "handBrakePointer", "brakePointer"})
        callMethod(*input, m, std::string("Down"));
    callMethod(*input, "settingCarToZeroSpeed");
    EXPECT_FALSE(input->raceForwardPointerDown || input->raceReversePointerUp ||
                 input->steerLeftPointer || input->steerRightPointer || input->handBrakeFlag ||
                 input->BrakeFlag);
    EXPECT_TRUE(brakeDown->activeSelf()) << "the images are left as they were";
    // The step carries the cleared flags to the controller, which shows that no earlier pedal or
    // steering value lingers there.
    step(0);
    EXPECT_EQ(throttleAndBrake(), std::make_pair(0.0f, 0.0f));
    EXPECT_FLOAT_EQ(vehicle->steering, 0.0f);
}

}  // namespace
}  // namespace triform

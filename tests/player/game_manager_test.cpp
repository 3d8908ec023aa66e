// GameManager: the per-level start, the three switches with the rig at each moment, presses
// during a switch, the vehicle set number read at each step, the hand-over events, a press with
// no rig, restart and the link buttons.

#include "player/game_manager.h"

#include <optional>
#include <ostream>

#include "core/game_settings.h"
#include "tests/player/forms_fixture.h"

namespace triform::test {
namespace {

using GameManagerTest = FormsTest;

// --- The level table at wake ------------------------------------------------------------------

enum class Set { Keep, Show, Hide };
// What the first tap must lead to. ToRobot and ToDino start a switch, Refused means click()
// returns false and nothing changes, and OnlyAnimator means the tap is taken and stops the button
// animator but starts no switch.
enum class FirstPress { ToRobot, ToDino, Refused, OnlyAnimator };

// One row of the level table: the form flags expected right after the load, the rule for the
// button and for each of the three icons, then the outcome of the first tap. The rows are filled
// by position, so the order of the fields matters.
struct LevelCase {
    int level;
    bool isCar, isRobot;
    Set button, car, robot, dino;
    FirstPress press;
};

// GoogleTest finds this operator through the namespace of LevelCase and uses it to print the
// parameter; without it a failing row would be shown as raw bytes.
std::ostream& operator<<(std::ostream& os, const LevelCase& c) {
    return os << "level " << c.level;
}

// The fixture's scene helpers joined with GoogleTest's parameter source, so each row of the table
// runs as a test of its own with a fresh app.
class LevelTableTest : public GameManagerTest, public ::testing::WithParamInterface<LevelCase> {};

// Every switch-button object starts with the same own flag `initial`, so that "as in the scene"
// shows in both runs: once with all shown, once with all hidden.
TEST_P(LevelTableTest, FlagsIconsAndFirstPress) {
    const LevelCase& c = GetParam();
    for (bool initial : {true, false}) {
        SCOPED_TRACE(initial ? "icons and button shown in the scene" : "all hidden in the scene");
        // Both passes register their scene in the same app, so each gets its own name and the
        // second load uses the builder with the second value of initial.
        const std::string name = initial ? "Shown" : "Hidden";
        // The level number is static state, not part of the scene, and is set before the load
        // because the flags checked right afterwards depend on it.
        GameConstatns::currentLevelNumber = c.level;
        app.scenes().add(name, [initial, &c](World& w) {
            FormsSceneOptions o;
            o.level = c.level;
            o.switchObjectsShown = initial;
            build(w, o);
        });
        app.loadScene(name);
        find();
        // A Keep rule expects the flag the scene was built with, so over the two passes an
        // untouched object has to read true once and false once. Show and Hide ignore initial,
        // which proves that the start really wrote the flag.
        auto expectSet = [initial](SceneObject* o, Set rule, const char* what) {
            const bool want = rule == Set::Keep ? initial : rule == Set::Show;
            EXPECT_EQ(o->activeSelf(), want) << what;
        };
        EXPECT_EQ(s.gm->isCar, c.isCar);
        EXPECT_EQ(s.gm->isRobot, c.isRobot);
        EXPECT_FALSE(s.gm->isDino);
        expectSet(s.swapButton, c.button, "SwapButton");
        expectSet(s.swapCar, c.car, "SwapCar");
        expectSet(s.swapRobot, c.robot, "SwapRobot");
        expectSet(s.swapDino, c.dino, "SwapDino");

        // The first press, as a player's tap (a hidden button takes none).
        s.swapButton->setActive(c.press == FirstPress::Refused ? s.swapButton->activeSelf() : true);
        // Switched on by hand, so that finding it off after the tap can come from nothing but the
        // tap.
        pulse().setEnabled(true);
        const bool took = press();
        EXPECT_EQ(took, c.press != FirstPress::Refused);
        EXPECT_EQ(pulse().enabled(), c.press == FirstPress::Refused);
        EXPECT_EQ(s.gm->swappingInProgres,
                  c.press == FirstPress::ToRobot || c.press == FirstPress::ToDino);
        // A switch to the dinosaur clears isRobot, as on level 2, while a refused tap leaves it as
        // the load set it, as on levels 5 and 7.
        EXPECT_EQ(s.gm->isRobot,
                  c.press == FirstPress::ToRobot || (c.isRobot && c.press == FirstPress::Refused));
        EXPECT_EQ(s.gm->isDino, c.press == FirstPress::ToDino);
        if (c.press == FirstPress::ToRobot) {
            EXPECT_TRUE(playing(s.transformerRobot, "ToRobot"));
        }
        // The dinosaur has no transforming clip in this scene, so its being shown is the sign that
        // the switch began.
        if (c.press == FirstPress::ToDino) {
            EXPECT_TRUE(s.dino->activeSelf());
        }
    }
}

constexpr auto K = Set::Keep, S = Set::Show, H = Set::Hide;
// Reading the first row: level 1 starts as the car, leaves the button as it was, hides the car
// icon, shows the other two, and the first tap goes to the robot. Levels 3 and 8 show the car icon
// instead, yet the tap still goes to the robot: the form flags decide, not the icons. Levels 11
// and 0 lie outside 1 to 10 and get no form at all.
INSTANTIATE_TEST_SUITE_P(
    Levels, LevelTableTest,
    ::testing::Values(LevelCase{1, true, false, K, H, S, S, FirstPress::ToRobot},
                      LevelCase{2, false, true, S, K, K, K, FirstPress::ToDino},
                      LevelCase{3, true, false, K, S, H, H, FirstPress::ToRobot},
                      LevelCase{4, true, false, K, H, S, S, FirstPress::ToRobot},
                      LevelCase{5, false, true, H, K, K, K, FirstPress::Refused},
                      LevelCase{6, true, false, K, H, S, S, FirstPress::ToRobot},
                      LevelCase{7, false, true, H, K, K, K, FirstPress::Refused},
                      LevelCase{8, true, false, K, S, H, H, FirstPress::ToRobot},
                      LevelCase{9, true, false, K, H, S, S, FirstPress::ToRobot},
                      LevelCase{10, true, false, K, H, S, S, FirstPress::ToRobot},
                      LevelCase{11, false, false, K, K, K, K, FirstPress::OnlyAnimator},
                      LevelCase{0, false, false, K, K, K, K, FirstPress::OnlyAnimator}));

TEST_F(GameManagerTest, WakePublishesShareAndLooksUpTheVehicleBody) {
    load();
    // share is static and can outlive a scene, so it is compared with the controller of the scene
    // just loaded.
    EXPECT_EQ(GameManager::share.get(), s.gm);
    // The test car carries no rigid body: the lookup leaves the reference empty, never stale.
    EXPECT_FALSE(s.gm->r);
}

// --- The full cycle -----------------------------------------------------------------------------

// What the controller and the rig leave shown, in the order of the tables: driving controls,
// robot-form objects, both robot cameras, driving camera, robot controls, the two attack
// controls, the three icons, then the models.
struct Shown {
    // The expectations below fill this by position with plain bools. A field inserted or moved
    // here shifts the meaning of the values after it without a compile error, so every list has to
    // change with it.
    bool vehicleCanvas, related, robotCam, roboCamera, mainCamera, roboCanvas, robotAttack,
        dinoAttack, swapCar, swapRobot, swapDino, car, transformerRobot, robot, dino;
};

// Compares each object's own flag, not whether it is visible under its parents. That is why
// roboCanvas can be expected on after the return to the car although its parent RobotRelatedData
// is off.
void expectShown(const FormsScene& s, const Shown& w, const char* moment) {
    SCOPED_TRACE(moment);
    EXPECT_EQ(s.vehicleCanvas->activeSelf(), w.vehicleCanvas) << "vehicleCanvas";
    EXPECT_EQ(s.robotRelatedData->activeSelf(), w.related) << "RobotRelatedData";
    EXPECT_EQ(s.robotCam->activeSelf(), w.robotCam) << "RobotCam";
    EXPECT_EQ(s.roboCamera->activeSelf(), w.roboCamera) << "roboCamera";
    EXPECT_EQ(s.mainCamera->activeSelf(), w.mainCamera) << "MainCamera";
    EXPECT_EQ(s.roboCanvas->activeSelf(), w.roboCanvas) << "roboCanvas";
    EXPECT_EQ(s.robotAttack->activeSelf(), w.robotAttack) << "Robot_Atttact";
    EXPECT_EQ(s.dinoAttack->activeSelf(), w.dinoAttack) << "Dino_Attack";
    EXPECT_EQ(s.swapCar->activeSelf(), w.swapCar) << "SwapCar";
    EXPECT_EQ(s.swapRobot->activeSelf(), w.swapRobot) << "SwapRobot";
    EXPECT_EQ(s.swapDino->activeSelf(), w.swapDino) << "SwapDino";
    EXPECT_EQ(s.car->activeSelf(), w.car) << "car";
    EXPECT_EQ(s.transformerRobot->activeSelf(), w.transformerRobot) << "TransformerRobot";
    EXPECT_EQ(s.robot->activeSelf(), w.robot) << "Robot_player";
    EXPECT_EQ(s.dino->activeSelf(), w.dino) << "TransformerDino";
    // Not a field of Shown, because the callers stay on the first vehicle set, where the cyan
    // model has to remain hidden at each moment.
    EXPECT_FALSE(s.transformerRobotCyan->activeSelf()) << "TransformerRobotCyan";
}

// Walks once through the three forms and checks the scene at the press, part-way where something
// changes, and after the end. Each stage starts from the poses and flags the previous one left, so
// the order of the blocks cannot change.
TEST_F(GameManagerTest, FullCycleCarRobotDinoCar) {
    load();  // level 1, "ToRobot" 1 s, "ToCar" 1.2 s
    expectShown(s,
                {true, true, false, false, true, false, false, false, false, true, true, true,
                 false, false, false},
                "level start");

    // Switch to robot.
    ASSERT_TRUE(press());
    EXPECT_EQ(cuePlays("ToRobot"), 1);
    EXPECT_TRUE(s.gm->isRobot && !s.gm->isCar && !s.gm->isDino && s.gm->swappingInProgres);
    // The car starts at yaw 30, so the model has to stand on the same spot at yaw 30 + 270 = 300.
    expectPlaced(*s.transformerRobot, *s.car, 0, 270, "transforming robot on the car");
    expectPlaced(*s.roboCamera, *s.car, 0, 270, "robot camera on the car");
    EXPECT_TRUE(playing(s.transformerRobot, "ToRobot"));
    expectShown(s,
                {false, true, false, false, true, false, true, false, false, false, true, false,
                 true, false, false},
                "robot: the press");
    run(1.1);  // the clip (1 s) has stopped
    // The clip is over but the switch is not: the walking robot and the rig's camera are on, while
    // the controller's robot camera is still off and the driving camera still on. Those two change
    // over only by the next check.
    expectShown(s,
                {false, true, false, true, true, false, true, false, false, false, true, false,
                 false, true, false},
                "robot: the clip stopped");
    // The walking robot takes the car's own yaw of 30, so the model's extra 270 degrees are not
    // carried over.
    expectPlaced(*s.robot, *s.car, 0, 0, "walking robot on the car");
    EXPECT_EQ(cameraTarget(), s.robot);
    EXPECT_TRUE(s.gm->swappingInProgres);
    run(0.2);  // 1.3 s
    expectShown(s,
                {false, true, true, true, false, true, true, false, false, false, true, false,
                 false, true, false},
                "robot: settled");
    EXPECT_FALSE(s.gm->swappingInProgres);

    // The walking robot moves off before the next switch; the dinosaur takes its place.
    s.robot->transform().setPose({3, 1, 4}, Quat::euler(0, 100, 0));
    ASSERT_TRUE(press());
    // The switch to the dinosaur plays the "ToCar" cue too, which is why the count reaches 2 at
    // the later switch to the car.
    EXPECT_EQ(cuePlays("ToCar"), 1);
    EXPECT_TRUE(s.gm->isDino && !s.gm->isCar && !s.gm->isRobot);
    // With the robot at yaw 100 the dinosaur faces 100 + 270 = 370, which is 10 degrees, at the
    // robot's position (3, 1, 4).
    expectPlaced(*s.dino, *s.robot, 0, 270, "dinosaur on the walking robot");
    expectPlaced(*s.roboCamera, *s.robot, 0, 270, "robot camera on the walking robot");
    EXPECT_EQ(cameraTarget(), s.dino);
    // Unlike the switch to the robot, this one reaches its final picture at the press; the same
    // values are expected 1.3 s later, when just the busy flag has dropped.
    expectShown(s,
                {false, true, true, true, false, true, false, true, true, false, false, false,
                 false, false, true},
                "dinosaur: the press");
    run(1.3);
    expectShown(s,
                {false, true, true, true, false, true, false, true, true, false, false, false,
                 false, false, true},
                "dinosaur: settled");
    EXPECT_FALSE(s.gm->swappingInProgres);

    // Switch to car.
    ASSERT_TRUE(press());
    EXPECT_EQ(cuePlays("ToCar"), 2);
    EXPECT_TRUE(s.gm->isCar && !s.gm->isDino && !s.gm->isRobot);
    // The dinosaur is at height 1 and yaw 10, so the model appears at height 6 and yaw 280. The
    // dinosaur is hidden by now, but its transform still serves as the reference.
    expectPlaced(*s.transformerRobot, *s.dino, 5, 270, "transforming robot above the dinosaur");
    EXPECT_TRUE(playing(s.transformerRobot, "ToCar"));
    expectShown(s,
                {false, true, true, false, true, true, false, false, false, true, false, false,
                 true, false, false},
                "car: the press");
    // The end of this switch follows the 1.2 s length of "ToCar": at 1.1 s the car must still be
    // hidden, and at 1.3 s it must be back.
    run(1.1);  // before the "ToCar" length (1.2 s)
    EXPECT_TRUE(s.gm->swappingInProgres);
    EXPECT_FALSE(s.car->activeSelf());
    run(0.2);
    expectShown(s,
                {true, false, false, false, true, true, false, false, false, true, false, true,
                 false, false, false},
                "car: settled");
    expectPlaced(*s.car, *s.dino, 5, 270, "car above the dinosaur");
    EXPECT_FALSE(s.gm->swappingInProgres);
    EXPECT_EQ(cameraTarget(), s.dino) << "the camera target stays with the dinosaur";
    EXPECT_EQ(s.mainCamera->getComponent<VehiclePhysics>()->currentVehicle, 1);
}

// Neither the walking robot nor the dinosaur turns: +270 twice leaves the car turned 180 degrees.
TEST_F(GameManagerTest, FullCycleTurnsTheCar540Degrees) {
    load();
    // The yaw goes 30 for the car, 30 for the walking robot, 300 for the dinosaur, and 570 for the
    // returning car, which equals 210, or the start plus 180. Each run of 1.5 s outlasts the
    // longest switch, so no press is ignored.
    const float startYaw = s.car->transform().eulerAngles().y;
    for (int i = 0; i < 3; ++i) {
        ASSERT_TRUE(press());
        run(1.5);
    }
    ASSERT_TRUE(s.gm->isCar);
    EXPECT_LT(angleBetween(s.car->transform().rotation(), Quat::euler(0, startYaw + 180, 0)),
              0.05f);
    EXPECT_LT(angleBetween(s.dino->transform().rotation(), Quat::euler(0, startYaw + 270, 0)),
              0.05f);
}

// --- Presses during a switch --------------------------------------------------------------------

TEST_F(GameManagerTest, PressesDuringEachSwitchChangeNothing) {
    load();
    struct Step {
        const char* form;
        double busyFor;  // seconds the switch takes
    };
    // The durations belong to the clip lengths of the default scene; changing those lengths means
    // changing these numbers. The steps run in the order of the cycle, since each press starts
    // from the form reached before.
    for (const Step& step : {Step{"robot", 1.25}, Step{"dinosaur", 1.25}, Step{"car", 1.2}}) {
        SCOPED_TRACE(step.form);
        ASSERT_TRUE(press());
        // Stops 0.1 s before the end, for example at 1.15 s for the robot. Its 1 s clip has
        // finished by then, so this also covers the stretch where nothing moves but the switch is
        // still busy.
        run(step.busyFor - 0.1);
        const bool car = s.gm->isCar, robot = s.gm->isRobot, dino = s.gm->isDino;
        const bool icons[3] = {s.swapCar->activeSelf(), s.swapRobot->activeSelf(),
                               s.swapDino->activeSelf()};
        const int plays = cuePlays("ToRobot") + cuePlays("ToCar");
        // An accepted press turns the animator off, so turning it on first shows that the ignored
        // press did not get that far.
        pulse().setEnabled(true);
        // The button itself still takes the tap and returns true; it is the controller that
        // ignores it while busy.
        EXPECT_TRUE(press());
        EXPECT_TRUE(pulse().enabled()) << "the button animator stays on";
        EXPECT_EQ(cuePlays("ToRobot") + cuePlays("ToCar"), plays);
        EXPECT_EQ(s.gm->isCar, car);
        EXPECT_EQ(s.gm->isRobot, robot);
        EXPECT_EQ(s.gm->isDino, dino);
        EXPECT_EQ(s.swapCar->activeSelf(), icons[0]);
        EXPECT_EQ(s.swapRobot->activeSelf(), icons[1]);
        EXPECT_EQ(s.swapDino->activeSelf(), icons[2]);
        // Ends 0.1 s after the planned end, so the busy flag would still be set here if the
        // ignored press had restarted the wait.
        run(0.2);
        EXPECT_FALSE(s.gm->swappingInProgres);
    }
    EXPECT_TRUE(s.gm->isCar) << "three switches, the ignored presses not counted";
}

// A switch pressed just before a pause ends only after the game resumes.
TEST_F(GameManagerTest, SwitchWaitsInGameTime) {
    load();
    ASSERT_TRUE(press());
    run(0.5);
    app.world().time().setTimeScale(0);
    // Three seconds would cover the whole switch if paused time counted.
    run(3);
    EXPECT_TRUE(s.gm->swappingInProgres);
    EXPECT_FALSE(s.robot->activeSelf()) << "the clip stands still while paused";
    EXPECT_TRUE(playing(s.transformerRobot, "ToRobot"));
    app.world().time().setTimeScale(1);
    // Together with the 0.5 s before the pause this makes 1.3 s of game time, just past the 1.25 s
    // the switch needs.
    run(0.8);
    EXPECT_FALSE(s.gm->swappingInProgres);
    EXPECT_TRUE(s.robot->activeSelf());
}

// --- The vehicle set number ---------------------------------------------------------------------

// n is read when each step runs: a CarIndex of 2 arriving between the press of the switch to car
// (setCar with 1) and its end makes the end use the cyan set and select vehicle 2.
TEST_F(GameManagerTest, SetNumberIsReadWhenEachStepRuns) {
    load();
    for (int i = 0; i < 2; ++i) {
        ASSERT_TRUE(press());
        run(1.5);
    }
    ASSERT_TRUE(s.gm->isDino);
    ASSERT_TRUE(press());
    EXPECT_TRUE(s.transformerRobot->activeSelf()) << "setCar ran with set 1";
    run(0.5);
    // Raised 0.5 s into a switch of 1.2 s, so the press has used set 1 and the end has yet to run.
    GameManager::CarIndex.raise(2);
    EXPECT_EQ(s.gm->currentCarNumber, 2);
    run(1.0);
    EXPECT_FALSE(s.car->activeSelf()) << "toCar ran with set 2: the first car stays hidden";
    EXPECT_TRUE(s.transformerRobotCyan->activeSelf());
    // The cyan clip cannot have begun before the event, so at most 1.0 s of its 1.2 s has passed
    // and it must still be playing.
    EXPECT_TRUE(playing(s.transformerRobotCyan, "ToCar"));
    EXPECT_EQ(s.mainCamera->getComponent<VehiclePhysics>()->currentVehicle, 2);
}

TEST_F(GameManagerTest, CarIndexTwoMakesTheNextSwitchUseTheCyanSet) {
    load();
    GameManager::CarIndex.raise(2);
    ASSERT_TRUE(press());
    EXPECT_FALSE(s.transformerRobot->activeSelf());
    EXPECT_TRUE(s.transformerRobotCyan->activeSelf());
    EXPECT_TRUE(s.roboCamera->activeSelf()) << "set 2 shows the camera at the press";
    // The cyan car is hidden in this scene but its transform still gives the place: yaw 200 + 270
    // = 470, which is 110.
    expectPlaced(*s.transformerRobotCyan, *s.carCyan, 0, 270, "cyan robot on the cyan car");
    run(1.3);
    expectPlaced(*s.rigHolder, *s.carCyan, 0, 0, "the rig's object on the cyan car");
    EXPECT_FALSE(s.transformerRobotCyan->activeSelf());
    EXPECT_FALSE(s.robot->activeSelf()) << "no hand-over to the first set's walking robot";
}

// The hand-over of levels 4 and 10: CarIndex 1, then CarStatus true, whatever form before.
TEST_F(GameManagerTest, HandOverEventsMakeTheNextPressTheSwitchToRobot) {
    load({.level = 4});
    for (int i = 0; i < 2; ++i) {
        ASSERT_TRUE(press());
        run(1.5);
    }
    ASSERT_TRUE(s.gm->isDino);
    // Makes sure the car icon is on, so that finding it off below is the work of CarIndex.
    s.swapCar->setActive(true);
    GameManager::CarIndex.raise(1);
    EXPECT_TRUE(s.swapRobot->activeSelf());
    EXPECT_FALSE(s.swapCar->activeSelf());
    GameManager::CarStatus.raise(true);
    EXPECT_TRUE(s.gm->isCar);
    EXPECT_TRUE(s.gm->isDino) << "SetCarStatus leaves the other flags";
    // isCar and isDino are both set here, and the press goes to the robot, so the car flag takes
    // precedence over the dinosaur flag.
    ASSERT_TRUE(press());
    EXPECT_TRUE(s.gm->isRobot);
    EXPECT_TRUE(playing(s.transformerRobot, "ToRobot")) << "the switch to robot, set 1";
}

TEST_F(GameManagerTest, EventsFollowTheEnabledController) {
    load();
    // The events are static and outlive a scene, so a controller has to leave them when disabled;
    // the counts show one listener each before and none after.
    EXPECT_EQ(GameManager::CarStatus.count(), 1u);
    EXPECT_EQ(GameManager::CarIndex.count(), 1u);
    s.gm->setEnabled(false);
    GameManager::CarIndex.raise(2);
    GameManager::CarStatus.raise(false);
    EXPECT_EQ(s.gm->currentCarNumber, 1);
    EXPECT_TRUE(s.gm->isCar);
    EXPECT_EQ(GameManager::CarStatus.count(), 0u);
    EXPECT_EQ(GameManager::CarIndex.count(), 0u);
}

// --- Without a rig
// --------------------------------------------------------------------------------

TEST_F(GameManagerTest, PressWithNoRigOnlyStopsTheAnimator) {
    load({.withRig = false});
    // Drops the earlier log lines from the count, so the single error below belongs to this press.
    app.mark();
    ASSERT_TRUE(press());
    EXPECT_FALSE(pulse().enabled());
    EXPECT_TRUE(s.gm->isCar);
    EXPECT_FALSE(s.gm->swappingInProgres);
    EXPECT_TRUE(s.vehicleCanvas->activeSelf());
    EXPECT_TRUE(s.swapRobot->activeSelf());
    EXPECT_EQ(cuePlays("ToRobot"), 0);
    EXPECT_EQ(app.countPrefix("log-error GameManager: no transformation rig listens to toRobot"),
              1);
}

// --- Restart and links ---------------------------------------------------------------------------

TEST_F(GameManagerTest, RestartLoadsTheGameplaySceneAsynchronously) {
    load({.level = 6});
    app.mark();
    callMethod(*s.gm, "restart");
    EXPECT_TRUE(app.has("scene load-async GamePlay"));
    // The restart only requests the load; a frame has to run before the new scene is in place.
    app.frames(1);
    // The pointers in s refer to objects of the scene that was just replaced and must be looked up
    // again before use.
    find();
    EXPECT_TRUE(s.gm->isCar) << "the same level again";
}

TEST_F(GameManagerTest, LinkButtonsOpenTheirSettingsAddresses) {
    load();
    struct Link {
        const char* method;
        std::string_view name;
    };
    for (const Link& l : {Link{"rateus", GameSettings::kLinkGamePlayOtherTitle1},
                          Link{"moreGames", GameSettings::kLinkGamePlayOtherTitle2},
                          Link{"otherGame", GameSettings::kLinkGamePlayOtherTitle3}}) {
        app.mark();
        callMethod(*s.gm, l.method);
        const std::string address = GameSettings::link(l.name);
        // An empty address would let the comparison below pass on a bare "url " line, so it is
        // ruled out first.
        ASSERT_FALSE(address.empty());
        // Compares the whole log since the mark, so one opened address and no other logged action
        // is accepted.
        EXPECT_EQ(app.lines(), std::vector<std::string>{"url " + address}) << l.method;
    }
}

}  // namespace
}  // namespace triform::test

// RobotController: subscription, the hand-over of WaitForAnimation against the 1.25 s step with
// short and long clips and while paused, what each handler does for set 1, set 2 and other
// numbers, two rigs at once, a missing clip and the attack handlers.

#include "player/robot_controller.h"

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "tests/player/forms_fixture.h"

namespace triform::test {
namespace {

using RobotControllerTest = FormsTest;

// For tests that raise the controller's events themselves. Without the game manager, what they see
// comes from the rig's own handlers.
FormsSceneOptions rigOnly() {
    FormsSceneOptions o;
    o.withGameManager = false;
    return o;
}

// Own flag and world pose of every object the rig can touch.
struct State {
    // The object's own flag, not whether its parents are shown too, so hiding a parent does not
    // count as a change to its children.
    bool active;
    Vec3 position;
    Quat rotation;
};
using Snapshot = std::map<std::string, State>;

// Keyed by name, so the ten objects need different names; two with the same name would share one
// entry and a change could be lost. The map also keeps the names sorted, which fixes the order of
// the list that changed() returns.
Snapshot snapshot(const FormsScene& s) {
    Snapshot out;
    for (SceneObject* o : {s.car, s.carCyan, s.transformerRobot, s.transformerRobotCyan, s.dino,
                           s.robot, s.mainCamera, s.roboCamera, s.roboCanvas, s.rigHolder})
        out[o->name()] = {o->activeSelf(), o->transform().position(), o->transform().rotation()};
    return out;
}

/// The names of the objects whose flag or pose differ.
std::vector<std::string> changed(const Snapshot& before, const Snapshot& after) {
    // The tolerances absorb rounding from setting and reading back a pose. Both snapshots must
    // hold the same names, since at() throws for one that is missing from the second.
    std::vector<std::string> out;
    for (const auto& [name, b] : before) {
        const State& a = after.at(name);
        if (a.active != b.active || (a.position - b.position).length() > 1e-4f ||
            angleBetween(a.rotation, b.rotation) > 0.01f)
            out.push_back(name);
    }
    return out;
}

TEST_F(RobotControllerTest, EnableHidesBothModelsAndAddsNineHandlers) {
    load(rigOnly());
    EXPECT_FALSE(s.transformerRobot->activeSelf());
    EXPECT_FALSE(s.transformerRobotCyan->activeSelf());
    // The events are shared by the whole program, so a count of exactly 1 also shows that no
    // handler from an earlier test is left over. The expected vector is nine ones; braces instead
    // of parentheses would make it the two numbers 9 and 1.
    const std::vector<std::size_t> counts = {
        RobotController::toCar.count(),         RobotController::toCarLength.count(),
        RobotController::toRobot.count(),       RobotController::toDino.count(),
        RobotController::toRobotLength.count(), RobotController::toDinoLength.count(),
        RobotController::setDino.count(),       RobotController::setCar.count(),
        RobotController::setRobot.count()};
    EXPECT_EQ(counts, std::vector<std::size_t>(9, 1));
    s.rig->setEnabled(false);
    // Enabling the rig had hidden this model. It is shown again so that a handler still subscribed
    // would have something visible to hide or move.
    s.transformerRobot->setActive(true);
    const Snapshot before = snapshot(s);
    RobotController::toCar.raise(1);
    RobotController::setCar.raise(1);
    RobotController::setRobot.raise(1);
    RobotController::toDino.raise(1);
    EXPECT_EQ(changed(before, snapshot(s)), std::vector<std::string>{})
        << "a disabled rig handles nothing";
    // With no handler left, raising a length event gives 0. A caller therefore gets a number even
    // when no rig is enabled.
    EXPECT_EQ(RobotController::toCarLength.raise(), 0.0f);
    EXPECT_TRUE(RobotController::setRobot.empty());
}

// --- The hand-over against the 1.25 s step
// --------------------------------------------------------

// A short "ToRobot": the walking robot appears on the car's pose when the clip stops, is put back
// on the car's exact pose at 1.25 s, and only then are the robot controls shown.
TEST_F(RobotControllerTest, ShortClipHandsOverBeforeTheControlsShow) {
    load({.toRobotLength = 0.5f});
    ASSERT_TRUE(press());
    // 0.4 s is inside the 0.5 s clip, so WaitForAnimation is still waiting and the walking robot
    // stays hidden. The next 0.2 s pass the clip's end but not the 1.25 s step, which is why the
    // robot and its camera are shown while the controls are not.
    run(0.4);
    EXPECT_FALSE(s.robot->activeSelf());
    run(0.2);  // 0.6 s
    EXPECT_TRUE(s.robot->activeSelf());
    EXPECT_TRUE(s.roboCamera->activeSelf());
    EXPECT_FALSE(s.transformerRobot->activeSelf());
    expectPlaced(*s.robot, *s.car, 0, 0, "at the clip's end");
    expectPlaced(*s.roboCamera, *s.car, 0, 270, "camera at the clip's end");
    EXPECT_EQ(cameraTarget(), s.robot);
    EXPECT_FALSE(s.roboCanvas->activeSelf());
    EXPECT_TRUE(s.mainCamera->activeSelf());

    // Moved away on purpose: the robot already stood on the car's pose, so without this the second
    // placement at 1.25 s could not be told from the first.
    s.robot->transform().setPose({1, 2, 3}, Quat::euler(0, 45, 0));  // the player walks off
    run(0.7);                                                        // 1.3 s
    expectPlaced(*s.robot, *s.car, 0, 0, "put back at 1.25 s");
    EXPECT_TRUE(s.roboCanvas->activeSelf());
    EXPECT_FALSE(s.mainCamera->activeSelf());
}

// A long "ToRobot": at 1.25 s the transforming robot is hidden (which stops its clip); the
// hand-over follows as soon as no clip plays.
TEST_F(RobotControllerTest, LongClipHandsOverAfterTheModelIsHidden) {
    load({.toRobotLength = 2.0f});
    ASSERT_TRUE(press());
    // The two checks at 1.2 s and 1.3 s close in on the 1.25 s step. The 2 s clip would still have
    // 0.7 s to run at 1.3 s, so a hand-over by then can only follow from hiding the model, not
    // from the clip reaching its end.
    run(1.2);
    EXPECT_FALSE(s.robot->activeSelf()) << "1 s is not enough: the hand-over waits for the clip";
    EXPECT_TRUE(playing(s.transformerRobot, "ToRobot"));
    run(0.1);  // 1.3 s
    EXPECT_FALSE(s.transformerRobot->activeSelf());
    EXPECT_TRUE(s.roboCanvas->activeSelf());
    EXPECT_TRUE(s.robot->activeSelf());
    EXPECT_TRUE(s.roboCamera->activeSelf());
    EXPECT_EQ(cameraTarget(), s.robot);
    expectPlaced(*s.robot, *s.car, 0, 0, "walking robot");
}

// The hand-over tests once per frame even while the game is paused.
TEST_F(RobotControllerTest, HandOverResumesEveryFrameWhilePaused) {
    load(rigOnly());
    app.world().time().setTimeScale(0);
    RobotController::toRobot.raise(1);
    app.frames(30);
    EXPECT_TRUE(playing(s.transformerRobot, "ToRobot")) << "a paused clip stands still";
    EXPECT_FALSE(s.robot->activeSelf());
    // Game time stands still, so the clip cannot reach its end by itself. Stopping it by hand
    // leaves the hand-over's own check as the only thing that has to run, and one paused frame is
    // enough for it.
    s.transformerRobot->getComponent<Animation>()->stop();
    app.frames(1);
    EXPECT_TRUE(s.robot->activeSelf());
    EXPECT_FALSE(s.transformerRobot->activeSelf());
}

// --- Each handler by set number -----------------------------------------------------------------

struct OtherSetCase {
    const char* handler;
    std::function<void(int)> raise;
    // Only differences are reported, so the camera must start in the opposite state to the one the
    // handler sets: hidden for setCarPosition, which shows it, and shown for the handlers that
    // hide it.
    bool mainCameraShown;              // before the raise
    std::vector<std::string> changes;  // by name, in name order
};

// Every model and camera starts shown at a pose of its own, the robot controls hidden, so that
// any show, hide or placement shows up in the snapshot.
void spreadOut(FormsScene& s) {
    // The counter gives each of the nine objects its own pose. The car, first, gets (3, 0.5, -2)
    // with yaw 20; the walking robot, sixth, gets (18, 3, -12) with yaw 120. A model placed on the
    // wrong object therefore cannot pass by chance. Calling this again also undoes the moves and
    // flags of the case before.
    float i = 1;
    for (SceneObject* o : {s.car, s.carCyan, s.transformerRobot, s.transformerRobotCyan, s.dino,
                           s.robot, s.mainCamera, s.roboCamera, s.rigHolder}) {
        o->setActive(true);
        o->transform().setPose({3 * i, 0.5f * i, -2 * i}, Quat::euler(0, 20 * i, 0));
        ++i;
    }
    s.roboCanvas->setActive(false);
}

TEST_F(RobotControllerTest, SetNumbersOtherThanOneAndTwo) {
    load(rigOnly());
    // An empty list means that the handler must change nothing at all. The position handlers do
    // not leave early in the same way: with an unknown set they skip the models but still switch
    // the view.
    const std::vector<OtherSetCase> cases = {
        {"ToRobot", [](int n) { RobotController::toRobot.raise(n); }, true, {}},
        {"ToCar", [](int n) { RobotController::toCar.raise(n); }, true, {}},
        {"setCarPosition", [](int n) { RobotController::setCar.raise(n); }, false, {"MainCamera"}},
        {"setrobotPosition",
         [](int n) { RobotController::setRobot.raise(n); },
         true,
         {"MainCamera", "RoboData"}},
        {"setDinoPosition",
         [](int n) { RobotController::setDino.raise(n); },
         true,
         {"MainCamera", "RoboData"}},
        // ToDino ignores the set: the dinosaur and the camera take the walking robot's place.
        {"ToDino",
         [](int n) { RobotController::toDino.raise(n); },
         true,
         {"Car", "CarCyan", "RoboCamera", "Robot", "TransformerDino", "TransformerRobot",
          "TransformerRobotCyan"}},
    };
    for (const auto& c : cases) {
        for (int n : {0, 3, -1}) {
            SCOPED_TRACE(::testing::Message() << c.handler << " with set " << n);
            spreadOut(s);
            // Has to come after spreadOut, which shows the main camera every time.
            s.mainCamera->setActive(c.mainCameraShown);
            const Snapshot before = snapshot(s);
            // No frame runs between the two snapshots, so the list holds just what the handler
            // does at once, not what a waiting hand-over does later.
            c.raise(n);
            EXPECT_EQ(changed(before, snapshot(s)), c.changes);
        }
    }
    // The table above only tells that the dinosaur and the camera changed. Here their new poses
    // are checked against the walking robot, which keeps its own pose when it is replaced.
    spreadOut(s);
    RobotController::toDino.raise(7);
    expectPlaced(*s.dino, *s.robot, 0, 270, "dinosaur with set 7");
    expectPlaced(*s.roboCamera, *s.robot, 0, 270, "camera with set 7");
    EXPECT_EQ(cameraTarget(), s.dino);
}

// The switch to robot with set 1 starts where the player is: from the car when it is shown,
// else from the shown cyan car (the second car of levels 4 and 10), else from the shown walking
// robot (level 8 starts on foot); the hidden car is put there first.
TEST_F(RobotControllerTest, TheSwitchToRobotStartsWhereThePlayerIs) {
    struct Case {
        const char* name;
        bool car, cyan, robot;
        // A pointer to member lets the table name an object without holding it; s.*c.from picks it
        // out of the loaded scene inside the loop.
        SceneObject* FormsScene::*from;
    };
    // The rows follow the order of choice. In the first all three are shown and the car wins; each
    // later row hides the previous winner. In the last nothing is shown and the hidden car's own
    // pose is the fallback.
    const Case cases[] = {
        {"driving the car", true, true, true, &FormsScene::car},
        {"driving the cyan car", false, true, true, &FormsScene::carCyan},
        {"on foot", false, false, true, &FormsScene::robot},
        {"nothing shown", false, false, false, &FormsScene::car},
    };
    load(rigOnly());
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Needed in each round, because the cyan and on-foot cases move the car onto another
        // object. Without the reset, the last row would start from a car left on the walking
        // robot.
        spreadOut(s);
        s.car->setActive(c.car);
        s.carCyan->setActive(c.cyan);
        s.robot->setActive(c.robot);
        const SceneObject& from = *(s.*c.from);
        RobotController::toRobot.raise(1);
        expectPlaced(*s.transformerRobot, from, 0, 270, "the transforming robot");
        expectPlaced(*s.roboCamera, from, 0, 270, "the camera");
        // Tells most in the cyan and on-foot rows, where the car was elsewhere and must be moved
        // although it is hidden. In the other two rows from is the car itself.
        expectPlaced(*s.car, from, 0, 0, "the car, which the later steps read");
        EXPECT_FALSE(s.car->activeSelf());
        EXPECT_FALSE(s.carCyan->activeSelf());
    }
}

TEST_F(RobotControllerTest, CyanSetHandlers) {
    load(rigOnly());

    spreadOut(s);
    // Hidden first so that the handler has to show them; spreadOut leaves both visible, and the
    // checks below would then pass without it.
    s.roboCamera->setActive(false);
    s.transformerRobotCyan->setActive(false);
    RobotController::toRobot.raise(2);
    EXPECT_FALSE(s.car->activeSelf() || s.carCyan->activeSelf() || s.dino->activeSelf());
    expectPlaced(*s.transformerRobotCyan, *s.carCyan, 0, 270, "ToRobot: cyan robot");
    expectPlaced(*s.roboCamera, *s.carCyan, 0, 270, "ToRobot: camera");
    EXPECT_TRUE(s.roboCamera->activeSelf());
    EXPECT_TRUE(playing(s.transformerRobotCyan, "ToRobot"));
    // Set 1 hands over to the walking robot once its clip ends. Set 2 must not start that wait, so
    // after 90 frames the robot has not moved and the first set's model, which a hand-over would
    // hide, is still shown.
    const Vec3 robotAt = s.robot->transform().position();
    app.frames(90);
    EXPECT_EQ(s.robot->transform().position(), robotAt)
        << "no hand-over to the first set's walking robot";
    EXPECT_TRUE(s.transformerRobot->activeSelf());

    spreadOut(s);
    // With set 2 the rig's own object takes the cyan car's pose. That object is also where toCar
    // with set 2 puts the cyan robot, as the block further down checks, so the two handlers share
    // its pose.
    RobotController::setRobot.raise(2);
    expectPlaced(*s.rigHolder, *s.carCyan, 0, 0, "setrobotPosition: the rig's object");
    EXPECT_FALSE(s.transformerRobotCyan->activeSelf());
    EXPECT_TRUE(s.roboCanvas->activeSelf());
    EXPECT_FALSE(s.mainCamera->activeSelf());

    spreadOut(s);
    s.carCyan->setActive(false);
    s.mainCamera->setActive(false);
    // A pose unlike any that spreadOut gives, so the cyan car can only match it by being placed
    // from this model. The turn of 90 here and the 270 used for the way to robot make a full 360,
    // so a car that goes there and back faces as before.
    s.transformerRobotCyan->transform().setPose({4, 2, 9}, Quat::euler(0, 15, 0));
    RobotController::setCar.raise(2);
    EXPECT_TRUE(s.carCyan->activeSelf());
    expectPlaced(*s.carCyan, *s.transformerRobotCyan, 0, 90, "setCarPosition: cyan car");
    EXPECT_FALSE(s.transformerRobotCyan->activeSelf());
    EXPECT_TRUE(s.mainCamera->activeSelf());
    EXPECT_TRUE(s.dino->activeSelf()) << "set 2 leaves the dinosaur to toCar";

    spreadOut(s);
    // Moved off the pose from spreadOut to show that the cyan robot is placed from the rig's
    // object, not from the hidden cyan car.
    s.rigHolder->transform().setPose({-3, 0, 12}, Quat::euler(0, 60, 0));
    RobotController::toCar.raise(2);
    expectPlaced(*s.transformerRobotCyan, *s.rigHolder, 0, 270, "ToCar: cyan robot");
    EXPECT_TRUE(s.transformerRobotCyan->activeSelf());
    EXPECT_FALSE(s.dino->activeSelf());
    EXPECT_TRUE(playing(s.transformerRobotCyan, "ToCar"));

    spreadOut(s);
    RobotController::setDino.raise(2);
    expectPlaced(*s.rigHolder, *s.carCyan, 0, 0, "setDinoPosition: the rig's object");
    EXPECT_FALSE(s.transformerRobotCyan->activeSelf());
    EXPECT_TRUE(s.roboCanvas->activeSelf());
    EXPECT_FALSE(s.mainCamera->activeSelf());
}

TEST_F(RobotControllerTest, SetDinoPositionWithTheFirstSet) {
    load(rigOnly());
    spreadOut(s);
    // Hidden first, so that both the showing and the placing are the handler's work. With set 1
    // the dinosaur itself goes to the car, whereas set 2 above moves the rig's object.
    s.dino->setActive(false);
    RobotController::setDino.raise(1);
    expectPlaced(*s.dino, *s.car, 0, 0, "dinosaur on the car");
    EXPECT_TRUE(s.dino->activeSelf());
    EXPECT_TRUE(s.roboCanvas->activeSelf());
    EXPECT_FALSE(s.mainCamera->activeSelf());
}

// The lengths always come from the first set's model, whatever the set in use.
TEST_F(RobotControllerTest, LengthsComeFromTheFirstSetModel) {
    load({.toRobotLength = 1.5f, .toCarLength = 0.8f, .withGameManager = false});
    // 9 s is far from both expected lengths, so reading the cyan model by mistake would show at
    // once.
    s.transformerRobotCyan->getComponent<Animation>()->clips = {makeClip("ToRobot", 9),
                                                                makeClip("ToCar", 9)};
    EXPECT_FLOAT_EQ(RobotController::toRobotLength.raise(), 1.5f);
    EXPECT_FLOAT_EQ(RobotController::toCarLength.raise(), 0.8f);
    // The rig is subscribed to this event too, so the 0 is its handler's answer and not the result
    // of raising an event that nobody handles.
    EXPECT_FLOAT_EQ(RobotController::toDinoLength.raise(), 0.0f);
}

// --- Two rigs, a missing clip -------------------------------------------------------------------

TEST_F(RobotControllerTest, TwoRigsBothHandleAndTheLastAddedGivesTheLength) {
    load(rigOnly());
    World& w = app.world();
    SceneObject& holder = w.createObject("SecondRig");
    // The holder is inactive while the component is added and its fields are set. Enabling hides
    // the model, so the rig must not be enabled before it knows which model that is.
    holder.setActive(false);
    SceneObject& model = w.createObject("SecondModel");
    w.createObject("Chassis", &model);
    model.addComponent<Animation>().clips = {makeClip("ToRobot", 0.7f), makeClip("ToCar", 2.5f)};
    SceneObject& car2 = w.createObject("SecondCar");
    car2.transform().setPose({50, 0.6f, 50}, Quat::euler(0, 90, 0));
    auto& second = holder.addComponent<RobotController>();
    second.TransformerRobot = &model;
    second.car = &car2;
    holder.setActive(true);
    EXPECT_FALSE(model.activeSelf()) << "the second rig hid its model when enabled";

    // Both handlers run, but raise gives back a single value, that of the handler added last. The
    // second rig's 2.5 and 0.7 therefore replace the first rig's lengths, while the toRobot event
    // below still acts on both rigs.
    EXPECT_FLOAT_EQ(RobotController::toCarLength.raise(), 2.5f);
    EXPECT_FLOAT_EQ(RobotController::toRobotLength.raise(), 0.7f);
    RobotController::toRobot.raise(1);
    EXPECT_TRUE(s.transformerRobot->activeSelf());
    EXPECT_TRUE(model.activeSelf());
    expectPlaced(*s.transformerRobot, *s.car, 0, 270, "first rig");
    expectPlaced(model, car2, 0, 270, "second rig");
    EXPECT_FALSE(s.car->activeSelf());
    EXPECT_FALSE(car2.activeSelf());
}

TEST_F(RobotControllerTest, MissingClipHandsOverAtOnceAndLogs) {
    load({.toRobotLength = 0, .withGameManager = false});
    app.mark();
    // No frame runs before the checks below, so the hand-over must happen inside this call: its
    // first test for a playing clip finds none and does not wait.
    RobotController::toRobot.raise(1);
    EXPECT_EQ(app.count("log-error RobotController: /TransformerRobot has no clip \"ToRobot\""), 1);
    EXPECT_TRUE(s.robot->activeSelf()) << "no clip plays, so the walking robot takes over at once";
    EXPECT_FALSE(s.transformerRobot->activeSelf());
    expectPlaced(*s.robot, *s.car, 0, 0, "walking robot");
    // Asking for the length looks the clip up again, so it logs the same error a second time and
    // the count goes from 1 to 2. The answer is 0 and not a failure, so a caller can still use it.
    EXPECT_EQ(RobotController::toRobotLength.raise(), 0.0f);
    EXPECT_EQ(app.count("log-error RobotController: /TransformerRobot has no clip \"ToRobot\""), 2);
    EXPECT_FLOAT_EQ(RobotController::toCarLength.raise(), 1.2f) << "the other clip is there";
}

// --- Attack handlers ----------------------------------------------------------------------------

TEST_F(RobotControllerTest, AttackHandlersSwitchTheRightAimingRay) {
    load(rigOnly());
    RayCast* robotAim = s.robot->getComponent<RayCast>();
    RayCast* dinoAim = s.dino->getComponent<RayCast>();
    struct Step {
        const char* method;
        bool robot, dino;
    };
    // The steps build on each other and nothing is reset between them. Each row gives both rays
    // after its call: the second switches the dinosaur's on while the robot's stays on, and the
    // third switches off the robot's alone. The methods are called by name, so the uneven spelling
    // has to match exactly.
    for (const Step& step :
         {Step{"RobotAttackDown", true, false}, Step{"Dino_AttackDown", true, true},
          Step{"RobotAttackup", false, true}, Step{"DinoAttackup", false, false}}) {
        callMethod(*s.rig, step.method);
        EXPECT_EQ(robotAim->enabled(), step.robot) << step.method;
        EXPECT_EQ(dinoAim->enabled(), step.dino) << step.method;
    }
}

}  // namespace
}  // namespace triform::test

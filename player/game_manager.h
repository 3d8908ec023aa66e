#pragma once
// GameManager: the form switch controller of the gameplay scene. It knows which of the three
// forms the player is in and, on a press of the switch button, moves on to the next one:
// car -> robot -> dinosaur -> car. A press plays the transformation cue, puts on the switch button
// the icon of the form the next press makes, shows and hides the control panels and attack
// controls, raises the transformation rig's events (RobotController) and ignores further presses
// until a timed routine has ended the switch and switched the cameras.
//
// Wake: publishes `share`, looks up the rigid body of `vehicle`, and sets its form flag and the
// switch-button icons from the level number (GameConstatns::currentLevelNumber):
//   1, 4, 6, 9, 10  isCar; SwapRobot shown, SwapCar hidden, SwapDino shown
//   3, 8            isCar; SwapDino hidden, SwapRobot hidden, SwapCar shown
//   5, 7            SwapButton hidden; isRobot
//   2               SwapButton shown; isRobot
//   other           nothing (a press then only stops the button's animator)
// Enable adds SetCarStatus to CarStatus and SetCarIndex to CarIndex; disable removes them in the
// reverse order.
//
// The switch routines wait in game time (they stand still while the game is paused). The vehicle
// set number n they pass to the rig is read from `currentCarNumber` when each step runs, so a
// CarIndex that arrives during a switch changes the steps after it.
//
// Decisions of ours:
// - A press while no rig listens to the event its switch raises first (toRobot, toDino or
//   setCar) cannot move any model: it stops the button's animator, writes one "log-error"
//   line and changes nothing else, so the player keeps the form and the controls they have.
// - The switch button stays on screen behind the pause dialogue and the end-of-level dialogues.
//   A press while the game is paused (time scale 0) or after the level has ended
//   (LevelHasEnded answers true: the level manager's isLevelEnd) does nothing, the button's
//   animator included: the robot's or the car's controls would otherwise come up over the dialogue,
//   and a switch begun under the pause dialogue would finish behind it.
// - While the hand-over of levels 4 and 10 holds the switch (holdSwitch: from the first
//   delivery until the second car has taken over) a press does nothing either. The first car
//   stands in the goal then, and a robot put on its pose would take the second delivery.
// - The three link buttons open the settings' "gamePlayOtherTitle1" (rateus), "...2"
//   (moreGames) and "...3" (otherGame) addresses; an address the settings lack opens nothing.

#include <string_view>

#include "platform/physics/rigidbody.h"
#include "platform/scene/component.h"
#include "platform/scene/event.h"
#include "platform/scene/handle.h"
#include "platform/scene/routine.h"

namespace triform {

template <class T>
class ClassBuilder;
class soundManagerGamePlay;

class GameManager : public Component {
public:
    using carStatus = Event<void(bool)>;
    using carIndex = Event<void(int)>;

    /// The live controller; set when it wakes.
    static Ref<GameManager> share;

    /// The driving camera; carries the VehiclePhysics component.
    ObjectRef MainCamera;
    /// Object of the robot form: shown at the switch to robot, never hidden here.
    ObjectRef Robot;
    /// The camera of the robot and dinosaur forms.
    ObjectRef RobotCam;
    /// The on-screen driving controls.
    ObjectRef vehicleCanvas;
    /// Objects of the robot and dinosaur forms: shown at the switch to robot, hidden when the
    /// switch back to car ends.
    ObjectRef RobotRelatedData;
    /// The switch button; carries an Animator that a press turns off.
    ObjectRef SwapButton;
    /// Icons on the switch button: the form the next press makes.
    ObjectRef SwapCar;
    ObjectRef SwapRobot;
    ObjectRef SwapDino;
    /// A vehicle whose rigid body is looked up at wake.
    ObjectRef vehicle;
    /// That rigid body; no operation reads it.
    Ref<Rigidbody> r;
    Ref<soundManagerGamePlay> soundManagerGamePlayhandler;
    /// Set by a press, cleared by the switch's routine; presses meanwhile are ignored.
    bool swappingInProgres = false;
    bool isCar = false;
    bool isRobot = false;
    bool isDino = false;
    /// The vehicle set passed to every rig event: 1 the first set, 2 the cyan set.
    int currentCarNumber = 1;

    /// Handler: SetCarStatus.
    static carStatus CarStatus;
    /// Handler: SetCarIndex.
    static carIndex CarIndex;

    /// No operation reads it.
    bool isReady = true;
    /// The attack control of the robot form.
    ObjectRef Robot_Atttact;
    /// The attack control of the dinosaur form.
    ObjectRef Dino_Attack;
    /// No operation reads it.
    ObjectRef Firepart;
    /// No operation reads it.
    float waitTime = 30.0f;
    /// No operation reads it.
    float timer = 0.0f;

    /// Seconds of game time from a press to the end of the switch to robot or dinosaur.
    static constexpr double kFormSwitchSeconds = 1.25;

    void onWake() override;
    void onEnable() override;

    /// The switch button: the next form, unless a switch is under way.
    void swap();
    /// Loads "GamePlay" asynchronously: the level starts again with the same level number.
    void restart();
    /// Link buttons: open the store pages of the maker's other titles (addresses are settings).
    void rateus();
    void moreGames();
    void otherGame();

    /// Handler of CarStatus: isCar := b (the other flags stay).
    void SetCarStatus(bool b);
    /// Handler of CarIndex: SwapRobot shown, SwapCar hidden, currentCarNumber := n.
    void SetCarIndex(int n);

    /// End of the switch to robot: 1.25 s, then setRobot (when it has a handler), RobotCam shown,
    /// the switch over. `delay` is not used.
    Routine toRobot(float delay);
    /// End of the switch to dinosaur: 1.25 s, then RobotCam shown, the switch over. `delay` is
    /// not used.
    Routine toDino(float delay);
    /// The switch to car: setCar at once, then after `delay` seconds toCar, the driving camera,
    /// vehicle n selected, the driving controls, and the switch over.
    Routine tocar(float delay);

    /// Held (true) from the first delivery of levels 4 and 10 until the second car has taken
    /// over: presses meanwhile do nothing. Called by the hand-over trigger.
    void holdSwitch(bool held) { switchHeld_ = held; }

    /// Asked before a form switch: true once the level has ended. The level manager answers it
    /// (false when nothing does); the player folder does not reach into the level folder.
    static Event<bool()> LevelHasEnded;

    static void reflect(ClassBuilder<GameManager>& c);
    /// Clears `share` and both events (a fresh start of the application).
    static void resetShared();

private:
    /// False while the game is paused, the hand-over holds the switch or the level has ended.
    bool switchAllowed();
    void toRobotForm();
    void toDinoForm();
    void toCarForm();
    /// Shows or hides the three switch-button icons.
    void showIcons(bool car, bool robot, bool dino);
    /// Plays a transformation cue of the sound-cue player, when the scene set one.
    void playCue(void (soundManagerGamePlay::*cue)());
    /// False (and one log line) when no rig listens to `e`.
    template <class E>
    bool rigListens(const E& e, const char* eventName);
    void openLink(std::string_view name);

    bool switchHeld_ = false;
};

}  // namespace triform

#pragma once
// RobotController: the transformation rig. It holds every model that takes part in a change of
// form and does the scene work when the form switch controller (GameManager) raises one of its
// nine process-wide events: copies the pose of the outgoing model to the incoming one, shows and
// hides models, cameras and the robot controls, plays the transformation clips "ToRobot" and
// "ToCar", reports clip lengths and points the third-person camera at the walking robot or the
// dinosaur. It decides nothing itself.
//
// Vehicle set number, the argument of the events: 1 the first set (`car`, `TransformerRobot`),
// 2 the cyan set (`carCyan`, `TransformerRobotCyan`); any other number selects no set.
//
// Placing X at Y (up h, yaw +a): X's world position := Y's plus h units up; X's Euler angles :=
// Y's with a degrees added to the yaw (y).
//
// Enable adds the handlers (ToCar, ToCarLength, ToRobot, ToRobotLength, setCarPosition,
// setrobotPosition, ToDino, ToDinoLength, setDinoPosition, in that order) and hides both
// transforming robot models; disable removes them in the same order.
//
// Decisions of ours:
// - A clip missing from a model (or a model without an Animation component) never blocks a
//   switch: nothing is played, one "log-error" line names the model and the clip, the length
//   handlers give 0 for it (the switch to car then ends at the next frame), and WaitForAnimation
//   hands over at once, as no clip is playing.
// - A reference the scene left empty is skipped: its show, hide or placement does nothing, and
//   the rest of the handler still runs.
// - A vehicle the rig places and shows (the car at the end of the switch to car, the cyan car at
//   its press) starts at rest: its body's velocity and spin are cleared, since while hidden it
//   kept the velocity it had when the switch to robot began.
// - The switch to robot starts where the player is. With set 1 it starts from `car`, which is
//   not always the player's: after the hand-over of levels 4 and 10 the player drives
//   `carCyan` while `car` waits, hidden, at the goal, and level 8 starts on foot with `car`
//   hidden at the spawn. So when `car` is hidden at the press, it is first put on the exact pose
//   of `carCyan` (when shown) or else of the walking robot (when shown); every later step that
//   reads `car` then works from there.
// - In the shipped scene the rig's own object is an empty holder: set 2 moves only that holder
//   and the cameras, as the scene has no walking robot of the cyan set.

#include "platform/scene/component.h"
#include "platform/scene/event.h"
#include "platform/scene/handle.h"
#include "platform/scene/routine.h"

namespace triform {

template <class T>
class ClassBuilder;
class Animation;

class RobotController : public Component {
public:
    // Event types, one per event.
    using TOCar = Event<void(int)>;
    using TOCarLength = Event<float()>;
    using TORobot = Event<void(int)>;
    using TODino = Event<void(int)>;
    using TORobotLength = Event<float()>;
    using TODinoLength = Event<float()>;
    using SetDino = Event<void(int)>;
    using SetCar = Event<void(int)>;
    using SetRobot = Event<void(int)>;

    /// Transforming robot model of the first set, with the clips "ToRobot" and "ToCar".
    ObjectRef TransformerRobot;
    /// The playable dinosaur; carries a RayCast.
    ObjectRef TransformerDino;
    /// Transforming robot model of the cyan set, with the same two clips.
    ObjectRef TransformerRobotCyan;
    ObjectRef car;
    ObjectRef carCyan;
    /// Camera of the robot and dinosaur forms; carries a ThirdPersonCamera.
    ObjectRef roboCamera;
    /// On-screen controls of the robot and dinosaur forms.
    ObjectRef roboCanvas;
    /// The driving camera.
    ObjectRef MainCamera;
    /// No operation reads it.
    Ref<Animation> mAnimation;
    /// The walking robot the player controls; its object carries a RayCast.
    ObjectRef Robot_player;
    /// No operation reads it.
    ObjectRef Dino_Player;

    static TOCar toCar;
    static TOCarLength toCarLength;
    static TORobot toRobot;
    static TODino toDino;
    static TORobotLength toRobotLength;
    static TODinoLength toDinoLength;
    static SetDino setDino;
    static SetCar setCar;
    static SetRobot setRobot;

    /// The clip names on the transforming robot models.
    static constexpr const char* kToRobotClip = "ToRobot";
    static constexpr const char* kToCarClip = "ToCar";

    void onEnable() override;

    /// Car to robot, at the press: hides the cars and the dinosaur, puts the set's transforming
    /// robot (and the camera) on its car turned +270 and plays "ToRobot". With set 1 a hidden
    /// `car` is first brought to where the player is.
    void ToRobot(int set);
    /// Length in seconds of "ToRobot" on TransformerRobot (0 when missing).
    float ToRobotLength();
    /// 1.25 s after the press: the walking robot back on the car's pose (set 1) or the rig's
    /// object on the cyan car (set 2); then the robot controls shown, the driving camera hidden.
    void setrobotPosition(int set);
    /// Robot to dinosaur, at the press (the set is not used): the dinosaur takes the walking
    /// robot's place turned +270 and the camera follows it.
    void ToDino(int set);
    /// Always 0: no clip is played for the dinosaur.
    float ToDinoLength();
    /// Dinosaur to car, at the press.
    void setCarPosition(int set);
    /// Length in seconds of "ToCar" on TransformerRobot (0 when missing).
    float ToCarLength();
    /// End of the switch to car, once the "ToCar" length has passed.
    void ToCar(int set);
    /// Handler of setDino (no operation of the game raises it).
    void setDinoPosition(int set);

    /// Waits, testing at once and then once per frame (also while paused), until no clip of `a`
    /// plays; then hands over from the transforming robot to the walking robot. A routine of
    /// this object.
    Routine WaitForAnimation(Ref<Animation> a);

    /// The attack controls: enable / disable the RayCast of the walking robot's object.
    void RobotAttackDown();
    void RobotAttackup();
    /// Enable / disable the RayCast of TransformerDino.
    void Dino_AttackDown();
    void DinoAttackup();

    /// Places `x` at `y`: position plus `up` units vertically, Euler angles with `yaw` degrees
    /// added to y. Does nothing when either is null.
    static void place(SceneObject* x, const SceneObject* y, float up, float yaw);

    static void reflect(ClassBuilder<RobotController>& c);
    /// Drops every handler of the nine events (a fresh start of the application).
    static void resetShared();

private:
    /// Plays `clip` on the Animation of `model`; logs when it cannot.
    void playClip(const ObjectRef& model, const char* clip);
    /// Length of `clip` on the Animation of TransformerRobot; 0 and a log line when missing.
    float clipLength(const char* clip);
    /// The shared end of setrobotPosition and setDinoPosition: with set 2 the rig's own object
    /// on the cyan car and the cyan robot hidden; with every set the robot controls shown and
    /// the driving camera hidden.
    void settleOnFoot(int set);
    /// Puts a hidden `car` on the pose of the body the player is in (see the decisions).
    void bringCarToPlayer();
    /// Points the ThirdPersonCamera of roboCamera at `target`.
    void follow(const ObjectRef& target);
    /// Enables or disables the RayCast on `owner`.
    static void setAiming(const SceneObject* owner, bool on);
};

}  // namespace triform

/*
 * Carries out a form switch on the models: the handlers copy the pose of the object being replaced
 * onto its successor, add a yaw or height offset where needed, and show the one and hide the
 * other. GameManager raises the static events in order: toRobot then setRobot, toDino alone, or
 * setCar then toCar, and asks the length events how long a clip runs. Set 1 works with car and
 * TransformerRobot, set 2 with carCyan and TransformerRobotCyan. Hidden objects still serve as
 * pose sources, so a handler may rely on a pose that an earlier one left behind.
 */
#include "player/robot_controller.h"

#include <string>

#include "platform/animation/animation.h"
#include "platform/physics/rigidbody.h"
#include "platform/scene/registry.h"
#include "platform/scene/world.h"
#include "player/third_person_camera.h"

namespace triform {

// The three length events return an answer to whoever raises them; the others carry an order with
// the set number.
RobotController::TOCar RobotController::toCar;
RobotController::TOCarLength RobotController::toCarLength;
RobotController::TORobot RobotController::toRobot;
RobotController::TODino RobotController::toDino;
RobotController::TORobotLength RobotController::toRobotLength;
RobotController::TODinoLength RobotController::toDinoLength;
RobotController::SetDino RobotController::setDino;
RobotController::SetCar RobotController::setCar;
RobotController::SetRobot RobotController::setRobot;

namespace {
// The pose offsets of the switches, degrees of yaw and units up.
constexpr float kQuarterTurnBack = 270.0f;  // a model taking another's place
constexpr float kQuarterTurn = 90.0f;       // the cyan car taking the cyan robot's place
constexpr float kAboveDino = 5.0f;          // a model taking the dinosaur's place

void show(const ObjectRef& o, bool visible) {
    if (SceneObject* obj = o.get()) obj->setActive(visible);
}

// A vehicle the rig has just placed and shown starts at rest: its body kept, while hidden, the
// velocity it had when the switch began, which would throw it off its new pose.
void startAtRest(const ObjectRef& vehicle) {
    SceneObject* o = vehicle.get();
    if (Rigidbody* body = o ? o->getComponent<Rigidbody>() : nullptr) {
        body->setVelocity({});
        body->setAngularVelocity({});
    }
}
}  // namespace

// Moves nothing when either object is missing. Pitch and roll are copied as they are, and `up` is
// along the world's axis, not the source's. A source at yaw 100 with a turn of 270 gives 370, the
// same heading as 10.
void RobotController::place(SceneObject* x, const SceneObject* y, float up, float yaw) {
    if (!x || !y) return;
    const Transform& from = y->transform();
    Vec3 euler = from.eulerAngles();
    euler.y += yaw;
    x->transform().setPose(from.position() + Vec3::up() * up, Quat::euler(euler));
}

// Listening has to begin before the first press, since GameManager refuses a switch whose first
// event has no handler. Both robot models are hidden here each time, so enabling the rig again in
// mid-switch would hide the one in use.
void RobotController::onEnable() {
    listen(toCar, &RobotController::ToCar);
    listen(toCarLength, &RobotController::ToCarLength);
    listen(toRobot, &RobotController::ToRobot);
    listen(toRobotLength, &RobotController::ToRobotLength);
    listen(setCar, &RobotController::setCarPosition);
    listen(setRobot, &RobotController::setrobotPosition);
    listen(toDino, &RobotController::ToDino);
    listen(toDinoLength, &RobotController::ToDinoLength);
    listen(setDino, &RobotController::setDinoPosition);
    show(TransformerRobot, false);
    show(TransformerRobotCyan, false);
}

// An unset model is skipped silently, while a model without an Animation or without the clip
// writes an error line. The switch goes on in both cases.
void RobotController::playClip(const ObjectRef& model, const char* clip) {
    SceneObject* m = model.get();
    if (!m) return;
    Animation* a = m->getComponent<Animation>();
    if (!a || !a->play(clip))
        world().logError("RobotController: " + m->path() + " has no clip \"" + clip + "\"");
}

// Measures on TransformerRobot whichever set is in play, so this model's clip times the cyan set's
// switch to car too. Without the model or the clip the answer is 0, which leaves that switch a
// delay of 0.
float RobotController::clipLength(const char* clip) {
    SceneObject* m = TransformerRobot.get();
    Animation* a = m ? m->getComponent<Animation>() : nullptr;
    const float length = a ? a->length(clip) : 0.0f;
    if (m && length <= 0)
        world().logError("RobotController: " + m->path() + " has no clip \"" + clip + "\"");
    return length;
}

// Sets the target alone; the callers give the camera its starting pose with place().
void RobotController::follow(const ObjectRef& target) {
    SceneObject* cam = roboCamera.get();
    if (ThirdPersonCamera* tpc = cam ? cam->getComponent<ThirdPersonCamera>() : nullptr)
        tpc->setTarget(target);
}

// A hidden first car may be far from the player, yet ToRobot(1) and WaitForAnimation take the
// robot's place from its pose. So it is moved to the body on screen: the cyan car, else the robot
// on foot. A visible car is itself the source and stays put; with neither body shown, place() gets
// null and moves nothing.
void RobotController::bringCarToPlayer() {
    SceneObject* first = car.get();
    if (!first || first->activeInHierarchy()) return;
    const auto shown = [](const ObjectRef& o) -> const SceneObject* {
        const SceneObject* obj = o.get();
        return obj && obj->activeInHierarchy() ? obj : nullptr;
    };
    const SceneObject* player = shown(carCyan);
    if (!player) player = shown(Robot_player);
    place(first, player, 0, 0);
}

// Any set but 1 or 2 is dropped before anything is hidden.
void RobotController::ToRobot(int set) {
    const bool cyan = set == 2;
    if (set != 1 && !cyan) return;
    // Must run before the hiding below, because it finds the player by which objects are still
    // active.
    if (!cyan) bringCarToPlayer();
    show(car, false);
    show(carCyan, false);
    show(TransformerDino, false);
    const ObjectRef& model = cyan ? TransformerRobotCyan : TransformerRobot;
    // Both cars are hidden by now, but their poses can still be read. A car at yaw 30 gives the
    // model and the camera yaw 300.
    const SceneObject* from = (cyan ? carCyan : car).get();
    place(model.get(), from, 0, kQuarterTurnBack);
    place(roboCamera.get(), from, 0, kQuarterTurnBack);
    // The cyan set's camera comes on at once; for set 1 WaitForAnimation shows it when the clip
    // has ended.
    if (cyan) show(roboCamera, true);
    show(model, true);
    playClip(model, kToRobotClip);
    if (!cyan) {
        SceneObject* m = TransformerRobot.get();
        startRoutine(
            WaitForAnimation(m ? Ref<Animation>(m->getComponent<Animation>()) : Ref<Animation>()));
    }
}

// The reference is looked up again each frame, so an Animation destroyed in mid-clip ends the wait
// instead of leaving a stale pointer. Without an Animation the loop is skipped and the robot takes
// over straight away.
Routine RobotController::WaitForAnimation(Ref<Animation> a) {
    while (Animation* anim = a.get()) {
        if (!anim->isPlaying()) break;
        co_await nextFrame();
    }
    place(roboCamera.get(), car.get(), 0, kQuarterTurnBack);
    place(Robot_player.get(), car.get(), 0, 0);
    follow(Robot_player);
    show(TransformerRobot, false);
    show(Robot_player, true);
    show(roboCamera, true);
}

// Works from the same car pose as WaitForAnimation, so the two agree whichever comes first.
void RobotController::setrobotPosition(int set) {
    if (set == 1) {
        place(Robot_player.get(), car.get(), 0, 0);
        show(TransformerRobot, false);
    }
    settleOnFoot(set);
}

// Last step shared by the robot and dinosaur handlers. For set 2 the rig's own object, not
// Robot_player, takes the cyan car's pose, and ToCar(2) later reads it from there. The canvas and
// camera lines run for any set number.
void RobotController::settleOnFoot(int set) {
    if (set == 2) {
        place(&object(), carCyan.get(), 0, 0);
        show(TransformerRobotCyan, false);
    }
    show(roboCanvas, true);
    show(MainCamera, false);
}

// The set is ignored: both sets turn into the same dinosaur. The camera is put at the robot's
// place before it follows the dinosaur, so the view starts where the robot stood.
void RobotController::ToDino(int /*set*/) {
    const SceneObject* robot = Robot_player.get();
    place(TransformerDino.get(), robot, 0, kQuarterTurnBack);
    place(roboCamera.get(), robot, 0, kQuarterTurnBack);
    show(car, false);
    show(carCyan, false);
    show(Robot_player, false);
    follow(TransformerDino);
    show(TransformerDino, true);
    show(TransformerRobotCyan, false);
    show(TransformerRobot, false);
}

// For set 1 the robot model stands in, 5 units above the dinosaur's place, until ToCar brings the
// car. For set 2 the car returns already here: its 90 degrees complete the 270 of ToRobot to a
// full turn, so a car that left at yaw 30 (robot at 300) comes back at 390, which is 30 again, if
// the robot has not turned meanwhile.
void RobotController::setCarPosition(int set) {
    if (set == 1) {
        show(TransformerDino, false);
        show(roboCamera, false);
        show(TransformerRobot, true);
        playClip(TransformerRobot, kToCarClip);
        place(TransformerRobot.get(), TransformerDino.get(), kAboveDino, kQuarterTurnBack);
    } else if (set == 2) {
        show(carCyan, true);
        place(carCyan.get(), TransformerRobotCyan.get(), 0, kQuarterTurn);
        startAtRest(carCyan);
        show(TransformerRobotCyan, false);
    }
    show(MainCamera, true);
}

// Set 1 uses the same source and offsets as setCarPosition, so the car appears where the robot
// model was put.
void RobotController::ToCar(int set) {
    if (set == 1) {
        place(car.get(), TransformerDino.get(), kAboveDino, kQuarterTurnBack);
        show(car, true);
        startAtRest(car);
        show(TransformerRobot, false);
        show(TransformerRobotCyan, false);
    } else if (set == 2) {
        place(TransformerRobotCyan.get(), &object(), 0, kQuarterTurnBack);
        show(TransformerRobotCyan, false);
        show(TransformerRobotCyan, true);
        show(TransformerDino, false);
        playClip(TransformerRobotCyan, kToCarClip);
    }
}

// For set 1 the dinosaur takes the car's pose without the turn that ToDino adds.
void RobotController::setDinoPosition(int set) {
    if (set == 1) {
        place(TransformerDino.get(), car.get(), 0, 0);
        show(TransformerDino, true);
    }
    settleOnFoot(set);
}

float RobotController::ToRobotLength() {
    return clipLength(kToRobotClip);
}
float RobotController::ToCarLength() {
    return clipLength(kToCarClip);
}
// ToDino plays no clip, so there is no length to report.
float RobotController::ToDinoLength() {
    return 0.0f;
}

void RobotController::setAiming(const SceneObject* owner, bool on) {
    // The aiming rays are the level's RayCast component, switched by its class name through the
    // engine: the player folder does not include the level folder.
    if (Component* aim = owner ? owner->getComponent("RayCast") : nullptr) aim->setEnabled(on);
}

// Press and release work as a pair on one component: a press whose release never arrives leaves
// the aiming on.
void RobotController::RobotAttackDown() {
    setAiming(Robot_player.get(), true);
}
void RobotController::RobotAttackup() {
    setAiming(Robot_player.get(), false);
}
void RobotController::Dino_AttackDown() {
    setAiming(TransformerDino.get(), true);
}
void RobotController::DinoAttackup() {
    setAiming(TransformerDino.get(), false);
}

// A handler left over from an earlier run would let GameManager's check for a listening rig pass
// with no live rig behind it.
void RobotController::resetShared() {
    toCar.clear();
    toCarLength.clear();
    toRobot.clear();
    toDino.clear();
    toRobotLength.clear();
    toDinoLength.clear();
    setDino.clear();
    setCar.clear();
    setRobot.clear();
}

// Event and handler names often differ just by a capital: "toRobot" is the event, "ToRobot" the
// method that answers it.
void RobotController::reflect(ClassBuilder<RobotController>& c) {
    c.field("TransformerRobot", &RobotController::TransformerRobot)
        .field("TransformerDino", &RobotController::TransformerDino)
        .field("TransformerRobotCyan", &RobotController::TransformerRobotCyan)
        .field("car", &RobotController::car)
        .field("carCyan", &RobotController::carCyan)
        .field("roboCamera", &RobotController::roboCamera)
        .field("roboCanvas", &RobotController::roboCanvas)
        .field("MainCamera", &RobotController::MainCamera)
        .field("mAnimation", &RobotController::mAnimation)
        .field("Robot_player", &RobotController::Robot_player)
        .field("Dino_Player", &RobotController::Dino_Player)
        .event("toCar", &toCar)
        .event("toCarLength", &toCarLength)
        .event("toRobot", &toRobot)
        .event("toDino", &toDino)
        .event("toRobotLength", &toRobotLength)
        .event("toDinoLength", &toDinoLength)
        .event("setDino", &setDino)
        .event("setCar", &setCar)
        .event("setRobot", &setRobot)
        .method("ToRobot", &RobotController::ToRobot)
        .method("ToRobotLength", &RobotController::ToRobotLength)
        .method("setrobotPosition", &RobotController::setrobotPosition)
        .method("ToDino", &RobotController::ToDino)
        .method("ToDinoLength", &RobotController::ToDinoLength)
        .method("setCarPosition", &RobotController::setCarPosition)
        .method("ToCarLength", &RobotController::ToCarLength)
        .method("ToCar", &RobotController::ToCar)
        .method("setDinoPosition", &RobotController::setDinoPosition)
        .method("RobotAttackDown", &RobotController::RobotAttackDown)
        .method("RobotAttackup", &RobotController::RobotAttackup)
        .method("Dino_AttackDown", &RobotController::Dino_AttackDown)
        .method("DinoAttackup", &RobotController::DinoAttackup);
}

}  // namespace triform

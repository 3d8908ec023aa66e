#pragma once
// Enemy: runs at the player on the navigation mesh, stops at close range and shoots, and dies
// when its health runs out.
//
// Start: NMA := the enemy's own NavAgent, Anim := its own Animator (each kept as the scene set
// it when the object carries none), target := the object tagged "Player".
// Every physics step (TargetToMover), with d the distance to the object tagged "Player" now and
// h = health_value:
//   d > 10, h >= 0   chase: agent resumed towards the target, "Run" true, facing the target.
//   d < 5,  h >= 0   attack: "Run" false, agent stopped, beams from both muzzles to the target
//                    (0.2 s), a copy of `fire` at the target (1 s), agent speed 0, facing it.
//   else h <= 0      die: agent disabled, "Death" true, the object destroyed 3 s after the first
//                    dying step.
//   else             nothing: the agent keeps its last destination and state.
// Health is lowered only by the player's RayCast; no operation reads deathcheck, hitcheck or
// deathCall.
//
// Decisions of ours:
// - A chase gives back the speed an attack took: it sets the agent's speed to the speed it had
//   at start (the scene's), so an enemy the player backs away from runs after them again.
// - With no object tagged "Player" active the enemy has nothing to chase or shoot: it stands
//   (agent stopped, "Run" false) and `target` is empty. Health below 0 still kills it, as it
//   does at every distance.
// - It counts its attacking steps (shotsFired), so the HUD can tell a shooting enemy.

#include <memory>

#include "platform/base/math.h"
#include "platform/scene/assets.h"
#include "platform/scene/component.h"
#include "platform/scene/handle.h"
#include "platform/scene/position_cache.h"

namespace triform {

template <class T>
class ClassBuilder;
class Animator;
class NavAgent;

class Enemy : public Component {
public:
    ObjectRef target;
    ObjectRef RayCastP1;
    ObjectRef RayCastP2;
    Ref<NavAgent> NMA;
    ObjectRef fire;
    Ref<Animator> Anim;
    bool deathcheck = false;
    bool hitcheck = true;
    bool deathCall = true;
    std::shared_ptr<Material> mm;
    float health_value = 100;

    void onStart() override;
    void onPhysicsStep() override { TargetToMover(); }

    /// One step of the chase / attack / die table above.
    void TargetToMover();
    /// A beam from `start` to `end` (world points) lasting `seconds` of game time.
    void DrawLine(Vec3 start, Vec3 end, float seconds);
    /// Physics steps in which it has attacked (shot at the player) since the scene started.
    int shotsFired() const { return shots_; }

    static void reflect(ClassBuilder<Enemy>& c);

private:
    // `at` the player's position, `from` the enemy's own, both read at the start of the step.
    void chase(Vec3 at, Vec3 from);
    void attack(Vec3 at, Vec3 from);
    void die();
    void stand();
    /// Transform::lookAt(at) from `from`, the position it would read again.
    void face(Vec3 at, Vec3 from);

    float sceneSpeed_ = 3.5f;  // the agent's speed at start, given back by a chase
    bool dying_ = false;       // the delayed destroy is asked for once
    int shots_ = 0;
    PositionCache position_;  // its own position, read every step
};

}  // namespace triform

/*
 * Drives an enemy that chases, shoots, stands or dies, chosen afresh from health and distance on
 * each TargetToMover call. onStart must come first: it finds the agent and animator, remembers the
 * agent's speed and prepares spare effects and beams for the shooting. Chasing and attacking undo
 * each other's changes to the agent and the "Run" flag, so either can follow the other.
 */
#include "level/enemy.h"

#include "level/shot_effects.h"
#include "platform/animation/animator.h"
#include "platform/nav/nav_agent.h"
#include "platform/scene/registry.h"
#include "platform/scene/world.h"

namespace triform {

namespace {
constexpr float kChaseDistance = 10.0f;  // farther than this: run at the player
constexpr float kAttackDistance = 5.0f;  // closer than this: stop and shoot
constexpr float kBeamSeconds = 0.2f;
constexpr double kFireSeconds = 1.0;
constexpr double kDeathSeconds = 3.0;
constexpr const char* kPlayerTag = "Player";
}  // namespace

void Enemy::onStart() {
    if (NavAgent* agent = object().getComponent<NavAgent>()) NMA = agent;
    if (Animator* animator = object().getComponent<Animator>()) Anim = animator;
    target = world().findWithTag(kPlayerTag);
    // Kept because attack sets the agent's speed to 0 and chase has to restore it.
    if (NavAgent* agent = NMA.get()) sceneSpeed_ = agent->speed;
    dying_ = false;
    // An attack shoots at every physics step: the spares for a whole attack, made now.
    const double steps = 1.0 / world().time().fixedDeltaTime();
    // With a physics step of 0.02 s there are 50 steps a second, giving 50 + 2 = 52 effects and 2
    // * (10 + 2) = 24 beams; the doubling covers the two beams of each shot.
    const std::size_t effects = static_cast<std::size_t>(kFireSeconds * steps) + 2;
    const std::size_t beams = 2 * (static_cast<std::size_t>(kBeamSeconds * steps) + 2);
    keepSpares(world(), fire, effects, beams);
    world().reserveDelayed(kFireSeconds, effects);
    world().reserveDelayed(kBeamSeconds, beams);
}

void Enemy::TargetToMover() {
    const SceneObject* player = world().findWithTag(kPlayerTag);
    target = player;
    const float h = health_value;
    if (!player) {
        if (h < 0)
            die();
        else
            stand();
        return;
    }
    const Vec3 at = player->transform().position();
    const Vec3 from = position_.position(transform());
    const float d = distance(from, at);
    // With health above 0 and a distance from 5 to 10 no branch runs, so the last action carries
    // on: an enemy closing in from 12 to 7 keeps running, one whose player backs off from 4 to 7
    // stays stopped.
    if (d > kChaseDistance && h >= 0)
        chase(at, from);
    else if (d < kAttackDistance && h >= 0)
        attack(at, from);
    else if (h <= 0)
        die();
}

void Enemy::chase(Vec3 at, Vec3 from) {
    if (NavAgent* agent = NMA.get()) {
        agent->resume();
        agent->setDestination(at);
        agent->setSpeed(sceneSpeed_);
    }
    if (Animator* animator = Anim.get()) animator->setBool("Run", true);
    face(at, from);
}

void Enemy::attack(Vec3 at, Vec3 from) {
    ++shots_;
    if (Animator* animator = Anim.get()) animator->setBool("Run", false);
    NavAgent* agent = NMA.get();
    if (agent) agent->stop();
    if (const SceneObject* p1 = RayCastP1.get())
        DrawLine(p1->transform().position(), at, kBeamSeconds);
    if (const SceneObject* p2 = RayCastP2.get())
        DrawLine(p2->transform().position(), at, kBeamSeconds);
    spawnEffect(world(), fire, at, kFireSeconds);
    if (agent) agent->setSpeed(0);
    face(at, from);
}

// Nothing in a step moves the enemy between the read of `from` and the turn (the agent's fields,
// the animator's values and new beams and effects do not), so this turns it as lookAt would.
void Enemy::face(Vec3 at, Vec3 from) {
    const Vec3 d = at - from;
    // Two points that coincide give no direction to look in, so the present rotation is kept.
    if (d.length() < 1e-6f) return;
    transform().setRotation(Quat::lookRotation(d));
}

void Enemy::die() {
    if (NavAgent* agent = NMA.get()) agent->setEnabled(false);
    if (Animator* animator = Anim.get()) animator->setBool("Death", true);
    // Later calls can land here again during the 3 s before removal; the flag lets only the first
    // one schedule the destruction.
    if (!dying_) {
        dying_ = true;
        world().destroy(object(), kDeathSeconds);
    }
}

// Used when no player is found: the agent stops, but its speed is left alone.
void Enemy::stand() {
    if (NavAgent* agent = NMA.get()) agent->stop();
    if (Animator* animator = Anim.get()) animator->setBool("Run", false);
}

void Enemy::DrawLine(Vec3 start, Vec3 end, float seconds) {
    drawBeam(world(), start, end, mm, seconds);
}

void Enemy::reflect(ClassBuilder<Enemy>& c) {
    c.field("target", &Enemy::target)
        .field("RayCastP1", &Enemy::RayCastP1)
        .field("RayCastP2", &Enemy::RayCastP2)
        .field("NMA", &Enemy::NMA)
        .field("fire", &Enemy::fire)
        .field("Anim", &Enemy::Anim)
        .field("deathcheck", &Enemy::deathcheck)
        .field("hitcheck", &Enemy::hitcheck)
        .field("deathCall", &Enemy::deathCall)
        .field("mm", &Enemy::mm)
        .field("health_value", &Enemy::health_value)
        .method("TargetToMover", &Enemy::TargetToMover);
}

}  // namespace triform

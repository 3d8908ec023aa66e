/*
 * Keeps what a walking object is asked to do in plain fields and leaves the acting to the world's
 * NavigationSystem. The setters touch only the component; the queries go through id_ to the
 * system's NavWorld and fall back to zero or false when there is no agent or no system.
 */
#include "platform/nav/nav_agent.h"

#include "platform/nav/navigation_system.h"
#include "platform/scene/registry.h"
#include "platform/scene/world.h"

namespace triform {

NavAgent::NavAgent(const NavAgent& other)
    : Component(other),
      speed(other.speed),
      isStopped(other.isStopped),
      destination(other.destination),
      radius(other.radius),
      height(other.height),
      acceleration(other.acceleration),
      hasDestination_(other.hasDestination_) {
    // id_ and the rest of applied_ keep their defaults, so the copy does not share the original's
    // agent. A copied destination is marked as not yet accepted, because the copy's own agent has
    // never been given it.
    applied_.destinationPending = hasDestination_;
}

NavigationSystem* NavAgent::system() const {
    return world().system<NavigationSystem>();
}

void NavAgent::setDestination(Vec3 target) {
    destination = target;
    hasDestination_ = true;
    // Set even when the target equals the old one, so asking again for the same point counts as a
    // new request.
    applied_.destinationPending = true;
}

void NavAgent::setSpeed(float unitsPerSecond) {
    speed = unitsPerSecond;
}

void NavAgent::stop() {
    isStopped = true;
}

void NavAgent::resume() {
    isStopped = false;
}

Vec3 NavAgent::velocity() const {
    const NavigationSystem* s = id_ ? system() : nullptr;
    return s ? s->navWorld().velocity(id_) : Vec3{};
}

float NavAgent::remainingDistance() const {
    const NavigationSystem* s = id_ ? system() : nullptr;
    return s ? s->navWorld().remainingDistance(id_) : 0.0f;
}

bool NavAgent::isOnMesh() const {
    const NavigationSystem* s = id_ ? system() : nullptr;
    return s && s->navWorld().isOnMesh(id_);
}

void NavAgent::onEnable() {
    if (NavigationSystem* s = system()) s->attach(*this);
}

void NavAgent::onDisable() {
    if (NavigationSystem* s = system()) s->detach(*this);
}

void NavAgent::reflect(ClassBuilder<NavAgent>& c) {
    c.field("speed", &NavAgent::speed)
        .field("isStopped", &NavAgent::isStopped)
        .field("destination", &NavAgent::destination)
        .field("radius", &NavAgent::radius)
        .field("height", &NavAgent::height)
        .field("acceleration", &NavAgent::acceleration)
        .method("setDestination", &NavAgent::setDestination)
        .method("setSpeed", &NavAgent::setSpeed)
        .method("stop", &NavAgent::stop)
        .method("resume", &NavAgent::resume);
}

}  // namespace triform

#include "platform/nav/nav_world.h"

// Sections: agent slots and crowd upkeep; agent calls; the step.

#include <DetourCommon.h>
#include <DetourCrowd.h>
#include <DetourNavMesh.h>
#include <DetourNavMeshQuery.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>

#include "platform/base/programmer_error.h"

namespace triform {

namespace {

// A moving destination shifts the end of the current path while it stays this close to where
// the path was planned to; past that the path is planned anew.
constexpr float kReplanDistance = 4.0f;
// Or while it has moved no more than this share of the walk from the agent to that point.
constexpr float kShiftShare = 0.25f;
// A plan that cannot reach its (moving) destination is made again after this long at most.
constexpr float kPartialPlanSeconds = 0.5f;
constexpr int kInitialCapacity = 32;
constexpr std::uint32_t kShortcutSteps = 4;
// The crowd's own timers (DetourCrowd.cpp): an agent whose path ends short of its target plans
// again after kCrowdReplanSeconds; each agent's path is looked over for shortcuts through the mesh
// every kCrowdTopologySeconds. A resting agent sits out of a step only while both are this far
// (kTimerMargin) from due.
constexpr float kCrowdReplanSeconds = 1.0f;
constexpr float kCrowdTopologySeconds = 0.5f;
constexpr float kTimerMargin = 0.001f;

Vec3 toVec(const float* v) {
    return {v[0], v[1], v[2]};
}

float clampOr(float v, float lo, float fallback) {
    return std::isfinite(v) ? std::max(v, lo) : fallback;
}

NavAgentParams sanitized(const NavAgentParams& p) {
    const NavAgentParams d;
    return {clampOr(p.radius, 0.05f, d.radius), clampOr(p.height, 0.1f, d.height),
            clampOr(p.speed, 0.0f, d.speed), clampOr(p.acceleration, 0.1f, d.acceleration)};
}

dtCrowdAgentParams crowdParams(const NavAgentParams& p) {
    dtCrowdAgentParams c{};
    c.radius = p.radius;
    c.height = p.height;
    c.maxAcceleration = p.acceleration;
    c.maxSpeed = p.speed;
    c.collisionQueryRange = p.radius * 12.0f;
    c.pathOptimizationRange = p.radius * 30.0f;
    c.updateFlags = DT_CROWD_ANTICIPATE_TURNS | DT_CROWD_OPTIMIZE_VIS | DT_CROWD_OPTIMIZE_TOPO |
                    DT_CROWD_OBSTACLE_AVOIDANCE | DT_CROWD_SEPARATION;
    c.obstacleAvoidanceType = 0;
    c.separationWeight = 2.0f;
    c.queryFilterType = 0;
    return c;
}

void zeroMotion(dtCrowdAgent& ag) {
    dtVset(ag.vel, 0, 0, 0);
    dtVset(ag.dvel, 0, 0, 0);
    dtVset(ag.nvel, 0, 0, 0);
}

bool planning(const dtCrowdAgent& ag) {
    return ag.targetState == DT_CROWDAGENT_TARGET_REQUESTING ||
           ag.targetState == DT_CROWDAGENT_TARGET_WAITING_FOR_QUEUE ||
           ag.targetState == DT_CROWDAGENT_TARGET_WAITING_FOR_PATH;
}

// +0 in each coordinate (a -0 left by a step could read differently in the next).
bool isZero(const float* v) {
    const float zero[3] = {0, 0, 0};
    return std::memcmp(v, zero, sizeof zero) == 0;
}

// Nothing for the crowd to do with the agent: no corner to steer to (a stopped one keeps its
// last corners, unused), no motion, no neighbour, no plan under way.
bool calm(const dtCrowdAgent& ag) {
    return ag.active && ag.state == DT_CROWDAGENT_STATE_WALKING &&
           (ag.targetState == DT_CROWDAGENT_TARGET_VALID ||
            ag.targetState == DT_CROWDAGENT_TARGET_NONE) &&
           (ag.ncorners == 0 || ag.targetState == DT_CROWDAGENT_TARGET_NONE) && ag.nneis == 0 &&
           isZero(ag.vel) && isZero(ag.nvel) && isZero(ag.dvel);
}

// True when one of the crowd's timers falls due for the agent within a step of `dt` (see
// kCrowdReplanSeconds).
bool timerDue(const dtCrowdAgent& ag, float dt) {
    if (ag.targetState != DT_CROWDAGENT_TARGET_VALID) return false;
    const bool replans = ag.corridor.getLastPoly() != ag.targetRef &&
                         ag.targetReplanTime + dt > kCrowdReplanSeconds - kTimerMargin;
    const bool optimizes = (ag.params.updateFlags & DT_CROWD_OPTIMIZE_TOPO) != 0 &&
                           ag.topologyOptTime + dt > kCrowdTopologySeconds - kTimerMargin;
    return replans || optimizes;
}

// What the crowd's step does to a resting agent: it only counts the time on its timers.
void countTimers(dtCrowdAgent& ag, float dt) {
    ag.targetReplanTime += dt;
    if (ag.targetState == DT_CROWDAGENT_TARGET_VALID &&
        (ag.params.updateFlags & DT_CROWD_OPTIMIZE_TOPO) != 0)
        ag.topologyOptTime += dt;
}

}  // namespace

// --- Slots and crowd upkeep -------------------------------------------------------------------

struct NavWorld::Slot {
    std::uint32_t generation = 1;
    bool live = false;
    NavAgentParams params;
    Vec3 position;  // authoritative only while out of the crowd
    std::optional<Vec3> destination;
    dtPolyRef destinationRef = 0;
    bool stopped = false;
    bool enabled = true;
    int crowdIndex = -1;
    bool steerPending = false;  // the crowd does not head for `destination` yet
    Vec3 plannedTo;             // where the last full path request went
    float planAge = 0;          // seconds of steps since that request
    // The crowd's last step left the agent calm and exactly where it was, and nothing was asked
    // of it since: the next step would do the same (see update()).
    bool resting = false;
    bool sittingOut = false;  // left out of the step under way
    // Before the step under way: calm, and where it stood on which corridor.
    bool calmBefore = false;
    float posBefore[3] = {0, 0, 0};
    dtPolyRef firstBefore = 0, lastBefore = 0;
    int pathCountBefore = 0;
};

void NavWorld::CrowdDeleter::operator()(dtCrowd* crowd) const {
    dtFreeCrowd(crowd);
}
void NavWorld::QueryDeleter::operator()(dtNavMeshQuery* query) const {
    dtFreeNavMeshQuery(query);
}

NavWorld::NavWorld() = default;
NavWorld::NavWorld(NavMesh mesh) {
    setMesh(std::move(mesh));
}
NavWorld::~NavWorld() = default;
NavWorld::NavWorld(NavWorld&&) noexcept = default;
NavWorld& NavWorld::operator=(NavWorld&&) noexcept = default;

NavWorld::Slot* NavWorld::find(NavAgentId id, bool quiet) {
    // The empty handle quietly names nothing; a handle to a removed agent is a programmer's
    // mistake, unless asked quietly (contains()).
    if (id.generation == 0) return nullptr;
    Slot* s = id.index < slots_.size() ? &slots_[id.index] : nullptr;
    if (s && s->live && s->generation == id.generation) return s;
    if (!quiet)
        ProgrammerErrors::report("NavAgentId", "navigation: a stale NavAgentId (slot " +
                                                   std::to_string(id.index) + ", generation " +
                                                   std::to_string(id.generation) +
                                                   ") was used; its agent was removed");
    return nullptr;
}

const NavWorld::Slot* NavWorld::find(NavAgentId id, bool quiet) const {
    return const_cast<NavWorld*>(this)->find(id, quiet);
}

// (Re)creates the crowd and places every enabled agent on it, in slot order.
void NavWorld::makeCrowd(int capacity, float maxRadius) {
    for (Slot& s : slots_) {
        if (s.live) unplace(s);
    }
    crowd_.reset();
    crowdCapacity_ = 0;
    if (!mesh_.valid()) return;
    crowd_.reset(dtAllocCrowd());
    if (!crowd_ || !crowd_->init(capacity, maxRadius, mesh_.detour())) {
        crowd_.reset();
        return;
    }
    crowdCapacity_ = capacity;
    crowdRadius_ = maxRadius;
    dtObstacleAvoidanceParams avoid = *crowd_->getObstacleAvoidanceParams(0);
    avoid.velBias = 0.5f;
    avoid.adaptiveDivs = 7;
    avoid.adaptiveRings = 2;
    avoid.adaptiveDepth = 3;
    crowd_->setObstacleAvoidanceParams(0, &avoid);
    for (Slot& s : slots_) {
        if (s.live && s.enabled) place(s);
    }
}

void NavWorld::setMesh(NavMesh mesh) {
    for (Slot& s : slots_) {
        if (s.live) unplace(s);
    }
    crowd_.reset();
    query_.reset();
    lastSnap_ = {};
    mesh_ = std::move(mesh);
    if (mesh_.valid()) {
        query_.reset(dtAllocNavMeshQuery());
        if (query_ && dtStatusFailed(query_->init(mesh_.detour(), 256))) query_.reset();
    }
    for (Slot& s : slots_) {
        if (!s.live || !s.destination) continue;
        Vec3 snapped;
        s.destinationRef =
            mesh_.nearestPolygon(*s.destination, NavMesh::kDefaultSnapDistance, &snapped);
        if (s.destinationRef != 0) s.destination = snapped;
    }
    float radius = 1.0f;
    for (const Slot& s : slots_) {
        if (s.live) radius = std::max(radius, s.params.radius);
    }
    makeCrowd(std::max(kInitialCapacity, static_cast<int>(agentCount_)), radius);
}

// Puts an enabled agent into the crowd at its position, if the mesh is near.
void NavWorld::place(Slot& s) {
    if (!crowd_ || s.crowdIndex >= 0) return;
    Vec3 at;
    if (mesh_.nearestPolygon(s.position, kPlaceDistance, &at) == 0) return;
    const float pos[3] = {at.x, at.y, at.z};
    const dtCrowdAgentParams params = crowdParams(s.params);
    s.crowdIndex = crowd_->addAgent(pos, &params);
    if (s.crowdIndex < 0) return;
    s.position = at;
    s.steerPending = s.destination.has_value() && s.destinationRef != 0;
    s.resting = false;
}

// Takes an agent out of the crowd, keeping where it was.
void NavWorld::unplace(Slot& s) {
    if (s.crowdIndex < 0) return;
    if (crowd_) {
        s.position = toVec(crowd_->getAgent(s.crowdIndex)->npos);
        crowd_->removeAgent(s.crowdIndex);
    }
    s.crowdIndex = -1;
}

// Points the crowd agent at the slot's destination. Planning a path takes the crowd a few steps
// and its planner serves all agents in turn, so a destination that moves every step must not
// restart the plan each time: while a plan is under way the agent waits for it unless the
// destination has moved far compared with the walk ahead; once it follows a path, a move that is
// small compared with the walk ahead shifts the path's end (when the shifted end is the
// destination itself) and only a larger one plans anew.
void NavWorld::steer(Slot& s) {
    s.steerPending = false;
    if (s.crowdIndex < 0 || s.stopped || s.destinationRef == 0) return;
    dtCrowdAgent* ag = crowd_->getEditableAgent(s.crowdIndex);
    const float target[3] = {s.destination->x, s.destination->y, s.destination->z};
    const float moved = distance(*s.destination, s.plannedTo);
    const float ahead = distance(toVec(ag->npos), s.plannedTo);
    if (planning(*ag)) {
        if (moved <= std::max(kReplanDistance, 0.5f * ahead)) {
            s.steerPending = true;  // look again once the plan has arrived
            return;
        }
    } else if (moved <= std::max(kReplanDistance, kShiftShare * ahead) &&
               ag->targetState == DT_CROWDAGENT_TARGET_VALID && ag->corridor.getPathCount() > 0) {
        // A plan that ends short of its destination (none reaches it) is kept a while: planning
        // again at every step would end short again, at much the same place.
        if (ag->corridor.getLastPoly() != ag->targetRef && s.planAge < kPartialPlanSeconds) {
            s.steerPending = true;  // look again at the next step, if the destination stays
            return;
        }
        s.resting = false;
        if (ag->corridor.moveTargetPosition(target, query_.get(), crowd_->getFilter(0))) {
            const float* end = ag->corridor.getTarget();
            if (dtVdist2DSqr(end, target) < 1e-6f) {
                ag->targetRef = ag->corridor.getLastPoly();
                dtVcopy(ag->targetPos, end);
                return;
            }
        }
    }
    s.resting = false;
    crowd_->requestMoveTarget(s.crowdIndex, s.destinationRef, target);
    s.plannedTo = *s.destination;
    s.planAge = 0;
}

// --- Agent calls ------------------------------------------------------------------------------

NavAgentId NavWorld::addAgent(Vec3 position, const NavAgentParams& params) {
    std::uint32_t index;
    if (!freeSlots_.empty()) {
        index = freeSlots_.back();
        freeSlots_.pop_back();
    } else {
        index = static_cast<std::uint32_t>(slots_.size());
        slots_.emplace_back();
    }
    Slot& s = slots_[index];
    const std::uint32_t generation = s.generation;
    s = Slot{};
    s.generation = generation;
    s.live = true;
    s.params = sanitized(params);
    s.position = position;
    ++agentCount_;
    if (mesh_.valid()) {
        const int needed = static_cast<int>(agentCount_);
        if (!crowd_ || needed > crowdCapacity_ || s.params.radius > crowdRadius_) {
            makeCrowd(std::max({needed, 2 * crowdCapacity_, kInitialCapacity}),
                      std::max({crowdRadius_, s.params.radius, 1.0f}));
        } else {
            place(s);
        }
    }
    return {index, generation};
}

void NavWorld::removeAgent(NavAgentId id) {
    Slot* s = find(id, true);  // removing twice is harmless
    if (!s) return;
    unplace(*s);
    s->live = false;
    s->generation = s->generation == UINT32_MAX ? 1 : s->generation + 1;
    freeSlots_.push_back(id.index);
    --agentCount_;
}

bool NavWorld::contains(NavAgentId id) const {
    return find(id, true) != nullptr;
}

bool NavWorld::setDestination(NavAgentId id, Vec3 target) {
    Slot* s = find(id);
    if (!s) return false;
    // Agents chasing one target all ask for the same point in a step: snap it once.
    if (!lastSnap_.valid || !(lastSnap_.target == target)) {
        lastSnap_.ref =
            mesh_.nearestPolygon(target, NavMesh::kDefaultSnapDistance, &lastSnap_.snapped);
        lastSnap_.target = target;
        lastSnap_.valid = true;
    }
    const dtPolyRef ref = lastSnap_.ref;
    const Vec3 snapped = lastSnap_.snapped;
    if (ref == 0) return false;
    bool heading = false;  // the crowd already heads for exactly this point
    if (s->crowdIndex >= 0 && s->destination == snapped && !s->steerPending) {
        const auto state = crowd_->getAgent(s->crowdIndex)->targetState;
        heading = state == DT_CROWDAGENT_TARGET_VALID || planning(*crowd_->getAgent(s->crowdIndex));
    }
    s->destination = snapped;
    s->destinationRef = ref;
    if (!heading) s->steerPending = true;
    return true;
}

std::optional<Vec3> NavWorld::destination(NavAgentId id) const {
    const Slot* s = find(id);
    return s ? s->destination : std::nullopt;
}

void NavWorld::setStopped(NavAgentId id, bool stopped) {
    Slot* s = find(id);
    if (!s || s->stopped == stopped) return;
    s->stopped = stopped;
    s->resting = false;
    if (s->crowdIndex < 0) return;
    if (stopped) {
        crowd_->resetMoveTarget(s->crowdIndex);
        zeroMotion(*crowd_->getEditableAgent(s->crowdIndex));
    } else {
        s->steerPending = s->destinationRef != 0;
    }
}

bool NavWorld::isStopped(NavAgentId id) const {
    const Slot* s = find(id);
    return s && s->stopped;
}

void NavWorld::setSpeed(NavAgentId id, float unitsPerSecond) {
    Slot* s = find(id);
    if (!s) return;
    s->params.speed = clampOr(unitsPerSecond, 0.0f, 0.0f);
    s->resting = false;
    if (s->crowdIndex < 0) return;
    const dtCrowdAgentParams params = crowdParams(s->params);
    crowd_->updateAgentParameters(s->crowdIndex, &params);
    dtCrowdAgent* ag = crowd_->getEditableAgent(s->crowdIndex);
    for (float* v : {ag->vel, ag->dvel, ag->nvel}) {
        const float len = dtVlen(v);
        if (len > s->params.speed) dtVscale(v, v, len > 0 ? s->params.speed / len : 0.0f);
    }
}

float NavWorld::speed(NavAgentId id) const {
    const Slot* s = find(id);
    return s ? s->params.speed : 0.0f;
}

void NavWorld::setEnabled(NavAgentId id, bool enabled) {
    Slot* s = find(id);
    if (!s || s->enabled == enabled) return;
    s->enabled = enabled;
    if (enabled) {
        place(*s);
    } else {
        unplace(*s);
    }
}

bool NavWorld::isEnabled(NavAgentId id) const {
    const Slot* s = find(id);
    return s && s->enabled;
}

bool NavWorld::warp(NavAgentId id, Vec3 position) {
    Slot* s = find(id);
    if (!s) return false;
    unplace(*s);
    Vec3 at;
    const bool onMesh = mesh_.nearestPolygon(position, kPlaceDistance, &at) != 0;
    s->position = onMesh ? at : position;
    if (s->enabled) place(*s);
    return onMesh;
}

Vec3 NavWorld::position(NavAgentId id) const {
    const Slot* s = find(id);
    if (!s) return {};
    return s->crowdIndex >= 0 ? toVec(crowd_->getAgent(s->crowdIndex)->npos) : s->position;
}

Vec3 NavWorld::velocity(NavAgentId id) const {
    const Slot* s = find(id);
    if (!s || s->crowdIndex < 0) return {};
    return toVec(crowd_->getAgent(s->crowdIndex)->vel);
}

float NavWorld::remainingDistance(NavAgentId id) const {
    const Slot* s = find(id);
    if (!s || !s->destination) return 0.0f;
    const Vec3 from = position(id);
    if (s->crowdIndex < 0 || !query_) return distance(from, *s->destination);
    const dtCrowdAgent* ag = crowd_->getAgent(s->crowdIndex);
    const int polyCount = ag->corridor.getPathCount();
    if (ag->state != DT_CROWDAGENT_STATE_WALKING || polyCount == 0)
        return distance(from, *s->destination);
    const Vec3 end = toVec(ag->corridor.getTarget());
    const int maxCorners = polyCount + 2;
    std::vector<float> corners(static_cast<std::size_t>(3 * maxCorners));
    int cornerCount = 0;
    if (dtStatusFailed(query_->findStraightPath(ag->npos, ag->corridor.getTarget(),
                                                ag->corridor.getPath(), polyCount, corners.data(),
                                                nullptr, nullptr, &cornerCount, maxCorners)))
        return distance(from, *s->destination);
    float length = 0.0f;
    Vec3 last = from;
    for (int i = 0; i < cornerCount; ++i) {
        const Vec3 c = toVec(&corners[static_cast<std::size_t>(3 * i)]);
        length += distance(last, c);
        last = c;
    }
    return length + distance(end, *s->destination);
}

bool NavWorld::isOnMesh(NavAgentId id) const {
    const Slot* s = find(id);
    return s && s->crowdIndex >= 0 &&
           crowd_->getAgent(s->crowdIndex)->state == DT_CROWDAGENT_STATE_WALKING;
}

// --- The step ---------------------------------------------------------------------------------

void NavWorld::update(float dt) {
    if (!crowd_ || !(dt > 0)) return;
    for (Slot& s : slots_) {
        if (!s.live || s.crowdIndex < 0) continue;
        s.planAge += dt;
        if (s.steerPending) steer(s);
        // On the last stretch (where the crowd slows the agent down) an agent walks straight in:
        // avoiding the mesh's edges there would keep it from a destination near one and make
        // it dither about the goal. An agent with no other in reach (at the last step) walks
        // its path as planned: the path keeps it off the walls already, and sampling velocities
        // against the walls alone costs more than the rest of its step. One standing still has
        // no way to pick: the others avoid it, and the crowd pushes it aside if they meet.
        dtCrowdAgent* ag = crowd_->getEditableAgent(s.crowdIndex);
        const bool last = ag->ncorners > 0 &&
                          (ag->cornerFlags[ag->ncorners - 1] & DT_STRAIGHTPATH_END) &&
                          dtVdist2DSqr(ag->npos, &ag->cornerVerts[3 * (ag->ncorners - 1)]) <
                              dtSqr(2.0f * ag->params.radius);
        const bool still =
            s.stopped || ag->targetState == DT_CROWDAGENT_TARGET_NONE || s.params.speed <= 0;
        if (last || still || ag->nneis == 0) {
            ag->params.updateFlags &= static_cast<unsigned char>(~DT_CROWD_OBSTACLE_AVOIDANCE);
        } else {
            ag->params.updateFlags |= DT_CROWD_OBSTACLE_AVOIDANCE;
        }
        // The look for a shortcut past the next corner (a ray along the mesh) is taken at every
        // kShortcutSteps-th step, agents in turn: a shortcut a few steps late is not seen.
        if ((steps_ + static_cast<std::uint32_t>(s.crowdIndex)) % kShortcutSteps == 0) {
            ag->params.updateFlags |= DT_CROWD_OPTIMIZE_VIS;
        } else {
            ag->params.updateFlags &= static_cast<unsigned char>(~DT_CROWD_OPTIMIZE_VIS);
        }
    }
    ++steps_;
    sitOutResting(dt);
    crowd_->update(dt, nullptr);
    noteResting();
}

// An agent at rest costs the crowd's step nearly as much as a walking one (its corners, its
// corridor and its walls are all looked at again), and most enemies spend most of their time
// at rest at the end of a path. The crowd's step is a function of the agents' state alone,
// but for two timers; an agent that was calm before and after a step, did not move and was
// asked nothing since would come out of the next step the same again, timers aside. Such an
// agent is left out of the step (made inactive for it, so the crowd does not see it) and its
// timers counted here, as long as no other agent is near enough to be its neighbour (its
// neighbours would see it, and it them) and neither timer is about to fall due. The result is
// the same, bit for bit, as stepping every agent (the tests hold it to that).
void NavWorld::sitOutResting(float dt) {
    reach_.clear();  // keeps its capacity: no allocation once it held every agent
    for (const Slot& s : slots_) {
        if (!s.live || s.crowdIndex < 0) continue;
        const dtCrowdAgent* ag = crowd_->getAgent(s.crowdIndex);
        reach_.push_back({ag->npos[0], ag->npos[2], ag->params.collisionQueryRange});
    }
    std::size_t next = 0;
    for (Slot& s : slots_) {
        s.sittingOut = false;
        if (!s.live || s.crowdIndex < 0) continue;
        const std::size_t self = next++;  // the slot's place in reach_
        dtCrowdAgent* ag = crowd_->getEditableAgent(s.crowdIndex);
        if (sitOut_ && s.resting && !timerDue(*ag, dt) && alone(self)) {
            s.sittingOut = true;
            continue;
        }
        s.calmBefore = calm(*ag);
        if (!s.calmBefore) continue;
        dtVcopy(s.posBefore, ag->npos);
        s.firstBefore = ag->corridor.getFirstPoly();
        s.lastBefore = ag->corridor.getLastPoly();
        s.pathCountBefore = ag->corridor.getPathCount();
    }
    // Marked first and taken out after, so that each look for neighbours saw every agent.
    for (Slot& s : slots_) {
        if (!s.sittingOut) continue;
        dtCrowdAgent* ag = crowd_->getEditableAgent(s.crowdIndex);
        ag->active = false;
        countTimers(*ag, dt);
        ++sittingOutSteps_;
    }
}

void NavWorld::noteResting() {
    for (Slot& s : slots_) {
        if (!s.live || s.crowdIndex < 0) continue;
        dtCrowdAgent* ag = crowd_->getEditableAgent(s.crowdIndex);
        if (s.sittingOut) {
            ag->active = true;
            continue;
        }
        s.resting = s.calmBefore && calm(*ag) &&
                    std::memcmp(ag->npos, s.posBefore, sizeof s.posBefore) == 0 &&
                    ag->corridor.getFirstPoly() == s.firstBefore &&
                    ag->corridor.getLastPoly() == s.lastBefore &&
                    ag->corridor.getPathCount() == s.pathCountBefore;
    }
}

// No other agent in the crowd within either's neighbour range (2D, as the crowd measures it),
// with a margin. `self` is the agent's place in reach_.
bool NavWorld::alone(std::size_t self) const {
    const Reach& me = reach_[self];
    for (std::size_t i = 0; i < reach_.size(); ++i) {
        const Reach& o = reach_[i];
        const float range = std::max(me.range, o.range) + 0.1f;
        const float dx = o.x - me.x, dz = o.z - me.z;
        if (i != self && dx * dx + dz * dz <= range * range) return false;
    }
    return true;
}

}  // namespace triform

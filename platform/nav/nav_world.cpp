#include "platform/nav/nav_world.h"

// Sections: agent slots; agent calls; the step.
//
// The step is our own, built on our path corridor (NavCorridor: the agent's path as a list of
// polygons, kept between steps, moved along the surface) and Detour's query (path search,
// funnel, rays, the walk along the surface). It replaced Detour's crowd, whose step cost a crowd
// of 64 enemies chasing the player down a long road most of a frame: every agent's corners were
// found at every step by a funnel along its whole path (a road with few turns has fewer than
// four corners on it, and the funnel then walks to the path's end), and every agent sampled
// velocities against its neighbours and the walls. Here:
// - corners are kept between steps and found again only when the path changes other than by
//   the agent walking on along it (a plan, a shortcut, a better way, an end moved within the
//   funnel's reach, a push off the path), when the agent comes near its first corner, or every
//   kCornerSteps steps; and the funnel looks at the first kFunnelPolygons polygons only;
// - while a path's end lies beyond the funnel it lags a moving destination by up to
//   kLagDistance (no walk along the surface at every step for every chaser);
// - agents keep apart by Detour's separation and overlap resolution, a turn aside from the
//   neighbour they would soonest run into, no pressing on into a walking neighbour they touch,
//   and agents standing still making way for walkers. No sampled avoidance: the path keeps them
//   off walls, and the walk along the surface never leaves the mesh nor crosses a wall;
// - plans are whole searches, kPlansPerStep a step, first asked first served;
// - neighbours come from a grid of our own, each agent's list made again every other step.
// Because of this the agents walk other tracks than they did on Detour's crowd, at every
// crowd size: near the same lines (the same paths, the same steering onto the next corners, the
// same separation), but not bit for bit. What a player sees stays: enemies chase along the
// mesh, round walls and holes, apart, and stop where the game stops them.

#include <DetourCommon.h>
#include <DetourNavMesh.h>
#include <DetourNavMeshQuery.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>

#include "platform/base/programmer_error.h"
#include "platform/nav/nav_corridor.h"

namespace triform {

namespace {

// A moving destination shifts the end of the current path while it stays this close to where
// the path was planned to; past that the path is planned anew.
constexpr float kReplanDistance = 4.0f;
// Or while it has moved no more than this share of the walk from the agent to that point.
constexpr float kShiftShare = 0.25f;
// A plan that cannot reach its (moving) destination is made again after this long at most.
constexpr float kPartialPlanSeconds = 0.5f;
// A plan that cannot reach its (still) destination is made again this often, in case it can now.
constexpr float kPartialRetrySeconds = 1.0f;
// Each agent's path is looked over for a shorter way through the mesh this often; one agent a
// step.
constexpr float kTopologySeconds = 0.5f;
// The look for a shortcut past the next corner (a ray along the mesh) is taken at every
// kShortcutSteps-th step, agents in turn: a shortcut a few steps late is not seen.
constexpr std::uint32_t kShortcutSteps = 8;
constexpr int kMaxPath = NavCorridor::kMaxPath;
constexpr int kPlanNodes = 4096;     // search nodes of a plan
constexpr int kPlansPerStep = 2;     // whole plans made in one step
constexpr int kMaxCorners = 4;       // corners kept ahead of an agent
constexpr int kFunnelPolygons = 10;  // polygons of the path's front the funnel looks at
constexpr int kCornerSteps = 12;     // corners are found again at least this often
constexpr int kMaxNeighbours = 6;    // nearest agents each agent keeps apart from
constexpr int kOverlapPasses = 4;
constexpr float kOverlapShare = 0.7f;  // of an overlap resolved in one pass
constexpr float kMinCornerDistance = 0.01f;
// An agent turns aside from a neighbour it would come nearer than both radii and this margin to
// within this many seconds.
constexpr float kAvoidSeconds = 1.5f;
constexpr float kAvoidMargin = 0.2f;
// Agents this near to touching count as touching.
constexpr float kContactMargin = 0.05f;
// How far the end of a path may lag behind its destination while the end is beyond the funnel.
constexpr float kLagDistance = 2.0f;
// A path's end that moved less than this since the corners were found leaves them as they are.
constexpr float kEndShift = 0.3f;
// Each agent's neighbours are looked for at every this many steps, agents in turn.
constexpr std::uint32_t kNeighbourSteps = 2;
// One agent's path is looked over for a shorter way at every this many steps.
constexpr std::uint32_t kTopologySteps = 2;

float clampOr(float v, float lo, float fallback) {
    return std::isfinite(v) ? std::max(v, lo) : fallback;
}

NavAgentParams sanitized(const NavAgentParams& p) {
    const NavAgentParams d;
    return {clampOr(p.radius, 0.05f, d.radius), clampOr(p.height, 0.1f, d.height),
            clampOr(p.speed, 0.0f, d.speed), clampOr(p.acceleration, 0.1f, d.acceleration)};
}

// How far an agent looks for neighbours (and is pushed away from them), and how far ahead it
// looks for a shortcut.
float neighbourRange(const NavAgentParams& p) {
    return p.radius * 12.0f;
}
float shortcutRange(const NavAgentParams& p) {
    return p.radius * 30.0f;
}
constexpr float kSeparationWeight = 2.0f;

// +0 in each coordinate (a -0 left by a step could read differently in the next).
bool isZero(const float* v) {
    const float zero[3] = {0, 0, 0};
    return std::memcmp(v, zero, sizeof zero) == 0;
}

Vec3 toVec(const float* v) {
    return {v[0], v[1], v[2]};
}

const dtQueryFilter& walkFilter() {
    static const dtQueryFilter filter;  // every polygon with a flag; ours all have one
    return filter;
}

}  // namespace

// --- Slots ------------------------------------------------------------------------------------

struct NavWorld::Slot {
    std::uint32_t generation = 1;
    bool live = false;
    NavAgentParams params;
    Vec3 position;  // while off the mesh; on it, the corridor's position
    std::optional<Vec3> destination;
    dtPolyRef destinationRef = 0;
    bool stopped = false;
    bool enabled = true;
    bool onMesh = false;
    bool steerPending = false;  // the agent does not head for `destination` yet
    Vec3 plannedTo;             // where the last full path request went
    float planAge = 0;          // seconds of steps since that request
    // The path: made once per slot (its buffer is the only allocation an agent makes) and kept
    // when the slot is used again.
    std::unique_ptr<NavCorridor> corridor;
    bool following = false;   // the agent walks its corridor to `targetPos`
    bool planQueued = false;  // in planQueue_
    dtPolyRef targetRef = 0;  // the destination the corridor leads to
    float targetPos[3] = {0, 0, 0};
    float topologyAge = 0;  // seconds since the path was looked over for a shorter way
    float vel[3] = {0, 0, 0}, dvel[3] = {0, 0, 0}, disp[3] = {0, 0, 0};
    float next[3] = {0, 0, 0};  // where the step under way takes it, before the mesh has a say
    // The corners ahead, from the last funnel; `cut` when it did not reach the path's end (the
    // last corner is then only where the funnel stopped).
    float corners[3 * kMaxCorners] = {};
    unsigned char cornerFlags[kMaxCorners] = {};
    int cornerCount = 0;
    bool cut = false;
    bool cornersStale = true;
    int cornerAge = 0;
    bool endLags = false;
    float cornersEnd[3] = {0, 0, 0};  // the path's end when the corners were found  // the path's
                                      // end was left short of a moved destination (steer())
    std::uint32_t neighbours[kMaxNeighbours] = {};
    int neighbourCount = 0;
    bool neighboursDue = true;  // its list is looked for at the next step, whoever's turn
    // The last step left the agent calm and exactly where it was, and nothing was asked of it
    // since: the next step would do the same (see update()).
    bool resting = false;
    bool calmBefore = false;
    float posBefore[3] = {0, 0, 0};
    dtPolyRef firstBefore = 0;
    int pathCountBefore = 0;

    const float* pos() const { return corridor->pos(); }
    // Nothing to do: no corner to steer to, no motion, no neighbour, no plan under way.
    bool calm() const {
        return onMesh && (!following || cornerCount == 0) && !planQueued && !steerPending &&
               neighbourCount == 0 && isZero(vel) && isZero(dvel);
    }
};

void NavWorld::QueryDeleter::operator()(dtNavMeshQuery* query) const {
    dtFreeNavMeshQuery(query);
}

NavWorld::NavWorld() : planPath_(kMaxPath) {}
NavWorld::NavWorld(NavMesh mesh) : planPath_(kMaxPath) {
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

void NavWorld::setMesh(NavMesh mesh) {
    for (Slot& s : slots_) {
        if (s.live) unplace(s);
    }
    query_.reset();
    lastSnap_ = {};
    mesh_ = std::move(mesh);
    if (mesh_.valid()) {
        query_.reset(dtAllocNavMeshQuery());
        if (query_ && dtStatusFailed(query_->init(mesh_.detour(), kPlanNodes))) query_.reset();
    }
    for (Slot& s : slots_) {
        if (!s.live || !s.destination) continue;
        Vec3 snapped;
        s.destinationRef =
            mesh_.nearestPolygon(*s.destination, NavMesh::kDefaultSnapDistance, &snapped);
        if (s.destinationRef != 0) s.destination = snapped;
    }
    for (Slot& s : slots_) {
        if (s.live && s.enabled) place(s);
    }
}

// Puts an enabled agent on the mesh at its position, if the mesh is near.
void NavWorld::place(Slot& s) {
    if (!query_ || s.onMesh) return;
    Vec3 at;
    const dtPolyRef ref = mesh_.nearestPolygon(s.position, kPlaceDistance, &at);
    if (ref == 0) return;
    const float pos[3] = {at.x, at.y, at.z};
    s.corridor->reset(ref, pos);
    s.onMesh = true;
    s.position = at;
    s.following = false;
    s.cornerCount = 0;
    s.cornersStale = true;
    s.neighbourCount = 0;
    s.neighboursDue = true;
    dtVset(s.vel, 0, 0, 0);
    dtVset(s.dvel, 0, 0, 0);
    s.steerPending = s.destination.has_value() && s.destinationRef != 0;
    s.resting = false;
}

// Takes an agent off the mesh, keeping where it was.
void NavWorld::unplace(Slot& s) {
    if (!s.onMesh) return;
    s.position = toVec(s.pos());
    dropPlan(s);
    s.onMesh = false;
    s.following = false;
    s.neighbourCount = 0;
    dtVset(s.vel, 0, 0, 0);
    dtVset(s.dvel, 0, 0, 0);
}

void NavWorld::requestPlan(Slot& s) {
    s.endLags = false;
    s.targetRef = s.destinationRef;
    s.targetPos[0] = s.destination->x;
    s.targetPos[1] = s.destination->y;
    s.targetPos[2] = s.destination->z;
    s.plannedTo = *s.destination;
    s.planAge = 0;
    s.resting = false;
    if (!s.planQueued) {
        s.planQueued = true;
        planQueue_.push_back(static_cast<std::uint32_t>(&s - slots_.data()));
    }
}

void NavWorld::dropPlan(Slot& s) {
    if (!s.planQueued) return;
    s.planQueued = false;
    const auto index = static_cast<std::uint32_t>(&s - slots_.data());
    planQueue_.erase(std::remove(planQueue_.begin(), planQueue_.end(), index), planQueue_.end());
}

// Ends the walk: no path to follow, no motion asked for (others may still push the agent).
void NavWorld::halt(Slot& s) {
    dropPlan(s);
    s.following = false;
    s.cornerCount = 0;
    dtVset(s.vel, 0, 0, 0);
    dtVset(s.dvel, 0, 0, 0);
    if (s.onMesh) s.corridor->reset(s.corridor->first(), s.pos());
}

// Points the agent at the slot's destination. A destination that moves every step must not
// restart the plan each time: while a plan is waiting the agent waits for it unless the
// destination has moved far compared with the walk ahead; once it follows a path, a move that
// is small compared with the walk ahead shifts the path's end (when the shifted end is the
// destination itself) and only a larger one plans anew.
void NavWorld::steer(Slot& s) {
    s.steerPending = false;
    if (!s.onMesh || s.stopped || s.destinationRef == 0) return;
    const float moved = distance(*s.destination, s.plannedTo);
    const float ahead = distance(toVec(s.pos()), s.plannedTo);
    if (s.planQueued) {
        if (moved <= std::max(kReplanDistance, 0.5f * ahead)) {
            s.steerPending = true;  // look again once the plan has arrived
            return;
        }
    } else if (moved <= std::max(kReplanDistance, kShiftShare * ahead) && s.following) {
        NavCorridor& c = *s.corridor;
        // A plan that ends short of its destination (none reaches it) is kept a while: planning
        // again at every step would end short again, at much the same place.
        if (c.last() != s.targetRef && s.planAge < kPartialPlanSeconds) {
            s.steerPending = true;  // look again at the next step, if the destination stays
            return;
        }
        s.resting = false;
        const float target[3] = {s.destination->x, s.destination->y, s.destination->z};
        // While the path's end lies beyond the funnel's reach it is shifted only once the
        // destination has moved kLagDistance from it: the corners do not see it, and a
        // shift at every step was a walk along the surface for every chaser.
        if (s.cut && c.last() == s.targetRef &&
            dtVdist2DSqr(c.target(), target) < dtSqr(kLagDistance)) {
            s.endLags = true;
            return;
        }
        s.endLags = false;
        if (c.moveTarget(target, *query_, walkFilter())) {
            // Only corners the funnel reached see the end move, and only a move of some size
            // is worth a new funnel (an agent within reach of the end finds it anyway).
            if (!s.cut && dtVdist2DSqr(c.target(), s.cornersEnd) > dtSqr(kEndShift))
                s.cornersStale = true;
            const float* end = c.target();
            if (dtVdist2DSqr(end, target) < 1e-6f) {
                s.targetRef = c.last();
                dtVcopy(s.targetPos, end);
                return;
            }
        }
    }
    requestPlan(s);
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
        planQueue_.reserve(slots_.size());
        stepping_.reserve(slots_.size());
        gridNext_.resize(slots_.size());
    }
    Slot& s = slots_[index];
    std::unique_ptr<NavCorridor> corridor = std::move(s.corridor);
    if (!corridor) {
        corridor = std::make_unique<NavCorridor>();
    }
    const std::uint32_t generation = s.generation;
    s = Slot{};
    s.corridor = std::move(corridor);
    s.generation = generation;
    s.live = true;
    s.params = sanitized(params);
    s.position = position;
    ++agentCount_;
    place(s);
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
    // The agent already heads for exactly this point.
    const bool heading = s->onMesh && s->destination == snapped && !s->steerPending &&
                         (s->following || s->planQueued);
    s->destination = snapped;
    s->destinationRef = ref;
    if (!heading) {
        s->steerPending = true;
        s->resting = false;
    }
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
    if (!s->onMesh) return;
    if (stopped) {
        halt(*s);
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
    for (float* v : {s->vel, s->dvel}) {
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
    return s->onMesh ? toVec(s->pos()) : s->position;
}

Vec3 NavWorld::velocity(NavAgentId id) const {
    const Slot* s = find(id);
    if (!s || !s->onMesh) return {};
    return toVec(s->vel);
}

float NavWorld::remainingDistance(NavAgentId id) const {
    const Slot* s = find(id);
    if (!s || !s->destination) return 0.0f;
    const Vec3 from = position(id);
    if (!s->onMesh || !query_ || !s->following) return distance(from, *s->destination);
    const NavCorridor& c = *s->corridor;
    const int polyCount = c.count();
    if (polyCount == 0) return distance(from, *s->destination);
    const Vec3 end = toVec(c.target());
    const int maxCorners = polyCount + 2;
    std::vector<float> corners(static_cast<std::size_t>(3 * maxCorners));
    int cornerCount = 0;
    if (dtStatusFailed(query_->findStraightPath(c.pos(), c.target(), c.path(), polyCount,
                                                corners.data(), nullptr, nullptr, &cornerCount,
                                                maxCorners)))
        return distance(from, *s->destination);
    float length = 0.0f;
    Vec3 last = from;
    for (int i = 0; i < cornerCount; ++i) {
        const Vec3 corner = toVec(&corners[static_cast<std::size_t>(3 * i)]);
        length += distance(last, corner);
        last = corner;
    }
    return length + distance(end, *s->destination);
}

bool NavWorld::isOnMesh(NavAgentId id) const {
    const Slot* s = find(id);
    return s && s->onMesh;
}

// --- The step ---------------------------------------------------------------------------------

// One step: destinations taken up, plans made, one path improved, neighbours found; then for
// each agent that is not at rest its corners, its velocity (steering and separation, limited by
// its acceleration), overlaps resolved among all, and the walk along the surface.
//
// An agent at rest costs little, but most enemies spend most of their time at rest at the end
// of a path. An agent that was calm before and after a step, did not move and was asked nothing
// since comes out of the next step the same again: its corners are found from the same place on
// the same path, it wants no motion and no other agent is near enough to push it or be pushed.
// Its timers stand still while it rests (in either way of stepping), so it sits out of the step
// with the same result, bit for bit, as stepping it (the tests hold it to that).
void NavWorld::update(float dt) {
    if (!query_ || !(dt > 0)) return;
    stepping_.clear();  // keeps its capacity: no allocation once it held every agent
    for (std::size_t i = 0; i < slots_.size(); ++i) {
        Slot& s = slots_[i];
        if (!s.live || !s.onMesh) continue;
        stepping_.push_back(static_cast<std::uint32_t>(i));
        dtVcopy(s.next, s.pos());
        if (s.resting && !s.steerPending) continue;  // its timers stand still
        // The funnel reaches the path's end: an end left behind the destination catches up.
        if (s.endLags && !s.cut) {
            s.endLags = false;
            s.steerPending = true;
        }
        s.planAge += dt;
        if (s.steerPending) steer(s);
        // A path that ends short of a destination that stays put is tried again now and then.
        if (s.following && !s.planQueued && s.corridor->last() != s.targetRef &&
            s.planAge >= kPartialRetrySeconds)
            requestPlan(s);
    }
    servePlans();
    improveOnePath(dt);
    findNeighbours();
    for (const std::uint32_t i : stepping_) {
        Slot& s = slots_[i];
        if (s.resting && s.neighbourCount == 0 && sitOut_) {
            ++sittingOutSteps_;
            continue;
        }
        s.calmBefore = s.calm();
        dtVcopy(s.posBefore, s.pos());
        s.firstBefore = s.corridor->first();
        s.pathCountBefore = s.corridor->count();
        // A resting agent's corners are as they were (and their age stands still with its
        // timers, so that it counts the same whether it sits out or not).
        if (s.following && !s.resting) {
            // The shortcut look, in turns; then the corners, if they are due.
            if (s.cornerCount > 0 && (steps_ + i) % kShortcutSteps == 0) {
                const float* next = &s.corners[3 * std::min(1, s.cornerCount - 1)];
                if (s.corridor->shortcut(next, shortcutRange(s.params), *query_, walkFilter()))
                    s.cornersStale = true;
            }
            findCorners(s);
        }
        steerVelocity(s, dt);
    }
    resolveOverlaps();
    for (const std::uint32_t i : stepping_) {
        Slot& s = slots_[i];
        if (s.resting && s.neighbourCount == 0 && sitOut_) continue;
        moveOnMesh(s);
        s.resting = s.calmBefore && s.calm() &&
                    std::memcmp(s.pos(), s.posBefore, sizeof s.posBefore) == 0 &&
                    s.corridor->first() == s.firstBefore &&
                    s.corridor->count() == s.pathCountBefore;
    }
    ++steps_;
}

// Whole plans for the first agents waiting, from where each stands: a path of polygons, ending
// in the destination's polygon or, when none leads there, the nearest one that can be reached.
void NavWorld::servePlans() {
    int served = 0;
    while (served < kPlansPerStep && served < static_cast<int>(planQueue_.size())) {
        Slot& s = slots_[planQueue_[static_cast<std::size_t>(served)]];
        ++served;
        s.planQueued = false;
        ++plans_;
        NavCorridor& c = *s.corridor;
        int count = 0;
        const dtStatus status = query_->findPath(c.first(), s.targetRef, c.pos(), s.targetPos,
                                                 &walkFilter(), planPath_.data(), &count, kMaxPath);
        float end[3];
        dtVcopy(end, s.targetPos);
        if (dtStatusFailed(status) || count == 0 ||
            (planPath_[static_cast<std::size_t>(count - 1)] != s.targetRef &&
             dtStatusFailed(query_->closestPointOnPoly(
                 planPath_[static_cast<std::size_t>(count - 1)], s.targetPos, end, nullptr)))) {
            halt(s);  // nothing to walk; the next destination asked for tries again
            continue;
        }
        c.set(end, planPath_.data(), count);
        s.following = true;
        s.cornersStale = true;
        s.topologyAge = 0;
    }
    planQueue_.erase(planQueue_.begin(), planQueue_.begin() + served);
}

// The agent whose path was looked over longest ago (and is due) gets a short search for a
// better way along its front; the rest wait for later steps.
void NavWorld::improveOnePath(float dt) {
    Slot* due = nullptr;
    const bool turn = steps_ % kTopologySteps == 0;
    for (const std::uint32_t i : stepping_) {
        Slot& s = slots_[i];
        if (!s.following || s.resting) continue;
        s.topologyAge += dt;
        if (turn && s.topologyAge >= kTopologySeconds && (!due || s.topologyAge > due->topologyAge))
            due = &s;
    }
    if (!due) return;
    if (due->corridor->improve(*query_, walkFilter())) due->cornersStale = true;
    due->topologyAge = 0;
}

// Each agent's nearest others within its neighbour range (and overlapping in height), through
// a grid of square cells a range wide, hashed into a table: a look covers the 3 x 3 cells
// round the agent.
void NavWorld::findNeighbours() {
    float cell = 0.1f;
    for (const std::uint32_t i : stepping_) cell = std::max(cell, neighbourRange(slots_[i].params));
    std::size_t buckets = 64;
    while (buckets < 2 * stepping_.size()) buckets *= 2;
    if (gridHead_.size() < buckets) gridHead_.resize(buckets);
    const std::size_t mask = std::min(gridHead_.size(), buckets) - 1;
    std::fill(gridHead_.begin(), gridHead_.begin() + static_cast<std::ptrdiff_t>(mask + 1), -1);
    const auto cellOf = [cell](float v) { return static_cast<int>(std::floor(v / cell)); };
    const auto bucket = [mask](int cx, int cz) {
        const auto h =
            static_cast<std::uint32_t>(cx) * 73856093u ^ static_cast<std::uint32_t>(cz) * 19349663u;
        return static_cast<std::size_t>(h) & mask;
    };
    for (const std::uint32_t i : stepping_) {
        const float* p = slots_[i].pos();
        const std::size_t b = bucket(cellOf(p[0]), cellOf(p[2]));
        gridNext_[i] = gridHead_[b];
        gridHead_[b] = static_cast<int>(i);
    }
    for (const std::uint32_t i : stepping_) {
        Slot& s = slots_[i];
        // Half the agents a step: a list a step old still names the agents in reach (a step
        // moves an agent a few hundredths of the range), and each use of it reads where they
        // are now.
        if ((i + steps_) % kNeighbourSteps != 0 && !s.neighboursDue) continue;
        s.neighboursDue = false;
        const float* p = s.pos();
        const float range = neighbourRange(s.params);
        float dist[kMaxNeighbours];
        int n = 0;
        const int cx = cellOf(p[0]), cz = cellOf(p[2]);
        std::size_t seen[9];
        int seenCount = 0;
        for (int dz = -1; dz <= 1; ++dz) {
            for (int dx = -1; dx <= 1; ++dx) {
                const std::size_t b = bucket(cx + dx, cz + dz);
                if (std::find(seen, seen + seenCount, b) != seen + seenCount) continue;
                seen[seenCount++] = b;
                for (int j = gridHead_[b]; j >= 0; j = gridNext_[static_cast<std::size_t>(j)]) {
                    if (static_cast<std::uint32_t>(j) == i) continue;
                    const Slot& o = slots_[static_cast<std::size_t>(j)];
                    const float* q = o.pos();
                    if (std::fabs(p[1] - q[1]) >= (s.params.height + o.params.height) / 2.0f)
                        continue;
                    const float d = dtSqr(p[0] - q[0]) + dtSqr(p[2] - q[2]);
                    if (d > dtSqr(range)) continue;
                    // Nearest first; ties in the order found.
                    int at = n;
                    while (at > 0 && dist[at - 1] > d) --at;
                    if (at >= kMaxNeighbours) continue;
                    const int last = std::min(n, kMaxNeighbours - 1);
                    for (int k = last; k > at; --k) {
                        dist[k] = dist[k - 1];
                        s.neighbours[k] = s.neighbours[k - 1];
                    }
                    dist[at] = d;
                    s.neighbours[at] = static_cast<std::uint32_t>(j);
                    n = std::min(n + 1, kMaxNeighbours);
                }
            }
        }
        s.neighbourCount = n;
    }
}

// The funnel along the front of the path, when the corners are due: the corners ahead, the
// ones nearer than kMinCornerDistance dropped.
void NavWorld::findCorners(Slot& s) {
    const bool near =
        s.cornerCount > 0 && dtVdist2DSqr(s.pos(), s.corners) < dtSqr(s.params.radius);
    if (!s.cornersStale && !near && ++s.cornerAge < kCornerSteps) return;
    s.cornersStale = false;
    s.cornerAge = 0;
    ++cornerSearches_;
    const NavCorridor& c = *s.corridor;
    const int count = std::min(c.count(), kFunnelPolygons);
    s.cut = count < c.count();
    dtVcopy(s.cornersEnd, c.target());
    int n = 0;
    query_->findStraightPath(c.pos(), c.target(), c.path(), count, s.corners, s.cornerFlags,
                             nullptr, &n, kMaxCorners);
    int drop = 0;
    while (drop < n && dtVdist2DSqr(&s.corners[3 * drop], c.pos()) <= dtSqr(kMinCornerDistance))
        ++drop;
    if (drop > 0) {
        std::memmove(s.corners, s.corners + 3 * drop, sizeof(float) * 3 * (n - drop));
        std::memmove(s.cornerFlags, s.cornerFlags + drop, static_cast<std::size_t>(n - drop));
    }
    s.cornerCount = n - drop;
}

// The velocity the agent wants: towards its next corner, rounding the one after (turns are
// anticipated), slowing down on the last two radii before its path's end; plus the push away
// from its neighbours. Then the velocity it gets, changed by at most its acceleration, and the
// move it makes with it (before overlaps are resolved and the move is kept on the mesh).
void NavWorld::steerVelocity(Slot& s, float dt) {
    dtVcopy(s.next, s.pos());
    float dvel[3] = {0, 0, 0};
    if (s.following && !s.stopped && s.cornerCount > 0) {
        const float* p = s.pos();
        const float* p0 = s.corners;
        const float* p1 = &s.corners[3 * std::min(1, s.cornerCount - 1)];
        float dir0[3] = {p0[0] - p[0], 0, p0[2] - p[2]};
        float dir1[3] = {p1[0] - p[0], 0, p1[2] - p[2]};
        const float len0 = dtVlen(dir0);
        const float len1 = dtVlen(dir1);
        if (len1 > 0.001f) dtVscale(dir1, dir1, 1.0f / len1);
        float dir[3] = {dir0[0] - dir1[0] * len0 * 0.5f, 0, dir0[2] - dir1[2] * len0 * 0.5f};
        dtVnormalize(dir);
        const float slowDown = s.params.radius * 2;
        const bool end = !s.cut && (s.cornerFlags[s.cornerCount - 1] & DT_STRAIGHTPATH_END) != 0;
        const float toGoal =
            end ? std::min(dtVdist2D(p, &s.corners[3 * (s.cornerCount - 1)]), slowDown) : slowDown;
        dtVscale(dvel, dir, s.params.speed * toGoal / slowDown);
        // On the last stretch an agent walks straight in: turning aside from the others
        // standing round its destination would keep it from there.
        const float lastStretch = neighbourRange(s.params);
        if (!end || dtVdist2DSqr(p, &s.corners[3 * (s.cornerCount - 1)]) > dtSqr(lastStretch))
            avoid(s, dvel);
        // Separation.
        const float range = neighbourRange(s.params);
        float w = 0;
        float push[3] = {0, 0, 0};
        for (int j = 0; j < s.neighbourCount; ++j) {
            const Slot& o = slots_[s.neighbours[j]];
            if (!o.onMesh) continue;  // gone since its list was made
            const float* q = o.pos();
            float diff[3] = {p[0] - q[0], 0, p[2] - q[2]};
            const float d2 = dtVlenSqr(diff);
            if (d2 < 0.00001f || d2 > dtSqr(range)) continue;
            const float d = std::sqrt(d2);
            const float weight = kSeparationWeight * (1.0f - dtSqr(d / range));
            dtVmad(push, push, diff, weight / d);
            w += 1.0f;
        }
        if (w > 0.0001f) {
            dtVmad(dvel, dvel, push, 1.0f / w);
            const float speed2 = dtVlenSqr(dvel);
            const float wanted2 = dtSqr(s.params.speed);
            if (speed2 > wanted2) dtVscale(dvel, dvel, wanted2 / speed2);
        }
        // No pressing on: towards a walking neighbour it touches an agent wants no motion (a
        // crowd closing on one point would otherwise squeeze into itself). One standing still
        // is walked into: it makes way (resolveOverlaps()).
        for (int j = 0; j < s.neighbourCount; ++j) {
            const Slot& o = slots_[s.neighbours[j]];
            if (!o.onMesh || !o.following) continue;
            const float* q = o.pos();
            const float n[3] = {q[0] - p[0], 0, q[2] - p[2]};
            const float d = dtVlen(n);
            if (d < 1e-4f || d > s.params.radius + o.params.radius + kContactMargin) continue;
            const float towards = (dvel[0] * n[0] + dvel[2] * n[2]) / d;
            if (towards > 0) dtVmad(dvel, dvel, n, -towards / d);
        }
    }
    dtVcopy(s.dvel, dvel);
    // The velocity follows, changed by at most the acceleration allows.
    const float maxDelta = s.params.acceleration * dt;
    float dv[3];
    dtVsub(dv, s.dvel, s.vel);
    const float ds = dtVlen(dv);
    if (ds > maxDelta) dtVscale(dv, dv, maxDelta / ds);
    dtVadd(s.vel, s.vel, dv);
    if (dtVlen(s.vel) > 0.0001f) {
        dtVmad(s.next, s.pos(), s.vel, dt);
    } else {
        dtVset(s.vel, 0, 0, 0);
    }
}

// Turns the wanted velocity `dvel` aside from the neighbour it would soonest run into (come
// nearer than both radii and a margin within kAvoidSeconds, at the neighbour's own velocity):
// away from where that neighbour would be at their nearest, more the deeper and sooner the
// meeting. Head on, agents turn to the side their slot order gives, each the other way.
void NavWorld::avoid(const Slot& s, float* dvel) const {
    const float speed2 = dtSqr(dvel[0]) + dtSqr(dvel[2]);
    if (speed2 < 1e-6f) return;
    const float* p = s.pos();
    const auto self = static_cast<std::uint32_t>(&s - slots_.data());
    float soonest = kAvoidSeconds, depth = 0;
    float away[3] = {0, 0, 0};
    for (int j = 0; j < s.neighbourCount; ++j) {
        const std::uint32_t k = s.neighbours[j];
        const Slot& o = slots_[k];
        if (!o.onMesh) continue;
        const float* q = o.pos();
        const float d[2] = {q[0] - p[0], q[2] - p[2]};
        const float v[2] = {dvel[0] - o.vel[0], dvel[2] - o.vel[2]};
        const float v2 = dtSqr(v[0]) + dtSqr(v[1]);
        if (v2 < 1e-6f) continue;
        const float t = (d[0] * v[0] + d[1] * v[1]) / v2;
        if (t <= 0 || t >= soonest) continue;
        const float reach = s.params.radius + o.params.radius + kAvoidMargin;
        const float m[2] = {d[0] - v[0] * t, d[1] - v[1] * t};  // from us to it, at the nearest
        const float m2 = dtSqr(m[0]) + dtSqr(m[1]);
        if (m2 >= dtSqr(reach)) continue;
        soonest = t;
        const float ml = std::sqrt(m2);
        depth = 1.0f - ml / reach;
        if (ml > 1e-4f) {
            away[0] = -m[0] / ml;
            away[2] = -m[1] / ml;
        } else {
            const float vl = std::sqrt(v2);
            const float side = self < k ? 1.0f : -1.0f;
            away[0] = -v[1] / vl * side;
            away[2] = v[0] / vl * side;
        }
    }
    if (depth <= 0) return;
    // The turn keeps the speed: an agent goes round, it is not held back.
    const float speed = std::sqrt(speed2);
    const float strength = speed * depth * (1.0f - soonest / kAvoidSeconds);
    dtVmad(dvel, dvel, away, strength);
    const float turned2 = dtSqr(dvel[0]) + dtSqr(dvel[2]);
    if (turned2 > 1e-6f) dtVscale(dvel, dvel, speed / std::sqrt(turned2));
}

// Agents that overlap are pushed apart, each by its share, in a few passes.
void NavWorld::resolveOverlaps() {
    for (int pass = 0; pass < kOverlapPasses; ++pass) {
        bool any = false;
        for (const std::uint32_t i : stepping_) {
            Slot& s = slots_[i];
            dtVset(s.disp, 0, 0, 0);
            float w = 0;
            for (int j = 0; j < s.neighbourCount; ++j) {
                const std::uint32_t k = s.neighbours[j];
                const Slot& o = slots_[k];
                if (!o.onMesh) continue;
                float diff[3] = {s.next[0] - o.next[0], 0, s.next[2] - o.next[2]};
                const float reach = s.params.radius + o.params.radius;
                float d = dtVlenSqr(diff);
                if (d > dtSqr(reach)) continue;
                d = std::sqrt(d);
                float pen;
                if (d < 0.0001f) {
                    // On top of each other: part sideways, each the other way.
                    if (i > k) {
                        dtVset(diff, -s.dvel[2], 0, s.dvel[0]);
                    } else {
                        dtVset(diff, s.dvel[2], 0, -s.dvel[0]);
                    }
                    pen = 0.01f;
                } else {
                    // An agent standing still makes way for one walking: it takes the whole
                    // push (a walker would otherwise stop behind it, in a narrow way for good).
                    const bool still = !s.following, otherStill = !o.following;
                    const float share = still == otherStill ? 0.5f : still ? 1.0f : 0.0f;
                    if (share == 0.0f) continue;
                    pen = (1.0f / d) * ((reach - d) * share) * kOverlapShare;
                }
                dtVmad(s.disp, s.disp, diff, pen);
                w += 1.0f;
            }
            if (w > 0.0001f) {
                dtVscale(s.disp, s.disp, 1.0f / w);
                any = true;
            }
        }
        if (!any) return;
        for (const std::uint32_t i : stepping_) {
            Slot& s = slots_[i];
            if (!isZero(s.disp)) dtVadd(s.next, s.next, s.disp);
        }
    }
}

// Walks the agent from where it stood to where the step took it, along the mesh: it stops at
// walls and the mesh's edges and stays on the surface. The path's front follows.
void NavWorld::moveOnMesh(Slot& s) {
    NavCorridor& c = *s.corridor;
    if (std::memcmp(s.next, c.pos(), sizeof s.next) != 0) {
        const dtPolyRef first = c.first();
        const int count = c.count();
        const dtPolyRef second = count > 1 ? c.path()[1] : 0;
        c.movePosition(s.next, *query_, walkFilter());
        // Walking on along the path keeps the corners ahead on it; anything else finds them
        // again.
        if (c.first() != first && !(c.first() == second && c.count() == count - 1))
            s.cornersStale = true;
    }
    if (!s.following) c.reset(c.first(), c.pos());
}

}  // namespace triform

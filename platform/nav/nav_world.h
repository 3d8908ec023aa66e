#pragma once
// Agents walking a navigation mesh: each agent plans a path to its destination (Detour's path
// search), steers along it, keeps apart from the others and is kept on the mesh (Detour's walk
// along the surface). update(dt) moves them all; the frame loop calls it once per physics step.
// The step is our own rather than Detour's crowd, so that a crowd of enemies chasing the player
// down a long road costs little per agent (see nav_world.cpp for how and what it gives up).
//
// Rules, in one place:
// - Positions are world units (y up), speeds units per second, times seconds of game time.
// - An agent is placed on the mesh when added, warped, enabled, or when a new mesh is set: its
//   position is snapped to the nearest point of the mesh within kPlaceDistance. An agent that
//   finds no mesh that close stays where it was put, off the mesh, and does not move until it is
//   placed again. Destinations snap within NavMesh::kDefaultSnapDistance.
// - setDestination may be called every step with a moving target: the agent keeps following the
//   path it has and shifts its end, planning anew only when the target has moved far (for the walk
//   ahead) or the shifted path would be blocked. While the end lies far ahead on the path it may
//   lag the target by up to 2 units; it catches up before the agent comes near it. When no path
//   reaches the destination the agent walks to the nearest point it can reach, planned anew
//   every half second while the destination moves (or at once when it moved far), and every
//   second while it stays.
// - A stopped agent halts at once and stays put (unless another agent shoves it) but keeps its
//   destination; resuming walks on to it. Speed 0 keeps an agent where it is the same way;
//   lowering the speed caps the current velocity at once.
// - Near its destination an agent walks straight in and comes to rest on it, even at the mesh's
//   edge. Agents keep apart by separation (a push away from each neighbour in reach, stronger
//   the nearer), by turning aside from the neighbour they would soonest run into (not on the
//   last stretch to the destination), by not pressing on into a walking neighbour they touch,
//   and by resolving overlaps, in which an agent standing still makes way for one walking.
// - Plans are made a few per step, first asked first served; an agent waiting for one walks on
//   along the path it has (a new agent waits where it stands).
// - An agent at rest (nothing to steer to, no motion, no other agent near, nothing asked of it
//   since it came to rest) sits out of the step: its result would be the same again, and its
//   timers (the partial-plan retry, the look for a shorter way) stand still while it rests.
//   Positions are the same, bit for bit, as when every agent is stepped (setSitOutResting).
// - A disabled agent leaves the mesh: it does not move, others do not avoid it, its velocity
//   reads 0. It keeps its destination, speed and stopped flag; enabling places it again where it
//   was.
// - Calls with a handle of a removed agent do nothing and read as zero, false or nothing, and are
//   a programmer's mistake (ProgrammerErrors: they stop debug and sanitizer builds, release
//   builds say so once); contains() and removeAgent take such a handle quietly.
// - Same calls in the same order give the same positions, bit for bit.
// - Not thread-safe; one thread (the engine's main thread) uses a world.

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "platform/base/math.h"
#include "platform/nav/nav_agent_id.h"
#include "platform/nav/nav_mesh.h"

class dtNavMeshQuery;

namespace triform {

/// Size and motion of one agent. Out-of-range values are clamped to the nearest sensible one.
struct NavAgentParams {
    float radius = 0.5f;        ///< units; at most the mesh's agentRadius or it grazes walls
    float height = 2.0f;        ///< units
    float speed = 3.5f;         ///< top speed, units per second (0 or more)
    float acceleration = 8.0f;  ///< units per second squared
};

class NavWorld {
public:
    /// How far an agent's position may be from the mesh and still be placed on it, in units.
    static constexpr float kPlaceDistance = 4.0f;

    /// A world with no mesh: agents can be added but none is on a mesh yet.
    NavWorld();
    /// A world on `mesh` (which it owns).
    explicit NavWorld(NavMesh mesh);
    ~NavWorld();
    NavWorld(NavWorld&&) noexcept;
    NavWorld& operator=(NavWorld&&) noexcept;
    NavWorld(const NavWorld&) = delete;
    NavWorld& operator=(const NavWorld&) = delete;

    /// Replaces the mesh. Every enabled agent is placed again from where it is, with velocity
    /// 0; destinations are snapped to the new mesh and paths planned anew.
    void setMesh(NavMesh mesh);
    /// The mesh agents walk on (possibly empty). Valid until setMesh or the world's end.
    const NavMesh& mesh() const { return mesh_; }

    /// Adds an agent at `position`, placed on the mesh if one is near. Never fails.
    NavAgentId addAgent(Vec3 position, const NavAgentParams& params = {});
    /// Removes an agent; its handle (and copies) read as gone from now on.
    void removeAgent(NavAgentId id);
    /// True while `id` names an agent of this world.
    bool contains(NavAgentId id) const;
    /// Number of agents, enabled or not.
    std::size_t agentCount() const { return agentCount_; }

    /// Sends the agent to the point of the mesh nearest `target`. False (and the old
    /// destination kept) when no mesh lies within NavMesh::kDefaultSnapDistance of it.
    bool setDestination(NavAgentId id, Vec3 target);
    /// The snapped destination; nothing before the first successful setDestination.
    std::optional<Vec3> destination(NavAgentId id) const;
    /// Stops (true) or resumes (false) the agent's walk to its destination.
    void setStopped(NavAgentId id, bool stopped);
    bool isStopped(NavAgentId id) const;
    /// Sets the top speed in units per second (negative counts as 0).
    void setSpeed(NavAgentId id, float unitsPerSecond);
    float speed(NavAgentId id) const;
    /// Enables or disables the agent (see the rules above).
    void setEnabled(NavAgentId id, bool enabled);
    bool isEnabled(NavAgentId id) const;
    /// Moves the agent to `position` at once, snapped to the mesh, with velocity 0; it walks on
    /// to its destination from there. False when no mesh is within kPlaceDistance: the agent
    /// then waits at `position`, off the mesh.
    bool warp(NavAgentId id, Vec3 position);

    /// Where the agent is (on the mesh surface when it is on the mesh).
    Vec3 position(NavAgentId id) const;
    /// Its velocity in units per second; 0 when stopped, disabled or off the mesh.
    Vec3 velocity(NavAgentId id) const;
    /// Length of the walk left to the destination: along the path known so far, plus the
    /// straight gap from that path's end to the destination (the whole distance while a path is
    /// not planned yet, or the unreachable part when the destination cannot be reached). 0
    /// without a destination. Costs a path straightening; call it when needed, not per agent
    /// per step.
    float remainingDistance(NavAgentId id) const;
    /// True when the agent is enabled and placed on the mesh.
    bool isOnMesh(NavAgentId id) const;

    /// Advances every agent by `dt` seconds (nothing for dt <= 0).
    void update(float dt);
    /// Whether agents at rest sit out of the step (true, the default) or every agent is
    /// stepped; the positions are the same either way. For tests and benchmarks that compare.
    void setSitOutResting(bool on) { sitOut_ = on; }
    /// Agent steps left out of the step so far because the agent was at rest.
    std::uint64_t sittingOutSteps() const { return sittingOutSteps_; }
    /// Paths planned so far (each a full search from the agent to its destination).
    std::uint64_t plans() const { return plans_; }
    /// Corner searches so far (the funnel along the front of an agent's path).
    std::uint64_t cornerSearches() const { return cornerSearches_; }

private:
    struct Slot;
    struct QueryDeleter {
        void operator()(dtNavMeshQuery* query) const;
    };

    /// The agent's slot; a stale id is a programmer error unless `quiet`.
    Slot* find(NavAgentId id, bool quiet = false);
    const Slot* find(NavAgentId id, bool quiet = false) const;
    void place(Slot& slot);
    void unplace(Slot& slot);
    void steer(Slot& slot);
    void requestPlan(Slot& slot);
    void dropPlan(Slot& slot);
    void halt(Slot& slot);
    void servePlans();
    void improveOnePath(float dt);
    void findNeighbours();
    void findCorners(Slot& slot);
    void steerVelocity(Slot& slot, float dt);
    void avoid(const Slot& slot, float* dvel) const;
    void resolveOverlaps();
    void moveOnMesh(Slot& slot);

    NavMesh mesh_;
    std::unique_ptr<dtNavMeshQuery, QueryDeleter> query_;
    /// The last destination snapped to the mesh (setDestination), kept until the mesh changes.
    struct Snap {
        Vec3 target, snapped;
        std::uint32_t ref = 0;
        bool valid = false;
    };
    Snap lastSnap_;
    std::vector<Slot> slots_;
    std::vector<std::uint32_t> freeSlots_;
    std::vector<std::uint32_t> planQueue_;  // slots waiting for a plan, first asked first
    std::vector<std::uint32_t> planPath_;   // a plan's polygons, reused
    std::vector<std::uint32_t> stepping_;   // slots on the mesh in the step under way
    // The neighbour grid: a hash of square cells, each a list of slots through gridNext_.
    std::vector<int> gridHead_, gridNext_;
    std::size_t agentCount_ = 0;
    std::uint32_t steps_ = 0;  // updates so far, to take turns at the costlier looks
    bool sitOut_ = true;
    std::uint64_t sittingOutSteps_ = 0;
    std::uint64_t plans_ = 0;
    std::uint64_t cornerSearches_ = 0;
};

}  // namespace triform

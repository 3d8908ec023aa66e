#pragma once
// NavAgent: a scene object that walks the level's navigation mesh. The component's fields are
// the agent's settings; the world's NavigationSystem turns them into an agent of its NavWorld
// and moves the object with it.
//
// Rules, in one place:
// - The agent exists while the component is enabled on an object active in the hierarchy:
//   enable adds it at the object's world position, disable (or hiding the object) takes it out
//   of the crowd. The fields keep destination, speed and the stopped flag meanwhile, so an
//   agent enabled again walks on where it left off, from wherever its object stands then.
// - Fields may be written directly (scene files, scenarios) or through the methods; the system
//   applies what changed at the start of each physics step, before the agents move. Changing
//   radius, height or acceleration puts the agent back into the crowd with the new size.
// - `destination` is the point asked for, unsnapped; the agent heads for the nearest point of
//   the mesh. A destination set before any mesh exists is applied once one is built.
// - After each step the system writes the agent's position (on the mesh surface) to the
//   object's world position. Any other change of the object's world position (a write to its
//   transform) is a teleport: the agent is warped there at the next step. The object's
//   rotation is left to its owner; turning the object moves nothing.
// - Without a NavigationSystem in the world the component only holds its fields.

#include <cstdint>

#include "platform/base/math.h"
#include "platform/nav/nav_agent_id.h"
#include "platform/scene/component.h"
#include "platform/scene/position_cache.h"

namespace triform {

template <class T>
class ClassBuilder;
class NavigationSystem;

class NavAgent : public Component {
public:
    /// Top speed, units per second (negative counts as 0).
    float speed = 3.5f;
    /// True: the agent halts and stays put, keeping its destination.
    bool isStopped = false;
    /// The world point the agent walks to (see the rules above).
    Vec3 destination;
    /// Size in units; the radius should not exceed the mesh's agent radius (0.5).
    float radius = 0.5f;
    float height = 2.0f;
    /// Units per second squared.
    float acceleration = 8.0f;

    NavAgent() = default;
    /// A copy takes the settings, not the agent (World::instantiate makes its own).
    NavAgent(const NavAgent& other);

    /// Sends the agent to `target` (world units); it walks there unless stopped.
    void setDestination(Vec3 target);
    /// Sets the top speed, units per second.
    void setSpeed(float unitsPerSecond);
    /// Halts the agent where it is; it keeps its destination.
    void stop();
    /// Walks on to the destination after stop().
    void resume();

    /// True once a destination was given (by setDestination or by writing the field).
    bool hasDestination() const { return hasDestination_; }
    /// Current velocity, units per second; 0 when stopped, disabled, off the mesh or without a
    /// NavigationSystem.
    Vec3 velocity() const;
    /// Walk left to the destination, units (NavWorld::remainingDistance); 0 without an agent.
    float remainingDistance() const;
    /// True while the agent exists and stands on the mesh.
    bool isOnMesh() const;

    void onEnable() override;
    void onDisable() override;

    static void reflect(ClassBuilder<NavAgent>& c);

private:
    friend class NavigationSystem;

    /// What the system last gave the NavWorld, to spot field changes.
    struct Applied {
        float speed = 0, radius = 0, height = 0, acceleration = 0;
        bool stopped = false;
        Vec3 destination;
        bool destinationPending = false;  // not accepted by the NavWorld yet
    };

    NavigationSystem* system() const;

    bool hasDestination_ = false;
    NavAgentId id_;
    std::uint64_t writtenVersion_ = 0;  // transform version the system last saw
    Vec3 writtenPosition_;              // world position the system last saw or wrote
    PositionCache position_;            // the object's world position, for the system
    Applied applied_;
};

}  // namespace triform

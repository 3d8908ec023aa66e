#pragma once
// NavigationSystem: the world's navigation. It owns a NavWorld, builds its mesh from the level's
// walkable geometry and moves the objects that carry a NavAgent.
//
// Walkable geometry, gathered from the objects active in the hierarchy:
// - every enabled, non-trigger "BoxCollider" that is static: no "Rigidbody" and no NavAgent on
//   its object or any ancestor (those move). Its box (fields `center` and `size`, in the
//   object's local space) goes in solid: its top is walkable, its sides block. A collider that
//   moves without a body makes the mesh be built again at every step it moves: give it one.
// - every enabled NavSurface: walkable ground with no collider of its own.
// The collider classes are read through the class registry by name, so navigation does not
// depend on the physics code.
//
// Each physics step, after the physics-step callbacks:
//   1. The walkable pieces are looked over again; when the geometry they make differs from what
//      the mesh was built from (the first step after a scene load, a level root shown or
//      hidden, a collider added, moved or resized) the mesh is built anew and the agents placed
//      on it. The system keeps the pieces it found (every enabled box collider off a body,
//      triggers too, and every enabled NavSurface): while the world's watchedEpoch() stays
//      the same (the system watches the box collider, body, surface and agent classes), the
//      look is one pass over those, comparing each one's transform worldVersion() and fields
//      with what it saw. Otherwise it walks the active objects again.
//      Neither allocates in steady state; building costs milliseconds and happens only on a
//      change. The mesh comes from NavMeshStore: geometry seen before in the run, or baked,
//      is not built again. A failed build is logged as an error and leaves no mesh.
//   2. Each agent: a teleport (its transform written by someone else) warps it; changed fields
//      are applied. Its object's world position is kept between steps (a PositionCache) and
//      worked out again only when its local position, its parent or the parent's pose changed.
//   3. The NavWorld advances by the step.
//   4. Each agent's position is written to its object.
// Agents are handled in the order their components were enabled; the same scene and calls give
// the same positions.

#include <cstdint>
#include <vector>

#include "platform/base/math.h"
#include "platform/nav/nav_geometry.h"
#include "platform/nav/nav_mesh.h"
#include "platform/nav/nav_world.h"
#include "platform/scene/handle.h"
#include "platform/scene/world.h"

namespace triform {

class ClassInfo;
struct FieldInfo;
class NavAgent;

class NavigationSystem : public WorldSystem {
public:
    /// A system for `world` (which must outlive it), building meshes with `settings`.
    explicit NavigationSystem(World& world, const NavBuildSettings& settings = {});

    /// Steps 1 to 4 above, `dt` seconds of game time.
    void physicsStep(double dt) override;

    /// Gathers the walkable geometry and builds the mesh now, whether or not it changed.
    void rebuild();

    /// The agents' world. Valid while the system lives.
    NavWorld& navWorld() { return nav_; }
    const NavWorld& navWorld() const { return nav_; }
    /// The current mesh (empty before the first build or when there is nothing walkable).
    const NavMesh& mesh() const { return nav_.mesh(); }
    /// Meshes made so far (successful or not), built or taken from the NavMeshStore.
    int buildCount() const { return buildCount_; }
    /// Number of agents taking part (enabled components on active objects).
    std::size_t agentCount() const { return agents_.size(); }
    /// Walks of the active objects for walkable pieces so far (a step without a change to the
    /// watched classes makes none).
    int pieceWalks() const { return walks_; }

    // Called by NavAgent only.
    void attach(NavAgent& agent);
    void detach(NavAgent& agent);

private:
    /// One solid or walkable box, in world space.
    struct Box {
        Vec3 center, halfExtents;
        Quat rotation;
        NavGeometry::BoxFaces faces;
        bool operator==(const Box&) const = default;
    };
    /// The registered classes and fields the gatherer reads; looked up until found.
    struct Classes {
        const ClassInfo* boxCollider = nullptr;
        const ClassInfo* rigidbody = nullptr;
        const ClassInfo* navSurface = nullptr;
        const ClassInfo* navAgent = nullptr;
        const FieldInfo* center = nullptr;
        const FieldInfo* size = nullptr;
        const FieldInfo* isTrigger = nullptr;
        bool colliderChecked = false;
    };

    enum class PieceKind : std::uint8_t { Surface, Collider };
    /// A box collider off a body (a trigger too, since that may change) or a NavSurface, as
    /// last seen: its transform's worldVersion() and its fields. The field pointers point into
    /// the component and are read only while `component` resolves.
    struct Piece {
        AnyRef component;
        const Vec3* centerField = nullptr;  // none on a NavSurface
        const Vec3* sizeField = nullptr;
        const bool* triggerField = nullptr;  // none on a NavSurface
        std::uint64_t worldVersion = 0;
        Vec3 center, size;
        bool trigger = false;
        PieceKind kind = PieceKind::Surface;
    };

    void findClasses();
    void walk(SceneObject& o, bool underBody);
    /// Walks the active objects and keeps every piece found.
    void collectPieces();
    /// Reads the kept pieces again (collecting them anew when the hierarchy changed); true when
    /// anything differs from what was seen before.
    bool refreshPieces();
    /// Reads the piece's transform stamp and fields again; true when any differs from before.
    static bool readPiece(Piece& p, const Component& c);
    void gather(std::vector<Box>& out) const;
    void build();
    void applyFields(NavAgent& a);
    void addAgentFor(NavAgent& a);

    World& world_;
    NavBuildSettings settings_;
    NavWorld nav_;
    Classes classes_;
    std::vector<Box> builtFrom_;
    std::vector<Box> scratch_;
    std::vector<Piece> pieces_;
    std::uint64_t piecesEpoch_ = 0;  // the world's watchedEpoch() when pieces_ was collected
    const ClassInfo* piecesCollider_ = nullptr;  // classes_ then (they are found late)
    const ClassInfo* piecesRigidbody_ = nullptr;
    bool built_ = false;
    int buildCount_ = 0;
    int walks_ = 0;
    std::vector<Ref<NavAgent>> agents_;
};

}  // namespace triform

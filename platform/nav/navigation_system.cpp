#include "platform/nav/navigation_system.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <type_traits>

#include "platform/nav/nav_agent.h"
#include "platform/nav/nav_classes.h"
#include "platform/nav/nav_surface.h"
#include "platform/scene/registry.h"

namespace triform {

namespace {

// Half sizes of a box of `size` on an object of scale `scale`; a mirrored axis is still a size.
Vec3 halfExtents(Vec3 size, Vec3 scale) {
    const Vec3 s = size.scaled(scale);
    return {std::fabs(s.x) * 0.5f, std::fabs(s.y) * 0.5f, std::fabs(s.z) * 0.5f};
}

NavAgentParams paramsOf(const NavAgent& a) {
    NavAgentParams p;
    p.radius = a.radius;
    p.height = a.height;
    p.speed = a.speed;
    p.acceleration = a.acceleration;
    return p;
}

// A field of `cls` of kind `kind`, or nullptr with a logged reason.
const FieldInfo* fieldOf(World& world, const ClassInfo& cls, const char* name, FieldKind kind,
                         const char* kindText) {
    const FieldInfo* f = cls.field(name);
    if (f && !f->isStatic && f->ops->kind == kind) return f;
    world.logError("navigation: the class " + cls.name() + " has no " + kindText + " field \"" +
                   name + "\"; box colliders are left out of the navigation mesh");
    return nullptr;
}

}  // namespace

NavigationSystem::NavigationSystem(World& world, const NavBuildSettings& settings)
    : world_(world), settings_(settings) {
    // Markers are recognised by their registered class, so make sure it is registered.
    registerNavClasses();
    classes_.navSurface = Registry::global().find(typeid(NavSurface));
    classes_.navAgent = Registry::global().find(typeid(NavAgent));
}

// --- Walkable geometry --------------------------------------------------------------------------

void NavigationSystem::findClasses() {
    Registry& r = Registry::global();
    if (!classes_.rigidbody) classes_.rigidbody = r.find("Rigidbody");
    if (classes_.colliderChecked) return;
    const ClassInfo* box = r.find("BoxCollider");
    if (!box) return;
    classes_.colliderChecked = true;
    classes_.center = fieldOf(world_, *box, "center", FieldKind::Vec3, "vector");
    classes_.size = fieldOf(world_, *box, "size", FieldKind::Vec3, "vector");
    classes_.isTrigger = fieldOf(world_, *box, "isTrigger", FieldKind::Bool, "bool");
    if (classes_.center && classes_.size && classes_.isTrigger) classes_.boxCollider = box;
}

// Calls f(component, kind, chain) for each walkable piece on an active object, in scene order;
// `chain` is the sum of the transform versions from the root down to the piece's object, so it
// grows whenever any transform on the way is written.
template <class F>
void NavigationSystem::walk(SceneObject& o, bool underBody, std::uint64_t chain, F& f) {
    chain += o.transform().version();
    bool body = underBody;
    if (!body) {
        for (const auto& c : o.components()) {
            const ClassInfo* info = c->classInfo();
            if (info && (info == classes_.rigidbody || info == classes_.navAgent)) body = true;
        }
    }
    for (const auto& c : o.components()) {
        const ClassInfo* info = c->classInfo();
        if (!info || !c->enabled()) continue;
        if (info == classes_.navSurface) {
            f(*c, PieceKind::Surface, chain);
        } else if (info == classes_.boxCollider && !body &&
                   !*static_cast<const bool*>(classes_.isTrigger->address(c.get()))) {
            f(*c, PieceKind::Collider, chain);
        }
    }
    for (SceneObject* child : o.children())
        if (child->activeInHierarchy()) walk(*child, body, chain, f);
}

template <class F>
void NavigationSystem::forEachPiece(F&& f) {
    for (SceneObject* root : world_.roots())
        if (root->activeInHierarchy()) walk(*root, false, 0, f);
}

namespace {
// The signature of the walkable pieces: per piece a few words, each spread by its own odd
// constant and summed, so that no piece waits on the one before it.
struct Signature {
    std::uint64_t sum = 0;
    std::uint64_t count = 0;

    template <class R>
    static std::uint64_t handleBits(const R& ref) {
        static_assert(std::is_trivially_copyable_v<R> && sizeof(R) == 3 * sizeof(std::uint32_t));
        std::uint32_t w[3];  // world, slot, generation
        std::memcpy(w, &ref, sizeof w);
        return (std::uint64_t{w[1]} << 32) | w[2];
    }
    static std::uint64_t bits(Vec3 v) {
        std::uint32_t w[3];
        std::memcpy(w, &v, sizeof w);
        return (std::uint64_t{w[0]} << 32 | w[1]) ^ (std::uint64_t{w[2]} << 16);
    }
    void add(std::uint64_t piece, std::uint64_t chain, std::uint64_t parent, std::uint64_t a,
             std::uint64_t b) {
        ++count;
        sum += (piece * 0x9E3779B97F4A7C15ull) ^ (chain * 0xC2B2AE3D27D4EB4Full) ^
               (parent * 0x165667B19E3779F9ull) ^ (a * 0x27D4EB2F165667C5ull) ^
               (b * 0x94D049BB133111EBull);
    }
    std::uint64_t value() const { return sum ^ (count * 0xBF58476D1CE4E5B9ull); }
};
}  // namespace

std::uint64_t NavigationSystem::signature() {
    // Which pieces (by handle: a destroyed one never comes back), where (a transform written on
    // the way from the root, a new parent) and how large.
    Signature sig;
    forEachPiece([&](Component& c, PieceKind kind, std::uint64_t chain) {
        const std::uint64_t piece = Signature::handleBits(AnyRef(&c));
        const std::uint64_t parent = Signature::handleBits(ObjectRef(c.object().parent()));
        if (kind == PieceKind::Surface) {
            sig.add(piece, chain, parent, Signature::bits(static_cast<const NavSurface&>(c).size),
                    0);
        } else {
            sig.add(piece, chain, parent,
                    Signature::bits(*static_cast<const Vec3*>(classes_.center->address(&c))),
                    Signature::bits(*static_cast<const Vec3*>(classes_.size->address(&c))));
        }
    });
    return sig.value();
}

void NavigationSystem::gather(std::vector<Box>& out) {
    out.clear();
    forEachPiece([&](Component& c, PieceKind kind, std::uint64_t) {
        const Transform& t = c.transform();
        if (kind == PieceKind::Surface) {
            const Vec3 half = halfExtents(static_cast<const NavSurface&>(c).size, t.lossyScale());
            out.push_back({t.position(), half, t.rotation(),
                           half.y > 0 ? NavGeometry::BoxFaces::All : NavGeometry::BoxFaces::Top});
        } else {
            const Vec3 center = *static_cast<const Vec3*>(classes_.center->address(&c));
            const Vec3 size = *static_cast<const Vec3*>(classes_.size->address(&c));
            out.push_back({t.transformPoint(center), halfExtents(size, t.lossyScale()),
                           t.rotation(), NavGeometry::BoxFaces::All});
        }
    });
}

void NavigationSystem::build() {
    built_ = true;
    NavGeometry g;
    for (const Box& b : builtFrom_) g.addBox(b.center, b.halfExtents, b.rotation, b.faces);
    if (g.empty()) {
        if (nav_.mesh().valid()) nav_.setMesh(NavMesh());
        return;
    }
    ++buildCount_;
    NavMesh mesh = NavMesh::build(g, settings_,
                                  "navigation mesh of scene \"" + world_.activeSceneName() + "\"");
    if (!mesh.valid()) world_.logError(mesh.error());
    nav_.setMesh(std::move(mesh));
    // The NavWorld kept destinations snapped to the old mesh; a point asked for beyond its edge
    // may lie on the new one, so every agent asks again for the point it was given.
    for (const Ref<NavAgent>& r : agents_)
        if (NavAgent* a = r.get()) a->applied_.destinationPending = a->hasDestination_;
}

void NavigationSystem::rebuild() {
    findClasses();
    signature_ = signature();
    gather(builtFrom_);
    build();
}

// --- Agents -------------------------------------------------------------------------------------

void NavigationSystem::attach(NavAgent& a) {
    if (a.id_) return;
    addAgentFor(a);
    agents_.push_back(Ref<NavAgent>(&a));
}

void NavigationSystem::addAgentFor(NavAgent& a) {
    Transform& t = a.transform();
    a.id_ = nav_.addAgent(t.position(), paramsOf(a));
    a.writtenVersion_ = t.version();
    a.writtenPosition_ = t.position();
    NavAgent::Applied& ap = a.applied_;
    ap.speed = a.speed;
    ap.radius = a.radius;
    ap.height = a.height;
    ap.acceleration = a.acceleration;
    ap.stopped = a.isStopped;
    ap.destination = a.destination;
    ap.destinationPending = a.hasDestination_;
    if (a.isStopped) nav_.setStopped(a.id_, true);
}

void NavigationSystem::detach(NavAgent& a) {
    if (!a.id_) return;
    nav_.removeAgent(a.id_);
    a.id_ = {};
    std::erase_if(agents_, [&a](const Ref<NavAgent>& r) {
        const NavAgent* p = r.get();
        return !p || p == &a;
    });
}

void NavigationSystem::applyFields(NavAgent& a) {
    Transform& t = a.transform();
    NavAgent::Applied& ap = a.applied_;
    // Someone else wrote the transform: a teleport when the position moved (a turn is not one).
    if (t.version() != a.writtenVersion_) {
        a.writtenVersion_ = t.version();
        const Vec3 p = t.position();
        if (p != a.writtenPosition_) {
            nav_.warp(a.id_, p);
            a.writtenPosition_ = p;
        }
    }
    if (a.radius != ap.radius || a.height != ap.height || a.acceleration != ap.acceleration) {
        // The crowd takes an agent's size only when it joins: put it in again, where it is.
        nav_.removeAgent(a.id_);
        addAgentFor(a);
    }
    if (a.speed != ap.speed) {
        nav_.setSpeed(a.id_, a.speed);
        ap.speed = a.speed;
    }
    if (a.isStopped != ap.stopped) {
        nav_.setStopped(a.id_, a.isStopped);
        ap.stopped = a.isStopped;
    }
    if (a.destination != ap.destination) {
        a.hasDestination_ = true;
        ap.destinationPending = true;
        ap.destination = a.destination;
    }
    // A destination the NavWorld could not take (no mesh near it yet) is offered again each step.
    if (ap.destinationPending && nav_.setDestination(a.id_, a.destination))
        ap.destinationPending = false;
}

void NavigationSystem::physicsStep(double dt) {
    // A cheap look first; the boxes are worked out only when it sees a change, and the mesh is
    // built only when they differ from what it was built from.
    findClasses();
    if (const std::uint64_t sig = signature(); !built_ || sig != signature_) {
        signature_ = sig;
        gather(scratch_);
        if (!built_ || scratch_ != builtFrom_) {
            builtFrom_.swap(scratch_);
            build();
        }
    }
    for (const Ref<NavAgent>& r : agents_)
        if (NavAgent* a = r.get()) applyFields(*a);
    nav_.update(static_cast<float>(dt));
    for (const Ref<NavAgent>& r : agents_) {
        NavAgent* a = r.get();
        if (!a || !nav_.isOnMesh(a->id_)) continue;
        Transform& t = a->transform();
        const Vec3 p = nav_.position(a->id_);
        if (p == t.position()) continue;
        t.setPosition(p);
        a->writtenVersion_ = t.version();
        a->writtenPosition_ = t.position();
    }
}

}  // namespace triform

#include "platform/nav/navigation_system.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "platform/nav/nav_agent.h"
#include "platform/nav/nav_classes.h"
#include "platform/nav/nav_mesh_store.h"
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
    if (classes_.navSurface) world_.watchClass(*classes_.navSurface);
    if (classes_.navAgent) world_.watchClass(*classes_.navAgent);
}

// --- Walkable geometry --------------------------------------------------------------------------

void NavigationSystem::findClasses() {
    Registry& r = Registry::global();
    if (!classes_.rigidbody) {
        classes_.rigidbody = r.find("Rigidbody");
        if (classes_.rigidbody) world_.watchClass(*classes_.rigidbody);
    }
    if (classes_.colliderChecked) return;
    const ClassInfo* box = r.find("BoxCollider");
    if (!box) return;
    classes_.colliderChecked = true;
    classes_.center = fieldOf(world_, *box, "center", FieldKind::Vec3, "vector");
    classes_.size = fieldOf(world_, *box, "size", FieldKind::Vec3, "vector");
    classes_.isTrigger = fieldOf(world_, *box, "isTrigger", FieldKind::Bool, "bool");
    if (classes_.center && classes_.size && classes_.isTrigger) {
        classes_.boxCollider = box;
        world_.watchClass(*box);
    }
}

// Keeps each enabled NavSurface and each enabled box collider off a body on an active object,
// in scene order.
void NavigationSystem::walk(SceneObject& o, bool underBody) {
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
        PieceKind kind;
        if (info == classes_.navSurface)
            kind = PieceKind::Surface;
        else if (info == classes_.boxCollider && !body)
            kind = PieceKind::Collider;
        else
            continue;
        Piece& p = pieces_.emplace_back();
        p.component = AnyRef(c.get());
        p.kind = kind;
        if (kind == PieceKind::Surface) {
            p.sizeField = &static_cast<const NavSurface&>(*c).size;
        } else {
            p.centerField = static_cast<const Vec3*>(classes_.center->address(c.get()));
            p.sizeField = static_cast<const Vec3*>(classes_.size->address(c.get()));
            p.triggerField = static_cast<const bool*>(classes_.isTrigger->address(c.get()));
        }
        readPiece(p, *c);
    }
    for (SceneObject* child : o.children())
        if (child->activeInHierarchy()) walk(*child, body);
}

bool NavigationSystem::readPiece(Piece& p, const Component& c) {
    const std::uint64_t worldVersion = c.transform().worldVersion();
    const Vec3 size = *p.sizeField;
    const Vec3 center = p.centerField ? *p.centerField : p.center;
    const bool trigger = p.triggerField ? *p.triggerField : p.trigger;
    const bool changed = worldVersion != p.worldVersion || size != p.size || center != p.center ||
                         trigger != p.trigger;
    p.worldVersion = worldVersion;
    p.size = size;
    p.center = center;
    p.trigger = trigger;
    return changed;
}

void NavigationSystem::collectPieces() {
    pieces_.clear();
    ++walks_;
    piecesEpoch_ = world_.watchedEpoch();
    piecesCollider_ = classes_.boxCollider;
    piecesRigidbody_ = classes_.rigidbody;
    for (SceneObject* root : world_.roots())
        if (root->activeInHierarchy()) walk(*root, false);
}

bool NavigationSystem::refreshPieces() {
    // Another set of pieces: an object holding a collider, body, surface or agent shown, hidden,
    // made or destroyed, one of those enabled, disabled, added or removed, anything moved in the
    // hierarchy, or a class found only now. (Objects holding none, shown and hidden at every
    // shot, leave the pieces as they are.)
    if (world_.watchedEpoch() != piecesEpoch_ || classes_.boxCollider != piecesCollider_ ||
        classes_.rigidbody != piecesRigidbody_) {
        collectPieces();
        return true;
    }
    bool changed = false;
    for (Piece& p : pieces_) {
        const Component* c = p.component.get();
        if (!c) {  // the epoch moves when a component goes; this is only a safety net
            collectPieces();
            return true;
        }
        changed = readPiece(p, *c) || changed;
    }
    return changed;
}

void NavigationSystem::gather(std::vector<Box>& out) const {
    out.clear();
    for (const Piece& p : pieces_) {
        const Component* c = p.component.get();
        if (!c || p.trigger) continue;
        const Transform& t = c->transform();
        const Vec3 half = halfExtents(p.size, t.lossyScale());
        if (p.kind == PieceKind::Surface) {
            out.push_back({t.position(), half, t.rotation(),
                           half.y > 0 ? NavGeometry::BoxFaces::All : NavGeometry::BoxFaces::Top});
        } else {
            out.push_back(
                {t.transformPoint(p.center), half, t.rotation(), NavGeometry::BoxFaces::All});
        }
    }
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
    std::string problem;
    NavMesh mesh = NavMeshStore::global().get(
        g, settings_, "navigation mesh of scene \"" + world_.activeSceneName() + "\"", problem);
    if (!problem.empty()) world_.logError(problem);
    if (!mesh.valid()) world_.logError(mesh.error());
    nav_.setMesh(std::move(mesh));
    // The NavWorld kept destinations snapped to the old mesh; a point asked for beyond its edge
    // may lie on the new one, so every agent asks again for the point it was given.
    for (const Ref<NavAgent>& r : agents_)
        if (NavAgent* a = r.get()) a->applied_.destinationPending = a->hasDestination_;
}

void NavigationSystem::rebuild() {
    findClasses();
    collectPieces();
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
    a.writtenPosition_ = a.position_.position(t);
    a.id_ = nav_.addAgent(a.writtenPosition_, paramsOf(a));
    a.writtenVersion_ = t.version();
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
        const Vec3 p = a.position_.position(t);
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
    if (const bool changed = refreshPieces(); !built_ || changed) {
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
        if (p == a->position_.position(t)) continue;
        t.setPosition(p);
        a->writtenVersion_ = t.version();
        a->writtenPosition_ = a->position_.position(t);
    }
}

}  // namespace triform

/*
 * Implements the objects of a scene tree: their place among siblings, their active state and their
 * components. An object's effective state combines its own flag with its parent's, and
 * refreshActive pushes changes down the tree and tells the world. Moving an object relinks it
 * first and then refreshes that state. Components are owned by the object but registered with the
 * world, which wakes them once the object is active.
 */
#include "platform/scene/scene_object.h"

#include <algorithm>
#include <cassert>

#include "platform/scene/block_pool.h"
#include "platform/scene/registry.h"
#include "platform/scene/world.h"

namespace triform {

void SiblingList::add(SceneObject& o) {
    o.siblingIndex_ = static_cast<std::uint32_t>(items_.size());
    items_.push_back(&o);
}

// Leaves a hole instead of shifting, so removal takes constant time and the other indexes stay
// right until close runs.
void SiblingList::remove(SceneObject& o) {
    assert(o.siblingIndex_ < items_.size() && items_[o.siblingIndex_] == &o);
    items_[o.siblingIndex_] = nullptr;
    holes_ = true;
}

// Closes the holes in order and renumbers: A, hole, C becomes A, C, and C's index goes from 2 to
// 1. remove relies on these indexes.
void SiblingList::close() const {
    std::size_t out = 0;
    for (SceneObject* o : items_) {
        if (!o) continue;
        o->siblingIndex_ = static_cast<std::uint32_t>(out);
        items_[out++] = o;
    }
    items_.resize(out);
    holes_ = false;
}

namespace {
BlockPool& objectPool() {
    static BlockPool p(64 * 1024);
    return p;
}
}  // namespace

void* SceneObject::operator new(std::size_t size) {
    return objectPool().allocate(size);
}

void SceneObject::operator delete(void* block, std::size_t size) noexcept {
    objectPool().release(block, size);
}

SceneObject::SceneObject(World& world, std::string name)
    : world_(&world), transform_(*this, world.transformClock_), name_(std::move(name)) {}

SceneObject::~SceneObject() {
    // Components go first, while the name, tag and transform they may still read are there.
    components_.clear();
}

void SceneObject::setTag(std::string t) {
    if (t == tag_) return;
    if (inWorld_) world_->noteTagsChanged(*this);  // under the old tag
    tag_ = std::move(t);
    if (inWorld_) world_->noteTagsChanged(*this);  // and under the new one
}

void SceneObject::setActive(bool active) {
    if (activeSelf_ == active) return;
    activeSelf_ = active;
    // Only the flag is kept for now; the effective state is worked out later.
    if (!inWorld_ || awaitingBuild_) return;
    refreshActive(parent_ ? parent_->activeInHierarchy_ : true);
}

void SceneObject::refreshActive(bool parentActive) {
    const bool now = parentActive && activeSelf_ && !awaitingBuild_;
    // An unchanged state ends the walk, as the children depend on nothing else from above.
    if (now == activeInHierarchy_) return;
    activeInHierarchy_ = now;
    world_->noteTagsChanged(*this);
    world_->noteWatchedOn(*this);
    if (now)
        world_->onBecameActive(*this);
    else
        world_->onBecameInactive(*this);
    // Callbacks may have flipped this object again; children follow its state as it is now.
    for (std::size_t i = 0; i < children().size(); ++i)
        children()[i]->refreshActive(activeInHierarchy_);
}

void SceneObject::setParent(SceneObject* parent, bool keepWorldPose) {
    if (parent == parent_ || parent == this) return;
    for (const SceneObject* p = parent; p; p = p->parent_)
        if (p == this) return;  // would make a cycle
    // Read before relinking, as the world pose depends on the parent. Scale is not restored.
    const Vec3 pos = transform_.position();
    const Quat rot = transform_.rotation();
    (parent_ ? parent_->children_ : world_->roots_).remove(*this);
    parent_ = parent;
    world_->noteOrderChanged();
    (parent_ ? parent_->children_ : world_->roots_).add(*this);
    if (keepWorldPose)
        transform_.setPose(pos, rot);
    else
        transform_.noteChanged();
    if (!awaitingBuild_) refreshActive(parent_ ? parent_->activeInHierarchy_ : true);
}

// Searches depth first: a match deep under the first child is found before a second child of that
// name.
SceneObject* SceneObject::findChild(std::string_view name) const {
    for (SceneObject* c : children()) {
        if (c->name_ == name) return c;
        if (SceneObject* d = c->findChild(name)) return d;
    }
    return nullptr;
}

std::string SceneObject::path() const {
    std::string p = parent_ ? parent_->path() : std::string();
    p += '/';
    p += name_;
    return p;
}

Component& SceneObject::addComponent(std::unique_ptr<Component> c) {
    Component& ref = *c;
    c->object_ = this;
    // Must come before the hooks are copied, which needs info_.
    if (!c->info_) c->info_ = Registry::global().find(typeid(ref));
    // Made outside addComponent<T> (a plain make_unique): take the class's per-frame hooks from
    // the registry, else it would never be updated.
    if (c->hooks_ == 0 && c->info_) c->hooks_ = c->info_->hooks_;
    world_->registerComponent(ref);
    components_.push_back(std::move(c));
    world_->noteComponentsChanged(ref);
    // Comes last, so a component being woken is already in the list and can be found by
    // getComponent.
    if (activeInHierarchy_) world_->wakeAndEnable(ref);
    return ref;
}

Component* SceneObject::getComponent(std::string_view className) const {
    for (const auto& c : components_)
        if (c->className() == className) return c.get();
    return nullptr;
}

// The flag is stored on the current root and covers its whole tree. A child moved elsewhere later
// follows its new root.
void SceneObject::markPersistent() {
    SceneObject* root = this;
    while (root->parent_) root = root->parent_;
    root->persistent_ = true;
}

bool SceneObject::persistent() const {
    const SceneObject* root = this;
    while (root->parent_) root = root->parent_;
    return root->persistent_;
}

}  // namespace triform

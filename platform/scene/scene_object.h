#pragma once
// Scene objects and the component lifecycle: the one place where the order is written down.
//
// An object has a name, one tag ("Untagged" by default), its own active flag, a parent,
// ordered children, a transform and components. It is active in the hierarchy when it and all
// its ancestors are active. Show and hide set the object's own flag.
//
// Callbacks, per component (see Component):
//   wake     once, the first time its object is active in the hierarchy, even if the component
//            is disabled;
//   enable   each time it becomes enabled while its object is active in the hierarchy; at load
//            right after its own wake;
//   start    once, before its first physics step and frame update, if enabled then;
//   physics step, frame update, late update  while enabled, started and active;
//   trigger enter / stay / leave  during physics steps, on the trigger's object;
//   disable  when disabled, when its object leaves the active hierarchy, or before destroy;
//   destroy  when its object is destroyed (scene unload included), if it had woken.
//
// Scene load: objects are woken in scene order (depth first, parents before children), each
// object's components in their order, each wake directly followed by that component's enable.
// All starts run after the whole scene has woken, before the first frame update. Starts run in
// the order the components' enables began (so in scene order at a load, even when an enable
// shows another object); each component joins the updates in the order it started.
//
// Unloading a scene (and destroying the world): every object to go is disabled first, then
// every one is destroyed, in scene order; so a destroy callback reaches no handler of an object
// that goes with it. Persistent objects (markPersistent) are left alone by scene unloads.
//
// In the middle of a frame:
// - Showing an object (or adding a component to an active one) wakes and enables at once; its
//   start runs before its first update: at the next start point of the frame (before physics
//   and again before frame updates), else in the next frame.
// - Hiding an object disables its components at once and ends the routines of every object
//   that leaves the active hierarchy (a routine that hides its own object runs on to its next
//   wait and ends there).
// - destroy() takes effect at the end of the frame (step 7 of World::runFrame); a delayed
//   destroy after that many seconds of game time. A destroyed object's handles read as empty
//   from then on; until then it still answers.
// - Lists being walked (updates, events) are never invalidated: a component removed during a
//   walk is skipped by it, one added joins from the next walk.
// - A callback that throws is logged ("log-error /Path: Class update failed: what") and the
//   frame goes on; the component stays as it was (it is called again next time).
//
// Copying (World::instantiate) copies children and components; references inside the copy that
// pointed into the original point into the copy.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/scene/handle.h"
#include "platform/scene/transform.h"

namespace triform {

class World;
class ClassInfo;
class SceneObject;

/// The ordered children of an object, or the roots of a world. Taking one out leaves a hole that
/// is closed the next time the list is read, so that a batch of destroys (a scene unload, a world
/// teardown) costs one pass over the list instead of one per destroy.
class SiblingList {
public:
    /// The members in order, holes closed.
    const std::vector<SceneObject*>& items() const {
        if (holes_) close();
        return items_;
    }
    /// Adds `o` at the end.
    void add(SceneObject& o);
    /// Takes `o` (a member) out, leaving a hole.
    void remove(SceneObject& o);
    void clear() {
        items_.clear();
        holes_ = false;
    }

private:
    void close() const;

    mutable std::vector<SceneObject*> items_;
    mutable bool holes_ = false;
};

class SceneObject {
public:
    SceneObject(World& world, std::string name);
    ~SceneObject();
    SceneObject(const SceneObject&) = delete;
    SceneObject& operator=(const SceneObject&) = delete;
    /// Objects come from a pool of their own, in the order they are made (see block_pool.h).
    static void* operator new(std::size_t size);
    static void operator delete(void* block, std::size_t size) noexcept;

    World& world() const { return *world_; }
    ObjectRef ref() const { return ObjectRef(this); }

    const std::string& name() const { return name_; }
    void setName(std::string n) { name_ = std::move(n); }
    const std::string& tag() const { return tag_; }
    void setTag(std::string t);
    bool compareTag(std::string_view t) const { return tag_ == t; }

    /// The object's own active flag.
    bool activeSelf() const { return activeSelf_; }
    /// Active and every ancestor active.
    bool activeInHierarchy() const { return activeInHierarchy_; }
    /// Show (true) or hide (false); runs wake / enable / disable callbacks at once.
    void setActive(bool active);

    Transform& transform() { return transform_; }
    const Transform& transform() const { return transform_; }

    SceneObject* parent() const { return parent_; }
    /// Children in order. Pointers valid until the end of the frame.
    const std::vector<SceneObject*>& children() const { return children_.items(); }
    /// Child i, or nullptr when out of range.
    SceneObject* child(std::size_t i) const {
        const std::vector<SceneObject*>& c = children();
        return i < c.size() ? c[i] : nullptr;
    }
    /// Re-parents; keeps the world pose when `keepWorldPose`. nullptr makes it a root.
    void setParent(SceneObject* parent, bool keepWorldPose = true);
    /// The first descendant (depth first) with this name, or nullptr.
    SceneObject* findChild(std::string_view name) const;
    /// "/A/B/C": the path of names from the scene root.
    std::string path() const;

    /// Adds a component of class T, constructed from args; wakes and enables it at once when the
    /// object is active. Returns it (owned by the object).
    template <class T, class... Args>
    T& addComponent(Args&&... args);
    /// Adds an already made component (the scene loader and copies use this). Its per-frame
    /// hooks come from its registered class; prefer addComponent<T> for unregistered classes.
    Component& addComponent(std::unique_ptr<Component> c);

    /// The first component of class T (or a subclass), or nullptr.
    template <class T>
    T* getComponent() const {
        for (const auto& c : components_)
            if (auto* t = dynamic_cast<T*>(c.get())) return t;
        return nullptr;
    }
    /// The first component T on this object or its descendants (depth first), or nullptr.
    template <class T>
    T* getComponentInChildren() const;
    /// The first component whose registered class is named `className`, or nullptr.
    Component* getComponent(std::string_view className) const;
    const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

    /// Survives scene loads (roots only; a child's flag is its root's).
    void markPersistent();
    bool persistent() const;

    /// True once destroy() has been asked for (it takes effect at the end of the frame).
    bool destroyRequested() const { return destroyRequested_; }

private:
    friend class World;
    friend class Component;
    friend class ObjectRef;
    friend class SiblingList;

    void refreshActive(bool parentActive);

    // What a frame reads of every object (a component starting a routine) comes first, in one
    // cache line with the transform's start; names and tags, which the frame never reads, last.
    World* world_;
    std::uint32_t slot_ = 0;
    std::uint32_t generation_ = 0;
    std::uint32_t routines_ = 0;  // routines started since it last became active (a hint)
    bool activeSelf_ = true;
    bool activeInHierarchy_ = false;
    bool persistent_ = false;
    bool destroyRequested_ = false;
    bool inWorld_ = false;            // linked into the world's roots or a parent
    bool awaitingBuild_ = false;      // created while a scene or copy is being built
    std::uint32_t siblingIndex_ = 0;  // place in the parent's children (or the roots), holes
                                      // included
    SceneObject* parent_ = nullptr;
    Transform transform_;
    std::vector<std::unique_ptr<Component>> components_;
    SiblingList children_;
    std::string name_;
    std::string tag_ = "Untagged";
};

}  // namespace triform

#include "platform/scene/component.h"

namespace triform {

template <class T, class... Args>
T& SceneObject::addComponent(Args&&... args) {
    auto c = std::make_unique<T>(std::forward<Args>(args)...);
    c->hooks_ = Component::hooksOf<T>();
    T& ref = *c;
    addComponent(std::move(c));
    return ref;
}

template <class T>
T* SceneObject::getComponentInChildren() const {
    if (T* t = getComponent<T>()) return t;
    for (SceneObject* ch : children())
        if (T* t = ch->getComponentInChildren<T>()) return t;
    return nullptr;
}

}  // namespace triform

#pragma once
// Safe handles to scene objects and components. A handle is an id with a generation; once its
// target is destroyed (or its world is gone) it reads as empty. Handles resolve against the
// world that is active on this thread (World::active()), so a handle kept in a static field
// from an earlier world reads as empty too. Store handles, never raw pointers, in anything that
// outlives a frame.

#include <cassert>
#include <cstdint>

namespace triform {

class SceneObject;
class Component;

namespace detail {
SceneObject* resolveObject(std::uint32_t world, std::uint32_t index, std::uint32_t generation);
Component* resolveComponent(std::uint32_t world, std::uint32_t index, std::uint32_t generation);
}  // namespace detail

/// A reference to a scene object (its transform included).
class ObjectRef {
public:
    ObjectRef() = default;
    /// A handle to `object`; an empty handle for nullptr.
    ObjectRef(
        const SceneObject* object);  // NOLINT(google-explicit-constructor): a handle is a reference

    /// The object, or nullptr once it is destroyed. Valid until the end of the current frame.
    SceneObject* get() const { return detail::resolveObject(world_, index_, generation_); }
    SceneObject* operator->() const {
        SceneObject* o = get();
        assert(o && "dereferencing an empty ObjectRef");
        return o;
    }
    SceneObject& operator*() const { return *operator->(); }
    explicit operator bool() const { return get() != nullptr; }
    bool operator==(const ObjectRef&) const = default;

private:
    std::uint32_t world_ = 0, index_ = 0, generation_ = 0;
};

/// A reference to any component.
class AnyRef {
public:
    AnyRef() = default;
    AnyRef(const Component* component);  // NOLINT(google-explicit-constructor)

    Component* get() const { return detail::resolveComponent(world_, index_, generation_); }
    explicit operator bool() const { return get() != nullptr; }
    bool operator==(const AnyRef&) const = default;

private:
    std::uint32_t world_ = 0, index_ = 0, generation_ = 0;
};

/// A typed reference to a component of class T (or a subclass).
template <class T>
class Ref {
public:
    Ref() = default;
    Ref(const T* component) : any_(component) {}  // NOLINT(google-explicit-constructor)

    /// The component, or nullptr once it (or its object) is destroyed.
    T* get() const { return static_cast<T*>(any_.get()); }
    T* operator->() const {
        T* c = get();
        assert(c && "dereferencing an empty Ref");
        return c;
    }
    T& operator*() const { return *operator->(); }
    explicit operator bool() const { return get() != nullptr; }
    bool operator==(const Ref&) const = default;
    const AnyRef& any() const { return any_; }

private:
    AnyRef any_;
};

}  // namespace triform

#pragma once
// The base of every behaviour attached to a scene object. The order of the callbacks is
// written once, at the top of scene_object.h.
//
// Lifecycle hooks are public so the world can tell, at compile time, which ones a class
// overrides: only components that override onUpdate are walked each frame, and so on.

#include <cstdint>
#include <cstring>
#include <new>
#include <string_view>
#include <type_traits>
#include <vector>

#include "platform/scene/event.h"
#include "platform/scene/handle.h"
#include "platform/scene/routine.h"

namespace triform {

class SceneObject;
class Transform;
class World;
class ClassInfo;

class Component {
public:
    Component() = default;
    /// Copies make a fresh, unattached component (World::instantiate copies the fields of
    /// derived classes through their own copy constructors).
    Component(const Component& other)
        : enabled_(other.enabled_), hooks_(other.hooks_), info_(other.info_) {}
    Component& operator=(const Component&) = delete;
    virtual ~Component();

    /// Components come from a pool of their own, in the order they are made (see block_pool.h):
    /// the frame's walks over them then read memory front to back.
    static void* operator new(std::size_t size);
    static void operator delete(void* block, std::size_t size) noexcept;
    static void* operator new(std::size_t size, std::align_val_t align) {
        return ::operator new(size, align);
    }
    static void operator delete(void* block, std::size_t, std::align_val_t align) noexcept {
        ::operator delete(block, align);  // the sized form is missing where clang leaves it off
    }

    SceneObject& object() const { return *object_; }
    Transform& transform() const;
    World& world() const;
    AnyRef ref() const { return AnyRef(this); }

    bool enabled() const { return enabled_; }
    /// Enables or disables this component alone; runs enable / disable at once.
    void setEnabled(bool enabled);
    /// Enabled and its object active in the hierarchy.
    bool isActiveAndEnabled() const;

    /// The registered class (name, fields, methods), or nullptr for an unregistered class.
    const ClassInfo* classInfo() const { return info_; }
    /// The registered class name, or "" when unregistered.
    std::string_view className() const;

    // Lifecycle, called by the world only. See scene_object.h for the order.
    virtual void onWake() {}
    virtual void onEnable() {}
    virtual void onStart() {}
    virtual void onPhysicsStep() {}
    virtual void onUpdate() {}
    virtual void onLateUpdate() {}
    virtual void onTriggerEnter(SceneObject& /*other*/) {}
    virtual void onTriggerStay(SceneObject& /*other*/) {}
    virtual void onTriggerLeave(SceneObject& /*other*/) {}
    virtual void onDisable() {}
    virtual void onDestroy() {}

protected:
    /// Starts a timed routine owned by this component's object; it runs at once up to its first
    /// wait. Does nothing (and returns an empty id) when the object is not active.
    RoutineId startRoutine(Routine r);
    /// Ends one routine (safe with an id of one that already ended).
    void stopRoutine(RoutineId id);
    /// Ends every routine of this component's object.
    void stopAllRoutines();

    /// Calls `method` of this component whenever `event` is raised, until this component is
    /// disabled: write it once, in onEnable (`listen(LevelComplete, &GamePlayManager::win)`),
    /// and the subscription is dropped right after onDisable. For process-wide (static) events
    /// and events of objects that outlive this component's enabled time.
    template <class Signature, class Method>
    requires std::is_member_function_pointer_v<Method>
    void listen(Event<Signature>& event, Method method) {
        using Owner = typename MemberOf<Method>::type;
        static_assert(std::is_base_of_v<Component, Owner>);
        event.add(static_cast<Owner*>(this), method);
        Subscription s{&event, {}, &drop<Event<Signature>, Owner, Method>};
        static_assert(sizeof(Method) <= sizeof(s.method));
        std::memcpy(s.method, &method, sizeof(Method));
        subscriptions_.push_back(s);
    }

private:
    friend class World;
    friend class SceneObject;

    template <class M>
    struct MemberOf;
    template <class C, class F>
    struct MemberOf<F C::*> {
        using type = C;
    };
    // One listen(): the event, the method (its bytes) and how to remove it again.
    struct Subscription {
        void* event;
        unsigned char method[16];
        void (*remove)(void* event, Component& self, const unsigned char* method);
    };
    template <class E, class Owner, class Method>
    static void drop(void* event, Component& self, const unsigned char* bytes) {
        Method method;
        std::memcpy(&method, bytes, sizeof(Method));
        static_cast<E*>(event)->remove(static_cast<Owner*>(&self), method);
    }
    /// Removes every listen() subscription (the world calls it after onDisable).
    void dropSubscriptions() {
        for (const Subscription& s : subscriptions_) s.remove(s.event, *this, s.method);
        subscriptions_.clear();  // keeps its capacity: enabling again allocates nothing
    }

    friend class ClassInfo;
    friend class AnyRef;
    friend class Registry;

    enum Hook : std::uint8_t { kPhysics = 1, kUpdate = 2, kLate = 4 };
    template <class T>
    static constexpr std::uint8_t hooksOf() {
        std::uint8_t h = 0;
        if constexpr (!std::is_same_v<decltype(&T::onPhysicsStep), void (Component::*)()>)
            h |= kPhysics;
        if constexpr (!std::is_same_v<decltype(&T::onUpdate), void (Component::*)()>) h |= kUpdate;
        if constexpr (!std::is_same_v<decltype(&T::onLateUpdate), void (Component::*)()>)
            h |= kLate;
        return h;
    }

    SceneObject* object_ = nullptr;  // the owning object; set when attached
    bool enabled_ = true;
    bool woken_ = false;
    bool started_ = false;
    bool live_ = false;  // enable ran and disable has not
    bool startQueued_ = false;
    std::uint8_t hooks_ = 0;
    const ClassInfo* info_ = nullptr;
    std::uint32_t slot_ = 0;
    std::uint32_t generation_ = 0;
    std::int32_t listIndex_[3] = {-1, -1, -1};  // physics, update, late
    std::vector<Subscription> subscriptions_;   // from listen(), until disabled
};

}  // namespace triform

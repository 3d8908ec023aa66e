#pragma once
// A component's share of the simulation (handles into the PhysicsWorld, what was last applied)
// that a copy must not take over: copying a RuntimeState gives a fresh one, so that
// World::instantiate's copy of a body or collider joins the simulation on its own.

namespace triform {

template <class T>
class RuntimeState {
public:
    RuntimeState() = default;
    RuntimeState(const RuntimeState&) {}
    RuntimeState& operator=(const RuntimeState&) {
        value = T{};
        return *this;
    }

    T value{};
};

}  // namespace triform

#pragma once
// A button's (or slider's) binding to a component method, set in the scene file:
//   {"target": "/GameManager", "component": "GameManager", "method": "swap"}
//   {"target": "/Menu", "component": "LevelSelection", "method": "PlayLevel", "arg": 4}
// For a slider's value-changed binding the slider's value is passed when no arg is bound.

#include <string>

#include "platform/scene/handle.h"
#include "platform/scene/registry.h"
#include "platform/scene/value.h"

namespace triform {

struct Binding {
    AnyRef target;
    std::string method;
    Value arg;  // monostate: none

    /// Calls the method; false when the target is gone or the method unknown. A bound argument
    /// wins over `passed` (the slider's value); with neither, the method takes none.
    bool invoke(const Value& passed = {}) const;
    /// The registered class of the target, or nullptr.
    const ClassInfo* targetClass() const;
};

template <>
struct FieldTraits<Binding> {
    static const FieldOps& ops();
};

}  // namespace triform

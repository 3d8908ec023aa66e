#pragma once
// One boolean parameter an Animator declares in the scene, with its starting value. A scene
// writes either the bare name (starting false) or the name with its value:
//   "parameters": ["Run", {"name": "Death", "value": false}]

#include <string>

#include "platform/scene/registry.h"

namespace triform {

struct AnimatorParameter {
    std::string name;
    bool value = false;  // the value at load
};

/// Loads from "Name" or {"name": "Name", "value": bool}; reads and writes as its bool value.
template <>
struct FieldTraits<AnimatorParameter> {
    static const FieldOps& ops();
};

}  // namespace triform

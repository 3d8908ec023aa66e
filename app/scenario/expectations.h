#pragma once
// The `expect ...` commands: each checks one thing about the world, the preference store or
// the journal and, when it does not hold, says what was expected and what was found.
//
// Components of other parts (physics, navigation, the third-person camera, vehicle physics)
// are reached through the class registry by name only; while a class is missing the
// expectation fails with "there is no class ...":
//   kinematic / not-kinematic   "Rigidbody" on the target, bool field "isKinematic"
//   agent, agent-speed,         "NavAgent" on the target: its enabled flag, bool "isStopped",
//   agent-destination           float "speed", vector "destination"
//   camera-target               "ThirdPersonCamera" on the target, object field "target"
//   vehicle                     the one live "VehiclePhysics", int "currentVehicle" (-1: none)
// Engine widgets, audio and animation (Text, Button, AudioSource, Animation, Animator) are
// read through their C++ classes.

#include <string>
#include <vector>

#include "app/scenario/command_entry.h"

namespace triform {

class Expectations {
public:
    /// Every expectation, in the order --help lists them; `name` is the word after "expect".
    static const std::vector<CommandEntry>& all();
    /// The expectation for the word after "expect": a keyword, or CLASS.FIELD (any word with a
    /// '.') for a field. nullptr when there is none.
    static const CommandEntry* find(const std::string& word);
};

}  // namespace triform

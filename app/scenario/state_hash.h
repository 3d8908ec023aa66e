#pragma once
// A fingerprint of the world's state for the determinism check: the same scenario run twice
// must give the same hash. It covers the active scene, the time scale, every object (path,
// own active flag, world position rounded to 1/1000, rotation rounded to 1/100 degree), every
// component (class, enabled flag, its registered scalar and vector fields) and every class's
// static scalar fields.

#include <cstdint>
#include <string>

#include "platform/scene/world.h"

namespace triform {

class StateHash {
public:
    /// The canonical text the hash is taken of (one line per item, for diffing two runs).
    static std::string describe(const World& world);
    /// 64-bit FNV-1a of describe().
    static std::uint64_t of(const World& world);
    /// The hash as 16 hexadecimal digits.
    static std::string hex(std::uint64_t h);
};

}  // namespace triform

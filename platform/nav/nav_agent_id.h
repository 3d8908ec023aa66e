#pragma once
// A handle to an agent of a NavWorld: a slot index with a generation. Once the agent is
// removed, its slot's generation moves on and every old handle to it reads as gone.

#include <cstdint>

namespace triform {

struct NavAgentId {
    std::uint32_t index = 0;
    std::uint32_t generation = 0;  ///< 0 only in the empty handle

    /// False for the empty (default) handle; a non-empty handle may still name a removed agent.
    explicit operator bool() const { return generation != 0; }
    bool operator==(const NavAgentId&) const = default;
};

}  // namespace triform

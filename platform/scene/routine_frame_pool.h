#pragma once
// Where the coroutine frames of timed routines live: blocks of a few sizes carved from large
// chunks, so that the frames resumed together each frame sit next to each other in memory
// (a malloc'ed frame lands between scene objects, and each resume then misses the cache), and
// so that starting a routine in steady state takes nothing from the heap.
// Process-wide and thread-safe; chunks are kept for reuse, never handed back while in use
// (a BlockPool of its own, see block_pool.h).

#include <cstddef>

namespace triform {

class RoutineFramePool {
public:
    /// A block of at least `size` bytes, aligned for any type. Larger frames come from the heap.
    static void* allocate(std::size_t size);
    /// Gives back a block from allocate(size); `size` must be the same.
    static void release(void* block, std::size_t size) noexcept;
    /// Blocks handed out and not yet released (for tests).
    static std::size_t blocksInUse();
};

}  // namespace triform

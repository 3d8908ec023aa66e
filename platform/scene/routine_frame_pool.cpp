/*
 * Routes allocation, release and counting through one shared block pool.
 */
#include "platform/scene/routine_frame_pool.h"

#include "platform/scene/block_pool.h"

namespace triform {

namespace {
BlockPool& pool() {
    // Built on first use, so frames allocated during static initialisation already find it
    // constructed.
    static BlockPool p(64 * 1024);
    return p;
}
}  // namespace

void* RoutineFramePool::allocate(std::size_t size) {
    return pool().allocate(size);
}

void RoutineFramePool::release(void* block, std::size_t size) noexcept {
    pool().release(block, size);
}

std::size_t RoutineFramePool::blocksInUse() {
    return pool().blocksInUse();
}

}  // namespace triform

#include "platform/scene/block_pool.h"

#include <new>

// Under AddressSanitizer every block comes from the heap, so that the sanitizer sees each one
// on its own: a write past a component's end, a use after its release, one never released.
#if defined(__SANITIZE_ADDRESS__)
#define TRIFORM_POOL_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define TRIFORM_POOL_ASAN 1
#endif
#endif

namespace triform {

BlockPool::BlockPool(std::size_t chunkBytes) : chunkBytes_(chunkBytes) {}

BlockPool::~BlockPool() {
    const std::lock_guard lock(mutex_);
    gone_ = true;
    if (inUse_ > 0)
        for (auto& c : chunks_) static_cast<void>(c.release());
}

void* BlockPool::allocate(std::size_t size) {
    if (size == 0 || size > kLargest) return ::operator new(size);
#ifdef TRIFORM_POOL_ASAN
    {
        const std::lock_guard lock(mutex_);
        ++inUse_;
    }
    return ::operator new(size);
#endif
    const std::size_t cls = classOf(size);
    const std::lock_guard lock(mutex_);
    FreeBlock*& head = free_[cls];
    if (!head) refill(cls);
    FreeBlock* b = head;
    head = b->next;
    ++inUse_;
    return b;
}

void BlockPool::release(void* block, std::size_t size) noexcept {
    if (!block) return;
    if (size == 0 || size > kLargest) {
        ::operator delete(block);
        return;
    }
#ifdef TRIFORM_POOL_ASAN
    {
        const std::lock_guard lock(mutex_);
        --inUse_;
    }
    ::operator delete(block);
    return;
#endif
    const std::size_t cls = classOf(size);
    const std::lock_guard lock(mutex_);
    if (gone_) return;
    auto* b = static_cast<FreeBlock*>(block);
    b->next = free_[cls];
    free_[cls] = b;
    --inUse_;
}

std::size_t BlockPool::blocksInUse() {
    const std::lock_guard lock(mutex_);
    return inUse_;
}

// A new chunk of blocks of this class, threaded onto its free list in address order.
void BlockPool::refill(std::size_t cls) {
    const std::size_t size = (cls + 1) * kGrain;
    const std::size_t count = chunkBytes_ >= size ? chunkBytes_ / size : 1;
    chunks_.push_back(std::make_unique<std::byte[]>(count * size));
    std::byte* base = chunks_.back().get();
    for (std::size_t i = count; i-- > 0;) {
        auto* b = reinterpret_cast<FreeBlock*>(base + i * size);
        b->next = free_[cls];
        free_[cls] = b;
    }
}

}  // namespace triform

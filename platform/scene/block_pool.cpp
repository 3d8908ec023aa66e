#include "platform/scene/block_pool.h"

#include <new>

#if defined(__SANITIZE_ADDRESS__)
#define TRIFORM_POOL_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define TRIFORM_POOL_ASAN 1
#endif
#endif
#ifdef TRIFORM_POOL_ASAN
#include <sanitizer/asan_interface.h>
#define TRIFORM_POISON(p, n) ASAN_POISON_MEMORY_REGION(p, n)
#define TRIFORM_UNPOISON(p, n) ASAN_UNPOISON_MEMORY_REGION(p, n)
#else
#define TRIFORM_POISON(p, n) static_cast<void>(0)
#define TRIFORM_UNPOISON(p, n) static_cast<void>(0)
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
    const std::size_t cls = classOf(size);
    const std::lock_guard lock(mutex_);
    FreeBlock*& head = free_[cls];
    if (!head) refill(cls);
    FreeBlock* b = head;
    TRIFORM_UNPOISON(b, (cls + 1) * kGrain);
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
    const std::size_t cls = classOf(size);
    const std::lock_guard lock(mutex_);
    if (gone_) return;
    auto* b = static_cast<FreeBlock*>(block);
    b->next = free_[cls];
    free_[cls] = b;
    TRIFORM_POISON(b, (cls + 1) * kGrain);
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
    TRIFORM_POISON(base, count * size);
}

}  // namespace triform

#include "platform/scene/routine_frame_pool.h"

#include <array>
#include <cstdint>
#include <memory>
#include <mutex>
#include <new>
#include <vector>

// Under AddressSanitizer, free blocks are poisoned, so that a frame used after its routine
// ended is still caught although the pool keeps the memory.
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

namespace {

constexpr std::size_t kGrain = alignof(std::max_align_t);  // 16
constexpr std::size_t kLargest = 1024;                     // bigger frames use the heap
constexpr std::size_t kClasses = kLargest / kGrain;
constexpr std::size_t kChunkBytes = 64 * 1024;

struct FreeBlock {
    FreeBlock* next;
};

class Pools {
public:
    ~Pools() {
        // Static destruction: if a frame is still out (a routine outliving every world), keep
        // the chunks so that its later release touches valid memory.
        const std::lock_guard lock(mutex_);
        gone_ = true;
        if (inUse_ > 0)
            for (auto& c : chunks_) static_cast<void>(c.release());
    }

    void* allocate(std::size_t cls) {
        const std::lock_guard lock(mutex_);
        FreeBlock*& head = free_[cls];
        if (!head) refill(cls);
        FreeBlock* b = head;
        TRIFORM_UNPOISON(b, (cls + 1) * kGrain);
        head = b->next;
        ++inUse_;
        return b;
    }

    void release(void* p, std::size_t cls) noexcept {
        const std::lock_guard lock(mutex_);
        if (gone_) return;
        auto* b = static_cast<FreeBlock*>(p);
        b->next = free_[cls];
        free_[cls] = b;
        TRIFORM_POISON(b, (cls + 1) * kGrain);
        --inUse_;
    }

    std::size_t inUse() {
        const std::lock_guard lock(mutex_);
        return inUse_;
    }

private:
    // A new chunk of blocks of this class, threaded onto its free list in address order.
    void refill(std::size_t cls) {
        const std::size_t size = (cls + 1) * kGrain;
        const std::size_t count = kChunkBytes / size;
        chunks_.push_back(std::make_unique<std::byte[]>(count * size));
        std::byte* base = chunks_.back().get();
        for (std::size_t i = count; i-- > 0;) {
            auto* b = reinterpret_cast<FreeBlock*>(base + i * size);
            b->next = free_[cls];
            free_[cls] = b;
        }
        TRIFORM_POISON(base, count * size);
    }

    std::mutex mutex_;
    std::array<FreeBlock*, kClasses> free_{};
    std::vector<std::unique_ptr<std::byte[]>> chunks_;
    std::size_t inUse_ = 0;
    bool gone_ = false;
};

Pools& pools() {
    static Pools p;
    return p;
}

std::size_t classOf(std::size_t size) {
    return (size + kGrain - 1) / kGrain - 1;
}

}  // namespace

void* RoutineFramePool::allocate(std::size_t size) {
    if (size == 0 || size > kLargest) return ::operator new(size);
    return pools().allocate(classOf(size));
}

void RoutineFramePool::release(void* block, std::size_t size) noexcept {
    if (!block) return;
    if (size == 0 || size > kLargest) {
        ::operator delete(block);
        return;
    }
    pools().release(block, classOf(size));
}

std::size_t RoutineFramePool::blocksInUse() {
    return pools().inUse();
}

}  // namespace triform

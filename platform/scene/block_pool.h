#pragma once
// Blocks of a few sizes carved from large chunks, handed out in address order: what is made
// together (the components of a scene, the frames of the routines started in one frame) sits
// together in memory, so that the frame's walks over them read memory front to back instead of
// missing the cache once per item wherever malloc put it. In steady state nothing comes from the
// heap. Free blocks are reused newest first.
// Thread-safe; chunks are kept for reuse and never handed back while in use. Under
// AddressSanitizer each block comes from the heap instead (counted all the same), so that the
// sanitizer still catches a write past a block, a use after release and a block never released.
// One pool per kind of thing (see RoutineFramePool, Component, SceneObject), each a static that
// outlives the worlds.

#include <array>
#include <cstddef>
#include <memory>
#include <mutex>
#include <vector>

namespace triform {

class BlockPool {
public:
    static constexpr std::size_t kGrain = alignof(std::max_align_t);  ///< 16 bytes
    static constexpr std::size_t kLargest = 1024;  ///< bigger blocks come from the heap

    /// A pool that takes `chunkBytes` from the heap whenever a size runs out.
    explicit BlockPool(std::size_t chunkBytes);
    /// Keeps the chunks when a block is still out at static destruction (its release later
    /// touches valid memory and does nothing).
    ~BlockPool();
    BlockPool(const BlockPool&) = delete;
    BlockPool& operator=(const BlockPool&) = delete;

    /// A block of at least `size` bytes, aligned for any type (kGrain).
    void* allocate(std::size_t size);
    /// Gives back a block from allocate(size); `size` must be the same.
    void release(void* block, std::size_t size) noexcept;
    /// Blocks handed out and not yet released.
    std::size_t blocksInUse();

private:
    struct FreeBlock {
        FreeBlock* next;
    };
    static constexpr std::size_t kClasses = kLargest / kGrain;
    static std::size_t classOf(std::size_t size) { return (size + kGrain - 1) / kGrain - 1; }
    void refill(std::size_t cls);

    const std::size_t chunkBytes_;
    std::mutex mutex_;
    std::array<FreeBlock*, kClasses> free_{};
    std::vector<std::unique_ptr<std::byte[]>> chunks_;
    std::size_t inUse_ = 0;
    bool gone_ = false;
};

}  // namespace triform

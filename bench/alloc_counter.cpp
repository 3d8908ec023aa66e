/*
 * Replaces the global operator new and delete so that each allocation adds one to a shared atomic
 * counter before going to the C heap. The nothrow forms are not replaced, since the standard
 * library's defaults call these and so are counted too.
 */
#include "bench/alloc_counter.h"

#include <atomic>
#include <cstdlib>
#include <new>

namespace {
std::atomic<std::uint64_t> gAllocations{0};

void* countedAlloc(std::size_t n) {
    // Relaxed order is enough: the count must lose no increment, but it orders no other memory
    // between threads.
    gAllocations.fetch_add(1, std::memory_order_relaxed);
    // malloc(0) may return null, which would look like a failure here, so an empty request takes
    // one byte.
    if (void* p = std::malloc(n == 0 ? 1 : n)) return p;
    throw std::bad_alloc();
}
void* countedAlignedAlloc(std::size_t n, std::align_val_t a) {
    gAllocations.fetch_add(1, std::memory_order_relaxed);
    const auto align = static_cast<std::size_t>(a);
    // Rounds up to a multiple of the alignment, as aligned_alloc may require: 100 bytes at 64
    // become 163 / 64 * 64 = 128. Zero stays 0, so the next line asks for one whole alignment unit
    // instead.
    const std::size_t size = (n + align - 1) / align * align;
    if (void* p = std::aligned_alloc(align, size == 0 ? align : size)) return p;
    throw std::bad_alloc();
}
}  // namespace

void* operator new(std::size_t n) {
    return countedAlloc(n);
}
void* operator new[](std::size_t n) {
    return countedAlloc(n);
}
void* operator new(std::size_t n, std::align_val_t a) {
    return countedAlignedAlloc(n, a);
}
void* operator new[](std::size_t n, std::align_val_t a) {
    return countedAlignedAlloc(n, a);
}
void operator delete(void* p) noexcept {
    std::free(p);
}
void operator delete[](void* p) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}
void operator delete[](void* p, std::size_t) noexcept {
    std::free(p);
}
// Memory from aligned_alloc is released by plain free, so the alignment is not needed here.
void operator delete(void* p, std::align_val_t) noexcept {
    std::free(p);
}
void operator delete[](void* p, std::align_val_t) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t, std::align_val_t) noexcept {
    std::free(p);
}
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept {
    std::free(p);
}

namespace triform {

std::uint64_t allocationCount() {
    return gAllocations.load(std::memory_order_relaxed);
}

}  // namespace triform

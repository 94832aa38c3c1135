// Counts every allocation of the test program by replacing the global
// operator new: a test reads `allocations` before and after the work that
// must allocate nothing. Include it in exactly one source file of a test
// executable (the replacement functions are defined here).
//
// Every form of new and delete is replaced together, so that memory one
// library allocates with one form and frees with another (Mesa's LLVM does)
// never meets a sanitizer's allocator on one side and malloc on the other.
#pragma once

#include <atomic>
#include <cstdlib>
#include <new>

inline std::atomic<long> allocations{0};
// While above 0, every allocation that may throw counts it down, and the one
// that brings it to 0 throws std::bad_alloc: tests of work that must turn
// memory running out into its own error fail each allocation in turn.
inline long fail_allocation_countdown = 0;

namespace allocation_counter {
inline void* Allocate(std::size_t size, std::size_t alignment = 0) {
    ++allocations;
    if (size == 0) size = 1;
    if (alignment > alignof(std::max_align_t)) {
        size = (size + alignment - 1) / alignment * alignment;
        return std::aligned_alloc(alignment, size);
    }
    return std::malloc(size);
}
inline void* AllocateOrThrow(std::size_t size, std::size_t alignment = 0) {
    if (fail_allocation_countdown > 0 && --fail_allocation_countdown == 0) throw std::bad_alloc();
    if (void* p = Allocate(size, alignment)) return p;
    throw std::bad_alloc();
}
}  // namespace allocation_counter

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void* operator new(std::size_t n) { return allocation_counter::AllocateOrThrow(n); }
void* operator new[](std::size_t n) { return allocation_counter::AllocateOrThrow(n); }
void* operator new(std::size_t n, const std::nothrow_t&) noexcept { return allocation_counter::Allocate(n); }
void* operator new[](std::size_t n, const std::nothrow_t&) noexcept { return allocation_counter::Allocate(n); }
void* operator new(std::size_t n, std::align_val_t a) {
    return allocation_counter::AllocateOrThrow(n, static_cast<std::size_t>(a));
}
void* operator new[](std::size_t n, std::align_val_t a) {
    return allocation_counter::AllocateOrThrow(n, static_cast<std::size_t>(a));
}
void* operator new(std::size_t n, std::align_val_t a, const std::nothrow_t&) noexcept {
    return allocation_counter::Allocate(n, static_cast<std::size_t>(a));
}
void* operator new[](std::size_t n, std::align_val_t a, const std::nothrow_t&) noexcept {
    return allocation_counter::Allocate(n, static_cast<std::size_t>(a));
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete(void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete(void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }
void operator delete(void* p, std::align_val_t, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete[](void* p, std::align_val_t, const std::nothrow_t&) noexcept { std::free(p); }
#pragma GCC diagnostic pop

// Replacement global allocation functions that count allocations and bytes requested.
#include "support/counting_allocator.h"

#include <atomic>
#include <cstddef>
#include <cstdlib>
#include <new>

namespace {

std::atomic<long> gAllocations{0};
std::atomic<long> gBytes{0};

void* countedAllocate(std::size_t n) noexcept {
  gAllocations.fetch_add(1, std::memory_order_relaxed);
  gBytes.fetch_add(static_cast<long>(n), std::memory_order_relaxed);
  return std::malloc(n == 0 ? 1 : n);
}

}  // namespace

namespace testsupport {

long allocationsSoFar() noexcept { return gAllocations.load(std::memory_order_relaxed); }
long bytesRequestedSoFar() noexcept { return gBytes.load(std::memory_order_relaxed); }

}  // namespace testsupport

// The replacements pair operator new with malloc and operator delete with free; GCC,
// seeing a new-expression's memory reach free() after inlining, would call that a
// mismatch.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
#endif

void* operator new(std::size_t n) {
  if (void* p = countedAllocate(n)) {
    return p;
  }
  throw std::bad_alloc();
}
void* operator new[](std::size_t n) {
  if (void* p = countedAllocate(n)) {
    return p;
  }
  throw std::bad_alloc();
}
void* operator new(std::size_t n, const std::nothrow_t&) noexcept { return countedAllocate(n); }
void* operator new[](std::size_t n, const std::nothrow_t&) noexcept { return countedAllocate(n); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { std::free(p); }

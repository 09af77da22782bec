// Replacement global allocation functions that count the bytes requested. The benchmarks
// are single-threaded; the count is only read around one font load.
#include "alloc_count.h"

#include <cstdlib>
#include <new>

namespace {

std::size_t gRequested = 0;

void* allocate(std::size_t n) noexcept {
  gRequested += n;
  return std::malloc(n == 0 ? 1 : n);
}

}  // namespace

namespace benchalloc {

std::size_t requestedBytes() noexcept { return gRequested; }

}  // namespace benchalloc

void* operator new(std::size_t n) {
  if (void* p = allocate(n)) {
    return p;
  }
  throw std::bad_alloc();
}

void* operator new[](std::size_t n) {
  if (void* p = allocate(n)) {
    return p;
  }
  throw std::bad_alloc();
}

void* operator new(std::size_t n, const std::nothrow_t&) noexcept { return allocate(n); }
void* operator new[](std::size_t n, const std::nothrow_t&) noexcept { return allocate(n); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { std::free(p); }

// Bytes requested from the global operator new, counted by the replacement operators in
// alloc_count.cpp (the benchmark program's own allocator: malloc underneath).
#ifndef REZARIZEDE_BENCH_ALLOC_COUNT_H
#define REZARIZEDE_BENCH_ALLOC_COUNT_H

#include <cstddef>

namespace benchalloc {

// Bytes requested since the program started.
std::size_t requestedBytes() noexcept;

// Bytes requested while the object lives.
class Counter {
 public:
  Counter() noexcept : start_(requestedBytes()) {}
  std::size_t bytes() const noexcept { return requestedBytes() - start_; }

 private:
  std::size_t start_;
};

}  // namespace benchalloc

#endif  // REZARIZEDE_BENCH_ALLOC_COUNT_H

// Counts what the program asks of the global operator new. Linking
// counting_allocator.cpp into a program replaces the global allocation functions with
// counting ones (malloc underneath); a shared library's calls to operator new resolve to
// them too, so allocations made inside the library are seen.
#ifndef REZARIZEDE_TESTS_SUPPORT_COUNTING_ALLOCATOR_H
#define REZARIZEDE_TESTS_SUPPORT_COUNTING_ALLOCATOR_H

namespace testsupport {

// Allocations and bytes requested since the program started.
long allocationsSoFar() noexcept;
long bytesRequestedSoFar() noexcept;

// Allocations and bytes requested while the object lives.
class AllocationCounter {
 public:
  AllocationCounter() noexcept : allocations_(allocationsSoFar()), bytes_(bytesRequestedSoFar()) {}
  long allocations() const noexcept { return allocationsSoFar() - allocations_; }
  long bytes() const noexcept { return bytesRequestedSoFar() - bytes_; }

 private:
  long allocations_;
  long bytes_;
};

}  // namespace testsupport

#endif  // REZARIZEDE_TESTS_SUPPORT_COUNTING_ALLOCATOR_H

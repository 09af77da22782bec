// The process-wide tolerance stack (internal).
#ifndef REZARIZEDE_SRC_CONTEXT_TOLERANCE_STACK_H
#define REZARIZEDE_SRC_CONTEXT_TOLERANCE_STACK_H

#include <mutex>
#include <type_traits>

#include "rezarizede/context.h"

namespace rezarizede {
namespace detail {

// The tolerance stack as callers can observe it. Pushing appends a record and popping
// copies the most recently pushed record back without removing anything, so the only
// things a caller can ever see are the last record pushed and whether anything has been
// pushed at all. That is all this keeps: constant memory however often a host saves and
// restores, and nothing to allocate or release.
//
// A mutex makes each push and each pop one indivisible copy, so threads may push and pop
// at the same time without tearing a record. The object is constant-initialised (the
// mutex has a constexpr constructor), so a host's static initialisers may push before
// the library's own dynamic initialisation has run.
class ToleranceStack {
 public:
  constexpr ToleranceStack() noexcept = default;
  ToleranceStack(const ToleranceStack&) = delete;
  ToleranceStack& operator=(const ToleranceStack&) = delete;

  void push(const QvGeTol& tol) noexcept {
    const std::lock_guard<std::mutex> lock(mutex_);
    last_ = tol;
    empty_ = false;
  }

  // Copies the last record pushed into target; leaves target alone while nothing has
  // been pushed.
  void readLast(QvGeTol& target) const noexcept {
    const std::lock_guard<std::mutex> lock(mutex_);
    if (!empty_) {
      target = last_;
    }
  }

 private:
  mutable std::mutex mutex_;
  QvGeTol last_{};
  bool empty_ = true;
};

static_assert(std::is_trivially_copyable<QvGeTol>::value, "records are copied bytewise");

ToleranceStack& toleranceStack() noexcept;

}  // namespace detail
}  // namespace rezarizede

#endif  // REZARIZEDE_SRC_CONTEXT_TOLERANCE_STACK_H

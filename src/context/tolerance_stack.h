// The process-wide tolerance stack (internal).
#ifndef REZARIZEDE_SRC_CONTEXT_TOLERANCE_STACK_H
#define REZARIZEDE_SRC_CONTEXT_TOLERANCE_STACK_H

#include <cstddef>
#include <type_traits>

#include "rezarizede/context.h"

namespace rezarizede {
namespace detail {

// Append-only sequence of tolerance records. It is a plain aggregate that starts as
// all zeros (constant initialisation), so a host's static initialisers may push before
// the library's own dynamic initialisation has run. The storage is released at unload.
class ToleranceStack {
 public:
  void push(const QvGeTol& tol);
  void readLast(QvGeTol& target) const noexcept;
  std::size_t size() const noexcept { return size_; }
  void release() noexcept;

  QvGeTol* entries_;
  std::size_t size_;
  std::size_t capacity_;
};

static_assert(std::is_trivially_copyable<QvGeTol>::value, "the stack moves records bytewise");

ToleranceStack& toleranceStack() noexcept;

}  // namespace detail
}  // namespace rezarizede

#endif  // REZARIZEDE_SRC_CONTEXT_TOLERANCE_STACK_H

// Process-wide geometry context: the three exported globals and the tolerance stack.
#include <cstdlib>
#include <new>

#include "context/constant_init.h"
#include "context/tolerance_stack.h"
#include "rezarizede/context.h"

// The globals are constant-initialised, so they hold their values before any dynamic
// initialiser runs, including a host's own static objects.
REZARIZEDE_CONSTANT_INIT QvGeTol QvGeContext::gTol{};
REZARIZEDE_CONSTANT_INIT QvMatrixForm QvGeContext::gMatrixForm = kColumnVectors;
REZARIZEDE_CONSTANT_INIT QvOrthoVectorFunc QvGeContext::gOrthoVector = nullptr;

QvGeContext::~QvGeContext() = default;

void QvGeContext::pushTol() { rezarizede::detail::toleranceStack().push(gTol); }

void QvGeContext::popTol() noexcept { rezarizede::detail::toleranceStack().readLast(gTol); }

void QvGeTol::push() const { rezarizede::detail::toleranceStack().push(*this); }

void QvGeTol::pop() noexcept { rezarizede::detail::toleranceStack().readLast(*this); }

namespace rezarizede {
namespace detail {

void ToleranceStack::push(const QvGeTol& tol) {
  if (size_ == capacity_) {
    const std::size_t grown = capacity_ == 0 ? 16 : capacity_ * 2;
    // The stack is trivially copyable records; realloc keeps the old block intact when
    // it fails, so a failed append leaves the stack as it was.
    void* block = std::realloc(static_cast<void*>(entries_), grown * sizeof(QvGeTol));
    if (block == nullptr) {
      throw std::bad_alloc();
    }
    entries_ = static_cast<QvGeTol*>(block);
    capacity_ = grown;
  }
  entries_[size_] = tol;
  ++size_;
}

void ToleranceStack::readLast(QvGeTol& target) const noexcept {
  if (size_ != 0) {
    target = entries_[size_ - 1];
  }
}

void ToleranceStack::release() noexcept {
  std::free(static_cast<void*>(entries_));
  entries_ = nullptr;
  size_ = 0;
  capacity_ = 0;
}

}  // namespace detail
}  // namespace rezarizede

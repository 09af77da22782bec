// Process-wide geometry context: the three exported globals and the tolerance stack.
#include "rezarizede/context.h"

#include "context/constant_init.h"
#include "context/tolerance_stack.h"

// The globals are constant-initialised, so they hold their values before any dynamic
// initialiser runs, including a host's own static objects.
REZARIZEDE_CONSTANT_INIT QvGeTol QvGeContext::gTol{};
REZARIZEDE_CONSTANT_INIT QvMatrixForm QvGeContext::gMatrixForm = kColumnVectors;
REZARIZEDE_CONSTANT_INIT QvOrthoVectorFunc QvGeContext::gOrthoVector = nullptr;

namespace {

// Constant-initialised and holding no memory: usable by any static initialiser or
// destructor, with nothing to release at unload.
REZARIZEDE_CONSTANT_INIT rezarizede::detail::ToleranceStack gToleranceStack{};

}  // namespace

namespace rezarizede {
namespace detail {

ToleranceStack& toleranceStack() noexcept { return gToleranceStack; }

}  // namespace detail
}  // namespace rezarizede

QvGeContext::~QvGeContext() = default;

void QvGeContext::pushTol() { rezarizede::detail::toleranceStack().push(gTol); }

void QvGeContext::popTol() noexcept { rezarizede::detail::toleranceStack().readLast(gTol); }

void QvGeTol::push() const { rezarizede::detail::toleranceStack().push(*this); }

void QvGeTol::pop() noexcept { rezarizede::detail::toleranceStack().readLast(*this); }

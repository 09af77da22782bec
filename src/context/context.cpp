// Process-wide geometry context: the three exported globals and the tolerance stack.
#include "rezarizede/context.h"

#include "context/constant_init.h"
#include "context/tolerance_stack.h"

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

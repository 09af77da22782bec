// REZARIZEDE_CONSTANT_INIT marks the definition of an exported constant or global that
// must be constant-initialised, so that it holds its value before any dynamic
// initialiser runs (a host's static objects may read it). The compiler rejects the
// definition if it would need code at start-up.
#ifndef REZARIZEDE_SRC_CONTEXT_CONSTANT_INIT_H
#define REZARIZEDE_SRC_CONTEXT_CONSTANT_INIT_H

#if defined(__clang__)
#define REZARIZEDE_CONSTANT_INIT [[clang::require_constant_initialization]]
#elif defined(__GNUC__) && __GNUC__ >= 10
#define REZARIZEDE_CONSTANT_INIT __constinit
#else
#define REZARIZEDE_CONSTANT_INIT
#endif

#endif  // REZARIZEDE_SRC_CONTEXT_CONSTANT_INIT_H

/// @file
/// Symbol export, and the floating-point check that every public header makes.
///
/// The library is built with hidden symbols; REZARIZEDE_API marks the classes, free
/// functions and data that form its binary interface. Hosts linking the static library
/// get the macro REZARIZEDE_STATIC from the CMake package and from the pkg-config file.
///
/// Floating point: the library's results follow the evaluation order written in its code,
/// and so must the inline members that a host compiles from these headers. The CMake
/// package and the pkg-config file therefore add the host compiler's option against
/// contracting a * b + c into a fused multiply-add (-ffp-contract=off and its
/// equivalents). Fast math (-ffast-math, /fp:fast) would let the compiler reorder and
/// approximate that code, so the inline members would no longer give the library's
/// results: these headers then emit a warning, which a host that accepts the difference
/// silences by defining REZARIZEDE_ALLOW_FAST_MATH. The warning is a `#warning` directive
/// (a `#pragma message` on MSVC) because it must reach hosts that include these headers as
/// system headers, which CMake does for imported targets: compilers drop pragma-based
/// warnings from system headers but not `#warning`. Under -Werror it stops the build.
#ifndef REZARIZEDE_EXPORT_H
#define REZARIZEDE_EXPORT_H

/// @def REZARIZEDE_API
/// Marks a class, free function or datum as part of the library's binary interface:
/// exported while the library is built, imported by hosts (dllexport / dllimport on
/// Windows, default visibility elsewhere), empty for the static library.
#if defined(REZARIZEDE_STATIC)
#define REZARIZEDE_API
#elif defined(_WIN32) || defined(__CYGWIN__)
#if defined(REZARIZEDE_BUILDING)
#define REZARIZEDE_API __declspec(dllexport)
#else
#define REZARIZEDE_API __declspec(dllimport)
#endif
#elif defined(__GNUC__) || defined(__clang__)
#define REZARIZEDE_API __attribute__((visibility("default")))
#else
#define REZARIZEDE_API
#endif

#if (defined(__FAST_MATH__) || defined(_M_FP_FAST)) && !defined(REZARIZEDE_ALLOW_FAST_MATH)
#if defined(__GNUC__) || defined(__clang__)
#warning \
    "ReZarizede: compiled with fast math, the inline members give results that differ from the library's; define REZARIZEDE_ALLOW_FAST_MATH to accept that"
#elif defined(_MSC_VER)
#pragma message( \
    "warning: ReZarizede: compiled with /fp:fast, the inline members give results that differ from the library's; define REZARIZEDE_ALLOW_FAST_MATH to accept that")
#endif
#endif

#endif  // REZARIZEDE_EXPORT_H

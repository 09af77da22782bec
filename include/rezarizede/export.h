// Symbol export for the ReZarizede library.
//
// The library is built with hidden symbols; REZARIZEDE_API marks the classes, free
// functions and data that form its binary interface. Hosts linking the static library
// get REZARIZEDE_STATIC from the CMake package.
#ifndef REZARIZEDE_EXPORT_H
#define REZARIZEDE_EXPORT_H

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

#endif  // REZARIZEDE_EXPORT_H

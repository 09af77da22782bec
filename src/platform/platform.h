// The few services the library needs from the operating system (internal). Each platform
// implements them in one file of its own in this folder.
#ifndef REZARIZEDE_SRC_PLATFORM_PLATFORM_H
#define REZARIZEDE_SRC_PLATFORM_PLATFORM_H

#include <cstddef>
#include <cstdio>

namespace rezarizede {
namespace detail {
namespace platform {

// The separator between a directory and a file name: a backslash on Windows, '/' elsewhere.
char pathSeparator() noexcept;

// Writes the directory for temporary files, ending with exactly one path separator and a
// terminating zero, into buffer. Returns false (buffer unspecified) when the platform
// gives none or when it does not fit into size characters.
bool tempDirectory(char* buffer, std::size_t size) noexcept;

// Opens the log file at path for writing, created if missing and emptied if present;
// null when the file cannot be opened or is refused as unsafe.
std::FILE* openLogFile(const char* path) noexcept;

}  // namespace platform
}  // namespace detail
}  // namespace rezarizede

#endif  // REZARIZEDE_SRC_PLATFORM_PLATFORM_H

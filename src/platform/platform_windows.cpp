// Platform layer for Windows: the temporary directory from GetTempPathA and the log opened
// with the runtime's fopen in text mode.
#if defined(_WIN32)

#ifndef NOMINMAX
#define NOMINMAX
#endif
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>

#include <cstring>

#include "platform/platform.h"

namespace rezarizede {
namespace detail {
namespace platform {

char pathSeparator() noexcept { return '\\'; }

bool tempDirectory(char* buffer, std::size_t size) noexcept {
  char dir[MAX_PATH];
  // The result ends with a backslash; a result as long as the buffer or longer means that
  // the directory did not fit.
  const DWORD length = ::GetTempPathA(MAX_PATH, dir);
  if (length == 0 || length >= MAX_PATH || length >= size) {
    return false;
  }
  std::memcpy(buffer, dir, static_cast<std::size_t>(length) + 1);
  return true;
}

std::FILE* openLogFile(const char* path) noexcept { return std::fopen(path, "wt"); }

}  // namespace platform
}  // namespace detail
}  // namespace rezarizede

#endif  // defined(_WIN32)

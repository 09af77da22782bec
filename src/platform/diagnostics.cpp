// Formatting into strings and writing to the diagnostic log.
#include "rezarizede/diagnostics.h"

#include <cmath>
#include <cstdarg>
#include <cstddef>
#include <cstdio>

#include "platform/log_stream.h"
#include "platform/platform.h"
#include "rezarizede/matrix.h"

namespace {

// Working buffer of the formatting functions, terminating zero included.
constexpr std::size_t kFormatBufferSize = 3000;

// Room for the longest path of any supported platform; a longer log path means no log.
constexpr std::size_t kPathBufferSize = 4096;

// Values closer to zero than this print as 0.0000000, so that -1e-17 or -0.0 carry no
// minus sign.
constexpr double kPrintAsZero = 1e-10;

// vsnprintf into buffer, cut to its size; false when the runtime rejects the format.
bool formatInto(char (&buffer)[kFormatBufferSize], const char* fmt, std::va_list args) noexcept {
  return std::vsnprintf(buffer, kFormatBufferSize, fmt, args) >= 0;
}

}  // namespace

namespace rezarizede {
namespace detail {

std::FILE* openLog() noexcept {
  char dir[kPathBufferSize];
  if (!platform::tempDirectory(dir, sizeof dir)) {
    return nullptr;
  }
  char path[kPathBufferSize];
  const int length = std::snprintf(path, sizeof path, "%sReZarizedeLog.txt", dir);
  if (length < 0 || static_cast<std::size_t>(length) >= sizeof path) {
    return nullptr;
  }
  return platform::openLogFile(path);
}

}  // namespace detail
}  // namespace rezarizede

void format_string(std::string& out, const char* fmt, ...) {
  char buffer[kFormatBufferSize];
  std::va_list args;
  va_start(args, fmt);
  const bool formatted = formatInto(buffer, fmt, args);
  va_end(args);
  if (formatted) {
    out.assign(buffer);
  } else {
    out.clear();
  }
}

void qvge_print_message(const char* fmt, ...) {
  std::FILE* log = rezarizede::detail::logStream();
  if (log == nullptr) {
    return;
  }
  char buffer[kFormatBufferSize];
  std::va_list args;
  va_start(args, fmt);
  const bool formatted = formatInto(buffer, fmt, args);
  va_end(args);
  if (formatted) {
    // Written as text, not as a format: percent signs in the result stay as they are.
    std::fputs(buffer, log);
  }
  std::fflush(log);
}

void qvge_print_matrix(const char* title, int rows, int cols, const double* data, int stride) {
  std::FILE* log = rezarizede::detail::logStream();
  if (log == nullptr) {
    return;
  }
  if (title != nullptr && title[0] != '\0') {
    std::fprintf(log, "%s\n", title);
  }
  for (int r = 0; r < rows; ++r) {
    const std::ptrdiff_t rowStart = static_cast<std::ptrdiff_t>(r) * stride;
    for (int k = 0; k < cols; ++k) {
      const double v = data[rowStart + k];
      std::fprintf(log, " %12.7f", std::fabs(v) < kPrintAsZero ? 0.0 : v);
    }
    std::fputs("\n", log);
  }
  std::fflush(log);
}

void qvge_print_matrix(const QvGeMatrix& m) { qvge_print_matrix("", 4, 4, m, 4); }

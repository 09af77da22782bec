// The diagnostic log stream (internal): opened at load, closed at unload.
#ifndef REZARIZEDE_SRC_PLATFORM_LOG_STREAM_H
#define REZARIZEDE_SRC_PLATFORM_LOG_STREAM_H

#include <cstdio>

namespace rezarizede {
namespace detail {

// The open log, or null while there is none.
std::FILE* logStream() noexcept;

// Builds the log path in the temporary directory and opens the log there; null when
// there is no usable directory or the file is refused.
std::FILE* openLog() noexcept;

}  // namespace detail
}  // namespace rezarizede

#endif  // REZARIZEDE_SRC_PLATFORM_LOG_STREAM_H

// Load and unload of the library. Every step lives in this one translation unit, so the
// order in which its static objects are constructed (at load) and destroyed (in reverse,
// at unload) is the order of their definitions below:
//   load:   context object, log opened;
//   unload: log closed, context object destroyed.
// The tolerance stack is not part of this order: it lives with the context
// (src/context/context.cpp) and is constant-initialised, so it is usable before the first
// of these steps and after the last.
#include <cstdio>

#include "context/constant_init.h"
#include "platform/log_stream.h"
#include "rezarizede/context.h"

namespace {

// The library's own context object; nothing reads it.
QvGeContext gLibraryContext;

// Constant-initialised: null until the library is loaded, so logging calls from a host's
// static initialisers that run earlier do nothing.
REZARIZEDE_CONSTANT_INIT std::FILE* gLogStream = nullptr;

// Opens the log at load; closes it at unload, before the context object above is
// destroyed.
struct LogAttachment {
  LogAttachment() noexcept { gLogStream = rezarizede::detail::openLog(); }
  LogAttachment(const LogAttachment&) = delete;
  LogAttachment& operator=(const LogAttachment&) = delete;
  ~LogAttachment() {
    if (gLogStream != nullptr) {
      std::fclose(gLogStream);
      gLogStream = nullptr;
    }
  }
};
LogAttachment gLogAttachment;

}  // namespace

namespace rezarizede {
namespace detail {

std::FILE* logStream() noexcept { return gLogStream; }

}  // namespace detail
}  // namespace rezarizede

// Load and unload of the library. Every step lives in this one translation unit, so the
// order in which its static objects are constructed (at load) and destroyed (in reverse,
// at unload) is the order of their definitions below:
//   load:   framework pre-initialisation, context object, module registration and link,
//           log opened;
//   unload: module unregistered, log closed, context object destroyed, framework
//           pre-initialisation hook (which does nothing on detach).
// The tolerance stack is not part of this order: it lives with the context
// (src/context/context.cpp) and is constant-initialised, so it is usable before the first
// of these steps and after the last.
#include <cstdio>

#include "context/constant_init.h"
#include "platform/log_stream.h"
#include "platform/platform.h"
#include "rezarizede/context.h"

namespace {

namespace platform = rezarizede::detail::platform;

// First in, last out: wraps the framework's pre-initialisation around all other static
// data of the library.
struct FrameworkPreInitialisation {
  FrameworkPreInitialisation() noexcept { platform::preInitialise(true); }
  FrameworkPreInitialisation(const FrameworkPreInitialisation&) = delete;
  FrameworkPreInitialisation& operator=(const FrameworkPreInitialisation&) = delete;
  ~FrameworkPreInitialisation() { platform::preInitialise(false); }
};
FrameworkPreInitialisation gFrameworkPreInitialisation;

// The library's own context object; nothing reads it.
QvGeContext gLibraryContext;

// Constant-initialised: null until the module is attached, so logging calls from a
// host's static initialisers that run earlier do nothing.
REZARIZEDE_CONSTANT_INIT std::FILE* gLogStream = nullptr;

// Registers the module and opens the log at load; unregisters it and closes the log at
// unload, before the static data above is released.
struct ModuleAttachment {
  ModuleAttachment() noexcept {
    platform::registerModule();
    platform::linkModule();
    gLogStream = rezarizede::detail::openLog();
  }
  ModuleAttachment(const ModuleAttachment&) = delete;
  ModuleAttachment& operator=(const ModuleAttachment&) = delete;
  ~ModuleAttachment() {
    platform::unregisterModule();
    if (gLogStream != nullptr) {
      std::fclose(gLogStream);
      gLogStream = nullptr;
    }
  }
};
ModuleAttachment gModuleAttachment;

}  // namespace

namespace rezarizede {
namespace detail {

std::FILE* logStream() noexcept { return gLogStream; }

}  // namespace detail
}  // namespace rezarizede

// Load and unload of the library: the static data of the context subsystem, created and
// destroyed in a fixed order within this one translation unit.
#include "context/constant_init.h"
#include "context/tolerance_stack.h"
#include "rezarizede/context.h"

namespace {

// The library's own context object; nothing reads it. Constructed before and destroyed
// after the tolerance stack's release.
QvGeContext gLibraryContext;

// Constant-initialised (all zero): usable by any static initialiser.
REZARIZEDE_CONSTANT_INIT rezarizede::detail::ToleranceStack gToleranceStack{};

// Releases the tolerance stack at unload, before the context object is destroyed.
struct ToleranceStackRelease {
  ToleranceStackRelease() noexcept = default;
  ToleranceStackRelease(const ToleranceStackRelease&) = delete;
  ToleranceStackRelease& operator=(const ToleranceStackRelease&) = delete;
  ~ToleranceStackRelease() { gToleranceStack.release(); }
};
ToleranceStackRelease gToleranceStackRelease;

}  // namespace

namespace rezarizede {
namespace detail {

ToleranceStack& toleranceStack() noexcept { return gToleranceStack; }

}  // namespace detail
}  // namespace rezarizede

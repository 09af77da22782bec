// The version of this build of the library, compiled in from the header generated with it.
#include "rezarizede/version.h"

const char* qvge_version() noexcept { return REZARIZEDE_VERSION; }

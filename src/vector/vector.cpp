// Exported constants of QvGeVector and QvGePoint. The constructors are constexpr, so
// these objects are constant-initialised: they hold their values before any dynamic
// initialiser of the library or of a host runs.
#include "context/constant_init.h"
#include "rezarizede/point.h"
#include "rezarizede/vector.h"

REZARIZEDE_CONSTANT_INIT const QvGeVector QvGeVector::kXAxis(1.0, 0.0, 0.0);
REZARIZEDE_CONSTANT_INIT const QvGeVector QvGeVector::kYAxis(0.0, 1.0, 0.0);
REZARIZEDE_CONSTANT_INIT const QvGeVector QvGeVector::kZAxis(0.0, 0.0, 1.0);
REZARIZEDE_CONSTANT_INIT const QvGeVector QvGeVector::kIdentity(0.0, 0.0, 0.0);

REZARIZEDE_CONSTANT_INIT const QvGePoint QvGePoint::kOrigin(0.0, 0.0, 0.0);

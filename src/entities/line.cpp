// Exported constants of QvGeLine, built by the (point, vector) rule at compile time.
#include "rezarizede/line.h"

#include "context/constant_init.h"

REZARIZEDE_CONSTANT_INIT const QvGeLine QvGeLine::kXAxis(QvGePoint(0.0, 0.0, 0.0),
                                                         QvGeVector(1.0, 0.0, 0.0));
// Lines parallel to X through (0, 1, 0) and (0, 0, 1); see the header.
REZARIZEDE_CONSTANT_INIT const QvGeLine QvGeLine::kYAxis(QvGePoint(0.0, 1.0, 0.0),
                                                         QvGeVector(1.0, 0.0, 0.0));
REZARIZEDE_CONSTANT_INIT const QvGeLine QvGeLine::kZAxis(QvGePoint(0.0, 0.0, 1.0),
                                                         QvGeVector(1.0, 0.0, 0.0));

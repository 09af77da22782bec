// Umbrella header: the whole public interface of ReZarizede.
#ifndef REZARIZEDE_REZARIZEDE_H
#define REZARIZEDE_REZARIZEDE_H

#include "rezarizede/export.h"
#include "rezarizede/context.h"
#include "rezarizede/vector.h"
#include "rezarizede/point.h"
#include "rezarizede/matrix.h"
#include "rezarizede/quaternion.h"
#include "rezarizede/view_transform.h"
#include "rezarizede/line.h"
#include "rezarizede/plane.h"
#include "rezarizede/ray.h"
#include "rezarizede/box.h"
#include "rezarizede/diagnostics.h"
#include "rezarizede/shx.h"

#endif  // REZARIZEDE_REZARIZEDE_H

/// @file
/// Umbrella header: the whole public interface of ReZarizede.
#ifndef REZARIZEDE_REZARIZEDE_H
#define REZARIZEDE_REZARIZEDE_H

#include "rezarizede/box.h"
#include "rezarizede/context.h"
#include "rezarizede/diagnostics.h"
#include "rezarizede/export.h"
#include "rezarizede/line.h"
#include "rezarizede/matrix.h"
#include "rezarizede/plane.h"
#include "rezarizede/point.h"
#include "rezarizede/quaternion.h"
#include "rezarizede/ray.h"
#include "rezarizede/shx.h"
#include "rezarizede/text_layout.h"
#include "rezarizede/vector.h"
#include "rezarizede/version.h"
#include "rezarizede/view_transform.h"

#endif  // REZARIZEDE_REZARIZEDE_H

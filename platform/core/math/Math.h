// The engine's math layer in one include: vectors, scalars, rotations, matrices and colours,
// all in the engine's conventions (left-handed, y up, z forward, angles in degrees).
#pragma once

#include "platform/core/math/Color.h"
#include "platform/core/math/Matrix.h"
#include "platform/core/math/Quaternion.h"
#include "platform/core/math/Scalar.h"
#include "platform/core/math/Vector.h"

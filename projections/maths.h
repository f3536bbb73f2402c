/* The maths kit in one include: complex numbers, vectors, matrices and
   rotations, plane and segment geometry, angles and equirectangular
   coordinates. Everything is pure and reentrant. */
#pragma once

#include "projections/angles.h"
#include "projections/complex.h"
#include "projections/geometry.h"
#include "projections/matrix.h"
#include "projections/vec3.h"

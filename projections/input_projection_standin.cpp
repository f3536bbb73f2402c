/* STAND-IN for the input projections until they land: the equirectangular
   source only, and no Robinson inverse. */
#include <cmath>

#include "projections/angles.h"
#include "projections/input_projection_standin.h"

void MapDirectionToSource(int32_t, int32_t flip, float, Vec3f *d, float *u, float *v,
                          uint8_t *outside, float *, int32_t *sourceImage, int32_t *region,
                          float *, const NetModel *, FaceLookupState *) {
  float U, V;
  DirToEquirectF(*d, &U, &V);
  *u = flip ? U : 1.0f - U;
  *v = V;
  *outside = 0;
  *sourceImage = -1;
  *region = 2;
}

void RobinsonInverse(float *, float *, uint8_t *flag, float *) { *flag = 1; }

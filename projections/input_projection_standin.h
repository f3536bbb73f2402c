/* STAND-IN declarations of the input projections' entry points until they
   land; the matching definitions are in input_projection_standin.cpp. Drop
   both and include the real header then. */
#ifndef PROJECTIONS_INPUT_PROJECTION_STANDIN_H
#define PROJECTIONS_INPUT_PROJECTION_STANDIN_H

#include <cstdint>

#include "projections/vec3.h"

struct NetModel;
struct FaceLookupState;

void MapDirectionToSource(int32_t projection, int32_t flip, float aspect, Vec3f *d, float *u,
                          float *v, uint8_t *outside, float *mollweideTable,
                          int32_t *sourceImage, int32_t *region, float *alpha,
                          const NetModel *soccer, FaceLookupState *state);
void RobinsonInverse(float *px, float *py, uint8_t *flag, float *table);

#endif

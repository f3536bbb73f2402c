/* Shared by the input projection families: the derived coordinates of one
   direction and the result being built. Not for use outside projections/. */
#pragma once

#include "projections/input_projection.h"

constexpr float kPiF = 3.1415927f;

struct InputPoint {
    Vec3f d;
    float U, V;   /* DirToEquirectF(d) */
    float ue, ve; /* equirectangular source position: 1 - U, V */
    float lambda; /* (U - 0.5) 2 pi: longitude from +z toward +x */
    float phi;    /* (V - 0.5) pi: minus the latitude */
    float aspect; /* source height / width */
    MollweideThetaTable *mollweide;
};

struct InputResult {
    float u, v;
    uint8_t outside;
    int32_t source_image;
    int32_t region;
    float alpha;
    bool alpha_written;
};

/* Whether a source coordinate lies in [0, 1]. */
inline bool InUnit(float x)
{
    return x >= 0.0f && x <= 1.0f;
}

/* Outside with u = v = -1. */
void SetOutside(InputResult *r);
/* Region 3 for the right half of an interrupted map. */
int32_t HalfRegion(float u);

/* Linear lookup in a 400-entry lazy table at the fractional index b >= 0. */
float LazyTableLookup(const float *table, float b);

void MapWorldInput(int32_t projection, const InputPoint *p, InputResult *r);
void MapCubeInput(int32_t projection, const InputPoint *p, InputResult *r);
void MapGoresInput(int32_t projection, const InputPoint *p, InputResult *r);

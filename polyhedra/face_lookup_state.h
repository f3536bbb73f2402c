/* FaceLookupState: the per-job state of the per-pixel face lookup of one net
   (the output net or the input polyhedron), kept in the RenderJob. The face
   lookup keeps its cache of hits here, and the output mapping reads the hit
   it found. The sweep list of the lookup is added by the face lookup itself. */
#pragma once

#include <cstdint>

struct FaceLookupState {
    int32_t outputMode;
    float viewFactor; /* 2^(fov / 180 x 5); also the repeat count of the tetra-tile wrap */
    int32_t anamorphosis;
    int32_t lastHit, previousHit; /* triangles, -1 none */
    uint8_t found;                /* a triangle of the net was hit */
    uint8_t tabHit;               /* the hit lies in a tab or gap */
    int32_t tabFace;
    int32_t region;    /* written by the conformal face mappers */
    int32_t colourTag; /* of the hit triangle */
    int32_t panelFace; /* set by the composite panel mapper */
    int32_t scratchRegion;
    double hitPoint[3]; /* on the solid; (1, 0, 0) before a lookup */
    float bandXMin, bandXMax;
    int32_t cachedBand;
    float bandY0, bandY1;
    int32_t fallbackTriangle, fallbackFace;
};

/* FaceLookupState: the per-job state of the per-pixel face lookup of one net
   (the output net or the input polyhedron), kept in the RenderJob. The face
   lookup keeps its cache of hits and its sweep list here, and the output
   mapping reads the hit it found. Each worker uses only its own job's
   states. */
#pragma once

#include <cstdint>

struct TiledImage;

/* One event of a face sweep list: a triangle entering or leaving the sweep
   along x, or one of the two sentinels at the ends. */
struct FaceSweepEvent {
    float key;        /* x min of an enter event, x max of a leave event; -99999, 99999 */
    int32_t triangle; /* -1 for a sentinel */
    int32_t count;    /* triangles active just after this event */
    int8_t step;      /* +1 enter, -1 leave, 0 sentinel */
};

/* Two events per triangle of a net and the two sentinels. */
constexpr int32_t kFaceSweepEvents = 2 * 6010 + 2;

/* The triangles near one band of output rows, sorted by x. */
struct FaceSweepList {
    int32_t eventCount;
    int32_t cursor; /* the event where the last search ended */
    FaceSweepEvent events[kFaceSweepEvents];
};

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
    TiledImage *conformalSlot; /* the render's ConformalTableSlot, for the face mappers */
    FaceSweepList sweep;       /* last: a reset need not clear its events */
};

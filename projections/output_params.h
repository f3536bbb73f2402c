/* What an output map reads and what it writes. OutputParams holds the
   parameters of one layer's output projection (a RenderLayer embeds one as
   its `out`), set up on the host's thread before any worker starts and then
   only read. MapResult is the per-pixel working state: the map writes the
   direction the output point shows, or the outside flag, and the few sample
   fields that some maps decide. Also the SampleCode values. */
#pragma once

#include <cstdint>

#include "projections/lazy_tables.h"
#include "projections/output_modes.h"
#include "projections/panel_layout.h"
#include "projections/plane_view.h"
#include "projections/vec3.h"
#include "projections/view_rotation.h"

struct TiledImage;
struct NetModel;
struct FaceLookupState;

/* The face lookup of a net at an output-frame point (LocateFaceAtPoint of
   polyhedra/), handed down to the maps that look up a net. */
typedef void (*LocateFaceFn)(Vec3f *direction, const NetModel *net, const void *table, double x,
                             double y, uint8_t *outside, FaceLookupState *state);

/* SampleCode: 0 and above a face, piece or brick key; below 0 these. */
enum {
    kSampleTab = -3,          /* tab colour: a net's gap or glue tab, a strip gap */
    kSampleOutside = -5,      /* outside the output shape: transparent */
    kSampleInside = -7,       /* sample the source */
    kSampleSecondRegion = -9, /* second region of a special shape */
    kSampleDiscSector = -301, /* -301 - t: sector t of a disc sphere */
    kSampleDiscCore = -500,   /* -500 - k: region k of a disc-sphere core */
    kSampleOffSource = -10001 /* -10001 - key: the direction misses the source */
};

/* AnamorphosisMode: 0 off, 1 squeeze before the rotation, 2 after it, 3 net
   points relative to the base-face centre. */
enum {
    kAnamorphosisOff = 0,
    kAnamorphosisBefore = 1,
    kAnamorphosisAfter = 2,
    kAnamorphosisNet = 3
};

/* The most faces a views grid shows (72 views). */
constexpr int32_t kMaxGridFaces = 80;

struct OutputParams {
    int32_t mode;         /* the OutputMode */
    OutputMapFn map;      /* the mode's map, taken from its row at set-up; null: none */
    float aspect;         /* output height / width */
    float viewFactor;     /* F = 2 tan(min(fov / 180, 0.999) 90 degrees) */
    float halfViewFactor; /* F4 = 2 tan(min(fov / 360, 0.999) 90 degrees) */
    float fieldOfView;    /* degrees */
    float heightRatio;    /* output height / host height: 1 but for exports */
    float lensShift;      /* the shift lens's tan of the clamped latitude, else 0 */
    float tabs;           /* the tab size setting (the disc spheres' scale 1 + tabs / 100) */
    /* the mode parameters of SetOutputExtents */
    float goreCount;
    int32_t gridColumns, gridRows;
    float goreFactor;
    int32_t anamorphosis; /* AnamorphosisMode */
    PlaneView view;
    PanelLayout panel;
    ViewRotation rotation;
    TiledImage *conformalSlot; /* the ConformalTableSlot */
    /* the storage shared by the RobinsonInverseTable and the MeridianArcTable */
    RobinsonInverseTable *lazyTableA;
    /* the output net, its table pointer and its face lookup, for the maps
       that hand them on or look the net up (composite panels); the maps
       never call the nets' code but through locateFace */
    const NetModel *net;
    const void *netTable;
    LocateFaceFn locateFace;
    /* the views grids: the directions of the faces of the grid's solid */
    int32_t gridFaceCount;
    Vec3f gridCentroids[kMaxGridFaces];
};

struct MapResult {
    Vec3f direction;         /* starts at (0, 0, 0) */
    uint8_t outside;         /* 1 when the position lies outside the map's shape */
    int32_t codeOverride;    /* -1, or the SampleCode that the map insists on */
    int32_t code;            /* the SampleCode as the map leaves it (starts outside) */
    Vec3f globeNormal;       /* the lit globes' normal; starts (0, 0, 1) */
    FaceLookupState *lookup; /* the job's face lookup of the output net (null: none) */
    /* the special shapes' sample fields: the strip kind and the second-region
       shade value (both start -1), the views-grid face (-1) and the tab flag
       of the strip gap (0) */
    int32_t stripKind;
    float secondShade;
    int32_t gridFace;
    uint8_t tabHit;
    /* the equirectangular position (u, v) of the direction as DirToEquirectF
       finds it, when the map knows it (equirectKnown 1) */
    float equirect[2] = {0.0f, 0.0f};
    uint8_t equirectKnown = 0;
};

/* The working state every map starts from: no direction, inside, no code
   override, the code "outside", the given globe normal, no sample fields. */
inline MapResult StartMapResult(Vec3f globeNormal, FaceLookupState *lookup)
{
    return MapResult{
        Vec3fMake(0.0f, 0.0f, 0.0f), 0, -1, kSampleOutside, globeNormal, lookup, -1, -1.0f, -1, 0};
}

/* Host's thread: the layer's PlaneView window and mode parameters (views-grid
   size, gore count and factor, panel layout) from the mode's row. faceCount
   is the solid face count of the net built for a views grid (0 for none);
   anamorphosis is the setting, fieldOfView in degrees. */
void SetOutputExtents(int32_t faceCount, PlaneView *view, float aspect, OutputParams *out,
                      int32_t anamorphosis, float fieldOfView);

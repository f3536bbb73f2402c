/* The RenderLayer (everything a worker needs to map and shade a pixel, set up
   from the settings on the host's thread), the PixelSample (one cell of a
   job's sample grid: the mapping at one pixel corner) and the SampleCode
   values. This holds the fields the mapping reads and writes; the job set-up
   and the shading add theirs. */
#pragma once

#include <cstdint>

#include "polyhedra/face_lookup_state.h"
#include "projections/lazy_tables.h"
#include "projections/output_modes.h"
#include "projections/panel_layout.h"
#include "projections/plane_view.h"
#include "projections/vec3.h"
#include "projections/view_rotation.h"

struct TiledImage;
struct NetModel;
struct BrickGrid;
struct RenderJob;
struct PixelSample;
struct JobMapping;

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

/* The special kinds of a layer: the mappings that do everything themselves. */
enum {
    kSpecialNone = 0,
    kSpecialBrickPreview = 1, /* traces the brick sphere */
    kSpecialFacesMap = 2      /* an equirectangular map of a net's faces */
};

enum { kMaxIndicatrixDots = 200 };

struct RenderLayer {
    float samplingLevel;
    uint8_t seamFlag;
    TiledImage *source;
    RenderJob *job;
    PixelSample *grid; /* the job's sample grid and its allocation handle */
    void *gridHandle;
    int32_t layerNumber, layerId;
    int32_t samplingFactor, panX, panY;
    float outputWidth, outputHeight, aspect;
    float hostWidth, hostHeight, hostAspect;
    float invOutputWidth, invOutputHeight;
    float viewFactor;     /* 2 tan(min(fov / 180, 0.999) 90 degrees) */
    float halfViewFactor; /* 2 tan(min(fov / 360, 0.999) 90 degrees) */
    int32_t outputMode;
    int32_t inputProjection;
    float sourceAspect; /* the source image's height / width */
    /* mode parameters of SetOutputExtents */
    float goreCount;
    int32_t gridColumns, gridRows;
    float goreFactor;
    float lensShift;
    float tabColour[4], outsideColour[4], backdropColour[4], overlayColour[4];
    PanelLayout panel;
    PlaneView view;
    int32_t specialKind; /* kSpecial...: the brick preview, the map of faces */
    int32_t flip;
    int32_t anamorphosis;
    uint8_t colouredFaces;
    float fieldOfView, latitude, longitude, spin, tabs; /* degrees */
    NetModel *net;
    NetModel *inputNet;
    BrickGrid *bricks;
    uint8_t netMode;
    uint8_t transparentResult;
    uint8_t transparentGaps;
    uint8_t lonLatWanted;
    uint8_t faceOutlines;
    uint8_t indicatrix;
    uint8_t discCaps;
    ViewRotation rotation;
    /* lazy table A: the storage shared by the RobinsonInverseTable and the
     MeridianArcTable; lazy table B: the MollweideThetaTable */
    RobinsonInverseTable *lazyTableA;
    MollweideThetaTable *lazyTableB;
    TiledImage *conformalSlot;
    Vec3f indicatrixDots[kMaxIndicatrixDots];
    int32_t indicatrixCount;
    int32_t facesMapMode;
    ModeShading shading; /* the mode's shading after the image sample */

    /* Copied at set-up so that the worker reads the layer only. */
    int32_t gridLeft, gridTop;     /* the job rectangle's top-left, render-area pixels */
    int32_t gridWidth, gridHeight; /* job width + 2, job height + 2 */
    int32_t quality;               /* ShadingQuality of this render */
    float sharpen;                 /* sharpening setting / 100 */
    int32_t graticuleBands;        /* G latitude bands, 0 when the graticule is off */
    TiledImage *cubeFaces[6];      /* the cube-face images of a cross input */
    const TiledImage *frameImage;  /* its size normalises output positions */
    JobMapping *mapping;           /* the job's face lookups and indicatrix cursor */
    /* Optional: the finished colours again, packed row by row over the job
     rectangle (four floats a pixel) and already through the host-independent
     half of the finishing (PrepareFinishColour) for the float output, host
     layout and glue mode below; finishedGlued is its result. */
    float *finished;
    int32_t finishFloat, finishPlanes, finishGlueMode, finishedGlued;
};

struct PixelSample {
    int32_t code;         /* SampleCode */
    int32_t sourceRegion; /* SourceRegion */
    int32_t outside;      /* 1 when source u or v lies outside [0, 1] */
    float sourceU, sourceV;
    float unitX, unitY;
    int32_t flat;
    float outlineCoverage, graticuleCoverage, markCoverage;
    float lonFraction, latFraction;
    int32_t gridFace;
    float indicatrixDistance;
    float secondShade;
    float edgeDistance;
    int32_t netFace;
    int32_t stripKind;
    int32_t edgeValid;
    Vec3f globeNormal;
    Vec3f direction;
    float sourceAlpha;
    float pixelX, pixelY;
    int32_t sourceImage;
    float colour[4];
};

/* What the mapping of one job keeps between pixels: the face lookup of the
   output net, that of the input polyhedron, and the indicatrix dot found
   last. The RenderJob holds one. */
struct JobMapping {
    FaceLookupState output;
    FaceLookupState input;
    int32_t indicatrixDot;
};

/* The cell at render-area position (x, y), or null outside the job rectangle
   and its one-pixel margin. Cell (x, y) holds the mapping at the lower-right
   corner of output pixel (x, y). */
inline PixelSample *LayerCell(const RenderLayer *layer, int32_t x, int32_t y)
{
    int32_t cx = x + 1 - layer->gridLeft, cy = y + 1 - layer->gridTop;
    if (cx < 0 || cy < 0 || cx >= layer->gridWidth || cy >= layer->gridHeight) return nullptr;
    return layer->grid + (int64_t)cy * layer->gridWidth + cx;
}

/* The RenderLayer (everything a worker needs to map and shade a pixel, set up
   from the settings on the host's thread) and the PixelSample (one cell of a
   job's sample grid: the mapping at one pixel corner). The layer embeds the
   OutputParams that the output maps read; the SampleCode values are with
   them in projections/output_params.h. */
#pragma once

#include <cstdint>

#include "polyhedra/face_lookup_state.h"
#include "projections/lazy_tables.h"
#include "projections/output_modes.h"
#include "projections/output_params.h"
#include "projections/output_point.h"
#include "projections/vec3.h"

struct TiledImage;
struct NetModel;
struct BrickGrid;
struct RenderJob;
struct PixelSample;
struct JobMapping;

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
    float outputWidth, outputHeight;
    float hostWidth, hostHeight, hostAspect;
    float invOutputWidth, invOutputHeight;
    /* the output projection: mode, map, aspect, view factors, window, mode
       parameters, panel layout, rotation, tables (what the maps read) */
    OutputParams out;
    int32_t inputProjection;
    float sourceAspect; /* the source image's height / width */
    float tabColour[4], outsideColour[4], backdropColour[4], overlayColour[4];
    int32_t specialKind; /* kSpecial...: the brick preview, the map of faces */
    int32_t flip;
    uint8_t colouredFaces;
    float latitude, longitude, spin, tabs; /* degrees (the field of view is out's) */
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
    /* lazy table B: the MollweideThetaTable of the Mollweide input (lazy
     table A is out's) */
    MollweideThetaTable *lazyTableB;
    Vec3f indicatrixDots[kMaxIndicatrixDots];
    int32_t indicatrixCount;
    int32_t facesMapMode;
    ModeShading shading; /* the mode's shading after the image sample */
    /* A pixel whose four corners agree may still hold a smaller piece of
       another face (a net's face or tab, a gore tip, a cube face's corner,
       a special region): its centre is mapped again to find out. Cleared
       for the maps of one piece read from a source of at most two halves,
       where the corners decide alone. */
    uint8_t centreMayHideAFace;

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

/* The fields that the shading reads for every pixel come first, so that a
   cell's corner tests and source position lie together; the flags with a
   small range are bytes. 124 bytes a cell (the grid of a 256 x 256 job is
   8.3 MB). */
struct PixelSample {
    int32_t code;         /* SampleCode */
    int32_t sourceRegion; /* SourceRegion */
    float sourceU, sourceV;
    int32_t sourceImage; /* -1 the main source, 0..5 a cube face of a cross input */
    uint8_t outside;     /* 1 when source u or v lies outside [0, 1] */
    uint8_t flat;        /* set by the shading: no image sample needed */
    uint8_t edgeValid;
    int8_t stripKind; /* -1 none */
    float colour[4];  /* the shaded and overlaid result */
    float outlineCoverage, graticuleCoverage, markCoverage;
    float lonFraction, latFraction;
    float unitX, unitY;
    int16_t gridFace; /* views-grid face, -1 none (faces are below kNetFaceLimit) */
    float indicatrixDistance;
    float secondShade;
    float edgeDistance;
    int32_t netFace;
    Vec3f globeNormal;
    Vec3f direction;
    float sourceAlpha;
    float pixelX, pixelY;
};

/* What the mapping of one job keeps between pixels: the face lookup of the
   output net, that of the input polyhedron, and the indicatrix dot found
   last. The RenderJob holds one. */
struct JobMapping {
    FaceLookupState output;
    FaceLookupState input;
    int32_t indicatrixDot;
    OutputRowTerms row; /* the output map's terms of the row last mapped */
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

// render_layer.h: the records a render worker maps and shades with.
//
// A RenderLayer is set up from the settings on the host's thread before a
// tile job's thread starts (job_setup.cpp) and is then only read by the
// worker, which writes just the sampling level and the seam flag. A job's
// sample grid is (job width + 2) x (job height + 2) PixelSample cells: cell
// (x, y) holds the mapping at the lower-right corner of output pixel (x, y),
// and, after shading, that pixel's colour and overlay coverage.
#ifndef PANOREL_RENDER_RENDER_LAYER_H
#define PANOREL_RENDER_RENDER_LAYER_H

#include <cstdint>

struct TiledImage;
struct RenderJob;
struct NetModel;
struct BrickGrid;
struct ConformalTableSlot;

// SampleCode values of a PixelSample (0 and above: a face, piece or brick key).
enum : int32_t {
  kCodeTab = -3,            // a gap or glue tab of a net, a strip gap: flat tab colour
  kCodeOutsideShape = -5,   // outside the output shape: transparent
  kCodeInside = -7,         // inside: sample the source
  kCodeSecondRegion = -9,   // second region of a special shape
  kCodeDiscSectorBase = -301,   // -301 - t: sector t of a disc sphere
  kCodeDiscCoreBase = -500,     // -500 - k: region k of a disc-sphere core
  kCodeOffSourceBase = -10001,  // -10001 - key: direction outside the source image
};

enum { kMaxIndicatrixDots = 200 };

// One cell of a job's sample grid. All fields are 32 bits wide.
struct PixelSample {
  int32_t code;             // SampleCode
  int32_t region;           // SourceRegion of the input projection; 0 before mapping
  int32_t outside;          // 1 when source u or v lies outside [0, 1]
  float u, v;               // source position 0..1 (-1 before mapping)
  float unitX, unitY;       // output position in the unit square
  int32_t flat;             // set by the shading: no image sample needed
  float outline;            // overlay plane 1: face outlines
  float graticule;          // overlay plane 0: graticule
  float mark;               // overlay plane 2: indicatrix circles, disc-cap edges
  float lonFraction, latFraction;  // 0..1 of the direction; -1 when not computed
  int32_t viewsGridFace;    // -1 none
  float indicatrixDistance; // squared distance to the nearest indicatrix dot (1 none)
  float secondShade;        // second-region shade value; -1 before mapping
  float edgeDistance;       // signed squared distance to a disc cap's edge (1 none)
  int32_t netFace;          // the net face the pixel lies in
  int32_t stripKind;        // -1 none
  int32_t edgeDistanceValid;
  float normal[3];          // globe normal; (0, 0, 1) before mapping
  float direction[3];       // direction on the sphere from the output mapping
  float alphaFactor;        // source alpha factor of the input projection
  float pixelX, pixelY;     // the grid position that was mapped
  int32_t sourceImage;      // -1 the main source, 0..5 a cube-face image
  float colour[4];          // shaded and overlaid RGBA (straight alpha)
};

// Everything a worker needs to map and shade a pixel.
struct RenderLayer {
  float samplingLevel;      // with seamFlag: the mip sampler's level slot
  unsigned char seamFlag;
  TiledImage *source;       // the main source image (its pyramid is sampled)
  RenderJob *job;
  PixelSample *grid;        // the job's sample grid and its allocation handle
  void *gridHandle;
  int32_t layerNumber, layerId;
  int32_t samplingFactor, panX, panY;
  float outWidth, outHeight, aspect;
  float hostWidth, hostHeight, hostAspect;
  float invOutWidth, invOutHeight;
  float viewFactor, halfViewFactor;
  int32_t outputMode, inputProjection;
  float goreCount;
  int32_t gridColumns, gridRows;
  float goreFactor;
  float lensShift;
  float tabColour[4], outsideColour[4], backdropColour[4], overlayColour[4];
  int32_t specialKind;      // 0 none, 1 brick preview, 2 map of faces
  int32_t flip;
  int32_t anamorphosis;     // AnamorphosisMode
  unsigned char colouredFaces;
  float fieldOfView, latitude, longitude, spin, tabs;
  NetModel *outputNet, *inputNet;
  BrickGrid *brickGrid;
  unsigned char netMode, transparentResult, transparentGaps, lonLatWanted,
      faceOutlines, indicatrix, discCaps;
  float *lazyTableA, *lazyTableB;
  ConformalTableSlot *conformalSlot;
  float indicatrixDots[kMaxIndicatrixDots][3];
  int32_t indicatrixCount;
  int32_t facesMapMode;

  // Copied from the settings at set-up so that workers read the layer only.
  int32_t gridLeft, gridTop;        // job rectangle's top-left (render-area pixels)
  int32_t gridWidth, gridHeight;    // job width + 2, job height + 2
  int32_t quality;                  // ShadingQuality of this render
  float sharpen;                    // sharpening setting / 100
  int32_t graticuleBands;           // G latitude bands, 0 when the graticule is off
  TiledImage *cubeFaces[6];         // cube-face images of a cross input
};

// The cell at render-area position (x, y), or nullptr outside the job
// rectangle and its one-pixel margin.
inline PixelSample *LayerCell(const RenderLayer *layer, int32_t x, int32_t y)
{
  int32_t cx = x + 1 - layer->gridLeft, cy = y + 1 - layer->gridTop;
  if (cx < 0 || cy < 0 || cx >= layer->gridWidth || cy >= layer->gridHeight) return nullptr;
  return layer->grid + (int64_t)cy * layer->gridWidth + cx;
}

#endif

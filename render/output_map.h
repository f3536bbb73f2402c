/* The output mapping driver: from a unit position of the output picture to
   the direction on the sphere it shows (by the mode's map, a composite panel
   or a net's face lookup), through the view rotation and the input
   projection, into a PixelSample. It joins the output maps (projections/),
   the nets (polyhedra/) and the input projections, so it lives here, above
   all three. */
#pragma once

#include <cstdint>

#include "projections/vec3.h"

struct RenderLayer;
struct PixelSample;
struct JobMapping;
struct NetModel;
struct BrickGrid;
struct FaceLookupState;
struct TiledImage;

/* Worker: maps the unit position (u from 0 at the left edge to 1 at the
   right, v from 0 at the top) into the sample. Reads the layer, its nets and
   tables, and writes only the sample and the job's face lookups and dot
   cursor. Needs a layer set up by the job set-up (the map chosen, the
   window set) with its lazy tables: a mode whose map reads one (Robinson,
   the tunable ellipsoid and egg) or a Mollweide input renders its pixels
   outside, or off the source, when the layer has none. */
void MapOutputPixel(float u, float v, RenderLayer *layer, PixelSample *sample, JobMapping *job);

/* The brick preview: one ray of view index 0..3 at a local position in
   [-1, 1]^2. TraceBrickRay (the brick sphere's tracer) fills the sample's
   code; BrickPreviewRay gives the ray of a unit position, BrickPreviewPixel
   traces it. Workers. */
struct BrickRay {
    int32_t view;
    double x, y;
};
uint8_t TraceBrickRay(const BrickGrid *grid, BrickRay ray, PixelSample *sample);
BrickRay BrickPreviewRay(float u, float v, const RenderLayer *layer);
void BrickPreviewPixel(uint8_t *result, const BrickGrid *grid, float u, float v,
                       const RenderLayer *layer, PixelSample *sample);

/* The first indicatrix dot within 0.15 of the direction, searched in cyclic
   order from the job's remembered dot; writes the squared distance
   (0.0225 when none) and remembers the dot. Worker. */
void FindNearbyIndicatrixDot(const RenderLayer *layer, Vec3f direction, PixelSample *sample,
                             JobMapping *job);
/* The disc-cap edge distance of a net pixel at the hit point on the solid. */
void PolyEdgeDistance(const RenderLayer *layer, const double point[3], PixelSample *sample);
/* Remaps the hits on pieces 1 and 2 of the nets of the four quincuncial
   solids through the Peirce quincunx. */
void RemapQuincuncialFace(Vec3f *direction, const NetModel *net, const void *table, double u,
                          double vScaled, uint8_t *outside, FaceLookupState *state,
                          TiledImage *slot);
/* A SampleCode of -8 or above becomes "inside" (-7); the special regions
   below stay. */
void ResetSampleCodeInside(PixelSample *sample);

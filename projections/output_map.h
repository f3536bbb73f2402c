/* The output mapping driver: from a unit position of the output picture to
   the direction on the sphere it shows (by the mode's inverse projection, a
   composite panel or a net's face lookup), through the view rotation and the
   input projection, into a PixelSample. Also the choice of the output-plane
   window and the mode parameters of a RenderLayer. */
#pragma once

#include <cstdint>

#include "projections/vec3.h"

struct RenderLayer;
struct PixelSample;
struct JobMapping;
struct NetModel;
struct PlaneView;
struct BrickGrid;
struct FaceLookupState;
struct TiledImage;

/* u from 0 at the left edge to 1 at the right, v from 0 at the top. */
void MapOutputPixel(float u, float v, RenderLayer *layer, PixelSample *sample, JobMapping *job);
/* Host's thread: the layer's PlaneView and mode parameters. */
void SetOutputExtents(const NetModel *net, PlaneView *view, float aspect, RenderLayer *layer,
                      int32_t anamorphosis, float fieldOfView);
void BrickPreviewPixel(uint8_t *result, const BrickGrid *grid, float u, float v,
                       const RenderLayer *layer, PixelSample *sample);
void FindNearbyIndicatrixDot(const RenderLayer *layer, Vec3f direction, PixelSample *sample,
                             JobMapping *job);
void PolyEdgeDistance(const RenderLayer *layer, const double point[3], PixelSample *sample);
void RemapQuincuncialFace(Vec3f *direction, const NetModel *net, const void *table, double u,
                          double vScaled, uint8_t *outside, FaceLookupState *state,
                          TiledImage *slot);
void DiscToHemisphere(double wx, double wy, const void *table, Vec3f *direction, uint8_t *outside);
void ResetSampleCodeInside(PixelSample *sample);
void HalfSpaceDirection(Vec3f *direction);
void TurnSemicircleDirection(Vec3f *direction);
void WrapTriangleTiling(float count, const NetModel *net, double x, double y, double *outX,
                        double *outY, const FaceLookupState *state);

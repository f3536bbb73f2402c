/* The net builder and its rebuild cache: BuildNet turns a SolidId into a
   finished net in a NetModel (solid, adjacency and cuts, tab markers,
   rotated render vertices, triangles and decorations, the fit into the
   output frame, the lookup's preparations); UpdateNetIfChanged, which the
   render's job set-up calls for every job, rebuilds only when one of its
   inputs changed. Also the fit, and the face-layer numbering of the
   per-face exports.

   Builds run on the host's thread only; render workers read the finished
   net. */
#pragma once

#include <cstdint>

#include "platform/filter_record.h"
#include "projections/vec3.h"

struct NetModel;
struct PlaneView;
struct SolidCatalogueEntry;

/* Rebuilds the net of the mode's solid unless every key field (mode, aspect,
   tab height, fit mode, angle, layout kind, reserved, fullDetail and the
   per-face offsets and scale) equals the last build's. The catalogue's
   LayoutSource decides whether the caller's layout kind, fit mode and angle
   are used. Returns 1 when it rebuilt. */
int32_t UpdateNetIfChanged(int32_t mode, NetModel *model, float aspect, float tabHeight,
                           int32_t fitMode, float angle, int32_t layoutKind, int32_t reserved,
                           BufferProcs *allocator, int32_t fullDetail);
/* The layout kind, fit mode and angle a build uses: by the catalogue
   entry's LayoutSource, the caller's (0), the catalogue's (1), or the
   caller's kind and fit with the catalogue's angle unless the caller's kind
   is the per-face export layout (2). */
void ResolveLayout(const SolidCatalogueEntry *entry, int32_t layoutKind, int32_t fitMode,
                   float angle, int32_t *useKind, int32_t *useFit, float *useAngle);
/* Builds solid `solidId` into the model as a net of the layout kind, turned
   by angle (radians) and fitted by fitMode. Returns the triangle count (0
   for SolidId -1). */
int32_t BuildNet(NetModel *model, int32_t solidId, int32_t layoutKind, int32_t fitMode,
                 double angle, int32_t reserved, BufferProcs *allocator, int32_t fullDetail);
/* Fits the used render vertices into the output frame. */
void FitNetToFrame(NetModel *model, int32_t fitMode);
/* The fit scale, its inverse and (frame centre x - 0.5) into the view. */
void CopyNetScale(const NetModel *model, PlaneView *view);

/* Group-to-layer entry of a face's group (entry 0 for a negative group,
   the last entry for groups beyond the table). */
int16_t GroupLayer(const NetModel *model, int32_t face);
/* 0 without a model, -1 for a negative face; curved solids: the layer of the
   source face's group; else the face-to-layer map, else the face index. */
int32_t FaceLayerNumber(const NetModel *model, int32_t netFace);
int32_t CountFaceLayers(const NetModel *model);
bool TriangleLayerDiffers(const NetModel *model, int32_t triangle, int32_t layer);
/* The mean of the face's solid vertices ((0, 0, 0) without corners). */
Vec3 SolidFaceCentre(const NetModel *model, int32_t face);
/* Solid vertex v with the model's negate and mirror options applied. */
Vec3 SolidVertexMirrored(const NetModel *model, int32_t v);

/* Net decorations: the pieces of the dressing of a net (face matching, tab
   markers, triangulation, glue tabs, corner marks) that others call besides
   BuildNet's steps in polyhedra/net_steps.h. Host's thread only, except
   where a contract says otherwise. */
#pragma once

#include <cstdint>

#include "projections/complex.h"

struct NetModel;

/* Net face a from corner b and solid face c from corner d have the same
   corner count and, going round both, corner angles within 0.0025. */
bool FacesCongruent(const NetModel *model, int32_t a, int32_t b, int32_t c, int32_t d);
/* Net face a shows solid face c, its corner b showing solid corner d; sets
   the tile-mismatch byte when the two are not congruent. */
void SetFaceTile(NetModel *model, int32_t a, int32_t b, int32_t c, int32_t d);

/* The first net edge without a net neighbour whose boundary-visited byte is
   clear; false when there is none. */
bool FirstOpenNetEdge(const NetModel *model, int32_t *face, int32_t *edge);

/* All three weights of p in the triangle above 0, in single precision. Any
   thread. */
bool PointInTriangleStrict(Complex p, Complex a, Complex b, Complex c);
/* One face triangle of corners a, b, c of net face `face` (error 7 when the
   triangle table is full). */
void EmitFaceTriangle(NetModel *model, int32_t face, int32_t a, int32_t b, int32_t c);
/* The glue tab on edge k of triangle t when the edge carries a tab flag. */
void AddGlueTab(NetModel *model, int32_t triangle, int32_t edge);

/* The largest net vertex id at a corner of a net face that shows a solid
   face (-1 for none). Any thread (reads only). */
int32_t MaxMappedVertexId(const NetModel *model);

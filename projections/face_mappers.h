/* The conformal face mappers: the nets flagged as conformal do not
   interpolate their faces linearly; each face is a conformal (or otherwise
   warped) image of its spherical face, read from a conformal lookup table.
   The per-pixel face lookup hands a point's weights in the net triangle it
   hit to the solid's mapper, which answers the direction on the sphere.

   These are the mappers' cores, on the face number f and the weights (w0 at
   the face-centre corner, w1 at the edge midpoint, w2 at the vertex); the
   wrappers that read f and the corners from the net stand above, with the
   nets (polyhedra/conformal_face_maps.h). A face number beyond the mapper's
   angle table reads nothing: the point is outside.

   Threads: render workers, each with its own outputs; the table a mapper
   reads must already be resident in the slot (the job set-up's warm-up maps
   one point of the net on the host's thread first). */
#pragma once

#include <cstdint>

#include "projections/vec3.h"

struct TiledImage;

/* The template mappers: 30 (variants 0, 1), 40, 58, 32 (0, 1, 2), 34, 36
   (0, 1), 59, 41, 42, 71. Returns false for another mapper number. */
bool ConformalFaceCore(int32_t mapper, int32_t f, float w0, float w2, int32_t variant,
                       TiledImage *slot, Vec3f *direction, uint8_t *outside);
/* The number of faces a mapper's angle table covers (0 for none). */
int32_t ConformalFaceTableSize(int32_t mapper);

/* The tetrahedral and octahedral nets, whose corners carry stereographic
   coordinates q (the conjugate of (x + i y) / (1 + z)). RegionPointOf turns q
   into the sphere point; RegionOutside is true when the point lies outside
   the region a triangle may show: kind 1 the tetrahedral cell about (0, 0, 1),
   kind 2 the octahedral face, inside the three discs of radius sqrt 3 about
   the points at distance sqrt 2. */
Vec3f RegionPointOf(Complex q);
bool RegionOutside(Complex q, int32_t kind);
/* 0..3: the tetrahedron vertex with the largest dot product with the
   direction; on equal values the lower index. */
int32_t NearestTetraVertex(Vec3f direction);

/* Cores of the region-tested mappers; k = f / 6 is the face of the
   underlying solid. Mapper 52: variant 1 or 2, may set *outside. */
void ConformalFaceCore52(int32_t f, float w0, float w2, int32_t variant, TiledImage *slot,
                         Vec3f *direction, uint8_t *outside);
void TetraConformalCore54(Vec3f point, int32_t k, Vec3f *direction);
void OctaConformalCore55(int32_t f, float w0, float w2, TiledImage *slot, Vec3f *direction);
void OctaConformalCore56(Vec3f point, int32_t k, Vec3f *direction);
/* Mapper 62 on a point p of the cube's surface (the plain interpolation of
   the triangle's corners), in place. */
void CubeWarpMap62(Vec3f *p, TiledImage *slot);
/* Mapper 60 on the interpolated point p of the remapped weights; (x, y) the
   output point, v22 and v50 the fitted positions of the net vertices that
   split the net's halves. May set *outside. */
void SquareFaceCore60(Vec3f p, double x, double y, Complex v22, Complex v50, Vec3f *direction,
                      uint8_t *outside);

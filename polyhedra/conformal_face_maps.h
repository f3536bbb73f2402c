/* The conformal face mappers as the per-pixel face lookup calls them: each
   wrapper reads the face of the net triangle t (and, where needed, the
   triangle's interpolated corners and the net's split line) and hands the
   point's weights to the mapper's core in projections/face_mappers.h. The
   face that keys the pixel's samples is written to *face; a point outside
   the mapper's region or angle table sets *outside.

   Threads: render workers, each with its own outputs; the net is complete
   and the mapper's table resident (the job set-up's warm-up). */
#pragma once

#include <cstdint>

#include "projections/vec3.h"

struct NetModel;
struct TiledImage;

void ConformalFaceMap30(int32_t t, float w0, float w1, float w2, Vec3f *direction,
                        const NetModel *net, TiledImage *slot, int32_t variant, int32_t *face,
                        uint8_t *outside);
void ConformalFaceMap40(int32_t t, float w0, float w1, float w2, Vec3f *direction,
                        const NetModel *net, TiledImage *slot, int32_t variant, int32_t *face,
                        uint8_t *outside);
void ConformalFaceMap58(int32_t t, float w0, float w1, float w2, Vec3f *direction,
                        const NetModel *net, TiledImage *slot, int32_t variant, int32_t *face,
                        uint8_t *outside);
void ConformalFaceMap32(int32_t t, float w0, float w1, float w2, Vec3f *direction,
                        const NetModel *net, TiledImage *slot, int32_t variant, int32_t *face,
                        uint8_t *outside);
void ConformalFaceMap34(int32_t t, float w0, float w1, float w2, Vec3f *direction,
                        const NetModel *net, TiledImage *slot, int32_t variant, int32_t *face,
                        uint8_t *outside);
void ConformalFaceMap36(int32_t t, float w0, float w1, float w2, Vec3f *direction,
                        const NetModel *net, TiledImage *slot, int32_t variant, int32_t *face,
                        uint8_t *outside);
void ConformalFaceMap59(int32_t t, float w0, float w1, float w2, Vec3f *direction,
                        const NetModel *net, TiledImage *slot, int32_t variant, int32_t *face,
                        uint8_t *outside);
void ConformalFaceMap41(int32_t t, float w0, float w1, float w2, Vec3f *direction,
                        const NetModel *net, TiledImage *slot, int32_t variant, int32_t *face,
                        uint8_t *outside);
void ConformalFaceMap42(int32_t t, float w0, float w1, float w2, Vec3f *direction,
                        const NetModel *net, TiledImage *slot, int32_t variant, int32_t *face,
                        uint8_t *outside);
void ConformalFaceMap71(int32_t t, float w0, float w1, float w2, Vec3f *direction,
                        const NetModel *net, TiledImage *slot, int32_t variant, int32_t *face,
                        uint8_t *outside);
void ConformalFaceMap52(int32_t t, float w0, float w1, float w2, Vec3f *direction,
                        const NetModel *net, TiledImage *slot, int32_t variant, int32_t *face,
                        uint8_t *outside);
void TetraConformalMap54(int32_t t, float w0, float w1, float w2, Vec3f *direction,
                         const NetModel *net, TiledImage *slot, int32_t variant, int32_t *face,
                         uint8_t *outside);
void OctaConformalMap55(int32_t t, float w0, float w1, float w2, Vec3f *direction,
                        const NetModel *net, TiledImage *slot, int32_t variant, int32_t *face,
                        uint8_t *outside);
void OctaConformalMap56(int32_t t, float w0, float w1, float w2, Vec3f *direction,
                        const NetModel *net, TiledImage *slot, int32_t variant, int32_t *face,
                        uint8_t *outside);
void TriangleFaceMap43(int32_t t, float w0, float w1, float w2, Vec3f *direction,
                       const NetModel *net, TiledImage *slot, int32_t variant, int32_t *face,
                       uint8_t *outside);
void SquareFaceMap60(int32_t t, float w0, float w1, float w2, double x, double y, Vec3f *direction,
                     const NetModel *net, TiledImage *slot, int32_t *face, uint8_t *outside);
/* True when the point lies outside the region that the net's triangle may
   show; point receives the sphere point of its stereographic coordinate. */
bool ConformalRegionTest(int32_t t, float w0, float w1, float w2, Vec3f *point, const NetModel *net,
                         int32_t kind);

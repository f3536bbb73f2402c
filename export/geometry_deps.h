// What the geometry export reads of the output NetModel: the solid's
// vertices and faces, the net's vertices and triangles, the mirror flag, and
// the two net-builder calls it needs.  The export reaches the model only
// through these.  Host's thread.
#pragma once
#include <cstdint>

#include "platform/filter_record.h"
#include "projections/vec3.h"

struct NetModel;

constexpr int32_t kGeometryVertexLimit = 6010; // solid and net vertex ids, triangles
constexpr int32_t kGeometryFaceLimit = 3010;   // solid and net faces
constexpr int32_t kGeometryCornerLimit = 10;   // corners of a face

// One net triangle: its corners as net (texture) vertex ids and as the solid
// vertex ids they show, the solid face of its net face (-1 none), its piece,
// and whether it is a face triangle (not a tab or a corner mark).
struct GeometryTriangle {
    int32_t netVertex[3];
    int32_t solidVertex[3];
    int32_t solidFace;
    int32_t piece;
    uint8_t faceTriangle;
};

// The mode whose solid is written for an output mode (the curved solids
// have export variants).
int32_t GeometryExportMode(int32_t mode);
// Makes sure the model holds the mode's solid and net as the texture's
// render builds them (aspect 1, no tabs, fit 0, angle 0, layout 1), building
// it again when its tables were freed since.  false when the mode has no
// solid to export.
bool UpdateGeometryNet(NetModel *model, int32_t mode, BufferProcs *allocator);

// The built model's solid: face count, a face's solid vertex ids (the corner
// count), a vertex position as the render places it (the solid's negate and
// mirror options applied): the direction of the sphere that the net's
// picture shows at that vertex.
int32_t GeometrySolidFaceCount(const NetModel *model);
int32_t GeometrySolidFaceCorners(const NetModel *model, int32_t face,
                                 int32_t ids[kGeometryCornerLimit]);
Vec3 GeometrySolidVertex(const NetModel *model, int32_t id);
// Its net: face count, a face's net vertex ids, a vertex's fitted position
// (the output frame of the texture: x across, y down, each 0..1).
int32_t GeometryNetFaceCount(const NetModel *model);
int32_t GeometryNetFaceCorners(const NetModel *model, int32_t face,
                               int32_t ids[kGeometryCornerLimit]);
void GeometryNetVertex(const NetModel *model, int32_t id, double *x, double *y);
// Its triangles, in order; false for an index outside them.
int32_t GeometryTriangleCount(const NetModel *model);
bool GeometryTriangleAt(const NetModel *model, int32_t triangle, GeometryTriangle *out);

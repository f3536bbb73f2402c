// The geometry export: the current output's solid as a bundle of four files
// beside the chosen path, a JPEG texture of its net, a Wavefront OBJ file
// whose texture coordinates address that texture, its MTL material, and a
// binary STL file.  The solid and the net are read once from the output
// NetModel (export/geometry_deps.h) into an ExportMesh that the writers
// share.  Host's thread.
#pragma once
#include <cstdint>

#include "base/file_io.h"
#include "base/path_record.h"
#include "export/geometry_deps.h"
#include "projections/vec3.h"

struct NetModel;
struct SessionGlobals;

struct ExportMeshTriangle {
    GeometryTriangle t;
    uint8_t mark; // written (MarkExportTriangles)
};

// The solid and its net as the writers read them.  Solid vertices 0 ..
// solidVertexCount - 1 are those up to the largest id a face uses, net
// vertices those up to the largest id a net face uses.
struct ExportMesh {
    int32_t solidVertexCount;
    Vec3 solidVertices[kGeometryVertexLimit];
    int32_t solidFaceCount;
    int32_t netVertexCount;
    double netVertices[kGeometryVertexLimit][2]; // fitted x, y
    int32_t triangleCount;
    ExportMeshTriangle triangles[kGeometryVertexLimit];
    // The triangles are written with their corners in the order 0, 1, 2
    // rather than 2, 1, 0, because that order faces outwards (OrientExportMesh).
    uint8_t forwardCorners;
};

// Reads the model into the mesh; false when the model holds no solid.
bool LoadExportMesh(const NetModel *model, ExportMesh *mesh);
// Marks the triangles to write: the face triangles of each solid face in
// the first piece that shows it, so that every face is written once.
// Returns the number marked.
int32_t MarkExportTriangles(ExportMesh *mesh);
// Chooses the corner order in which the marked triangles face outwards as
// written: 2, 1, 0 unless that encloses a negative volume.
void OrientExportMesh(ExportMesh *mesh);
// The solid vertex of a triangle's written corner i (0..2), by the order.
int32_t WrittenCorner(const ExportMesh *mesh, const GeometryTriangle *t, int32_t i);
// A solid vertex as written: (-x, y, z) of its position in the render, so
// that the point shows the sphere's direction (x, y, z) on an upright globe
// seen from outside.
Vec3 WrittenVertex(const ExportMesh *mesh, int32_t id);
// The unit normal of a marked triangle as written, (P1 - P0) x (P2 - P1) of
// its written corners; (0, 0, 1) for a degenerate one.
Vec3 WrittenNormal(const ExportMesh *mesh, const GeometryTriangle *t);

// The three files of a marked mesh; baseName is the file-name-safe name of
// the bundle (without extension), seconds the time in the OBJ's heading.
// Each returns 0 or the first failing file status (the old file is kept).
FileStatus WriteObj(const ExportMesh *mesh, const PathRecord *path, const char *baseName,
                    int64_t seconds);
FileStatus WriteMtl(const PathRecord *path, const char *baseName);
FileStatus WriteStl(const ExportMesh *mesh, const PathRecord *path);

// The bundle of the current output beside path (which names the OBJ file):
// the texture as a JPEG job, then the OBJ, STL and MTL files.  Each failure
// is shown with its file; returns 0, kExportCancelled (the texture was
// cancelled; nothing more is written), kExportNoPolyhedron (nothing written)
// or the first failure.  Leaves tabs and the output mode as it found them.
int16_t ExportObjBundle(SessionGlobals *globals, const PathRecord *path);

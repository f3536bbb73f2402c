// The geometry bundle: the mesh read from the output net, the triangles to
// write, the OBJ, MTL and binary STL writers, and the bundle with its JPEG
// texture.  Coordinates are written as the render places the solid (its
// negate and mirror options applied) with x turned over: the sphere's frame
// has +x on the left of the picture, a modeller's on the right, so the globe
// stands upright and reads as from outside.  Every normal is that of the
// triangle as written, so that both files agree.
#include "export/geometry_export.h"

#include <cmath>
#include <cstring>
#include <vector>

#include "base/paths.h"
#include "base/text.h"
#include "export/export_commands.h"
#include "export/export_descriptor.h"
#include "export/export_jobs.h"
#include "export/export_status.h"
#include "export/text_output.h"
#include "frame/frame_globals.h"
#include "frame/host_access.h"
#include "frame/session_globals.h"
#include "frame/settings_record.h"
#include "frame/work_store.h"
#include "images/metadata.h"
#include "platform/clock.h"

namespace {

// Turns a net model into a textured mesh on disk. Both entry points lead to ExportObjBundle, which
// switches the settings for the duration of WriteBundle. There LoadExportMesh copies the model
// into an ExportMesh, MarkExportTriangles picks the triangles to write and OrientExportMesh fixes
// their corner order, before the writers run. That order matters: the orientation sums marked
// triangles only, and the OBJ and STL writers skip unmarked ones and take their corner order from
// forwardCorners. Vertex ids are checked against kGeometryVertexLimit because they index the
// mesh's fixed arrays.
bool ValidId(int32_t id)
{
    return id >= 0 && id < kGeometryVertexLimit;
}

// The first line of the OBJ and MTL files.
void PutHeading(TextOutput *out)
{
    PutText(out, "# Exported from Panorel 2 ");
    PutText(out, kMakerWebAddress);
    PutText(out, "\n");
}

void PutVector(TextOutput *out, const char *tag, Vec3 v)
{
    PutText(out, tag);
    PutFixed8(out, v.x);
    PutText(out, " ");
    PutFixed8(out, v.y);
    PutText(out, " ");
    PutFixed8(out, v.z);
    PutText(out, "\n");
}

// One OBJ face corner: solid vertex / net vertex / normal, each 1-based.
void PutCorner(TextOutput *out, int32_t solid, int32_t net, int32_t normal)
{
    PutDecimal(out, solid + 1);
    PutText(out, "/");
    PutDecimal(out, net + 1);
    PutText(out, "/");
    // The normal's number already counts from 1, unlike the two ids: solid 4, net 11, normal 3
    // gives 5/12/3.
    PutDecimal(out, normal);
}

void Put32LE(std::vector<unsigned char> *b, uint32_t v)
{
    // Shifting takes the lowest byte first whatever the machine's own byte order: 0x01020304 is
    // stored as 04 03 02 01.
    for (int32_t k = 0; k < 4; k++) b->push_back((unsigned char)(v >> (8 * k)));
}

void PutFloatLE(std::vector<unsigned char> *b, double v)
{
    // Narrowed to single precision first, then copied bit for bit, since reading a float through
    // an integer pointer is undefined in C++. 1.0 becomes 00 00 80 3F.
    float f = (float)v;
    uint32_t bits;
    std::memcpy(&bits, &f, sizeof bits);
    Put32LE(b, bits);
}

// The bundle's files, named after the chosen path with the safe base name.
struct BundlePaths {
    // The bare name used inside the OBJ and MTL text for the material and for the .mtl and .jpg
    // references; the records below say where the files go.
    char base[kPathMaxChars + 1];
    PathRecord obj, jpg, mtl, stl;
};

bool MakeBundlePaths(const PathRecord *path, BundlePaths *p)
{
    p->obj = *path;
    // The OBJ keeps the chosen path unchanged. Any failure here, or a base name that ends up
    // empty, stops the bundle before a file is opened.
    if (PathFileName(p->base, sizeof p->base, path->path) != 0) return false;
    StripExtension(p->base);
    MakeFileNameSafe(p->base);
    return p->base[0] != 0 && PathWithExtension(path, &p->jpg, ".jpg", true) &&
           PathWithExtension(path, &p->mtl, ".mtl", true) &&
           PathWithExtension(path, &p->stl, ".stl", true);
}

int16_t WriteBundle(SessionGlobals *globals, const PathRecord *path)
{
    BundlePaths paths;
    if (!MakeBundlePaths(path, &paths)) {
        ShowExportFailure(path->path, kFileOpenFailed);
        return kFileOpenFailed;
    }
    WorkStore *ws = globals->workStore;
    // The mesh takes hundreds of kilobytes, too much to put on the stack, so each return below has
    // to delete it.
    ExportMesh *mesh = new ExportMesh;
    int16_t first = kExportOk;
    // The mesh is read with the net that the texture's render builds, so that
    // the texture coordinates address the texture.
    if (!UpdateGeometryNet(&ws->outputNet, gSettings->outputMode, HostBufferProcs()) ||
        !LoadExportMesh(&ws->outputNet, mesh) || MarkExportTriangles(mesh) == 0) {
        delete mesh;
        ShowExportFailure(path->path, kExportNoPolyhedron);
        return kExportNoPolyhedron;
    }
    // Needs the marks just set, and must precede the writers, which read the order it stores.
    OrientExportMesh(mesh);
    gSettings->exportKind = kExportObjTexture;
    uint8_t dirty = 0;
    // The mesh holds its own copies by now, so nothing the texture job does to the net can change
    // what the writers below put out.
    int16_t status = StartExport(globals, &paths.jpg, &dirty, kExportJobJpeg);
    if (status == kExportCancelled) {
        delete mesh;
        return status;
    }
    // Apart from cancellation, a failed file does not stop the others; first collects the status
    // to return.
    NoteExportFailure(&first, status, paths.jpg.path);
    NoteExportFailure(&first, WriteObj(mesh, &paths.obj, paths.base, PlatformSystemSeconds()),
                      paths.obj.path);
    NoteExportFailure(&first, WriteStl(mesh, &paths.stl), paths.stl.path);
    NoteExportFailure(&first, WriteMtl(&paths.mtl, paths.base), paths.mtl.path);
    delete mesh;
    return first;
}

} // namespace

bool LoadExportMesh(const NetModel *model, ExportMesh *mesh)
{
    mesh->solidVertexCount = mesh->netVertexCount = mesh->triangleCount = 0;
    int32_t faces = GeometrySolidFaceCount(model);
    mesh->solidFaceCount = faces < 0 ? 0 : faces > kGeometryFaceLimit ? kGeometryFaceLimit : faces;
    int32_t ids[kGeometryCornerLimit];
    for (int32_t f = 0; f < mesh->solidFaceCount; f++) {
        int32_t n = GeometrySolidFaceCorners(model, f, ids);
        // The vertex count is the largest valid id plus one: faces using 0, 4 and 7 give 8. Unused
        // ids in between are loaded too, so that an id stays usable as an index.
        for (int32_t k = 0; k < n && k < kGeometryCornerLimit; k++)
            if (ValidId(ids[k]) && ids[k] >= mesh->solidVertexCount)
                mesh->solidVertexCount = ids[k] + 1;
    }
    for (int32_t i = 0; i < mesh->solidVertexCount; i++)
        mesh->solidVertices[i] = GeometrySolidVertex(model, i);
    int32_t netFaces = GeometryNetFaceCount(model);
    for (int32_t f = 0; f < netFaces && f < kGeometryFaceLimit; f++) {
        int32_t n = GeometryNetFaceCorners(model, f, ids);
        for (int32_t k = 0; k < n && k < kGeometryCornerLimit; k++)
            if (ValidId(ids[k]) && ids[k] >= mesh->netVertexCount)
                mesh->netVertexCount = ids[k] + 1;
    }
    for (int32_t i = 0; i < mesh->netVertexCount; i++)
        GeometryNetVertex(model, i, &mesh->netVertices[i][0], &mesh->netVertices[i][1]);
    int32_t triangles = GeometryTriangleCount(model);
    for (int32_t t = 0; t < triangles && mesh->triangleCount < kGeometryVertexLimit; t++) {
        ExportMeshTriangle *e = &mesh->triangles[mesh->triangleCount];
        // A refused triangle does not advance the count, so its slot is used again and the stored
        // triangles stay contiguous.
        if (!GeometryTriangleAt(model, t, &e->t)) continue;
        e->mark = 0;
        mesh->triangleCount++;
    }
    // A defined starting order, 2, 1, 0, until OrientExportMesh decides.
    mesh->forwardCorners = 0;
    return mesh->solidVertexCount > 0 && mesh->triangleCount > 0;
}

int32_t MarkExportTriangles(ExportMesh *mesh)
{
    // Tag f holds the piece + 1 that first showed solid face f (0: none yet);
    // piece 0 is a real piece.
    std::vector<int32_t> tags((size_t)kGeometryFaceLimit, 0);
    int32_t marked = 0;
    for (int32_t i = 0; i < mesh->triangleCount; i++) {
        ExportMeshTriangle *e = &mesh->triangles[i];
        const GeometryTriangle &t = e->t;
        e->mark = 0;
        // Tabs and corner marks are dropped here, as are triangles with no solid face, whose index
        // is -1.
        if (!t.faceTriangle || t.solidFace < 0 || t.solidFace >= kGeometryFaceLimit) continue;
        bool corners = true;
        for (int32_t k = 0; k < 3; k++)
            corners = corners && ValidId(t.solidVertex[k]) &&
                      t.solidVertex[k] < mesh->solidVertexCount && ValidId(t.netVertex[k]) &&
                      t.netVertex[k] < mesh->netVertexCount;
        // Checked before the tag is claimed, so that a triangle with unusable corners cannot
        // reserve its face for a piece that then writes nothing of it.
        if (!corners) continue;
        int32_t &tag = tags[(size_t)t.solidFace];
        // If face 5 is first met in piece 2, its tag becomes 3. Further triangles of face 5 in
        // piece 2 match and are marked, while those in piece 4 would need tag 5 and are left out.
        if (tag == 0) tag = t.piece + 1;
        if (tag != t.piece + 1) continue;
        e->mark = 1;
        marked++;
    }
    return marked;
}

int32_t WrittenCorner(const ExportMesh *mesh, const GeometryTriangle *t, int32_t i)
{
    // With forwardCorners 0, i = 0, 1, 2 picks corners 2, 1, 0.
    return t->solidVertex[mesh->forwardCorners ? i : 2 - i];
}

void OrientExportMesh(ExportMesh *mesh)
{
    // The volume that the written triangles enclose, about the vertices'
    // centre; outward-facing triangles enclose a positive one.
    mesh->forwardCorners = 0;
    Vec3 c = {0.0, 0.0, 0.0};
    for (int32_t i = 0; i < mesh->solidVertexCount; i++) {
        Vec3 v = WrittenVertex(mesh, i);
        c = Vec3{c.x + v.x, c.y + v.y, c.z + v.z};
    }
    // Avoids dividing by zero for a mesh without vertices.
    double n = mesh->solidVertexCount > 0 ? mesh->solidVertexCount : 1;
    c = Vec3{c.x / n, c.y / n, c.z / n};
    double volume = 0.0;
    for (int32_t i = 0; i < mesh->triangleCount; i++) {
        if (!mesh->triangles[i].mark) continue;
        Vec3 p[3];
        for (int32_t k = 0; k < 3; k++) {
            Vec3 v = WrittenVertex(mesh, WrittenCorner(mesh, &mesh->triangles[i].t, k));
            p[k] = Vec3{v.x - c.x, v.y - c.y, v.z - c.z};
        }
        // Adds the determinant of the three corners, six times the signed volume of the
        // tetrahedron they form with the centre. Corners (1,0,0), (0,1,0), (0,0,1) add 1; the same
        // corners in reverse add -1. Only the sign of the sum is used, so the factor six is left
        // in.
        volume += p[0].x * (p[1].y * p[2].z - p[1].z * p[2].y) -
                  p[0].y * (p[1].x * p[2].z - p[1].z * p[2].x) +
                  p[0].z * (p[1].x * p[2].y - p[1].y * p[2].x);
    }
    // The sum was taken in the order 2, 1, 0, because the flag was cleared first. Reversing the
    // corners negates every term, so a negative sum means that 0, 1, 2 faces outwards.
    mesh->forwardCorners = volume < 0.0 ? 1 : 0;
}

Vec3 WrittenVertex(const ExportMesh *mesh, int32_t id)
{
    // An id outside the mesh gives the origin instead of reading past the loaded vertices.
    Vec3 v = ValidId(id) && id < mesh->solidVertexCount ? mesh->solidVertices[id] : Vec3{0, 0, 0};
    // Negating one axis is a reflection, which reverses the turning sense of every triangle. The
    // orientation and the normals must therefore be worked out from these coordinates, not from
    // the stored ones.
    return Vec3{-v.x, v.y, v.z};
}

Vec3 WrittenNormal(const ExportMesh *mesh, const GeometryTriangle *t)
{
    Vec3 p0 = WrittenVertex(mesh, WrittenCorner(mesh, t, 0));
    Vec3 p1 = WrittenVertex(mesh, WrittenCorner(mesh, t, 1));
    Vec3 p2 = WrittenVertex(mesh, WrittenCorner(mesh, t, 2));
    Vec3 a = {p1.x - p0.x, p1.y - p0.y, p1.z - p0.z}, b = {p2.x - p1.x, p2.y - p1.y, p2.z - p1.z};
    // Cross product of two successive edges. For (0,0,0), (1,0,0), (0,1,0) the edges are (1,0,0)
    // and (-1,1,0), giving (0,0,1): counter-clockwise corners point the normal at the viewer.
    Vec3 n = {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
    double length = std::sqrt(n.x * n.x + n.y * n.y + n.z * n.z);
    // Written as a negated test so that a length that is not a number also takes the fallback.
    if (!(length > 0.0)) return Vec3{0.0, 0.0, 1.0};
    return Vec3{n.x / length, n.y / length, n.z / length};
}

FileStatus WriteObj(const ExportMesh *mesh, const PathRecord *path, const char *baseName,
                    int64_t seconds)
{
    FileStatus status = kFileOk;
    TextOutput *out = OpenTextOutput(path, &status);
    if (!out) return status;
    char date[64];
    FormatDateText(date, sizeof date, seconds);
    PutHeading(out);
    PutText(out, "# ");
    PutText(out, date);
    PutText(out, "\n\nmtllib ");
    PutText(out, baseName);
    PutText(out, ".mtl\n\ng PanorelPolyhedron\n\n");
    // Every loaded vertex is written, used or not, because the face lines refer to vertices by
    // position, id plus one.
    for (int32_t i = 0; i < mesh->solidVertexCount; i++)
        PutVector(out, "v ", WrittenVertex(mesh, i));
    PutText(out, "\n");
    // One normal for each marked triangle, in mesh order; the face loop below numbers them by the
    // same walk, so both must skip the same triangles.
    for (int32_t i = 0; i < mesh->triangleCount; i++)
        if (mesh->triangles[i].mark)
            PutVector(out, "vn ", WrittenNormal(mesh, &mesh->triangles[i].t));
    PutText(out, "\n");
    for (int32_t i = 0; i < mesh->netVertexCount; i++) {
        PutText(out, "vt ");
        PutFixed8(out, mesh->netVertices[i][0]);
        PutText(out, " ");
        // The net's y runs downwards while OBJ texture coordinates run upwards: a stored 0.25 is
        // written as 0.75.
        PutFixed8(out, 1.0 - mesh->netVertices[i][1]);
        PutText(out, "\n");
    }
    PutText(out, "\nusemtl ");
    PutText(out, baseName);
    PutText(out, "_material\n\n");
    int32_t k = 0;
    for (int32_t i = 0; i < mesh->triangleCount; i++) {
        if (!mesh->triangles[i].mark) continue;
        const GeometryTriangle &t = mesh->triangles[i].t;
        k++;
        PutText(out, "f ");
        for (int32_t i = 0; i < 3; i++) {
            // One index serves both ids, so that each solid vertex keeps its own texture point
            // when the order is reversed.
            int32_t c = mesh->forwardCorners ? i : 2 - i;
            PutCorner(out, t.solidVertex[c], t.netVertex[c], k);
            PutText(out, i < 2 ? " " : "\n");
        }
    }
    PutText(out, "\n");
    // The individual puts are not checked; the status returned is the one from closing.
    return CloseTextOutput(out);
}

FileStatus WriteMtl(const PathRecord *path, const char *baseName)
{
    FileStatus status = kFileOk;
    TextOutput *out = OpenTextOutput(path, &status);
    if (!out) return status;
    PutHeading(out);
    PutText(out, "#\n\nnewmtl ");
    // Must spell the same name as the OBJ's usemtl line, or the faces find no material.
    PutText(out, baseName);
    PutText(out, "_material\nd 1.00000\nillum 2\nKd 1.0 1.0 1.0\nKa 1.0 1.0 1.0\n"
                 "Ks 0.5 0.5 0.9\nKe 0.0 0.0 0.0\nmap_Kd ");
    PutText(out, baseName);
    PutText(out, ".jpg\n");
    return CloseTextOutput(out);
}

FileStatus WriteStl(const ExportMesh *mesh, const PathRecord *path)
{
    // Moved so that every coordinate is at least 0 and each axis reaches 0.
    Vec3 m = WrittenVertex(mesh, 0);
    // Takes the lowest value on each axis separately, so the corner m need not be a vertex. A
    // solid spanning -1 to 1 on an axis ends up spanning 0 to 2.
    for (int32_t i = 1; i < mesh->solidVertexCount; i++) {
        Vec3 v = WrittenVertex(mesh, i);
        m = Vec3{v.x < m.x ? v.x : m.x, v.y < m.y ? v.y : m.y, v.z < m.z ? v.z : m.z};
    }
    int32_t count = 0;
    for (int32_t i = 0; i < mesh->triangleCount; i++) count += mesh->triangles[i].mark ? 1 : 0;
    // The published binary form, little-endian: 80 header bytes, the count,
    // and per triangle its normal, three corners and a zero attribute word.
    std::vector<unsigned char> bytes(80, 0);
    // 80 header bytes and a 4-byte count, then 50 bytes a triangle: twelve floats and a 2-byte
    // word. Twelve triangles make 684 bytes.
    bytes.reserve(84 + 50 * (size_t)count);
    Put32LE(&bytes, (uint32_t)count);
    for (int32_t i = 0; i < mesh->triangleCount; i++) {
        if (!mesh->triangles[i].mark) continue;
        const GeometryTriangle &t = mesh->triangles[i].t;
        // The shift by m is not needed here, as moving a solid leaves its normals unchanged.
        Vec3 n = WrittenNormal(mesh, &t);
        PutFloatLE(&bytes, n.x);
        PutFloatLE(&bytes, n.y);
        PutFloatLE(&bytes, n.z);
        for (int32_t i = 0; i < 3; i++) {
            Vec3 v = WrittenVertex(mesh, WrittenCorner(mesh, &t, i));
            PutFloatLE(&bytes, v.x - m.x);
            PutFloatLE(&bytes, v.y - m.y);
            PutFloatLE(&bytes, v.z - m.z);
        }
        bytes.push_back(0);
        bytes.push_back(0);
    }
    PlatformFile file;
    // The file is opened only once the whole content is ready in memory.
    FileStatus status = OpenPathRecord(path, &file, kOpenForWrite);
    if (status != kFileOk) return status;
    int64_t n = (int64_t)bytes.size();
    status = WriteBytes(file, &n, bytes.data());
    if (status != kFileOk) {
        // A failed write abandons the file rather than closing it as finished.
        PlatformAbandon(&file);
        return status;
    }
    return CloseFile(&file);
}

int16_t ExportObjBundle(SessionGlobals *globals, const PathRecord *path)
{
    if (!globals || !globals->workStore || !gSettings || !path) return kExportNoSurface;
    SettingsRecord *s = gSettings;
    // The originals are kept before anything is overwritten. Tabs go to zero to match the tabless
    // net that UpdateGeometryNet asks for, and the mode is switched because WriteBundle reads it
    // from the settings.
    float tabs = s->tabs;
    int32_t tabsPercent = s->tabsPercent, mode = s->outputMode;
    s->tabs = 0.0f;
    s->tabsPercent = 0;
    s->outputMode = GeometryExportMode(mode);
    int16_t status = WriteBundle(globals, path);
    // WriteBundle's early returns all come back through here, so failure and cancellation restore
    // the settings too.
    s->tabs = tabs;
    s->tabsPercent = tabsPercent;
    s->outputMode = mode;
    return status;
}

int16_t ExportObjWithDialog(SessionGlobals *globals)
{
    if (!globals || !gSettings) return kExportNoSurface;
    char name[kPathMaxChars + 1];
    CopyText(name, sizeof name, "Polyhedron.obj");
    StripExtension(name);
    PathRecord path;
    // A false result from the dialog is reported as a cancellation, and no file is touched.
    if (!ChooseExportPath(globals, name, 6, "Save a Wavefront .obj file", &path))
        return kExportCancelled;
    return ExportObjBundle(globals, &path);
}

// The geometry export on a cube built by hand through the net store, whose
// net shows one face twice (in pieces 0 and 1) and has a tab: the OBJ and
// STL write each face once, facing outwards, with the mirror applied and
// the normals following it; admesh and qconvex agree on the solid; the
// bundle's names and the output without a polyhedron; and the stored convex
// solids, once their nets have triangles.
#include "export/geometry_export.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "base/text.h"
#include "export/export_commands.h"
#include "export/export_jobs.h"
#include "export/export_status.h"
#include "images/jpeg_codec.h"
#include "polyhedra/net_model.h"
#include "tests/export/export_fixture.h"

namespace {

const double kCube[8][3] = {{-0.5, -0.5, -0.5}, {0.5, -0.5, -0.5}, {0.5, 0.5, -0.5},
                            {-0.5, 0.5, -0.5},  {-0.5, -0.5, 0.5}, {0.5, -0.5, 0.5},
                            {0.5, 0.5, 0.5},    {-0.5, 0.5, 0.5}};
// Counter-clockwise seen from outside.
const int32_t kCubeFaces[6][4] = {{0, 3, 2, 1}, {4, 5, 6, 7}, {0, 1, 5, 4},
                                  {3, 7, 6, 2}, {0, 4, 7, 3}, {1, 2, 6, 5}};

// The cube's solid (faces wound clockwise or counter-clockwise seen from
// outside), and a net of seven squares: net face f shows solid face f in
// piece 0 (faces 0..3) or 1 (4, 5), and net face 6 shows face 2 again in
// piece 1.  Two triangles a face, then a free triangle (a tab).
void BuildCube(NetModel *m, bool clockwise, bool mirror)
{
    InitNetModel(m);
    BeginNetModel(m, nullptr, kNetVertexLimit, kNetFaceLimit);
    for (const double *p : kCube) AddSolidVertexXYZ(m, p[0], p[1], p[2], 0.0001);
    for (const int32_t *f : kCubeFaces) {
        int32_t ids[4];
        for (int32_t k = 0; k < 4; k++) ids[k] = clockwise ? f[3 - k] : f[k];
        SolidFaceRequest r;
        InitSolidFaceRequest(&r);
        r.corners = ids;
        r.count = 4;
        ASSERT_EQ(AddSolidFace(m, &r), 1);
    }
    const int32_t shows[7] = {0, 1, 2, 3, 4, 5, 2}, piece[7] = {0, 0, 0, 0, 1, 1, 1};
    int32_t t = 0;
    for (int32_t f = 0; f < 7; f++) {
        int32_t ids[4];
        for (int32_t k = 0; k < 4; k++) {
            ids[k] = 4 * f + k;
            NetVertexRecord v = {0.1 * f + 0.05 * (k == 1 || k == 2),
                                 0.1 + 0.05 * (k >= 2),
                                 -1,
                                 piece[f],
                                 ids[k],
                                 1};
            SetNetVertexRecord(m, ids[k], &v);
            m->vertices[ids[k]].x = (float)v.x;
            m->vertices[ids[k]].y = (float)v.y;
        }
        ASSERT_EQ(AddNetFace(m, ids, 4, false, 0), f);
        m->faces[f].source = shows[f];
        m->faces[f].cornerOffset = 0;
        m->faces[f].piece = (int16_t)piece[f];
        static const int32_t kHalves[2][3] = {{0, 1, 2}, {0, 2, 3}};
        for (const int32_t *tri : kHalves) {
            NetTriangle &nt = m->triangles[t++];
            for (int32_t k = 0; k < 3; k++) nt.vertex[k] = ids[tri[k]];
            nt.face = (int16_t)f;
            nt.piece = (int16_t)piece[f];
            nt.kind = kTriangleFace;
        }
    }
    NetTriangle &tab = m->triangles[t++];
    tab.vertex[0] = 0, tab.vertex[1] = 1, tab.vertex[2] = 2;
    tab.face = 0;
    tab.piece = 0;
    tab.kind = kTriangleFree;
    m->triangleCount = t;
    m->mirror = mirror ? 1 : 0;
    m->solidReady = m->netReady = 1;
}

std::vector<std::string> LinesOf(const std::string &text)
{
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

std::vector<std::vector<double>> Numbers(const std::vector<std::string> &lines, const char *tag)
{
    std::vector<std::vector<double>> out;
    for (const std::string &line : lines) {
        if (line.rfind(tag, 0) != 0) continue;
        std::istringstream in(line.substr(strlen(tag)));
        std::vector<double> v;
        for (double d; in >> d;) v.push_back(d);
        out.push_back(v);
    }
    return out;
}

float FloatAt(const std::vector<unsigned char> &b, size_t at)
{
    uint32_t bits = (uint32_t)b[at] | (uint32_t)b[at + 1] << 8 | (uint32_t)b[at + 2] << 16 |
                    (uint32_t)b[at + 3] << 24;
    float f;
    std::memcpy(&f, &bits, 4);
    return f;
}

PathRecord Record(const std::string &path)
{
    PathRecord p;
    CopyText(p.path, sizeof p.path, path.c_str());
    return p;
}

// A line of admesh's report after its label, "" when absent.
std::string AdmeshValue(const std::string &report, const std::string &label)
{
    size_t at = report.find(label);
    if (at == std::string::npos) return "";
    size_t colon = report.find(':', at);
    size_t end = report.find('\n', colon);
    std::istringstream in(report.substr(colon + 1, end - colon - 1));
    std::string v;
    in >> v;
    return v;
}

// admesh finds the STL one closed part, consistently wound and facing out,
// whose volume is the hull's of the vertices (qconvex).
void ExpectClosedHull(const std::string &stl, const std::vector<std::vector<double>> &vertices,
                      const std::string &scratch)
{
    if (!ToolPresent("/usr/bin/admesh") || !ToolPresent("/usr/bin/qconvex")) return;
    std::string report = RunTool("/usr/bin/admesh '" + stl + "' 2>&1");
    for (const char *label : {"Degenerate facets", "Edges fixed", "Backwards edges",
                              "Facets reversed", "Normals fixed"})
        EXPECT_EQ(AdmeshValue(report, label), "0") << label << " in " << stl << "\n" << report;
    EXPECT_EQ(AdmeshValue(report, "Number of parts"), "1") << report;
    std::string points = "3\n" + std::to_string(vertices.size()) + "\n";
    for (const std::vector<double> &p : vertices)
        points +=
            std::to_string(p[0]) + " " + std::to_string(p[1]) + " " + std::to_string(p[2]) + "\n";
    PutFileBytes(scratch, points);
    std::string hull = RunTool("/usr/bin/qconvex FA < '" + scratch + "'");
    size_t at = hull.find("volume:");
    ASSERT_NE(at, std::string::npos) << hull;
    double volume = std::stod(AdmeshValue(report, "Volume"));
    EXPECT_NEAR(volume, std::stod(hull.substr(at + 7)), 1e-4 * volume) << stl << "\n" << report;
}

} // namespace

TEST(GeometryExport, ObjAndStlWriteEachFaceOnceFacingOutwards)
{
    ExportFixture fx;
    struct Case {
        bool clockwise, mirror;
    } cases[] = {{true, false}, {false, false}, {true, true}};
    std::vector<std::vector<double>> unmirrored;
    for (const Case &c : cases) {
        std::unique_ptr<NetModel> model(new NetModel);
        BuildCube(model.get(), c.clockwise, c.mirror);
        std::unique_ptr<ExportMesh> mesh(new ExportMesh);
        ASSERT_TRUE(LoadExportMesh(model.get(), mesh.get()));
        EXPECT_EQ(MarkExportTriangles(mesh.get()), 12);
        OrientExportMesh(mesh.get());
        std::string name = std::string(c.clockwise ? "cw" : "ccw") + (c.mirror ? "m" : "");
        PathRecord obj = Record(fx.Path(name + ".obj")), stl = Record(fx.Path(name + ".stl"));
        ASSERT_EQ(WriteObj(mesh.get(), &obj, name.c_str(), 1709209696), kFileOk);
        ASSERT_EQ(WriteStl(mesh.get(), &stl), kFileOk);
        FreeNetModelTables(model.get());

        std::vector<unsigned char> objBytes = FileBytes(obj.path);
        std::string text(objBytes.begin(), objBytes.end());
        EXPECT_EQ(text.find('\r'), std::string::npos);
        std::vector<std::string> lines = LinesOf(text);
        ASSERT_GT(lines.size(), 5u);
        EXPECT_EQ(lines[1], "# on 29 February 2024 at 12:28:16");
        EXPECT_EQ(lines[3], "mtllib " + name + ".mtl");
        std::vector<std::vector<double>> v = Numbers(lines, "v "), vn = Numbers(lines, "vn ");
        std::vector<std::vector<double>> vt = Numbers(lines, "vt ");
        ASSERT_EQ(v.size(), 8u);
        EXPECT_EQ(vn.size(), 12u);
        EXPECT_EQ(vt.size(), 28u);
        EXPECT_NE(text.find("v 0.50000000 -0.50000000 0.50000000\n"), std::string::npos);
        // The mirror turns x over and keeps y and z.
        if (!c.mirror && c.clockwise) unmirrored = v;
        for (size_t i = 0; c.mirror && i < 8; i++) {
            EXPECT_EQ(v[i][0], -unmirrored[i][0]);
            EXPECT_EQ(v[i][1], unmirrored[i][1]);
            EXPECT_EQ(v[i][2], unmirrored[i][2]);
        }
        // Faces: 12, each corner's normal its own, the repeated face's net
        // vertices (24..27) never used.
        int32_t faces = 0;
        for (const std::string &line : lines) {
            if (line.rfind("f ", 0) != 0) continue;
            faces++;
            std::istringstream in(line.substr(2));
            for (std::string corner; in >> corner;) {
                int s = 0, t = 0, n = 0;
                ASSERT_EQ(sscanf(corner.c_str(), "%d/%d/%d", &s, &t, &n), 3) << line;
                EXPECT_EQ(n, faces);
                EXPECT_LE(t, 24) << line;
                EXPECT_GE(s, 1);
                EXPECT_LE(s, 8);
            }
        }
        EXPECT_EQ(faces, 12);

        // STL: 84 + 50 T bytes, coordinates from 0, each normal that of its
        // triangle as written and pointing away from the middle.
        std::vector<unsigned char> b = FileBytes(stl.path);
        ASSERT_EQ(b.size(), 84u + 50u * 12u);
        EXPECT_EQ(b[80] | b[81] << 8 | b[82] << 16 | b[83] << 24, 12);
        double lowest[3] = {9, 9, 9}, volume = 0;
        for (size_t t = 0; t < 12; t++) {
            size_t at = 84 + 50 * t;
            double n[3], p[3][3];
            for (int k = 0; k < 3; k++) n[k] = FloatAt(b, at + 4 * k);
            for (int j = 0; j < 3; j++)
                for (int k = 0; k < 3; k++) {
                    p[j][k] = FloatAt(b, at + 12 + 12 * j + 4 * k);
                    lowest[k] = std::min(lowest[k], p[j][k]);
                }
            double a[3], e[3], cross[3], mid[3];
            for (int k = 0; k < 3; k++) a[k] = p[1][k] - p[0][k], e[k] = p[2][k] - p[1][k];
            cross[0] = a[1] * e[2] - a[2] * e[1];
            cross[1] = a[2] * e[0] - a[0] * e[2];
            cross[2] = a[0] * e[1] - a[1] * e[0];
            double length =
                       std::sqrt(cross[0] * cross[0] + cross[1] * cross[1] + cross[2] * cross[2]),
                   outward = 0;
            for (int k = 0; k < 3; k++) {
                EXPECT_NEAR(n[k], cross[k] / length, 1e-6);
                mid[k] = (p[0][k] + p[1][k] + p[2][k]) / 3 - 0.5;
                outward += n[k] * mid[k];
            }
            EXPECT_GT(outward, 0.0) << name << " triangle " << t;
            volume += (p[0][0] * (p[1][1] * p[2][2] - p[1][2] * p[2][1]) -
                       p[0][1] * (p[1][0] * p[2][2] - p[1][2] * p[2][0]) +
                       p[0][2] * (p[1][0] * p[2][1] - p[1][1] * p[2][0])) /
                      6;
            EXPECT_EQ(b[at + 48] | b[at + 49], 0);
        }
        for (double l : lowest) EXPECT_EQ(l, 0.0);
        EXPECT_NEAR(volume, 1.0, 1e-6) << name;

        ExpectClosedHull(stl.path, v, fx.Path("points.txt"));
    }
}

TEST(GeometryExport, TheBundleBesideTheChosenNameOrNothing)
{
    ExportFixture fx;
    HostAnswers host;
    fx.MakeSource(64, 32, 1, [](float, float v, float c[4]) {
        c[0] = v, c[1] = 1 - v, c[2] = 0.5f, c[3] = 1;
    });
    fx.settings.sourceLoaded = 1;
    fx.settings.faceSize = 64;
    host.Install(&fx.host);

    // Without a polyhedron: nothing written, and the reason.
    host.Answer(kHostExportObj, fx.Path("flat.obj"));
    fx.settings.outputMode = 1;
    EXPECT_EQ(RunHostExportRequest(&fx.globals, &host.request), kExportNoPolyhedron);
    ASSERT_EQ(host.alerts.size(), 1u);
    EXPECT_NE(host.alerts[0].find("the output has no polyhedron"), std::string::npos);
    EXPECT_EQ(FolderNames(fx.folder), std::set<std::string>{});

    // The cube (output 7), its net already built as the texture's render
    // builds it, so that the export reads the hand-built one.
    NetModel *m = &fx.store->outputNet;
    BuildCube(m, true, false);
    m->key = {7, 1.0f, 0.0f, 0, 0.0f, 1, 0, 1, m->faceOffsetX, m->faceOffsetY, m->faceScale};
    fx.settings.outputMode = 7;
    fx.settings.tabs = 33.0f;
    host.alerts.clear();
    host.Answer(kHostExportObj, fx.Path("my model.obj"));
    ASSERT_EQ(RunHostExportRequest(&fx.globals, &host.request), 0) << host.alerts.size();
    EXPECT_EQ(FolderNames(fx.folder), (std::set<std::string>{"my model.obj", "my_model.jpg",
                                                             "my_model.mtl", "my_model.stl"}));
    EXPECT_EQ(fx.settings.outputMode, 7);
    EXPECT_EQ(fx.settings.tabs, 33.0f);
    std::vector<unsigned char> objBytes = FileBytes(fx.Path("my model.obj"));
    std::string obj(objBytes.begin(), objBytes.end());
    EXPECT_NE(obj.find("\nmtllib my_model.mtl\n"), std::string::npos);
    EXPECT_NE(obj.find("\nusemtl my_model_material\n"), std::string::npos);
    std::vector<unsigned char> mtlBytes = FileBytes(fx.Path("my_model.mtl"));
    std::vector<std::string> mtl = LinesOf(std::string(mtlBytes.begin(), mtlBytes.end()));
    ASSERT_EQ(mtl.size(), 11u);
    EXPECT_EQ(mtl[0], obj.substr(0, obj.find('\n')));
    EXPECT_EQ(mtl[3], "newmtl my_model_material");
    EXPECT_EQ(mtl[10], "map_Kd my_model.jpg");
    EXPECT_EQ(FileBytes(fx.Path("my_model.stl")).size(), 684u);
    if (ToolPresent("/usr/bin/identify")) {
        EXPECT_EQ(RunTool("/usr/bin/identify -format '%m %wx%h' '" + fx.Path("my_model.jpg") + "'"),
                  "JPEG 64x64");
    }
    EXPECT_EQ(host.alerts, std::vector<std::string>{});
    FreeNetModelTables(m);
}

// The convex stored solids, built as the bundle builds them: each closed,
// facing out, with the hull's volume.
TEST(GeometryExport, StoredConvexSolidsAreClosedHulls)
{
    ExportFixture fx;
    const int32_t modes[] = {6, 7, 8, 9, 10, 25, 26, 27, 28, 29, 30, 31, 32, 33, 34};
    for (int32_t mode : modes) {
        NetModel *m = &fx.store->outputNet;
        InitNetModel(m);
        ASSERT_TRUE(UpdateGeometryNet(m, GeometryExportMode(mode), nullptr)) << mode;
        std::unique_ptr<ExportMesh> mesh(new ExportMesh);
        ASSERT_TRUE(LoadExportMesh(m, mesh.get())) << mode;
        ASSERT_GT(MarkExportTriangles(mesh.get()), 0) << mode;
        OrientExportMesh(mesh.get());
        PathRecord stl = Record(fx.Path(std::to_string(mode) + ".stl"));
        ASSERT_EQ(WriteStl(mesh.get(), &stl), kFileOk);
        std::vector<std::vector<double>> v;
        for (int32_t i = 0; i < mesh->solidVertexCount; i++) {
            Vec3 p = WrittenVertex(mesh.get(), i);
            v.push_back({p.x, p.y, p.z});
        }
        ExpectClosedHull(stl.path, v, fx.Path("points.txt"));
        FreeNetModelTables(m);
    }
}

// The texture's render finds the net that the export reads (built with the
// same inputs), so that the texture coordinates address the texture.
TEST(GeometryExport, TheTexturesRenderUsesTheExportsNet)
{
    ExportFixture fx;
    fx.MakeSource(64, 32, 1,
                  [](float u, float v, float c[4]) { c[0] = u, c[1] = v, c[2] = 0.5f, c[3] = 1; });
    fx.settings.sourceLoaded = 1;
    fx.settings.faceSize = 32;
    fx.settings.outputMode = 10;
    fx.settings.tabs = 0.0f;
    NetModel *m = &fx.store->outputNet;
    InitNetModel(m);
    ASSERT_TRUE(UpdateGeometryNet(m, 10, nullptr));
    int32_t builds = m->buildCount;
    fx.settings.exportKind = kExportObjTexture;
    uint8_t cancel = 0;
    PathRecord jpg = Record(fx.Path("t.jpg"));
    ASSERT_EQ(ExportJpeg(&fx.globals, &jpg, &cancel), kExportOk);
    EXPECT_EQ(m->buildCount, builds);
    FreeNetModelTables(m);
}

namespace {

// The direction of the sphere at (u, v) of an equirectangular picture:
// longitude from +z toward +x, growing to the left; latitude toward +y.
Vec3 EquirectangularDirection(double u, double v)
{
    double lon = (0.5 - u) * 2 * M_PI, lat = (0.5 - v) * M_PI;
    return Vec3{std::cos(lat) * std::sin(lon), std::sin(lat), std::cos(lat) * std::cos(lon)};
}

struct RgbImage {
    int32_t width = 0, height = 0;
    std::vector<unsigned char> rgb;
};

void TakeJpegRow(void *context, int32_t y, const unsigned char *row, int32_t width, int32_t n)
{
    RgbImage *image = static_cast<RgbImage *>(context);
    for (int32_t x = 0; x < width; x++)
        for (int32_t k = 0; k < 3; k++)
            image->rgb[((size_t)y * width + x) * 3 + k] = row[x * n + (n == 3 ? k : 0)];
}

RgbImage ReadJpeg(const std::string &path)
{
    std::vector<unsigned char> bytes = FileBytes(path);
    RgbImage image;
    int32_t w = 0, h = 0;
    DecodeJpegRows(bytes.data(), (int64_t)bytes.size(), 0, TakeJpegRow, &image, &w, &h);
    image.width = w, image.height = h;
    image.rgb.assign((size_t)w * h * 3, 0);
    DecodeJpegRows(bytes.data(), (int64_t)bytes.size(), h, TakeJpegRow, &image, &w, &h);
    return image;
}

} // namespace

// Each stored solid's bundle, from a source whose colour is its direction:
// the texture at the middle of a face (its vt centroid) shows the direction
// of that face's middle, the globe stands upright (+y is up, as in OBJ
// viewers) and reads as from outside (a written point (x, y, z) shows the
// direction (-x, y, z), so that east is to the right of the viewer facing
// it), and the texture is not mirrored on the faces.  Solids of every kind
// of option: negated (tetrahedron, cube), flipped (dodecahedron,
// icosahedron), neither (icomap) and generated (geodesic).
TEST(GeometryExport, TheTextureShowsEachFacesDirectionOnAnUprightGlobe)
{
    ExportFixture fx;
    HostAnswers host;
    fx.MakeSource(256, 128, 1, [](float u, float v, float c[4]) {
        Vec3 d = EquirectangularDirection(u, v);
        c[0] = (float)(d.x + 1) / 2, c[1] = (float)(d.y + 1) / 2, c[2] = (float)(d.z + 1) / 2;
        c[3] = 1;
    });
    fx.settings.sourceLoaded = 1;
    fx.settings.faceSize = 256;
    host.Install(&fx.host);
    InitNetModel(&fx.store->outputNet);
    for (int32_t mode : {6, 7, 9, 10, 47, 184}) {
        std::string name = "m" + std::to_string(mode);
        fx.settings.outputMode = mode;
        host.Answer(kHostExportObj, fx.Path(name + ".obj"));
        ASSERT_EQ(RunHostExportRequest(&fx.globals, &host.request), 0) << mode;
        std::vector<unsigned char> bytes = FileBytes(fx.Path(name + ".obj"));
        std::vector<std::string> lines = LinesOf(std::string(bytes.begin(), bytes.end()));
        std::vector<std::vector<double>> v = Numbers(lines, "v "), vt = Numbers(lines, "vt ");
        RgbImage texture = ReadJpeg(fx.Path(name + ".jpg"));
        ASSERT_EQ(texture.width, 256) << mode;
        int32_t faces = 0;
        for (const std::string &line : lines) {
            if (line.rfind("f ", 0) != 0) continue;
            std::istringstream in(line.substr(2));
            double c[3] = {0, 0, 0}, t[3][2];
            int32_t k = 0;
            for (std::string corner; in >> corner && k < 3; k++) {
                int s = 0, w = 0, n = 0;
                ASSERT_EQ(sscanf(corner.c_str(), "%d/%d/%d", &s, &w, &n), 3) << line;
                for (int32_t a = 0; a < 3; a++) c[a] += v[(size_t)s - 1][(size_t)a] / 3;
                t[k][0] = vt[(size_t)w - 1][0], t[k][1] = vt[(size_t)w - 1][1];
            }
            faces++;
            // Outward corners run counter-clockwise in the texture too (v up).
            double area = (t[1][0] - t[0][0]) * (t[2][1] - t[0][1]) -
                          (t[1][1] - t[0][1]) * (t[2][0] - t[0][0]);
            EXPECT_GT(area, 0.0) << mode << ": " << line;
            double u = (t[0][0] + t[1][0] + t[2][0]) / 3, w = 1 - (t[0][1] + t[1][1] + t[2][1]) / 3;
            int32_t x = std::min(texture.width - 1, (int32_t)(u * texture.width));
            int32_t y = std::min(texture.height - 1, (int32_t)(w * texture.height));
            const unsigned char *p = &texture.rgb[((size_t)y * texture.width + x) * 3];
            double shown[3], expected[3] = {-c[0], c[1], c[2]}, dot = 0, ls = 0, le = 0;
            for (int32_t a = 0; a < 3; a++) {
                shown[a] = p[a] / 127.5 - 1;
                dot += shown[a] * expected[a];
                ls += shown[a] * shown[a];
                le += expected[a] * expected[a];
            }
            EXPECT_GT(dot / std::sqrt(ls * le), std::cos(8 * M_PI / 180)) << mode << ": " << line;
        }
        EXPECT_GT(faces, 3) << mode;
        FreeNetModelTables(&fx.store->outputNet);
    }
    EXPECT_EQ(host.alerts, std::vector<std::string>{});
}

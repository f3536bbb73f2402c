// Renders through the job set-up, the mapping pass and the tile shading:
// directions decoded from a colour-coded source, antialiased shape borders,
// the graticule, and grid reuse between jobs.
#include <gtest/gtest.h>

#include <cmath>

#include <cstring>
#include <vector>

#include "polyhedra/net_model.h"
#include "polyhedra/output_map_deps.h"
#include "projections/angles.h"
#include "projections/geometry.h"
#include "projections/view_rotation.h"
#include "render/input_prep.h"
#include "render/job_setup.h"
#include "render/output_map.h"
#include "render/pixel_shading.h"
#include "render/tile_shading.h"
#include "render_fixture.h"

namespace {

// Source colour = its own normalised position, continuous across the seam
// of a wrapping source: red and green the cosine and sine of the longitude
// turn u, blue v.
void PositionColour(float u, float v, float c[4])
{
    c[0] = 0.5f + 0.5f * std::cos(6.2831853f * u);
    c[1] = 0.5f + 0.5f * std::sin(6.2831853f * u);
    c[2] = v;
    c[3] = 1.0f;
}

void DecodePosition(const float c[4], float *u, float *v)
{
    float a = std::atan2(c[1] - 0.5f, c[0] - 0.5f) / 6.2831853f;
    *u = a < 0.0f ? a + 1.0f : a;
    *v = c[2];
}

// Angle between the directions of two equirectangular source positions.
float SphereDistance(float u1, float v1, float u2, float v2)
{
    auto dir = [](float u, float v, double d[3]) {
        double lon = 6.283185307179586 * u, lat = 3.141592653589793 * (0.5 - v);
        d[0] = std::cos(lat) * std::sin(lon);
        d[1] = std::sin(lat);
        d[2] = std::cos(lat) * std::cos(lon);
    };
    double a[3], b[3];
    dir(u1, v1, a);
    dir(u2, v2, b);
    double dot = a[0] * b[0] + a[1] * b[1] + a[2] * b[2];
    return (float)std::acos(dot > 1.0 ? 1.0 : dot);
}

float WrapDistance(float a, float b)
{
    float d = std::fabs(a - b);
    return d > 0.5f ? 1.0f - d : d;
}

TEST(RenderPipeline, EquirectangularToEquirectangularIsTheIdentity)
{
    RenderFixture f;
    f.MakeSource(128, 64, 1, PositionColour);
    f.settings.outputMode = 1;
    std::vector<float> out = f.ShadeAll();
    float worst = 0.0f;
    for (int y = 2; y < 62; y++)
        for (int x = 0; x < 128; x++) {
            const float *c = &out[((size_t)y * 128 + x) * 4];
            float u, v;
            DecodePosition(c, &u, &v);
            worst = std::fmax(worst, WrapDistance(u, (x + 0.5f) / 128));
            worst = std::fmax(worst, std::fabs(v - (y + 0.5f) / 64));
            EXPECT_FLOAT_EQ(c[3], 1.0f);
        }
    EXPECT_LT(worst, 0.25f / 64); // well within a quarter pixel
}

TEST(RenderPipeline, DecodedDirectionsMatchTheMapping)
{
    // Output modes 11 Hammer, 14 rectilinear, 16 stereographic, 46 Mollweide.
    struct {
        int32_t mode;
        float fov, latitude;
    } kModes[] = {{11, 0, 0}, {14, 90, 30}, {16, 120, -90}, {46, 0, 0}}; // fov 0: the default
    for (const auto &m : kModes) {
        RenderFixture f;
        f.MakeSource(160, 96, 1, PositionColour);
        f.settings.outputMode = m.mode;
        if (m.fov > 0) f.settings.fov = m.fov;
        f.settings.latitude = m.latitude;
        std::vector<float> out = f.ShadeAll();
        auto probe = f.MakeProbe();
        int checked = 0;
        double sum = 0.0;
        const float kSourcePixel = 6.2831853f / 160;
        for (int y = 0; y < 96; y++)
            for (int x = 0; x < 160; x++) {
                PixelSample s;
                ComputePixelSample(x - 0.5f, y - 0.5f, probe->layer.get(), &s);
                if (s.code != kSampleInside || s.sourceV < 0.03f || s.sourceV > 0.97f) continue;
                const float *c = &out[((size_t)y * 160 + x) * 4];
                if (c[3] < 0.999f) continue; // a border pixel, blended
                float u, v;
                DecodePosition(c, &u, &v);
                // Within a few source pixels on the sphere where the footprint is
                // long (near the top corners of Mollweide a pixel spans many
                // longitudes), and well within one on average.
                float d = SphereDistance(u, v, s.sourceU, s.sourceV);
                EXPECT_LT(d, 2.5f * kSourcePixel) << m.mode << " " << x << "," << y;
                sum += d;
                checked++;
            }
        EXPECT_GT(checked, 5000) << m.mode;
        EXPECT_LT(sum / checked, 0.2 * kSourcePixel) << m.mode;
    }
}

TEST(RenderPipeline, ShapeBordersAreAntialiasedByArea)
{
    // A white source in Mollweide with a transparent result: every pixel's
    // alpha is the share of its area inside the ellipse, measured here by
    // mapping 16 x 16 points of the pixel.
    RenderFixture f;
    f.MakeSource(120, 60, 1, [](float, float, float c[4]) { c[0] = c[1] = c[2] = c[3] = 1.0f; });
    f.settings.outputMode = 46;
    f.settings.noBackdrop = 1;
    std::vector<float> out = f.ShadeAll();
    auto probe = f.MakeProbe();
    double errorSum = 0.0;
    int border = 0;
    for (int y = 0; y < 60; y++)
        for (int x = 0; x < 120; x++) {
            int inside = 0;
            for (int j = 0; j < 16; j++)
                for (int i = 0; i < 16; i++) {
                    PixelSample s;
                    ComputePixelSample(x - 1 + (i + 0.5f) / 16, y - 1 + (j + 0.5f) / 16,
                                       probe->layer.get(), &s);
                    inside += s.code != kSampleOutside;
                }
            float area = inside / 256.0f, alpha = out[((size_t)y * 120 + x) * 4 + 3];
            EXPECT_NEAR(alpha, area, 0.08f) << x << "," << y;
            if (inside > 0 && inside < 256) {
                errorSum += std::fabs(alpha - area);
                border++;
            }
        }
    EXPECT_GT(border, 100);
    EXPECT_LT(errorSum / border, 0.02);
}

TEST(RenderPipeline, PixelsInsideOneFaceTakeOneSample)
{
    RenderFixture f;
    f.MakeSource(120, 60, 1, PositionColour);
    f.settings.outputMode = 46;
    auto probe = f.MakeProbe();
    IntRect job = {0, 0, 60, 120};
    PrecomputeJobMapping(probe->layer.get(), &job);
    ShadingRecord rec;
    ShadeOutputPixel(60, 30, 0.0f, probe->layer.get(), 3, &rec); // the centre
    EXPECT_EQ(rec.seamFlags, 0);
    EXPECT_EQ(rec.sampleCount, 1);
    ShadeOutputPixel(0, 0, 0.0f, probe->layer.get(), 3, &rec); // a corner: outside
    EXPECT_EQ(rec.seamFlags, 0);
    EXPECT_EQ(rec.colour[3], 0.0f);
    int seamPixels = 0;
    for (int x = 0; x < 120; x++) {
        ShadeOutputPixel(x, 5, 0.0f, probe->layer.get(), 3, &rec);
        if (rec.seamFlags == 0) continue;
        seamPixels++;
        // A single straight seam costs two samples, anything else 41 or 49.
        EXPECT_TRUE(rec.sampleCount == 2 || rec.sampleCount == 41 || rec.sampleCount == 49)
            << x << " " << rec.sampleCount;
    }
    EXPECT_GT(seamPixels, 2);
}

TEST(RenderPipeline, GraticuleLinesOnAnEquirectangularOutput)
{
    RenderFixture f;
    f.MakeSource(96, 48, 1, [](float, float, float c[4]) {
        c[0] = c[1] = c[2] = 0.0f;
        c[3] = 1.0f;
    });
    f.settings.outputMode = 1;
    f.settings.graticule = 6; // every 30 degrees
    f.settings.overlayColor[0] = f.settings.overlayColor[1] = f.settings.overlayColor[2] = 65535;
    std::vector<float> out = f.ShadeAll();
    // Meridians at k W / 12 run between pixel columns 8k - 1 and 8k; the
    // tracer puts them on column 8k - 1. Rows 12 .. 35 hold no parallel.
    for (int y = 12; y < 36; y++) {
        if ((y + 1) % 8 == 0) continue;
        for (int x = 0; x < 96; x++) {
            float grey = out[((size_t)y * 96 + x) * 4 + 1];
            if ((x + 1) % 8 == 0)
                EXPECT_GT(grey, 0.2f) << x << "," << y;
            else
                EXPECT_LT(grey, 0.02f) << x << "," << y;
        }
    }
}

TEST(RenderPipeline, SamplingFactorThinsTheGraticule)
{
    // The same traced coverage drawn at a sampling factor of 4 gets a quarter
    // of the alpha: on a black source under a white overlay the grey is the
    // overlay's alpha.
    RenderFixture f;
    f.MakeSource(96, 48, 1, [](float, float, float c[4]) {
        c[0] = c[1] = c[2] = 0.0f;
        c[3] = 1.0f;
    });
    f.settings.outputMode = 1;
    f.settings.graticule = 6;
    f.settings.noBackdrop = 1;
    f.settings.overlayColor[0] = f.settings.overlayColor[1] = f.settings.overlayColor[2] = 65535;
    auto probe = f.MakeProbe();
    RenderLayer *layer = probe->layer.get();
    IntRect job = {0, 0, 48, 96};
    PrecomputeJobMapping(layer, &job);
    ASSERT_EQ(layer->samplingFactor, 1);
    ShadeTile(layer, &job);
    float full = LayerCell(layer, 7, 20)->colour[1];
    layer->samplingFactor = 4;
    ShadeTile(layer, &job);
    float thinned = LayerCell(layer, 7, 20)->colour[1];
    EXPECT_GT(full, 0.2f);
    EXPECT_NEAR(thinned, full / 4.0f, 1e-5f);
}

TEST(RenderPipeline, AReusedGridShadesLikeAFreshOne)
{
    RenderFixture f;
    f.MakeSource(64, 32, 1, PositionColour);
    f.settings.outputMode = 46;
    IntRect job = {0, 0, 32, 64};
    auto run = [&](std::vector<PixelSample> &grid) {
        RenderLayer layer = {};
        JobMapping mapping = {};
        JobContext ctx = {&f.globals, &f.settings, &f.host,  f.store.get(),
                          job,        grid.data(), &mapping, true};
        PrepareJobLayer(&ctx, &layer);
        RunJobLayer(&layer, &job);
    };
    std::vector<PixelSample> reused(66 * 34), fresh(66 * 34);
    f.settings.graticule = 4;
    f.settings.indicatrix = 1;
    f.settings.edges = 1;
    run(reused);
    f.settings.graticule = 1;
    f.settings.indicatrix = 0;
    f.settings.edges = 0;
    run(reused);
    run(fresh);
    for (int y = 0; y < 32; y++)
        for (int x = 0; x < 64; x++)
            for (int k = 0; k < 4; k++)
                ASSERT_EQ(reused[(y + 1) * 66 + x + 1].colour[k],
                          fresh[(y + 1) * 66 + x + 1].colour[k])
                    << x << "," << y;
}

TEST(RenderPipeline, PreviewQualityOutsideItsRangeStillShades)
{
    for (int32_t q : {0, 1, 2, 3, 9}) {
        RenderFixture f;
        f.MakeSource(64, 32, 1, PositionColour);
        f.settings.outputMode = 1;
        f.settings.renderTarget = 1;
        f.settings.previewSampling = 1;
        f.settings.previewQuality = q;
        std::vector<float> out = f.ShadeAll();
        EXPECT_FLOAT_EQ(out[(16 * 64 + 32) * 4 + 3], 1.0f) << q;
    }
}

} // namespace

namespace {

TEST(RenderPipeline, CrossInputFacesAndAMissingFace)
{
    // A horizontal cross of 32-pixel faces, each face a flat grey of its own.
    RenderFixture f;
    f.MakeSource(128, 96, 27, [](float u, float v, float c[4]) {
        c[0] = c[1] = c[2] = (float)((int)(u * 4) + 4 * (int)(v * 3)) / 12.0f;
        c[3] = 1.0f;
    });
    f.settings.outputMode = 1;
    f.settings.tabColor[0] = 65535; // the outside colour: red
    f.settings.tabColor[1] = f.settings.tabColor[2] = 0;
    f.settings.transparentGaps = 0;
    PrepareRenderInput(&f.globals);
    for (int i = 0; i < 6; i++) {
        EXPECT_EQ(f.globals.cubeFaces[i].baseWidth, 32) << i;
        EXPECT_EQ(f.globals.cubeFaces[i].contentTag, kCrossTagHorizontal) << i;
    }
    // A second render of the same cross keeps the faces; the other cross
    // splits again (a 128 x 96 source as a vertical cross: 42 x 24 faces).
    const float kMark[4] = {0.123f, 0.0f, 0.0f, 1.0f};
    PutPixelFloat(0, 0, &f.globals.cubeFaces[0], 0, kMark);
    PrepareRenderInput(&f.globals);
    float kept[4];
    GetPixelFloat(0, 0, &f.globals.cubeFaces[0], 0, kept);
    EXPECT_FLOAT_EQ(kept[0], 0.123f); // not split again
    f.settings.inputProjection = 28;
    PrepareRenderInput(&f.globals);
    EXPECT_EQ(f.globals.cubeFaces[5].contentTag, kCrossTagVertical);
    EXPECT_EQ(f.globals.cubeFaces[5].baseWidth, 42);
    EXPECT_EQ(f.globals.cubeFaces[5].baseHeight, 24);
    f.settings.inputProjection = 27;
    PrepareRenderInput(&f.globals);
    // Face 3 comes from column 1, row 1 of the cross: grey 5 / 12.
    float mid[4];
    GetPixelFloat(16, 16, &f.globals.cubeFaces[3], 0, mid);
    EXPECT_NEAR(mid[0], 5.0f / 12.0f, 1e-6f);
    // A face that is missing reads as off the source: the outside colour.
    ReleaseTiledImage(&f.globals.cubeFaces[3]);
    std::vector<float> out = f.ShadeAll();
    auto probe = f.MakeProbe();
    IntRect whole = {0, 0, 96, 128};
    PrecomputeJobMapping(probe->layer.get(), &whole);
    int onMissing = 0;
    for (int y = 0; y < 96; y++)
        for (int x = 0; x < 128; x++) {
            PixelSample s;
            ComputePixelSample(x - 0.5f, y - 0.5f, probe->layer.get(), &s);
            const float *c = &out[((size_t)y * 128 + x) * 4];
            if (s.sourceImage != 3 || s.code != kSampleInside) continue;
            bool interior = true; // all four corners on the missing face too
            for (int k = 0; k < 4; k++)
                interior =
                    interior &&
                    LayerCell(probe->layer.get(), x - (k & 1), y - (k >> 1))->sourceImage == 3;
            if (!interior) continue;
            onMissing++;
            EXPECT_FLOAT_EQ(c[0], 1.0f) << x << "," << y;
            EXPECT_FLOAT_EQ(c[1], 0.0f) << x << "," << y;
        }
    EXPECT_GT(onMissing, 100);
}

} // namespace

namespace {

TEST(RenderPipeline, CheckerboardAcrossTheSourceSeam)
{
    // Turned by 180 degrees of longitude, an equirectangular output shows the
    // source shifted by half its width, with the source's wrap seam down the
    // middle. Footprints must be taken the short way round the seam: every
    // pixel there is as sharp as elsewhere.
    const int W = 128, H = 64;
    auto check = [](float u, float v) { return ((int)(u * 16) + (int)(v * 8)) % 2 ? 0.9f : 0.1f; };
    RenderFixture f;
    f.MakeSource(W, H, 1, [&](float u, float v, float c[4]) {
        c[0] = c[1] = c[2] = check(u, v);
        c[3] = 1.0f;
    });
    f.settings.outputMode = 1;
    f.settings.longitude = 180.0f;
    std::vector<float> out = f.ShadeAll();
    auto probe = f.MakeProbe();
    float worstSeam = 0.0f, worstElsewhere = 0.0f;
    for (int y = 4; y < H - 4; y++)
        for (int x = 0; x < W; x++) {
            if (x % 8 == 7 || x % 8 == 0 || y % 8 == 7 || y % 8 == 0) continue; // check borders
            PixelSample s;
            ComputePixelSample(x - 0.5f, y - 0.5f, probe->layer.get(), &s);
            float d = std::fabs(out[((size_t)y * W + x) * 4] - check(s.sourceU, s.sourceV));
            bool seam = x >= W / 2 - 8 && x < W / 2 + 8;
            (seam ? worstSeam : worstElsewhere) = std::fmax(seam ? worstSeam : worstElsewhere, d);
        }
    EXPECT_LT(worstElsewhere, 0.05f);
    EXPECT_LT(worstSeam, 0.05f);
}

TEST(RenderPipeline, OnlyPiecewiseRendersMapAPixelCentreAgain)
{
    // A pixel whose corners agree is shaded from them alone, unless the map
    // or the source is made of pieces that could hide inside one pixel.
    struct Case {
        int32_t input, output;
        bool mapsCentre;
    } cases[] = {
        {1, 1, false}, {1, 46, false}, {7, 14, false}, {1, 16, false},
        {12, 1, true}, {11, 46, true}, {29, 1, true},  {27, 14, true},
        {1, 7, true},  {1, 36, true},  {1, 62, false}, {1, 99, true},
    };
    for (const Case &c : cases) {
        RenderFixture f;
        f.MakeSource(64, 32, c.input, PositionColour);
        f.settings.outputMode = c.output;
        auto probe = f.MakeProbe();
        EXPECT_EQ(probe->layer->centreMayHideAFace != 0, c.mapsCentre)
            << "input " << c.input << " output " << c.output;
    }
}

TEST(RenderPipeline, OutlinedInputsShowNoBackdropAtTheirSeam)
{
    // A flat grey sphere rendered as a Mollweide or Hammer map over a white
    // backdrop (the outline's pixels partly backdrop), then rendered back to
    // equirectangular from that map: the first and last columns, the
    // meridian at both ends of the ellipse, must keep the grey.
    const int W = 256, H = 128;
    for (int map : {46, 11}) {
        RenderFixture first;
        first.MakeSource(W, H, 1, [](float, float, float c[4]) {
            c[0] = c[1] = c[2] = 0.3f;
            c[3] = 1.0f;
        });
        first.settings.outputMode = map;
        std::vector<float> picture = first.ShadeAll();
        for (size_t i = 0; i < picture.size(); i += 4)
            for (int k = 0; k < 3; k++)
                picture[i + k] = picture[i + k] * picture[i + 3] + (1.0f - picture[i + 3]);

        RenderFixture back;
        back.MakeSource(W, H, map == 46 ? 7 : 23, [&](float u, float v, float c[4]) {
            const float *p = &picture[((size_t)(v * H) * W + (size_t)(u * W)) * 4];
            c[0] = p[0];
            c[1] = p[1];
            c[2] = p[2];
            c[3] = 1.0f;
        });
        back.settings.outputMode = 1;
        std::vector<float> out = back.ShadeAll();
        float worst = 0.0f;
        for (int y = H / 4; y < H - H / 4; y++) // latitudes within 45 degrees
            for (int x : {0, 1, W / 2, W - 2, W - 1})
                worst = std::fmax(worst, std::fabs(out[((size_t)y * W + x) * 4] - 0.3f));
        EXPECT_LT(worst, 0.002f) << "map " << map;
    }
}

} // namespace

namespace {

TEST(InputPreparation, WrapModes)
{
    RenderFixture f;
    f.MakeSource(64, 32, 1, [](float, float, float c[4]) { c[0] = c[1] = c[2] = c[3] = 1.0f; });
    // Mercator keeps the horizontal wrap of equirectangular but clamps v.
    f.settings.inputProjection = 20;
    PrepareRenderInput(&f.globals);
    EXPECT_EQ(f.globals.sourceImage.pixelWrapMode, PixelWrapX);
    EXPECT_EQ(f.globals.sourceImage.uvEdgeMode, UvEdgeWrapU);
    EXPECT_EQ(f.store->mollweideTable.values[0], 999.0f);
    EXPECT_EQ(f.globals.sourceImage.floatLevelBuild, 1);
    // A tiling cube face wraps both ways; switching to it also drops any faces.
    f.settings.inputProjection = 11;
    PrepareRenderInput(&f.globals);
    EXPECT_EQ(f.globals.sourceImage.pixelWrapMode, PixelWrapBoth);
    EXPECT_EQ(f.globals.sourceImage.uvEdgeMode, UvEdgeClamp);
    EXPECT_EQ(f.globals.cubeFaces[5].tiles, nullptr);
}

} // namespace

namespace {

// The map of faces: every direction of the equirectangular picture shows the
// key of the face that the ray from the centre meets first (a scan of the
// net's solid triangles here), turned by the view, and wants no source.
TEST(RenderPipeline, MapOfFacesShowsTheFaceEachDirectionMeets)
{
    for (int32_t base : {6, 7, 10, 30, 54, 168}) {
        RenderFixture f;
        f.MakeSource(64, 32, 1, PositionColour);
        f.settings.outputMode = 1045;
        f.settings.facesMapBaseMode = base;
        f.settings.longitude = 30.0f;
        f.settings.latitude = -20.0f;
        InitNetModel(&f.store->outputNet);
        auto probe = f.MakeProbe();
        RenderLayer *layer = probe->layer.get();
        const NetModel *net = layer->net;
        ASSERT_TRUE(net && net->triangleCount > 0) << base;
        IntRect whole = {0, 0, 32, 64};
        RefreshFaceSweepLists(layer, 0, &whole);
        FaceLookupState *look = &probe->mapping->output;
        int32_t checked = 0, faces = 0;
        std::vector<int32_t> seen(kNetFaceLimit, 0);
        for (int32_t y = 0; y < 40; y++)
            for (int32_t x = 0; x < 80; x++) {
                float u = (x + 0.37f) / 80.0f, v = (y + 0.61f) / 40.0f;
                Vec3f d = EquirectToDirF(u, v);
                ApplyOrientation(&layer->out.rotation, -1, &d);
                Vec3 dir = Vec3FromFloat(d);
                int32_t face = -1;
                double nearest = 1e30;
                for (int32_t t = 0; t < net->triangleCount; t++) {
                    const NetTriangle &tri = net->triangles[t];
                    double s, a, b;
                    if (tri.kind != kTriangleFace ||
                        !RayTriangleIntersect(Vec3{0, 0, 0}, dir, tri.corner[0], tri.corner[1],
                                              tri.corner[2], &s, &a, &b) ||
                        s <= 0.0 || s >= nearest)
                        continue;
                    // Skip rays through an edge, where either face is right.
                    if (a < 1e-4 || b < 1e-4 || a + b > 1.0 - 1e-4) continue;
                    nearest = s;
                    face = tri.face;
                }
                PixelSample s;
                std::memset(&s, 0, sizeof s);
                MapOutputPixel(u, v, layer, &s, probe->mapping.get());
                if (face < 0) continue;
                checked++;
                ASSERT_NE(s.code, kSampleOutside) << base << " at " << u << "," << v;
                ASSERT_GE(look->lastHit, 0) << base;
                EXPECT_EQ(NetTriangleFace(net, look->lastHit), face)
                    << base << " at " << u << "," << v;
                EXPECT_EQ(s.code, NetFaceSampleKey(net, look, face)) << base;
                EXPECT_EQ(s.sourceU, -1.0f) << base; // coloured faces: no sample
                if (!seen[face]++) faces++;
            }
        EXPECT_GT(checked, 2800) << base;
        EXPECT_EQ(faces, NetSolidFaceCount(net)) << base;
        FreeNetModelTables(&f.store->outputNet);
    }
}

} // namespace

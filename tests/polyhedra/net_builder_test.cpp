// The net builder: the stored solids' set-up, the rebuild cache and its
// key, the catalogue's layout sources, the fits, the fixed bounds and the
// face layers.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>

#include "polyhedra/net_builder.h"
#include "polyhedra/net_model.h"
#include "polyhedra/solid_catalogue.h"
#include "polyhedra/solid_setup.h"
#include "projections/plane_view.h"
#include "stored_nets.h"

namespace {

int32_t Update(NetModel *m, int32_t mode, float aspect = 1.0f, float tab = 0.0f, int32_t fit = 0,
               float angle = 0.0f, int32_t kind = 1)
{
    return UpdateNetIfChanged(mode, m, aspect, tab, fit, angle, kind, 0, nullptr, 1);
}

TEST(NetBuilder, StoredSolidsComeWithTheirCountsAndOptions)
{
    Model m;
    EXPECT_EQ(BuildSolid(m.get(), 9, 0, nullptr, 1), 38);
    EXPECT_EQ(m->netFaceCount, 12);
    EXPECT_EQ(m->solidFaceCount, 12);
    for (int32_t f = 0; f < 12; f++) {
        EXPECT_EQ(m->faces[f].netCornerCount, 5);
        EXPECT_EQ(m->faces[f].solidCornerCount, 5);
    }
    EXPECT_EQ(m->solidVertexCount, 20);
    EXPECT_TRUE(m->solidReady && m->netReady);
    EXPECT_FALSE(m->tablesAllocated);
    EXPECT_TRUE(m->flipHandedness);
    EXPECT_FALSE(m->negate);
    EXPECT_FALSE(m->mirror);
    EXPECT_EQ(m->spareCount, 38);
    struct Case {
        int32_t id;
        uint8_t negate, mirror, conformal;
        int32_t marks, tileBase, mapping, secondary;
        uint8_t fitLock, power, cull, square;
    } cases[] = {
        {2, 1, 0, 0, 0, -1, 1, -1, 0, 0, 1, 0},  {18, 1, 0, 0, 0, 4, 1, -1, 0, 0, 1, 0},
        {11, 0, 1, 0, 0, -1, 2, -1, 0, 0, 1, 0}, {47, 0, 1, 1, 1, -1, 1, -1, 0, 1, 1, 0},
        {51, 0, 1, 1, 1, -1, 1, -1, 0, 1, 0, 1}, {70, 0, 0, 1, 1, -1, 1, -1, 1, 0, 0, 1},
        {72, 0, 0, 1, 1, -1, 1, 9, 0, 0, 1, 0},  {69, 1, 0, 1, 0, -1, 1, -1, 0, 0, 0, 1},
        {29, 0, 0, 0, 1, -1, 1, -1, 0, 0, 1, 0},
    };
    for (const Case &c : cases) {
        BuildSolid(m.get(), c.id, 0, nullptr, 1);
        EXPECT_EQ(m->negate, c.negate) << c.id;
        EXPECT_EQ(m->mirror, c.mirror) << c.id;
        EXPECT_EQ(m->conformal, c.conformal) << c.id;
        EXPECT_EQ(m->cornerMarkMode, c.marks) << c.id;
        EXPECT_EQ(m->tileBaseFace, c.tileBase) << c.id;
        EXPECT_EQ(m->mappingMode, c.mapping) << c.id;
        EXPECT_EQ(m->secondaryMode, c.secondary) << c.id;
        EXPECT_EQ(m->fitLock, c.fitLock) << c.id;
        EXPECT_EQ(m->finalPower, c.power) << c.id;
        EXPECT_EQ(m->cullFaces, c.cull) << c.id;
        EXPECT_EQ(m->squareFrame, c.square) << c.id;
    }
    EXPECT_EQ(m->glueTabShape, 0);
    BuildSolid(m.get(), 13, 0, nullptr, 1);
    EXPECT_EQ(m->glueTabShape, 1);
    BuildSolid(m.get(), 21, 0, nullptr, 1);
    EXPECT_EQ(m->tabPhase, 1);
}

TEST(NetBuilder, TheDeclaredSolidHasAnEmptyNet)
{
    Model m;
    Update(m.get(), 7);
    EXPECT_GT(m->netFaceCount, 0);
    EXPECT_EQ(Update(m.get(), 1046), 1);
    EXPECT_EQ(m->solidId, 22);
    EXPECT_EQ(m->netFaceCount, 0);
    EXPECT_EQ(m->solidFaceCount, 0);
    EXPECT_EQ(m->triangleCount, 0);
    EXPECT_TRUE(m->generated);
    EXPECT_FALSE(m->solidReady || m->netReady);
    EXPECT_EQ(m->fitScale, 1.0f);
}

TEST(NetBuilder, OneBuildForRepeatedInputsAndOnePerChangedKeyField)
{
    Model m;
    EXPECT_EQ(Update(m.get(), 7), 1);
    EXPECT_EQ(m->buildCount, 1);
    EXPECT_EQ(Update(m.get(), 7), 0);
    EXPECT_EQ(m->buildCount, 1);
    struct Change {
        int32_t mode;
        float aspect, tab;
        int32_t fit;
        float angle;
        int32_t kind;
    } changes[] = {
        {9, 1, 0, 0, 0, 1},       {9, 0.5f, 0, 0, 0, 1},       {9, 0.5f, 0.1f, 0, 0, 1},
        {9, 0.5f, 0.1f, 1, 0, 1}, {9, 0.5f, 0.1f, 1, 0.2f, 1}, {9, 0.5f, 0.1f, 1, 0.2f, 3},
    };
    int32_t builds = 1;
    for (const Change &c : changes) {
        EXPECT_EQ(Update(m.get(), c.mode, c.aspect, c.tab, c.fit, c.angle, c.kind), 1);
        EXPECT_EQ(m->buildCount, ++builds);
        EXPECT_EQ(Update(m.get(), c.mode, c.aspect, c.tab, c.fit, c.angle, c.kind), 0);
    }
    EXPECT_EQ(UpdateNetIfChanged(9, m.get(), 0.5f, 0.1f, 1, 0.2f, 3, 1, nullptr, 1), 1);
    EXPECT_EQ(UpdateNetIfChanged(9, m.get(), 0.5f, 0.1f, 1, 0.2f, 3, 1, nullptr, 0), 1);
    // A per-face export: same angle, other offsets, builds again.
    m->faceOffsetX = 0.25f;
    EXPECT_EQ(UpdateNetIfChanged(9, m.get(), 0.5f, 0.1f, 1, 0.2f, 3, 1, nullptr, 0), 1);
    m->faceScale = 2.0f;
    EXPECT_EQ(UpdateNetIfChanged(9, m.get(), 0.5f, 0.1f, 1, 0.2f, 3, 1, nullptr, 0), 1);
    // The frame reset invalidates the key.
    ResetNetModelFrame(m.get(), 0.5f, 0.1f);
    EXPECT_EQ(UpdateNetIfChanged(9, m.get(), 0.5f, 0.1f, 1, 0.2f, 3, 1, nullptr, 0), 1);
}

/* The net's render positions before the fit: turned by the angle. */
double RenderAngle(NetModel *m)
{
    // Net vertex 0 and 1 of the stored net, turned by the build's angle.
    double x0, y0, x1, y1;
    GetNetVertex2D(m, 0, &x0, &y0);
    GetNetVertex2D(m, 1, &x1, &y1);
    double stored = std::atan2(y1 - y0, x1 - x0);
    double shown =
        std::atan2(m->vertices[1].y - m->vertices[0].y, m->vertices[1].x - m->vertices[0].x);
    return std::remainder(shown - stored, 2 * 3.141592653589793);
}

TEST(NetBuilder, LayoutSourcesDecideKindFitAndAngle)
{
    Model m;
    // Source 0 (cube): the caller's kind, fit and angle.
    Update(m.get(), 7, 1.0f, 0.0f, 1, 0.5f, 1);
    EXPECT_NEAR(RenderAngle(m.get()), 0.5, 1e-6);
    Update(m.get(), 7, 1.0f, 0.0f, 1, 0.5f, 3);
    EXPECT_NEAR(RenderAngle(m.get()), 0.5, 1e-6);
    // Source 1 (horizontal cross): the catalogue's kind 6 and fit 0, angle 0.
    Update(m.get(), 172, 1.0f, 0.0f, 1, 0.5f, 1);
    EXPECT_NEAR(m->fittedRight - m->fittedLeft, 1.0, 1e-5); // fitted to the frame's width
    // Each source's choice, kinds 1 and 3 (source 2 rows have generated
    // solids, so the choice is read where the build makes it).
    struct Case {
        int32_t mode, kind, useKind, useFit;
        float useAngle;
    } cases[] = {
        {7, 1, 1, 1, 0.5f},   {7, 3, 3, 1, 0.5f},        {172, 1, 6, 0, 0.0f},
        {172, 3, 6, 0, 0.0f}, {181, 1, 1, 1, 2.670354f}, {181, 3, 3, 1, 0.5f},
    };
    for (const Case &c : cases) {
        SolidCatalogueEntry e;
        LookupSolidForMode(c.mode, &e);
        int32_t kind, fit;
        float angle;
        ResolveLayout(&e, c.kind, kFitNone, 0.5f, &kind, &fit, &angle);
        EXPECT_EQ(kind, c.useKind) << c.mode << " " << c.kind;
        EXPECT_EQ(fit, c.useFit) << c.mode << " " << c.kind;
        EXPECT_EQ(angle, c.useAngle) << c.mode << " " << c.kind;
    }
    Update(m.get(), 181, 1.0f, 0.0f, 1, 0.5f, 1);
    EXPECT_EQ(m->solidId, 88);
}

TEST(NetBuilder, FitsScaleCentreOrKeepTheNet)
{
    Model m;
    // The horizontal cross is 4 x 3 cells: in a square frame the width fits.
    Update(m.get(), 7, 1.0f, 0.0f, kFitScale, 0.0f, 1);
    float x0, x1, y0, y1;
    NetBounds(m.get(), &x0, &x1, &y0, &y1);
    EXPECT_NEAR(x0, 0.0f, 1e-6);
    EXPECT_NEAR(x1, 1.0f, 1e-6);
    EXPECT_NEAR((y0 + y1) / 2, 0.5f, 1e-6);
    EXPECT_NEAR(y1 - y0, 0.75f, 1e-6);
    EXPECT_NEAR(m->fitScale, 1.0 / (4 * 2 / std::sqrt(3.0)), 1e-6);
    // Both aspect factors are set (the soccer input reads both).
    EXPECT_EQ(m->fitFactorX, 1.0f);
    EXPECT_EQ(m->fitFactorY, 1.0f);
    Update(m.get(), 7, 0.5f, 0.0f, kFitScale, 0.0f, 1);
    EXPECT_EQ(m->fitFactorX, 1.0f);
    EXPECT_EQ(m->fitFactorY, 2.0f);
    // No fit: the turned net units.
    Update(m.get(), 7, 1.0f, 0.0f, kFitNone, 0.0f, 1);
    NetBounds(m.get(), &x0, &x1, &y0, &y1);
    EXPECT_NEAR(x1 - x0, 4 * 2 / std::sqrt(3.0), 1e-5);
    EXPECT_EQ(m->fitFactorX, 1.0f);
    // The caller's offset and scale.
    m->faceOffsetX = 1.0f;
    m->faceOffsetY = 0.5f;
    m->faceScale = 0.25f;
    Update(m.get(), 7, 1.0f, 0.0f, kFitOffsets, 0.0f, 3);
    double nx, ny;
    GetNetVertex2D(m.get(), 0, &nx, &ny);
    EXPECT_NEAR(m->vertices[0].x, (nx - 1.0) * 0.25 + 0.5, 1e-6);
    EXPECT_NEAR(m->vertices[0].y, (ny - 0.5) * 0.25 + 0.5, 1e-6);
    PlaneView v{};
    CopyNetScale(m.get(), &v);
    EXPECT_NEAR(v.scale, 0.25, 1e-7);
    EXPECT_NEAR(v.span, 4.0, 1e-6);
}

TEST(NetBuilder, ANetOfZeroWidthTakesTheOtherRatio)
{
    Model m;
    Update(m.get(), 7, 1.0f, 0.0f, kFitNone, 0.0f, 1);
    // Collapse the net onto a vertical line, then a point.
    for (int32_t i = 0; i < kNetVertexLimit; i++) m->vertices[i].x = 3.0f;
    FitNetToFrame(m.get(), kFitScale);
    EXPECT_TRUE(std::isfinite(m->fitScale));
    EXPECT_GT(m->fitScale, 0.0f);
    for (int32_t i = 0; i < kNetVertexLimit; i++) {
        if (m->used[i]) {
            EXPECT_TRUE(std::isfinite(m->vertices[i].x));
        }
    }
    for (int32_t i = 0; i < kNetVertexLimit; i++) m->vertices[i].x = m->vertices[i].y = 2.0f;
    FitNetToFrame(m.get(), kFitScale);
    EXPECT_EQ(m->fitScale, 1.0f);
    for (int32_t i = 0; i < kNetVertexLimit; i++) {
        if (m->used[i]) {
            EXPECT_EQ(m->vertices[i].x, 0.5f);
        }
    }
}

TEST(NetBuilder, FixedBoundsOfTheLockedNets)
{
    struct Case {
        int32_t mode, solid;
        float x0, x1, y0, y1;
    } cases[] = {
        {122, 52, -0.59438783f, 0.59438783f, -0.68410504f, 0.50287944f},
        {123, 53, -1.688241f, 0.68891758f, -0.59743196f, 0.59743196f},
        {124, 54, -1.4648072f, 1.4648072f, -1.6879531f, 1.0067031f},
        {125, 55, -1.7175424f, 3.1553228f, -0.66546834f, 1.7120146f},
        {126, 56, -1.9511449f, 3.6776826f, -0.79205936f, 1.9436721f},
    };
    Model m;
    for (const Case &c : cases) {
        Update(m.get(), c.mode);
        EXPECT_EQ(m->solidId, c.solid);
        EXPECT_TRUE(m->fitLock);
        // The fixed box, not the measured one, fills the frame.
        float w = c.x1 - c.x0, h = c.y1 - c.y0;
        float scale = std::min(1.0f / w, 1.0f / h);
        EXPECT_NEAR(m->fitScale, scale, 1e-6) << c.mode;
        EXPECT_NEAR(m->fittedLeft, 0.5f - w * scale / 2, 1e-6) << c.mode;
        EXPECT_NEAR(m->fittedTop, 0.5f - h * scale / 2, 1e-6) << c.mode;
    }
    // 70: the panel solid of the phenathene, fixed box and a square frame.
    BuildSolid(m.get(), 70, 0, nullptr, 1);
    EXPECT_TRUE(m->fitLock);
    EXPECT_EQ(m->fixedXMin, -1.7320508f);
    EXPECT_EQ(m->fixedYMax, 1.0f);
    m->netVertexCount = 0;
    m->squareFrame = 1;
    m->vertices[0] = NetVertex{0, 0, 0, 0, 0};
    m->used[0] = 1;
    FitNetToFrame(m.get(), kFitScale);
    EXPECT_NEAR(m->fitScale, 2.0f / 4.0f, 1e-6); // the box is 3.46 x 4; the frame 2 x 2
    EXPECT_NEAR(m->fittedTop, -1.0f, 1e-6);
}

TEST(NetBuilder, FaceLayersAndGroupLayers)
{
    Model m;
    Update(m.get(), 9);
    EXPECT_EQ(CountFaceLayers(m.get()), 12);
    EXPECT_EQ(FaceLayerNumber(m.get(), -1), -1);
    EXPECT_EQ(FaceLayerNumber(m.get(), 5), 5);
    EXPECT_EQ(FaceLayerNumber(m.get(), 999), 11); // clamped to the last face
    EXPECT_EQ(FaceLayerNumber(nullptr, 3), 0);
    Update(m.get(), 168); // the conformal dodecahedron: layer f / 10
    EXPECT_EQ(FaceLayerNumber(m.get(), 37), 3);
    EXPECT_EQ(CountFaceLayers(m.get()), 12);
    // Groups beyond the table read its last entry.
    m->groupLayer[199] = 42;
    m->faces[0].group = 250;
    EXPECT_EQ(GroupLayer(m.get(), 0), 42);
    m->groupLayer[0] = 7;
    m->faces[0].group = -1;
    EXPECT_EQ(GroupLayer(m.get(), 0), 7);
    m->triangles[0].layer = 3;
    EXPECT_FALSE(TriangleLayerDiffers(m.get(), 0, -1));
    EXPECT_FALSE(TriangleLayerDiffers(m.get(), 0, 3));
    EXPECT_TRUE(TriangleLayerDiffers(m.get(), 0, 4));
}

TEST(NetBuilder, RenderVerticesCarryTheSolidsPoints)
{
    Model m;
    // The cube (negate): every render vertex holds (-x, -y, z) of the corner
    // it shows; the base face is the centre of the cross.
    Update(m.get(), 172);
    EXPECT_EQ(m->tileBaseFace, 4);
    Vec3 c = SolidFaceCentre(m.get(), 4);
    EXPECT_NEAR(m->baseFaceOffset.z, c.z, 1e-12);
    // Mapped nets take the map: the square (28) shows the octahedron.
    Update(m.get(), 21);
    for (int32_t f = 0; f < m->netFaceCount; f++)
        for (int32_t k = 0; k < 3; k++) {
            const NetVertex &v = m->vertices[m->faces[f].netCorner[k]];
            EXPECT_NEAR(v.X * v.X + v.Y * v.Y + v.Z * v.Z, 1.0f, 1e-5);
        }
    EXPECT_EQ(m->baseFaceOffset.z, -1.0); // kinds 0 and 5
}

} // namespace

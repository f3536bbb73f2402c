/* Sphericons: parameters by SolidId, face counts, closure, winding, and the
   volume of each half against the frustums of its profile. */
#include <gtest/gtest.h>

#include <cmath>

#include "polyhedra/solid_generators.h"
#include "polyhedra/solid_setup.h"
#include "polyhedra/sphericon.h"
#include "solid_checks.h"

namespace {

using namespace solid_checks;
constexpr double kPi = 3.14159265358979323846;

TEST(SphericonTest, ParametersBySolidId)
{
    struct Case {
        int32_t id, n, k, plus, half;
    } cases[] = {
        {106, 3, 0, 0, 0},  {107, 3, 1, 0, 0}, {110, 4, 0, 1, 0},
        {140, 4, 0, 0, 1},  {118, 6, 1, 1, 0}, {142, 6, 1, 0, 1},
        {122, 7, 3, 0, 0},  {143, 8, 0, 0, 1}, {144, 8, 1, 0, 1}, /* not a second 8/0/H */
        {128, 8, 2, 1, 0},  {133, 9, 4, 0, 0}, {147, 10, 2, 0, 1},
        {153, 11, 5, 0, 0}, {105, 0, 0, 0, 0}, {154, 0, 0, 0, 0},
    };
    for (const Case &c : cases) {
        SphericonShape s = SphericonParameters(c.id);
        EXPECT_EQ(s.n, c.n) << c.id;
        EXPECT_EQ(s.k, c.k) << c.id;
        EXPECT_EQ(s.plus, c.plus) << c.id;
        EXPECT_EQ(s.halfStep, c.half) << c.id;
    }
    /* The set-up builds 144 as 8/1/H: not the solid of 143. */
    ModelPtr a = NewModel(), b = NewModel();
    BuildSolid(a.get(), 143, 0, nullptr, 1);
    BuildSolid(b.get(), 144, 0, nullptr, 1);
    ASSERT_EQ(a->solidVertexCount, b->solidVertexCount);
    double apart = 0.0;
    for (int32_t v = 0; v < a->solidVertexCount; v++)
        apart += Vec3Distance(GetSolidVertex(a.get(), v), GetSolidVertex(b.get(), v));
    EXPECT_GT(apart, 1.0);
    int32_t seen = 0;
    for (int32_t id = 106; id <= 153; id++) seen += SphericonParameters(id).n != 0;
    EXPECT_EQ(seen, 48);
}

/* Faces of one half: flat caps lose the one triangle whose corners would
   repeat (a turn of 0 or 180 degrees). */
int32_t HalfFaces(int32_t n, int32_t variant)
{
    bool even = n % 2 == 0;
    int32_t m = even ? n / 2 - 1 : (n - 1) / 2;
    int32_t faces = 30 * m;
    if (even && variant == 0) faces += 29 + 29; /* top and bottom caps */
    if (!even) faces += 29;                     /* bottom cap */
    if (even && variant == 1) faces += 30;      /* bottom apex */
    return faces;
}

/* Half the volume of the profile's solid of revolution with 60-gon cross
   sections: the frustums between consecutive profile corners. */
double HalfFrustumVolume(int32_t n, int32_t variant)
{
    bool even = n % 2 == 0;
    int32_t m = even ? n / 2 - 1 : (n - 1) / 2;
    double area = 30.0 * std::sin(2.0 * kPi / 60.0); /* of the 60-gon per r^2 */
    auto frustum = [&](Vec3 a, Vec3 b) {
        double a1 = area * a.x * a.x, a2 = area * b.x * b.x, h = std::fabs(a.y - b.y);
        return h / 3.0 * (a1 + a2 + std::sqrt(a1 * a2));
    };
    /* Flat caps add no height; a corner on the axis closes with a cone. */
    double sum = 0.0;
    int32_t last = even && variant == 1 ? m + 1 : m;
    for (int32_t e = 0; e < last; e++)
        sum +=
            frustum(SphericonProfilePoint(e, n, variant), SphericonProfilePoint(e + 1, n, variant));
    return sum / 2.0;
}

TEST(SphericonTest, EverySphericonIsClosedAndHalvesHaveTheirVolume)
{
    for (int32_t id = 106; id <= 153; id++) {
        SphericonShape s = SphericonParameters(id);
        SCOPED_TRACE(testing::Message() << id << ": " << s.n << "/" << s.k
                                        << (s.plus       ? "+"
                                            : s.halfStep ? "/H"
                                                         : ""));
        ModelPtr m = NewModel();
        BuildSphericon(m.get(), nullptr, 1, s.n, s.k, s.plus, s.halfStep);
        EXPECT_EQ(m->error, 0);
        int32_t first = HalfFaces(s.n, s.halfStep ? 0 : s.plus);
        int32_t second = HalfFaces(s.n, s.halfStep ? 1 : s.plus);
        EXPECT_EQ(m->solidFaceCount, first + second);
        EXPECT_EQ(UnpairedEdges(m.get()), 0);
        AngleSum angles = SolidAngles(m.get(), 0, m->solidFaceCount);
        EXPECT_EQ(angles.negativeFaces, 0);
        EXPECT_NEAR(angles.positive, kFourPi, 1e-9);
        EXPECT_NEAR(SignedVolume(m.get(), 0, first),
                    HalfFrustumVolume(s.n, s.halfStep ? 0 : s.plus), 1e-9);
        EXPECT_NEAR(SignedVolume(m.get(), first, first + second),
                    HalfFrustumVolume(s.n, s.halfStep ? 1 : s.plus), 1e-9);
    }
    ModelPtr triangle = NewModel();
    BuildSphericon(triangle.get(), nullptr, 1, 3, 0, 0, 0);
    EXPECT_EQ(triangle->solidFaceCount, 118);
}

} // namespace

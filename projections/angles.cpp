/* Fast arc cosine, quadrant-corrected angles and the direction <->
   equirectangular conversions of the per-pixel path. */
#include "projections/angles.h"

#include <cmath>

// Turns planar points into angle and radius, and directions into equirectangular (u, v), and back.
// FastAcos evaluates a polynomial for |x| and reflects it for negative x; AngleOf shifts one
// arctangent by quadrant. The double forms at the end use the standard library's arc cosine
// instead and do their own clamping. Nothing here keeps state, so calls may come in any order.
float FastAcos(float x)
{
    /* Rounded directions can carry |x| a hair above 1; clamp so that no NaN
     leaks into the mapping. */
    if (x > 1.0f) x = 1.0f;
    if (x < -1.0f) x = -1.0f;
    float a = x < 0.0f ? -x : x;
    float r =
        std::sqrt(1.0f - a) * (((-0.0187293f * a + 0.074261f) * a - 0.2121144f) * a + 1.5707288f);
    return x < 0.0f ? 3.1415927f - r : r;
}

float AngleOf(float x, float y)
{
    if (y == 0.0f) return x <= 0.0f ? 1.5707964f : 4.712389f;
    float a = std::atan(x / y);
    if (y > 0.0f) return a + 3.1415927f;
    return x >= 0.0f ? a + 6.2831855f : a;
}

void CartesianToPolar(float x, float y, float *angle, float *radius)
{
    // AngleOf is atan2(x, y) + pi, so 3 pi / 2 minus it is atan2(y, x). (1, 0) gives 4.712389 -
    // 4.712389 = 0; (0, -1) gives -pi / 2, which the next line lifts to 3 pi / 2.
    float a = 4.712389f - AngleOf(x, y);
    if (a < 0.0f) a += 6.2831855f;
    *angle = a;
    *radius = std::sqrt(x * x + y * y);
}

void PolarToCartesian(float angle, float r, float *x, float *y)
{
    *x = r * std::cos(angle);
    *y = r * std::sin(angle);
}

float EquirectUOfF(Vec3f d)
{
    const float pi = 3.1415927f;
    return (std::atan2(d.x, d.z) + pi) / (2.0f * pi);
}

float EquirectVOfHeightF(float y)
{
    float v = FastAcos(y) / 3.1415927f;
    // A NaN height passes both clamps in FastAcos unchanged, so it is caught here and becomes v =
    // 0.
    return std::isnan(v) ? 0.0f : v;
}

void DirToEquirectF(Vec3f d, float *u, float *v)
{
    *u = EquirectUOfF(d);
    *v = EquirectVOfHeightF(d.y);
}

EquirectLatitudeF EquirectLatitudeOfF(float v)
{
    const float pi = 3.1415927f;
    float lat = (0.5f - v) * pi;
    return EquirectLatitudeF{std::cos(lat), std::sin(lat)};
}

Vec3f EquirectLatitudeDirF(float u, EquirectLatitudeF latitude)
{
    const float pi = 3.1415927f;
    float lon = (u - 0.5f) * 2.0f * pi;
    float cl = latitude.cosine;
    return Vec3f{std::sin(lon) * cl, latitude.sine, std::cos(lon) * cl};
}

Vec3f EquirectToDirF(float u, float v)
{
    return EquirectLatitudeDirF(u, EquirectLatitudeOfF(v));
}

void DirToEquirect(Vec3 d, double *u, double *v)
{
    double y = d.y;
    if (y > 1.0) y = 1.0;
    if (y < -1.0) y = -1.0;
    *v = std::acos(y) / M_PI;
    double uu = (std::atan2(d.x, d.z) + M_PI) / (2.0 * M_PI);
    *u = uu > 1.0 ? 1.0 : uu;
}

Vec3 EquirectToDir(double u, double v)
{
    double lat = (0.5 - v) * M_PI, lon = (u - 0.5) * 2.0 * M_PI;
    double cl = std::cos(lat);
    return Vec3{std::sin(lon) * cl, std::sin(lat), std::cos(lon) * cl};
}

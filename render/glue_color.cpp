// Colour-space helpers of the glue modes: HSL, the perceptual HSL whose
// lightness follows how bright a hue looks, and the colour-cube lookup.
#include "render/glue.h"

#include <algorithm>
#include <cmath>

void RgbToHsl(double r, double g, double b, double *h, double *s, double *l)
{
    double mx = std::max(r, std::max(g, b));
    double mn = std::min(r, std::min(g, b));
    double sum = mx + mn, d = mx - mn;
    // Saturation and lightness are held to 0..1.  A colour brighter than
    // white would otherwise divide by 2 - sum, which is zero or negative
    // there: an infinite or negative saturation, and a lightness above 1
    // that turns the midtone weight negative.  Where the quotient fails the
    // saturation is that of the colour clipped to 0..1: full while one
    // channel is below 1, none when all are at or above it.
    *l = std::clamp(sum / 2, 0.0, 1.0);
    if (d <= 0) {
        *h = 0;
        *s = 0;
        return;
    }
    double denom = sum <= 1 ? sum : 2 - sum;
    *s = denom > d ? d / denom : mn < 1 ? 1 : 0;
    double hue;
    if (mx == r)
        hue = (g - b) / d;
    else if (mx == g)
        hue = 2 + (b - r) / d;
    else
        hue = 4 + (r - g) / d;
    hue /= 6;
    if (hue < 0) hue += 1;
    if (hue >= 1) hue -= 1;
    *h = hue;
}

static double HueChannel(double m1, double m2, double h)
{
    if (h < 0) h += 1;
    if (h > 1) h -= 1;
    if (h * 6 < 1) return m1 + (m2 - m1) * h * 6;
    if (h * 2 < 1) return m2;
    if (h * 3 < 2) return m1 + (m2 - m1) * (2.0 / 3 - h) * 6;
    return m1;
}

void HslToRgb(double h, double s, double l, double *r, double *g, double *b)
{
    if (s <= 0) {
        *r = *g = *b = l;
        return;
    }
    double m2 = l <= 0.5 ? l * (1 + s) : l + s - l * s;
    double m1 = 2 * l - m2;
    *r = HueChannel(m1, m2, h + 1.0 / 3);
    *g = HueChannel(m1, m2, h);
    *b = HueChannel(m1, m2, h - 1.0 / 3);
}

double MidLightness(double h, double s)
{
    double r, g, b;
    HslToRgb(h, s, 0.5, &r, &g, &b);
    return 0.28 * r + 0.52 * g + 0.2 * b;
}

double LightnessToHsl(double m, double lp)
{
    m = std::clamp(m, 0.0, 1.0);
    if (lp >= 1) return 1;
    if (lp <= 0) return 0;
    if (m < lp) return (lp - m) / (1 - m) * 0.5 + 0.5;
    return lp / m * 0.5;
}

void RgbToPerceptualHsl(double r, double g, double b, double *h, double *s, double *lp)
{
    double l;
    RgbToHsl(r, g, b, h, s, &l);
    double m = MidLightness(*h, *s);
    *lp = l > 0.5 ? m + (l - 0.5) * 2 * (1 - m) : l * 2 * m;
}

void PerceptualHslToRgb(double h, double s, double lp, double *r, double *g, double *b)
{
    HslToRgb(h, s, LightnessToHsl(MidLightness(h, s), lp), r, g, b);
}

double MidtoneWeight(double l)
{
    double t = std::fabs(2 * l - 1);
    return 1 - t * t * t * t;
}

double DextrousMix(double a, double x)
{
    double v;
    if (x > a)
        v = x <= 0 ? 1 : a / (2 * x);
    else
        v = a > 0 ? 1 - x / (2 * a) : 1;
    return std::min(v, 1.0);
}

void LookupColorCube(const int32_t rgb[3], int32_t out[3], const unsigned char *cube, double scale)
{
    // Inputs beyond the cube (overshooting sources) are held at its faces so
    // that every weight stays in 0..scale and every node inside the cube.
    double top = scale * 15;
    int32_t idx[3], frac[3];
    for (int c = 0; c < 3; c++) {
        double v = std::clamp((double)rgb[c], 0.0, top);
        int32_t i = std::min(15, (int32_t)(v / scale));
        idx[c] = i;
        frac[c] = (int32_t)(v - scale * i);
    }
    int order[3] = {0, 1, 2};
    std::sort(order, order + 3, [&](int a, int b) { return frac[a] > frac[b]; });
    int32_t f1 = frac[order[0]], f2 = frac[order[1]], f3 = frac[order[2]];
    int32_t weights[4] = {(int32_t)(scale - f1), f1 - f2, f2 - f3, f3};
    int32_t node[3] = {idx[0], idx[1], idx[2]};
    int32_t sum[3] = {0, 0, 0};
    for (int step = 0; step < 4; step++) {
        if (step > 0) {
            int axis = order[step - 1];
            node[axis] = std::min(15, node[axis] + 1);
        }
        const unsigned char *p = cube + 3 * node[0] + 48 * node[1] + 768 * node[2];
        for (int c = 0; c < 3; c++) sum[c] += weights[step] * p[c];
    }
    for (int c = 0; c < 3; c++) out[c] = sum[c] / 17;
}

void ColorCubeForward(const int32_t rgb[3], int32_t out[3])
{
    LookupColorCube(rgb, out, ColorCubeA, 32768.0 / 15);
}

void ColorCubeBack(const int32_t lab[3], int32_t out[3])
{
    LookupColorCube(lab, out, ColorCubeB, 32768.0 / 15);
}

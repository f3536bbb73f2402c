// Glue compositor: blends a rendered pixel (the source) with the pixel it
// replaces (the underlying pixel) by one of the 63 glue modes.  Red, green
// and blue are blended in 15-bit fixed point (1.0 = 32768); alpha is the
// source's, except for "starbright", which turns brightness into alpha.
// Pure functions of their arguments and constant tables: any thread.
#pragma once
#include <cstdint>

// "starbright": brightness becomes alpha.
enum { kGlueStarbright = 63 };

// The glue modes that mix the source with the pixel underneath (2 to 62);
// the others ("normal", "starbright", anything outside 1..63) need only the
// source.
bool GlueReadsUnderneath(int32_t glueMode);

// A channel in 15-bit fixed point, truncated; absurd values (and NaN) are
// held to +-8, where even the deepest products (superlay's) stay well
// inside 64 bits.
inline int64_t GlueFixed(float v)
{
    if (!(v > -8.0f)) v = v != v ? 0.0f : -8.0f;
    if (v > 8.0f) v = 8.0f;
    return (int64_t)(v * 32768.0f);
}

// The glue of the modes that need only the source, but for "starbright":
// the source's colour in 15-bit steps, its alpha as it is.
inline void ApplyGlueSourceOnly(const float source[4], float result[4])
{
    for (int i = 0; i < 3; i++) result[i] = (float)GlueFixed(source[i]) * (1.0f / 32768.0f);
    result[3] = source[3];
}

// Colours are four floats, straight alpha.  `result` may alias neither input.
// Mode 1 ("normal") and any mode outside 1..63 give the source's colour in
// 15-bit steps.
void ApplyGlue(const float source[4], const float underlying[4], float result[4], int32_t glueMode);

// The two 16 x 16 x 16 colour cubes, node (i, j, k) at byte 3i + 48j + 768k.
// Cube A maps RGB to a lightness and two opponent axes, cube B maps back.
extern const unsigned char ColorCubeA[12288];
extern const unsigned char ColorCubeB[12288];

// Tetrahedral lookup.  scale is 17 for 8-bit values or 32768 / 15 for
// 15-bit values; `out` is in the same units as the input.
void LookupColorCube(const int32_t rgb[3], int32_t out[3], const unsigned char *cube, double scale);
// Through cube A (RGB to lightness and opponents) and cube B (back), both in
// 15-bit units.
void ColorCubeForward(const int32_t rgb[3], int32_t out[3]);
void ColorCubeBack(const int32_t lab[3], int32_t out[3]);

// Standard HSL, hue in [0, 1), saturation and lightness in [0, 1].
void RgbToHsl(double r, double g, double b, double *h, double *s, double *l);
void HslToRgb(double h, double s, double l, double *r, double *g, double *b);

// Perceptual HSL: the lightness is weighted by how bright the hue looks.
// MidLightness: the HSL lightness at which hue h and saturation s look
// mid-bright; LightnessToHsl maps a perceptual lightness to HSL lightness
// around that middle m; the pair of conversions works in those terms.
double MidLightness(double h, double s);
double LightnessToHsl(double m, double lightness);
void RgbToPerceptualHsl(double r, double g, double b, double *h, double *s, double *lp);
void PerceptualHslToRgb(double h, double s, double lp, double *r, double *g, double *b);
// The weight of the midtones at lightness l (1 at 0.5, 0 at 0 and 1).
double MidtoneWeight(double l);
// The weight of the "dextrous" modes: a / 2x when x > a, else 1 - x / 2a,
// at most 1.
double DextrousMix(double a, double x);

// mode_shading.cpp: flat sample colours and the shading of special shapes.
#include "render/mode_shading.h"

#include <cmath>

#include "projections/input_projection.h"
#include "projections/output_point.h"
#include "render/brick_sphere.h"
#include "render/colour_ops.h"
#include "render/render_layer.h"

// Gives a sample its colour from its code, either as a flat colour or as an adjustment to a colour
// already found. IsFlatCode picks the codes that need no image, and SampleCodeColor turns such a
// code into RGBA. ApplyModeShading changes an existing colour in place, chosen by the layer's
// shading mode and the sample's code. Its lit globe path combines two lights read from the diffuse
// ramps with a sky tint weighted by the surface normal. Nothing is kept between calls.
const float kDiffuseRamps[3][201] = {
#include "render/diffuse_ramps.inc"
};

// Sky colour by the normal's y: index 0 at the zenith (y = 1), 20 at y = -1.
const unsigned char kSkyRamp[21][3] = {
    {49, 107, 156},  {51, 113, 162},  {70, 133, 176},  {86, 144, 185},  {109, 159, 196},
    {135, 178, 211}, {162, 196, 225}, {189, 214, 238}, {208, 226, 243}, {220, 232, 245},
    {218, 226, 240}, {200, 200, 202}, {168, 166, 158}, {137, 132, 119}, {113, 107, 92},
    {94, 88, 72},    {72, 67, 54},    {50, 46, 37},    {30, 27, 22},    {13, 11, 10},
    {13, 11, 10}};

// Must stay in step with SampleCodeColor: a code accepted here without a branch of its own there
// comes out transparent black.
int IsFlatCode(int32_t code, const RenderLayer *layer)
{
    return layer->specialKind == 1 || code < -10000 || code == kSampleOutside ||
           code == kSampleTab || (code >= 0 && layer->colouredFaces);
}

int IsFlatSample(PixelSample *sample, const RenderLayer *layer)
{
    int flat = IsFlatCode(sample->code, layer);
    sample->flat = flat;
    return flat;
}

// The mask wraps each channel at 256, so large indices still give valid colours: n = 12 makes red
// 260 & 255 = 4.
void FaceIndexColor(int32_t n, float out[4])
{
    out[0] = (float)((20 * n + 20) & 255) / 255.0f;
    out[1] = (float)((37 * n + 37) & 255) / 255.0f;
    out[2] = (float)((49 * n + 49) & 255) / 255.0f;
    out[3] = 1.0f;
}

static void SetRgba(float out[4], const float rgb[4], float alpha)
{
    out[0] = rgb[0];
    out[1] = rgb[1];
    out[2] = rgb[2];
    out[3] = alpha;
}

// Branch order matters, since brick hits and coloured faces both use codes from 0 up and the brick
// test must win.
void SampleCodeColor(int32_t code, const RenderLayer *layer, float out[4])
{
    static const float kClear[4] = {0, 0, 0, 0};
    if (code == kSampleTab) {
        SetRgba(out, layer->tabColour, 1.0f);
    } else if (code < -10000) {
        if (layer->transparentGaps)
            SetRgba(out, kClear, 0.0f);
        else
            SetRgba(out, layer->outsideColour, 1.0f);
    } else if (code >= 0 && layer->specialKind == 1) {
        BrickHitColor(code, out);
    } else if (code >= 0 && layer->colouredFaces) {
        // Face 0 is passed as 1, giving 40, 74, 98 out of 255.
        FaceIndexColor(code + 1, out);
    } else {
        SetRgba(out, kClear, 0.0f);
    }
}

// Runs backwards: x = 1 reads entry 0 and x = -1 entry 200, in steps of 0.01. For example, x =
// 0.995 gives p = 0.5, midway between entries 0 and 1.
float DiffuseRampValue(float x, const float ramp[201])
{
    if (x < -1.0f) x = -1.0f;
    if (x > 1.0f) x = 1.0f;
    float p = (1.0f - x) * 100.0f;
    int i = (int)std::floor(p);
    if (i > 200) i = 200;
    // At x = -1 there is no next entry, so the last one is blended with itself.
    int j = i + 1 > 200 ? 200 : i + 1;
    return ramp[i] + (p - (float)i) * (ramp[j] - ramp[i]);
}

void RampColor(float x, const unsigned char ramp[21][3], float out[3])
{
    if (x < -1.0f) x = -1.0f;
    if (x > 1.0f) x = 1.0f;
    // Steps of 0.1 over 21 entries: x = 0.25 gives p = 7.5, the mean of entries 7 and 8.
    float p = (1.0f - x) * 10.0f;
    int i = (int)std::floor(p);
    if (i > 20) i = 20;
    int j = i + 1 > 20 ? 20 : i + 1;
    for (int c = 0; c < 3; c++)
        out[c] =
            ((float)ramp[i][c] + (p - (float)i) * ((float)ramp[j][c] - (float)ramp[i][c])) / 255.0f;
}

void SkyRampColor(float y, float out[3])
{
    RampColor(y, kSkyRamp, out);
}

// Fresnel reflectance of unpolarised light for a refractive index of 1.58, with normal z as the
// cosine of the viewing angle. It is about 0.05 where the normal faces the viewer (z = 1) and
// climbs towards the rim; z at or below 0 takes a fixed weight instead.
float AtmosphereWeight(const Vec3f *normal)
{
    const double k = 0.40057683063611593; // 1 / 1.58^2
    double c = normal->z;
    if (c <= 0.0) return 0.3364f;
    c /= 1.58;
    double g = std::sqrt(c * c + 1.0 - k);
    double r1 = (c * (c + g) - k) / (c * (g - c) + k);
    double r2 = (g - c) / (g + c);
    return (float)((r1 * r1 + 1.0) * r2 * r2 / 2.0);
}

float CentredPlaneY(float unitY, const RenderLayer *layer)
{
    return (unitY - 0.5f) * layer->out.view.span * layer->out.aspect;
}

// One light of the lit globes: the diffuse ramp values and the highlight.
static float LightTerms(const Vec3f *n, const float dir[3], float diffuse[3])
{
    float d = dir[0] * n->x + dir[1] * n->y + dir[2] * n->z;
    // Maps the angle to the light linearly: 1 facing it, 0 at 90 degrees, -1 opposite. Rounding
    // can push d just past 1, where acos would return NaN, hence the clamp.
    float l = 1.0f - std::acos(d > 1.0f ? 1.0f : (d < -1.0f ? -1.0f : d)) / (float)(M_PI / 2);
    for (int c = 0; c < 3; c++) diffuse[c] = DiffuseRampValue(l, kDiffuseRamps[c]);
    // The highlight starts at d = 0.99 and reaches about 1 at d = 1; d = 0.995 gives 0.5.
    float s = (d - 0.99f) * 99.99999999999991f;
    return s > 0.0f ? s : 0.0f;
}

static void ShadeLitGlobe(const Vec3f *n, float colour[4])
{
    static const float kLight1[3] = {0.54f, 0.42f, 0.7293833f};
    static const float kLight2[3] = {-0.48f, 0.66f, -0.5779273f};
    float d1[3], d2[3];
    float s1 = LightTerms(n, kLight1, d1), s2 = LightTerms(n, kLight2, d2);
    float a = 0.7f * std::pow(s2, 5.0f), b = 0.7f * std::pow(s1, 5.0f);
    // The second light only fills what the first leaves dark, so red and green stay within the
    // ramps' range; 0.24 is the ambient share. Blue gets 1.7 times the second light. Results are
    // not clamped here.
    colour[0] = a + b + colour[0] * ((d1[0] + (1 - d1[0]) * d2[0]) * 0.76f + 0.24f);
    colour[1] = a + b + colour[1] * ((d1[1] + (1 - d1[1]) * d2[1]) * 0.76f + 0.24f);
    colour[2] = b + 1.7f * a + colour[2] * ((d1[2] + (1 - d1[2]) * 1.7f * d2[2]) * 0.76f + 0.24f);
    float w = AtmosphereWeight(n), sky[3];
    SkyRampColor(n->y, sky);
    for (int c = 0; c < 3; c++) colour[c] += w * (sky[c] * 0.5f - colour[c]);
}

void ApplyModeShading(const PixelSample *sample, float colour[4], const RenderLayer *layer)
{
    int32_t code = sample->code;
    ModeShading shading = layer->shading;
    if (shading == kShadeLitGlobe && code == kSampleInside)
        ShadeLitGlobe(&sample->globeNormal, colour);
    if (layer->inputProjection == kInputZenithNadir && code == kSampleInside)
        colour[3] *= sample->sourceAlpha;
    // Moves each channel 60% of the way to white, so 0.5 becomes 0.8.
    if (shading == kShadeFoldingSphere && code == kSampleSecondRegion)
        for (int c = 0; c < 3; c++) colour[c] += (1.0f - colour[c]) * 0.6f;
    if (shading == kShadeDiscSphereA && sample->stripKind == 0 && code == kSampleSecondRegion) {
        static const float kWhite[4] = {1, 1, 1, 1}, kBlack[4] = {0, 0, 0, 1};
        // The fourth power keeps v below 0.5 until secondShade is about 0.84. Up to there white
        // and the colour are mixed, above it the colour and black. The copy in src keeps the input
        // intact while colour receives the result.
        float v = std::pow(sample->secondShade, 4.0f), src[4];
        for (int c = 0; c < 4; c++) src[c] = colour[c];
        if (v < 0.5f) {
            GlueLerpGamma2(colour, kWhite, src, 2.0f * v);
        } else {
            float t = 2.0f * (v - 0.5f);
            GlueLerpGamma2(colour, src, kBlack, t * t);
        }
    }
    if (shading == kShadeDiscSphere2 && sample->stripKind == 1 && code <= kSampleDiscCore)
        SetRgba(colour, layer->tabColour, 1.0f);
    if (shading == kShadeCosineFalloff && code == kSampleInside) {
        // Reduces to cos(2 pi y) for centred height y: full brightness at y = 0, falling to black
        // at y = 0.25 and -0.25.
        float b =
            std::cos(((CentredPlaneY(sample->unitY, layer) + 0.25f) * 2.0f - 0.5f) * kPiRounded10F);
        for (int c = 0; c < 3; c++) colour[c] *= b;
    }
}

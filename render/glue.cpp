// ApplyGlue: the 63 glue modes.  Every channel is blended in 15-bit fixed
// point (1.0 = 32768, converted by truncation).  Arithmetic is done in 64 bits
// so that overshooting sources (values above 1 after the spill) can never
// overflow; for values in 0..1 the results are those of 32-bit arithmetic.
#include "render/glue.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

// Blends one pixel in two tiers. ApplyGlue converts both colours to Fix and hands them to
// GlueWhole, which runs the modes that need all three channels together and sends the rest,
// channel by channel, to Channel. The helpers with HSL or perceptual steps go through doubles in
// 0..1 and truncate back to Fix, and GlueCube goes through the colour cubes. Throughout, s is the
// source and b the underlying pixel, and r must be a separate array because helpers read s and b
// while writing it.
typedef int64_t Fix;

static const Fix ONE = 32768;
static const Fix HALF = 16384;

static Fix ToFix(float v)
{
    return GlueFixed(v);
}

static Fix Clamp1(Fix v)
{
    return std::clamp<Fix>(v, 0, ONE);
}
static Fix Mul(Fix x, Fix y)
{
    return (x * y) >> 15;
}
static Fix Screen(Fix x, Fix y)
{
    return x + (((ONE - x) * y) >> 15);
}
// The first argument picks the branch: doubled product below one half, doubled screen from there
// up. The shift by 14 rather than 15 supplies the doubling.
static Fix HardLight(Fix t, Fix u)
{
    return t < HALF ? (t * u) >> 14 : ONE - (((ONE - u) * (ONE - t)) >> 14);
}
// HardLight with the deciding argument swapped, so Overlay(t, u) equals HardLight(u, t).
static Fix Overlay(Fix t, Fix u)
{
    return u >= HALF ? ONE - (((ONE - u) * (ONE - t)) >> 14) : (t * u) >> 14;
}
// Below one half t sets a ceiling of 2t for u, above it a floor of 2t - 1. With t = 8192 a u of
// 24576 is cut to 16384; with t = 24576 a u of 8192 is raised to 16384.
static Fix PinLight(Fix t, Fix u)
{
    return t < HALF ? std::min(u, 2 * t) : std::max(u, 2 * t - ONE);
}
// Gives x at w = 0 and y at w = ONE; a weight outside that range extrapolates.
static Fix Mix(Fix x, Fix y, Fix w)
{
    return (y * w + (ONE - w) * x) >> 15;
}
// The weights add up to 255 while the shift divides by 256, so white gives 32640, not ONE.
static Fix Luma(const Fix c[3])
{
    return (150 * c[1] + 77 * c[0] + 28 * c[2]) >> 8;
}
static double D(Fix v)
{
    return (double)v / 32768.0;
}

// With m = 1 - sb and x = (1 - s)(1 - b), the result is 1 - 2m²x² when m² is at most one half,
// else 2(1 - x²)(1 - m²). For s = b = 16384, m is 24576, x is 8192, and the result is 26880.
static Fix Superlay(Fix s, Fix b)
{
    Fix m = ONE - Mul(s, b);
    Fix a = m * m;
    Fix x = ONE - Mul(ONE - s, b) - s;
    Fix xx = (x * x) >> 15;
    // The limit is 16385 * 32768, so this asks whether a >> 15 is at most HALF while a still has
    // 30 fraction bits.
    if (a < 536903680) return ONE - (((a >> 15) * xx) >> 14);
    return ((ONE - xx) * (ONE - (a >> 15))) >> 14;
}

// Works in 8-bit steps. Both divisors are odd, so neither can be zero, even for a source outside
// 0..1.
static Fix VividA(Fix s, Fix b)
{
    Fix s8 = s + 1 >= ONE ? 255 : (s + 1) >> 7;
    Fix b8 = b + 1 >= ONE ? 255 : (b + 1) >> 7;
    Fix v = s8 < 128 ? (256 * b8 - 65280) / (2 * s8 + 1) + 255 : 256 * b8 / (511 - 2 * s8);
    if (v < 0) return 0;
    if (v > 254) return ONE;
    // Widens 8 bits to 15 by repeating the top bits below: 128 becomes 16384 + 64 = 16448. 255
    // never gets here, as it already returned ONE.
    return (v << 7) | (v >> 1);
}

// The lower branch is 2sb + b²(1 - 2s) in full precision: s = 8192 and b = 16384 give 12288. The
// upper branch works in 8-bit steps, so its results are multiples of 128.
static Fix SoftLight(Fix s, Fix b)
{
    if (s < HALF) return (s * b + (b * b / ONE) * (HALF - s)) >> 14;
    Fix k = 255 - b / 128, s7 = s / 128;
    return (255 - ((k * k / 256 * (s7 - 130) + (258 - s7) * k) >> 7)) << 7;
}

// Compares the squared distances from mid-grey, scaled so that a distance of one half counts as
// ONE. Equal or complementary inputs give ONE; s = ONE with b = HALF gives 0.
static Fix Cross(Fix s, Fix b)
{
    Fix ds = s - HALF, db = b - HALF;
    return std::max<Fix>(0, ONE - std::llabs(ds * ds / 8192 - db * db / 8192));
}

// Dodge divides by 1 - s: an overshooting source would make the divisor
// negative and turn highlights black, so the source is held to 0..1 here.
static Fix Dodge(Fix s, Fix b)
{
    s = Clamp1(s);
    if (s == ONE) return ONE;
    return Clamp1(b * ONE / (ONE - s));
}

// The 1 added to the divisor keeps a black source from dividing by zero; holding s at 0 or above
// keeps the divisor positive. With s = 0 a white b stays white and b = HALF falls to 0.
static Fix Burn(Fix s, Fix b)
{
    s = std::max<Fix>(s, 0);
    return Clamp1((b - ONE) * ONE / (s + 1) + ONE);
}

static Fix Channel(int32_t mode, Fix s, Fix b)
{
    switch (mode) {
    case 2: {
        // The source's weight is a tent over b: zero at black and white, one half at mid-grey.
        // With b = 16384 and s = 32768, w is 8192 and the result 24576.
        Fix w = b < HALF ? b / 2 : HALF - b / 2;
        return (w * s + (HALF - w) * b) >> 14;
    }
    case 3: return std::min(ONE, s + Mul(s, b));
    case 4:
    case 14: return ((ONE - s) * b + (ONE - b) * s) >> 15;
    case 5: return std::max(s, b);
    case 6: return std::min(s, b);
    case 7: return std::min(ONE, s + b);
    case 8: return std::max<Fix>(0, s - b);
    case 9: return Mul(s, b);
    case 10: return Screen(s, b);
    case 11: return HardLight(s, b);
    case 12: return Overlay(s, b);
    case 13: return Superlay(s, b);
    case 17: return Clamp1(b + 2 * s - ONE);
    case 18: return PinLight(s, b);
    case 19: return PinLight(b, s);
    case 20: return VividA(s, b);
    case 21: return Clamp1(2 * s - b);
    case 24: return ONE - std::llabs(s + b - ONE);
    case 25: return Cross(s, b);
    case 26: return std::llabs(s - b);
    case 27: return SoftLight(s, b);
    case 30: return Dodge(s, b);
    case 31: return Burn(s, b);
    case 32: return ((ONE - s) * b + s * s) >> 15;
    case 33: return (b * (s - b + ONE)) >> 15;
    case 34: return ((b - s + ONE) * s) >> 15;
    case 35: return ((ONE - b) * s + b * b) >> 15;
    case 36: return s & b;
    case 37: return s | b;
    case 38: return s ^ b;
    case 39: {
        // The divisor is 2 to the 30th, the scale of a product of two Fix values. x(2 - x) then
        // screens the product with itself: two halves give 0.25, then 0.4375.
        double x = (double)s * (double)b / 1073741824.0;
        return (Fix)(x * (2 - x) * 32768);
    }
    case 40: return PinLight(PinLight(b, s), PinLight(b, ONE - s));
    case 41: return PinLight(PinLight(s, b), PinLight(s, ONE - b));
    case 42: return PinLight(Overlay(s, b), ONE - HardLight(s, ONE - b));
    case 43: return PinLight(Overlay(ONE - s, b), ONE - HardLight(ONE - s, ONE - b));
    case 44: return PinLight(HardLight(s, b), Overlay(s, b));
    case 45: return PinLight(Overlay(s, b), HardLight(s, b));
    // A sum of exactly ONE still gives 0.
    case 52: return s + b > ONE ? ONE : 0;
    case 58: return (Fix)(DextrousMix(D(b), D(s)) * 32768);
    case 62: {
        double x = 1 - (double)(ONE - s) * (double)(ONE - b) / 1073741824.0;
        return (Fix)(x * x * 32768);
    }
    // A mode without a case yields the source, as mode 1 does.
    default: return s;
    }
}

static void FromPerceptual(double h, double sat, double lp, Fix r[3])
{
    double c[3];
    PerceptualHslToRgb(h, sat, lp, &c[0], &c[1], &c[2]);
    for (int i = 0; i < 3; i++) r[i] = (Fix)(c[i] * 32768);
}

static void Perceptual(const Fix c[3], double *h, double *sat, double *lp)
{
    RgbToPerceptualHsl(D(c[0]), D(c[1]), D(c[2]), h, sat, lp);
}

// "color", "luminance", "saturation", "hue": hue and saturation taken from
// either side, the lightness from the luma of either side.
static void GlueHslParts(const Fix s[3], const Fix b[3], Fix r[3], bool hueFromSource,
                         bool satFromSource, bool lightFromSource)
{
    double hs, ss, ls, hb, sb, lb;
    Perceptual(s, &hs, &ss, &ls);
    Perceptual(b, &hb, &sb, &lb);
    // The lightness is a luma, not the perceptual lightness worked out above, of which only hue
    // and saturation are used.
    double light = D(lightFromSource ? Luma(s) : Luma(b));
    FromPerceptual(hueFromSource ? hs : hb, satFromSource ? ss : sb, light, r);
}

static void GlueColor(const Fix s[3], const Fix b[3], Fix r[3])
{
    GlueHslParts(s, b, r, true, true, false);
}
static void GlueLuminance(const Fix s[3], const Fix b[3], Fix r[3])
{
    GlueHslParts(s, b, r, false, false, true);
}
static void GlueSaturation(const Fix s[3], const Fix b[3], Fix r[3])
{
    GlueHslParts(s, b, r, false, true, false);
}
static void GlueHue(const Fix s[3], const Fix b[3], Fix r[3])
{
    GlueHslParts(s, b, r, true, false, false);
}

// The source's saturation (or its lack, for wane) times its midtone weight decides how much source
// shows. A grey source therefore leaves b unchanged under wax, and a black or white one does so
// under both.
static void GlueWaxWane(const Fix s[3], const Fix b[3], Fix r[3], bool wane)
{
    double h, sat, l;
    RgbToHsl(D(s[0]), D(s[1]), D(s[2]), &h, &sat, &l);
    double w = (wane ? 1 - sat : sat) * MidtoneWeight(l);
    for (int i = 0; i < 3; i++) r[i] = (Fix)((double)b[i] * (1 - w) + (double)s[i] * w);
}
static void GlueWax(const Fix s[3], const Fix b[3], Fix r[3])
{
    GlueWaxWane(s, b, r, false);
}
static void GlueWane(const Fix s[3], const Fix b[3], Fix r[3])
{
    GlueWaxWane(s, b, r, true);
}

// "north", "south", "east", "west": each channel mixed toward the
// underlying pixel by another channel of the source (north, south) or of
// the underlying pixel (east, west).  The weights are read from the inputs,
// so every channel sees them as they were before the result was written.
struct ChannelMix {
    bool fromSource;
    // Entry i is the channel whose value weights output channel i: {1, 2, 0} mixes red by green,
    // green by blue and blue by red.
    int weight[3];
};
static const ChannelMix kChannelMixes[4] = {
    {true, {1, 2, 0}},
    {true, {2, 0, 1}},
    {false, {1, 2, 0}},
    {false, {2, 0, 1}},
};
static void GlueChannelMix(int which, const Fix s[3], const Fix b[3], Fix r[3])
{
    const ChannelMix &m = kChannelMixes[which];
    const Fix *w = m.fromSource ? s : b;
    for (int i = 0; i < 3; i++) r[i] = Mix(s[i], b[i], w[m.weight[i]]);
}
static void GlueNorth(const Fix s[3], const Fix b[3], Fix r[3])
{
    GlueChannelMix(0, s, b, r);
}
static void GlueSouth(const Fix s[3], const Fix b[3], Fix r[3])
{
    GlueChannelMix(1, s, b, r);
}
static void GlueEast(const Fix s[3], const Fix b[3], Fix r[3])
{
    GlueChannelMix(2, s, b, r);
}
static void GlueWest(const Fix s[3], const Fix b[3], Fix r[3])
{
    GlueChannelMix(3, s, b, r);
}

// Luma without its final shift; clearing the low 8 bits makes comparisons as coarse as Luma's own
// steps.
static Fix MaskedLuma(const Fix c[3])
{
    return (150 * c[1] + 77 * c[0] + 28 * c[2]) & ~(Fix)255;
}

// Treats hue and saturation as an angle and radius, and moves the source's point toward the
// underlying one by the product of both midtone weights. Opposite hues at full saturation meet at
// grey when w is 0.5. The lightness is the darker of the two.
static void GlueFrontal(const Fix s[3], const Fix b[3], Fix r[3])
{
    double hs, ss, ls, hb, sb, lb;
    RgbToHsl(D(s[0]), D(s[1]), D(s[2]), &hs, &ss, &ls);
    RgbToHsl(D(b[0]), D(b[1]), D(b[2]), &hb, &sb, &lb);
    const double twoPi = 6.283185307179586;
    double sx = ss * std::cos(twoPi * hs), sy = ss * std::sin(twoPi * hs);
    double bx = sb * std::cos(twoPi * hb), by = sb * std::sin(twoPi * hb);
    double w = MidtoneWeight(lb) * MidtoneWeight(ls);
    double px = sx + w * (bx - sx), py = sy + w * (by - sy);
    double hue = std::atan2(py, px) / twoPi;
    // atan2 gives hues from -0.5 to 0.5. Adding 1 to a tiny negative hue can round to exactly 1,
    // which the next line wraps to 0.
    if (hue < 0) hue += 1;
    if (hue >= 1) hue -= 1;
    double c[3];
    HslToRgb(hue, std::hypot(px, py), std::min(lb, ls), &c[0], &c[1], &c[2]);
    for (int i = 0; i < 3; i++) r[i] = (Fix)(c[i] * 32768);
}

static void GlueAnteriorPosterior(const Fix s[3], const Fix b[3], Fix r[3], bool towardSource)
{
    double hs, ss, ls, hb, sb, lb;
    Perceptual(s, &hs, &ss, &ls);
    Perceptual(b, &hb, &sb, &lb);
    double p = towardSource ? ls : lb;
    double x = ls * lb;
    double l = x * (2 - x);
    // Near white or black the result is drawn toward p, the lightness of the favoured side,
    // reaching it fully at 1 or 0. With p = 0.9 and the other side at 0.5, l starts at 0.6975 and
    // is pulled halfway to 0.79875.
    if (p > 0.8) l = l + (p - 0.8) * 5 * (p - l);
    if (p < 0.2) l = l + (0.2 - p) * 5 * (p - l);
    l = std::clamp(l, 0.0, 1.0);
    FromPerceptual(towardSource ? hs : hb, towardSource ? ss : sb, l, r);
}

// Keeps the source's hue and saturation; the new lightness weighs the underlying luma against the
// source's perceptual lightness.
static void GlueSinister(const Fix s[3], const Fix b[3], Fix r[3])
{
    double hs, ss, ls;
    Perceptual(s, &hs, &ss, &ls);
    FromPerceptual(hs, ss, DextrousMix(D(Luma(b)), ls), r);
}

// "parietal", "temporal", "occipital", "limbic": blend lightness and the two
// opponent axes through the colour cubes.
static void GlueCube(int32_t mode, const Fix s[3], const Fix b[3], Fix r[3])
{
    int32_t in[3], a[3], bb[3], mixed[3], out[3];
    for (int i = 0; i < 3; i++) in[i] = (int32_t)std::clamp<Fix>(s[i], 0, ONE);
    ColorCubeForward(in, a);
    for (int i = 0; i < 3; i++) in[i] = (int32_t)std::clamp<Fix>(b[i], 0, ONE);
    ColorCubeForward(in, bb);
    // Axis 0 is the lightness, which modes 54 and 55 multiply or screen while overlaying the
    // opponent axes. Modes 56 and 57 pin-light all three axes and differ only in which side
    // decides.
    for (int i = 0; i < 3; i++) {
        Fix x = a[i], y = bb[i], v;
        if (mode == 54)
            v = i == 0 ? Mul(x, y) : Overlay(x, y);
        else if (mode == 55)
            v = i == 0 ? ONE - (((ONE - y) * (ONE - x)) >> 15) : Overlay(x, y);
        else if (mode == 56)
            v = PinLight(x, y);
        else
            v = PinLight(y, x);
        mixed[i] = (int32_t)v;
    }
    ColorCubeBack(mixed, out);
    for (int i = 0; i < 3; i++) r[i] = out[i];
}
static void GlueParietal(const Fix s[3], const Fix b[3], Fix r[3])
{
    GlueCube(54, s, b, r);
}
static void GlueTemporal(const Fix s[3], const Fix b[3], Fix r[3])
{
    GlueCube(55, s, b, r);
}
static void GlueOccipital(const Fix s[3], const Fix b[3], Fix r[3])
{
    GlueCube(56, s, b, r);
}
static void GlueLimbic(const Fix s[3], const Fix b[3], Fix r[3])
{
    GlueCube(57, s, b, r);
}

static void GlueWhole(int32_t mode, const Fix s[3], const Fix b[3], Fix r[3])
{
    switch (mode) {
    case 15: GlueColor(s, b, r); return;
    case 16: GlueLuminance(s, b, r); return;
    case 22: GlueSaturation(s, b, r); return;
    case 23: GlueHue(s, b, r); return;
    case 28:
    case 29: {
        // Mode 28 keeps the lighter pixel whole and 29 the darker; the strict comparison leaves
        // ties to the source.
        bool under = mode == 28 ? MaskedLuma(s) < MaskedLuma(b) : MaskedLuma(b) < MaskedLuma(s);
        for (int i = 0; i < 3; i++) r[i] = under ? b[i] : s[i];
        return;
    }
    case 46: GlueWax(s, b, r); return;
    case 47: GlueWane(s, b, r); return;
    case 48: GlueNorth(s, b, r); return;
    case 49: GlueSouth(s, b, r); return;
    case 50: GlueEast(s, b, r); return;
    case 51: GlueWest(s, b, r); return;
    case 53: GlueFrontal(s, b, r); return;
    case 54: GlueParietal(s, b, r); return;
    case 55: GlueTemporal(s, b, r); return;
    case 56: GlueOccipital(s, b, r); return;
    case 57: GlueLimbic(s, b, r); return;
    case 59: GlueSinister(s, b, r); return;
    case 60: GlueAnteriorPosterior(s, b, r, true); return;
    case 61: GlueAnteriorPosterior(s, b, r, false); return;
    default:
        for (int i = 0; i < 3; i++) r[i] = Channel(mode, s[i], b[i]);
        return;
    }
}

bool GlueReadsUnderneath(int32_t glueMode)
{
    return glueMode >= 2 && glueMode <= 62;
}

void ApplyGlue(const float source[4], const float underlying[4], float result[4], int32_t glueMode)
{
    if (glueMode == kGlueStarbright) {
        // The brightest channel, capped at 1, becomes the alpha and the source's own alpha is
        // ignored: (0.5, 0.25, 0) turns into (1, 0.5, 0) with alpha 0.5.
        float m = std::min(1.0f, std::max(source[0], std::max(source[1], source[2])));
        // Black or negative colours leave here, before the division by m.
        if (!(m > 0)) {
            result[0] = result[1] = result[2] = result[3] = 0;
            return;
        }
        for (int i = 0; i < 3; i++) result[i] = source[i] / m;
        result[3] = m;
        return;
    }
    // The underlying pixel is read only past this test.
    if (!GlueReadsUnderneath(glueMode)) {
        ApplyGlueSourceOnly(source, result);
        return;
    }
    Fix s[3], b[3], r[3];
    for (int i = 0; i < 3; i++) {
        s[i] = ToFix(source[i]);
        b[i] = ToFix(underlying[i]);
    }
    GlueWhole(glueMode, s, b, r);
    // Nothing is clamped here, so a result can exceed 1: mode 37 with 1.0 over 0.5 gives 49152,
    // which is 1.5.
    for (int i = 0; i < 3; i++) result[i] = (float)((double)r[i] / 32768.0);
    result[3] = source[3];
}

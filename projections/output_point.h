/* The plane point of one output position, in the notation every output map
   shares: a = u - 0.5 and b = v - 0.5 are the raw offsets from the picture's
   centre; X = (a - Cx) S and Y = b S A the plane point of most closed-form
   maps (Y ignores the window's centre y; X grows to the right, Y downwards);
   P = PixelToPlane (u, v) for the maps that need the window's centre; F and
   F4 the view and half-view factors. Also the small helpers that the
   closed-form output maps share. */
#pragma once

#include <cstdint>

#include "projections/angles.h"
#include "projections/output_modes.h"
#include "projections/vec3.h"

struct OutputParams;

/* Rounded values of pi that the maps have always used: their digits decide
   pixels, so they stay as they are instead of becoming M_PI. */
constexpr double kPiRounded8 = 3.1415927;           /* pi to 8 digits (the float's pi) */
constexpr double kPiRounded10 = 3.141592653;        /* pi to 10 digits */
constexpr float kPiRounded10F = 3.141592653f;       /* the same as a float */
constexpr double kInvPiRounded = 0.31830987;        /* 1 / pi to 8 digits */
constexpr double kTwoPiRounded = 6.2831855;         /* 2 pi to 8 digits */
constexpr double kHalfPiRounded = 1.5707964;        /* pi / 2 to 8 digits */
constexpr float kHalfPiRoundedF = 1.5707964f;       /* the same as a float */
constexpr double kQuarterPiRounded = 0.78539816325; /* pi / 4 to 11 digits */
constexpr double kSixthPiRounded = 0.5235987755;    /* pi / 6 to 10 digits */
constexpr double kTenthPiRounded = 0.3141592653;    /* pi / 10 to 10 digits */

/* The terms of a closed-form map that depend only on the output row, worked
   out once per row by the mode's row set-up and read by its map through
   OutputPoint::row. The first four fields say what they were worked out for
   (the caller that keeps them fills those, and starts from all zero); the
   set-up fills the rest. */
struct OutputRowTerms {
    OutputMapFn map;            /* the map they serve; null: none yet */
    float v;                    /* the row's unit position */
    double span;                /* the window's span ... */
    float aspect;               /* ... and the layer's aspect they used */
    OutputRowSetupFn setup;     /* the set-up that filled them; null: the map has none */
    uint8_t outside;            /* the whole row lies outside the map */
    double k0, k1;              /* the map's own terms */
    double t;                   /* the row's equirectangular t */
    EquirectLatitudeF latitude; /* the direction's latitude terms of (float) t */
    float equirectV;            /* DirToEquirectF's v of the row's directions */
};

struct OutputPoint {
    double u, v;   /* unit position, u rightwards, v downwards */
    double a, b;   /* u - 0.5, v - 0.5 */
    double S, Cx;  /* the PlaneView's span and centre x */
    double A;      /* the layer's aspect, height / width */
    double X, Y;   /* (a - Cx) S and b S A */
    double X2, Y2; /* 2X, 2Y */
    double Px, Py; /* PixelToPlane (u, v) */
    double F, F4;  /* view factor and half-view factor */
    /* the row's terms of the mode's map, or null: the map works them out */
    const OutputRowTerms *row;
};

/* The plane point of the unit position (u, v) in the layer's output window,
   without row terms. */
void SetOutputPoint(float u, float v, const OutputParams *o, OutputPoint *p);
/* The row terms of p (p->row), or, where the caller keeps none, those that
   setup works out into own. */
const OutputRowTerms *RowTermsOf(const OutputPoint *p, const OutputParams *o,
                                 OutputRowSetupFn setup, OutputRowTerms *own);
/* Y of the row at unit position v (the same bits as SetOutputPoint's). */
double OutputRowY(const OutputParams *o, double v);

/* atan2(x, y) + pi in double, with AngleOf's rule for y = 0: pi / 2 when
   x <= 0 and 3 pi / 2 when x > 0. */
double AngleOfD(double x, double y);
/* asin and sqrt whose arguments are rounded a hair past their domain: the
   argument is clamped so that no NaN reaches the direction. */
double AsinClamped(double s);
double SqrtClamped(double s);

/* E (s, t) from double arguments: EquirectToDirF on the narrowed values. */
Vec3f EquirectDirF(double s, double t);
/* A row set-up's t with the latitude terms and v that follow from it. */
void SetRowEquirectT(double t, OutputRowTerms *row);
/* The map's result E (s, t) for the row's t and latitude terms (the bits of
   EquirectDirF (s, row->t)), with the equirectangular position that
   DirToEquirectF would find for it (its v to the bit, its u to the float's
   rounding), so that an unturned direction skips the round trip. */
void SetRowEquirectResult(double s, const OutputRowTerms *row, MapResult *r);
/* The same with the u of the round trip to the bit, for the maps that show
   the source pixel for pixel when nothing turns: there the round trip's
   rounding of u decides the sampler's footprint, which sits on the edge
   between two levels. */
void SetRowEquirectResultExactU(double s, const OutputRowTerms *row, MapResult *r);
/* The same for E (s, t) without row terms. */
void SetEquirectResult(double s, double t, MapResult *r);
/* Turn A: (x, y, z) -> (x, -z, y), which brings the north pole to the view
   centre. */
Vec3f TurnA(Vec3f d);
Vec3 TurnAD(Vec3 d);
Vec3f NarrowVec3(Vec3 d);

/* Input projections: where in the source image a direction of the sphere
   was photographed. MapDirectionToSource is the inverse of the chosen
   InputProjection (1..32); it runs per sample on every render worker, in
   single precision, reading only tables that were built beforehand.
   SourceRegion tells the shading which separately laid-out part of the
   source a sample came from: 2 the main part; 3 the right half (u > 0.5) of
   the interrupted maps or the zenith square; the gore index; cube face + 1;
   soccer net triangle + 3; -1 outside where a projection says so. */
#pragma once

#include <cstdint>

#include "projections/complex.h"
#include "projections/lazy_tables.h"
#include "projections/vec3.h"

struct NetModel;
struct FaceLookupState;

enum InputProjection : int32_t {
    kInputEquirectangular = 1,
    kInputMirrorBall = 2,
    kInputPolar = 3,
    kInputOrthographic = 4,
    kInputCylindrical = 5,
    kInputEllipsoid = 6,
    kInputMollweide = 7,
    kInputCircular180 = 8,
    kInputFullFrame180 = 9,
    kInputOneCubeFace = 10,
    kInputTilingCubeFace = 11,
    kInputGores12 = 12,
    kInputHalfEqui = 13,
    kInputNicolosi = 14,
    kInputStereographic = 15,
    kInputQuarterEqui = 16,
    kInputRobinson = 17,
    kInputMylar = 18,
    kInputGores12Radial = 19,
    kInputMercator = 20,
    kInputLagrange = 21,
    kInputWinkelTripel = 22,
    kInputHammer = 23,
    kInputEqualAreaCylinder = 24,
    kInputGores6 = 25,
    kInputZenithNadir = 26,
    kInputHorizontalCross = 27,
    kInputVerticalCross = 28,
    kInputSoccer = 29,
    kInputOrteliusOval = 30,
    kInputSpinner360 = 31,
    kInputSpinnerGuessWidth = 32,
};

/* The soccer-ball input's face lookup, handed down by the render: the point
   of the soccer net that shows the direction, in the net's normalised frame
   (u across, v down), and the net triangle there; false when no face holds
   the direction. */
typedef bool (*SoccerNetPointFn)(Vec3 direction, const NetModel *net, FaceLookupState *state,
                                 float *u, float *v, int32_t *triangle);

/* d is a unit direction already turned by the view rotation. Outside
   results set *outside and (unless a projection says otherwise) u = v = -1.
   *source_image starts at -1 (the crosses write their cube face), *region
   at 2; *alpha_factor is written only by zenith & nadir. The soccer net, its
   lookup state and its face lookup serve projection 29 only and may be null
   otherwise (without them every direction misses the soccer net). A caller
   that knows the direction's equirectangular position (the u and v of
   DirToEquirectF (d)) passes it as equirect, which saves working it out. */
void MapDirectionToSource(int32_t projection, int32_t flip, float aspect, Vec3f d, float *u,
                          float *v, uint8_t *outside, MollweideThetaTable *mollweide,
                          int32_t *source_image, int32_t *region, float *alpha_factor,
                          const NetModel *soccer_net, FaceLookupState *lookup,
                          SoccerNetPointFn soccer_point = nullptr, const float *equirect = nullptr);

bool IsSoccerInput(int32_t projection);

/* The Mollweide and Hammer inputs show the whole sphere inside the ellipse
   (2u - 1)^2 + (2v - 1)^2 = 1, whose left and right ends are the same
   meridian; the pixels round it are partly or wholly backdrop. Moves u along
   its row, toward the centre, just far enough that a filter of marginPx
   source pixels around the sample on its row reads no pixel the outline
   crosses; other projections, outside samples and empty sizes are left as
   they are. Any thread. */
void KeepInsideInputOutline(int32_t projection, int32_t width, int32_t height, float marginPx,
                            float *u, float v);

/* Cube face 0..5 (-z, -x, -y, +z, +x, +y) holding d, with face coordinates
   s, t in [-1, 1]. */
int32_t CubeFaceOfDirection(Vec3f d, float *s, float *t);

/* Mollweide auxiliary angle of the latitude a (radians); builds the table
   on first use. */
float MollweideTheta(float a, MollweideThetaTable *table);

/* Robinson: a is the normalised latitude (latitude / 90 degrees). */
float RobinsonLookup(float a, float *length);
void RobinsonForward(float *px, float *py, uint8_t *outside);
float RobinsonInverseYBisect(float y);
float RobinsonInverseY(float y, RobinsonInverseTable *table);
/* Inverse for the Robinson output map: (px, py) in the map's unit frame
   become the longitude as a fraction of pi (sign turned) and latitude / 90. */
void RobinsonInverse(float *px, float *py, uint8_t *outside, RobinsonInverseTable *table);

/* Winkel Tripel with the standard parallel arccos(2 / pi), double. */
Complex WinkelTripelForward(double lambda, double phi);

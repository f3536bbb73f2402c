/* The closed-form special shapes: output modes whose picture is a shape made
   of pieces (globes, gores and umbrellas, stars, views grids, crossed
   cylinders, the folding sphere, the disc spheres and the thorns). Each
   takes a plane point of the output position and sets the direction or the
   outside flag; several also set fields of the PixelSample. They run on the
   render workers and read only tables built before the workers start. */
#pragma once

#include <cstdint>

#include "projections/vec3.h"

struct RobinsonInverseTable;

/* The tunable meridian of the ellipsoid (variant 0) and the egg (variant 1)
   at the parameter t in [0, 1], shape b; z = 0. */
Vec3 MeridianPoint(float t, float shape, int32_t variant);
/* The normalised arc length of the meridian up to t, from the MeridianArcTable
   kept in lazy table A (entry 0 = 999: not built, built here; entry 400: the
   meridian's length). Builds the table: host's thread for the first call of
   a render (the warm-up), any thread afterwards. */
float MeridianArcLength(float t, RobinsonInverseTable *table, float shape, int32_t variant);
/* The parameter whose normalised arc length is s (20 bisection steps). */
float MeridianArcInverse(float s, RobinsonInverseTable *table, float shape, int32_t variant);

struct TiledImage;

/* Globes (5, 134, 139, 143): the orthographic front hemisphere of the window
   point P; the normal of the lit globes is the direction itself. */
void OrthoHemisphereDirection(double Px, double Py, uint8_t *outside, Vec3f *direction,
                              Vec3f *globeNormal);

/* The gore family at the window point P: mode 36, 37, 38 (gores), 53 and 61
   (6 and 3 of 12), 63 (umbrella), 73 and 74 (tunable ellipsoid and egg); n
   the gore count, fov the field of view in degrees, goreFactor the shape of
   the tunable meridian, lazyA its MeridianArcTable. Clears *tabHit. */
void GoreDirection(int32_t mode, float n, float fov, float goreFactor, RobinsonInverseTable *lazyA,
                   double Px, double Py, uint8_t *outside, uint8_t *tabHit, Vec3f *direction);

/* Stars 48 (three lobes) and 49 (five) at the plane point (X, Y). */
void StarDirection(int32_t mode, double X, double Y, uint8_t *outside, Vec3f *direction);

/* Views grids (75 to 79): a columns x rows grid of rectilinear views of view
   factor F onto the faces of a solid, column by column; centroids holds the
   directions of the faceCount faces. Sets the code override and the grid
   face of the cell (-1 and outside beyond the faces). */
void ViewsGridDirection(double Px, double Py, int32_t columns, int32_t rows, float F,
                        int32_t faceCount, const Vec3f *centroids, uint8_t *outside,
                        Vec3f *direction, int32_t *codeOverride, int32_t *gridFace);

/* The unrolled surfaces of two (159) and three (160) crossed cylinders. */
void TwoCylinderDirection(double Px, double Py, uint8_t *outside, Vec3f *direction);
void ThreeCylinderDirection(double Px, double Py, uint8_t *outside, Vec3f *direction);

/* The folding sphere (288): n strips of the given ratio (callers pass 1).
   Sets the SampleCode (-5 outside, -3 in the gap left of the first strip,
   which also sets *tabHit, -7 inside, -9 on the folded-back part) and the
   strip kind. */
void FoldingSphereMap(double X, double Y, double n, double ratio, Vec3f *direction,
                      uint8_t *outside, uint8_t *tabHit, int32_t *code, int32_t *stripKind);
double FoldingStripSize(double n, double ratio);
double FoldingStripRatio(double n, double ratio);

/* The disc spheres (300 variant 0, 301 variant 1): n sectors of the unit
   disc, each a lune; scale 1 + tabs / 100. Sets the SampleCode (-301 - m for
   sector m, -500 - k for the parts beyond a lune's edges), the strip kind and
   the second-region shade value. */
void DiscSphereMap(double x, double y, int32_t n, double scale, int32_t variant, Vec3f *direction,
                   uint8_t *outside, int32_t *code, int32_t *stripKind, float *secondShade);
void DiscSphereCore(double x, double y, int32_t n, int32_t sector, double scale, int32_t variant,
                    Vec3f *direction, int32_t *code, int32_t *stripKind, float *secondShade);

/* The thorns (83, levo 87): a 4 x 4 grid of cells, six of which show the
   faces of a cube through the conformal cube-face table (table 2). */
struct ThornCell {
    int32_t kind; /* 0 empty, 1 both nets, 2 the levo net, 3 the thorn */
    Vec3f axis;   /* the cube face the cell shows */
    float roll;   /* radians */
};
extern const ThornCell kThornCells[16];
void ThornMap(double X, double Y, int32_t columns, int32_t rows, Vec3f *direction, uint8_t *outside,
              TiledImage *slot, int32_t levo, int32_t offset);
void ThornFaceMap(double x, double y, int32_t columns, int32_t rows, Vec3f *direction,
                  uint8_t *outside, TiledImage *slot, int32_t levo);

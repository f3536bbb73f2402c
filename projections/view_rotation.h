/* The view rotation: turns a direction of the output picture into a
   direction of the source sphere by the user's latitude, longitude and spin.
   Net effect: world = Ry(-longitude) Rx(-latitude) Rz(-spin) view, so a
   positive latitude brings the view centre to (0, sin lat, cos lat) and a
   positive longitude (at zero latitude) to (-sin lon, 0, cos lon). */
#pragma once

#include <cstdint>

#include "projections/matrix.h"

/* The user's orientation in degrees. */
struct Orientation {
    float latitude;
    float longitude;
    float spin;
};

/* Filled once per render job by SetupOrientation, then only read. The
   matrices are applied through Mat3MulVecF (row vector times the block),
   which turns by minus their angle. */
struct ViewRotation {
    Mat4f latitude_matrix;  /* about x by the latitude */
    Mat4f longitude_matrix; /* about y by the longitude */
    Mat4f spin_matrix;      /* about the turned z axis by the spin */
    Vec3f x_axis;           /* always (1, 0, 0) */
    Vec3f y_axis;           /* always (0, 1, 0) */
    Vec3f z_axis;           /* always (0, 0, 1) */
    Vec3f turned_z_axis;    /* z carried by the latitude and longitude matrices */
    float latitude;         /* radians */
    float longitude;
    float spin;
    uint8_t identity; /* all three matrices are the identity: nothing turns */
};

/* Degrees in; note the order: longitude first here, latitude first below. */
void RotationFromDegrees(float longitude, float latitude, float spin, ViewRotation *rotation);
void SetupOrientation(ViewRotation *rotation, float latitude, float longitude, float spin);
/* Turns the direction in place. The output modes whose row says so first
   square its stereographic coordinate; pass -1 for the rotation alone. */
void ApplyOrientation(const ViewRotation *rotation, int32_t output_mode, Vec3f *direction);
/* The anamorphosis squeeze: x / 2, y / 2, z / 2 + 0.5, normalised, which
   brings the whole sphere into the half space in front of the view. */
void HalfSpaceDirection(Vec3f *direction);
/* Whether ApplyOrientation for the mode and the given anamorphosis setting
   (HalfSpaceDirection around it when 1 or 2) leaves every direction as it
   is, but for the sign of a zero coordinate (the identity's products turn
   -0 into +0). */
bool OrientationKeepsDirections(const ViewRotation *rotation, int32_t output_mode,
                                int32_t anamorphosis);

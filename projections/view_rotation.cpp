/* Set-up and application of the view rotation of one render. */
#include "projections/view_rotation.h"

#include "projections/output_modes.h"
#include "projections/output_params.h"
#include "projections/stereographic.h"

// Builds three rotation matrices from the user's angles and applies them to directions one after
// another. RotationFromDegrees converts to radians and hands over to SetupOrientation, which must
// have filled the ViewRotation before ApplyOrientation or OrientationKeepsDirections reads it. An
// identity flag worked out at set-up lets the application skip the matrices.
void RotationFromDegrees(float longitude, float latitude, float spin, ViewRotation *rotation)
{
    const float pi = 3.1415927f;
    SetupOrientation(rotation, latitude * pi / 180.0f, longitude * pi / 180.0f, spin * pi / 180.0f);
}

/* Whether the 3x3 block is exactly the identity. */
static bool IsIdentityBlock(const Mat4f *m)
{
    for (int i = 0; i < 3; i++)
        for (int j = 0; j < 3; j++)
            if (m->m[4 * i + j] != (i == j ? 1.0f : 0.0f)) return false;
    return true;
}

void SetupOrientation(ViewRotation *rotation, float latitude, float longitude, float spin)
{
    rotation->latitude = latitude;
    rotation->longitude = longitude;
    rotation->spin = spin;
    rotation->x_axis = Vec3f{1.0f, 0.0f, 0.0f};
    rotation->y_axis = Vec3f{0.0f, 1.0f, 0.0f};
    rotation->z_axis = Vec3f{0.0f, 0.0f, 1.0f};
    MatRotationAxisAngleF(rotation->x_axis, latitude, &rotation->latitude_matrix);
    MatRotationAxisAngleF(rotation->y_axis, longitude, &rotation->longitude_matrix);
    // The z axis goes through the same two matrices, in the same order, as a direction will.
    // Spinning last about this carried axis equals spinning the view about its own z axis first.
    Vec3f t = Mat3MulVecF(&rotation->latitude_matrix, rotation->z_axis);
    Vec3fNormalizeFast(&t);
    t = Mat3MulVecF(&rotation->longitude_matrix, t);
    Vec3fNormalizeFast(&t);
    rotation->turned_z_axis = t;
    MatRotationAxisAngleF(t, spin, &rotation->spin_matrix);
    rotation->identity = IsIdentityBlock(&rotation->latitude_matrix) &&
                         IsIdentityBlock(&rotation->longitude_matrix) &&
                         IsIdentityBlock(&rotation->spin_matrix);
}

void ApplyOrientation(const ViewRotation *rotation, int32_t output_mode, Vec3f *direction)
{
    // This step stands before the identity shortcut because it bends directions even when nothing
    // turns.
    if (OutputModeFlags(output_mode) & kRowSquareBeforeRotation) {
        uint8_t discarded = 0;
        SphereComplexPowerF(direction, 0.5f, &discarded);
    }
    if (rotation->identity) {
        /* the identity's products without the matrices, three times as the
         three matrices do: the same bits, -0, infinities and NaN included */
        Vec3f v = *direction;
        // One pass is not enough for equal bits: an infinite x first makes only y and z NaN (0 *
        // infinity), and x follows in the second pass.
        for (int i = 0; i < 3; i++)
            v = Vec3f{(v.x + 0.0f * v.y) + 0.0f * v.z, (0.0f * v.x + v.y) + 0.0f * v.z,
                      (0.0f * v.x + 0.0f * v.y) + v.z};
        *direction = v;
        return;
    }
    Vec3f d = Mat3MulVecF(&rotation->latitude_matrix, *direction);
    d = Mat3MulVecF(&rotation->longitude_matrix, d);
    *direction = Mat3MulVecF(&rotation->spin_matrix, d);
}

// For a unit vector this halves the angle from +z: (1, 0, 0) becomes (0.5, 0, 0.5), 45 degrees
// off. Exactly (0, 0, -1) becomes the zero vector, which the normaliser turns into (0, 0, 1).
void HalfSpaceDirection(Vec3f *direction)
{
    direction->x = direction->x / 2.0f;
    direction->y = direction->y / 2.0f;
    direction->z = direction->z / 2.0f + 0.5f;
    Vec3fNormalize(direction);
}

bool OrientationKeepsDirections(const ViewRotation *rotation, int32_t output_mode,
                                int32_t anamorphosis)
{
    return rotation->identity && anamorphosis != kAnamorphosisBefore &&
           anamorphosis != kAnamorphosisAfter &&
           !(OutputModeFlags(output_mode) & kRowSquareBeforeRotation);
}

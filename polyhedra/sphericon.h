/* Sphericons: a regular n-gon turned half about an axis in its plane gives
   half a solid of revolution; a second half, turned over and twisted by a
   multiple of the polygon's step angle, closes it along the polygon. Host's
   thread only. */
#pragma once

#include <cstdint>

#include "platform/filter_record.h"
#include "projections/vec3.h"

struct NetModel;

struct SphericonShape {
    int32_t n;        /* polygon corners, 3..11; 0 for a SolidId that is no sphericon */
    int32_t k;        /* twist of the second half in polygon steps */
    int32_t plus;     /* even n: the axis through two opposite corners */
    int32_t halfStep; /* first half edge-centred, second corner-centred, twist k + 1/2 */
};

/* The shape of SolidId 106..153; n = 0 for any other id. */
SphericonShape SphericonParameters(int32_t solidId);
/* Polygon corner i of circumradius 1 in the x-y plane: corner 0 on +y for
   odd n or with the variant set, else the edge from corner -1 to 0 centred
   on +y. */
Vec3 SphericonProfilePoint(int32_t i, int32_t n, int32_t variant);
/* One half of revolution: part 1 as it is, part 2 twisted (part 0 both). */
void BuildSphericonHalf(NetModel *model, int32_t n, int32_t k, int32_t variant, int32_t part,
                        int32_t halfStepOffset);

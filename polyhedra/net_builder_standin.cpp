// STAND-IN for the solid catalogue, the net builder and the face sweep lists.
#include "polyhedra/net_builder_standin.h"

// Answers the net calls with fixed results and leaves the models untouched: no mode is a net mode,
// no solid is found, nothing is rebuilt and a build yields 0. IsExportableSolidMode's weak
// definition therefore also returns false.
bool IsNetMode(int32_t)
{
    return false;
}
int32_t UpdateNetIfChanged(int32_t, NetModel *, float, float, int32_t, float, int32_t, int32_t,
                           const void *, int32_t)
{
    return 0;
}
void CopyNetScale(const NetModel *, PlaneView *) {}
void MapPointInFace(const NetModel *, float, float, float, int32_t, float, float, const void *,
                    Vec3f *, uint8_t *outside, FaceLookupState *)
{
    // Reports the point as outside; the output point is not written, so callers must check this
    // flag first.
    if (outside) *outside = 1;
}
void BuildFaceSweepList(const NetModel *, float, float, int32_t, float, FaceLookupState *, float,
                        float, int32_t)
{}
void ResetNetModelFrame(NetModel *, float, float) {}
int32_t LookupSolidForMode(int32_t)
{
    return -1;
}
uint8_t BuildNet(NetModel *, int32_t, int32_t, int32_t, float, int32_t, const void *, int32_t)
{
    return 0;
}

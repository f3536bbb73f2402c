// STAND-IN until the solid catalogue, the net builder and the face sweep
// lists are built: no output mode has a solid yet, so the job set-up never
// builds a net. Delete with net_builder_standin.cpp when the real ones land.
#pragma once

#include <cstdint>

#include "projections/vec3.h"

struct NetModel;
struct PlaneView;
struct FaceLookupState;

bool IsNetMode(int32_t mode);
// Returns 1 when the net was rebuilt.
int32_t UpdateNetIfChanged(int32_t mode, NetModel *model, float aspect, float tabHeight,
                           int32_t fitMode, float angle, int32_t layoutKind, int32_t reserved,
                           const void *allocator, int32_t fullDetail);
void CopyNetScale(const NetModel *model, PlaneView *view);
void MapPointInFace(const NetModel *model, float w0, float w1, float w2, int32_t triangle, float x,
                    float y, const void *table, Vec3f *direction, uint8_t *outside,
                    FaceLookupState *state);
void ResetNetModelFrame(NetModel *model, float aspect, float tabHeight);
int32_t LookupSolidForMode(int32_t mode);
uint8_t BuildNet(NetModel *model, int32_t solid, int32_t layoutKind, int32_t fitMode, float angle,
                 int32_t reserved, const void *allocator, int32_t fullDetail);
void BuildFaceSweepList(const NetModel *model, float yMin, float yMax, int32_t layer, float margin,
                        FaceLookupState *state, float xMin, float xMax, int32_t cull);

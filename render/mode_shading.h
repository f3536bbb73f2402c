// mode_shading.h: flat colours of samples that need no image lookup, and the
// extra shading of a few special output shapes (lit globes with an
// atmosphere, the folding sphere, disc spheres).
#pragma once

#include <cstdint>

struct PixelSample;
struct Vec3f;
struct RenderLayer;

extern const float kDiffuseRamps[3][201]; // red, green, blue
extern const unsigned char kSkyRamp[21][3];

// 1 when a sample of this code takes a flat colour instead of an image
// sample; IsFlatSample also stores it in the sample's flat flag.
int IsFlatCode(int32_t code, const RenderLayer *layer);
int IsFlatSample(PixelSample *sample, const RenderLayer *layer);
void SampleCodeColor(int32_t code, const RenderLayer *layer, float out[4]);
void FaceIndexColor(int32_t n, float out[4]);
void ApplyModeShading(const PixelSample *sample, float colour[4], const RenderLayer *layer);

float DiffuseRampValue(float x, const float ramp[201]);
void RampColor(float x, const unsigned char ramp[21][3], float out[3]);
void SkyRampColor(float y, float out[3]);
float AtmosphereWeight(const Vec3f *normal);
float CentredPlaneY(float unitY, const RenderLayer *layer);

// job_setup.h: the set-up of a tile job's RenderLayer on the host's thread
// and the mapping pass that fills the job's sample grid on the worker.
#pragma once

#include <cstdint>

#include "base/int_rect.h"

struct FilterRecord;
struct FaceLookupState;
struct JobMapping;
struct PixelSample;
struct RenderLayer;
struct SessionGlobals;
struct SettingsRecord;
struct WorkStore;

// What the set-up of one job reads besides the settings.
struct JobContext {
    SessionGlobals *globals;
    const SettingsRecord *settings;
    const FilterRecord *host; // null: no editable transparency
    WorkStore *store;
    IntRect job;       // the job rectangle, render-area pixels
    PixelSample *grid; // (job width + 2) x (job height + 2) cells
    JobMapping *mapping;
    // The first job of a pass: only it builds nets and tables that every job
    // shares, before any worker of the pass runs; later jobs find them built
    // and only read them, so no worker ever reads a net or table being written.
    bool firstOfPass;
};

// Host's thread, before the job's worker starts: resets the job's face
// lookups, sets up the layer and (first job of a pass) makes every lazily
// built table resident.
void PrepareJobLayer(const JobContext *ctx, RenderLayer *layer);
void SetupRenderLayer(const JobContext *ctx, RenderLayer *layer);
void BuildIndicatrixDots(RenderLayer *layer);
void WarmUpModeTables(const JobContext *ctx, RenderLayer *layer);
void ResetFaceLookupState(FaceLookupState *state);

// Worker: the mapping pass of the job rectangle and its one-pixel margin,
// then the tile's shading and overlays.
void RunJobLayer(RenderLayer *layer, const IntRect *job);
void PrecomputeJobMapping(RenderLayer *layer, const IntRect *job);
// One row of the mapping pass: grid row y (render-area pixels) of the job.
void MapJobRow(RenderLayer *layer, const IntRect *job, int32_t y);
void RefreshFaceSweepLists(RenderLayer *layer, int32_t row, const IntRect *job);

// Maps grid position (gx, gy) (render-area pixels; cell (x, y) is the
// lower-right corner of pixel (x, y)) into a sample.
void ComputePixelSample(float gx, float gy, RenderLayer *layer, PixelSample *cell);
void InitPixelSample(PixelSample *cell, float unitX, float unitY);
void MarkSampleOutOfRange(PixelSample *cell);

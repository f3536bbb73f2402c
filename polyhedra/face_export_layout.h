/* The per-face export layout: for every face of the net, the net angle at
   which that face is narrowest and its centre there, with one scale common
   to all faces, so that the polyhedron-faces export can render each face
   centred in an image of its own. Host's thread, before an export's first
   face is rendered. */
#pragma once

#include <cstdint>

#include "platform/filter_record.h"

struct NetModel;
struct FaceExportLayout;

/* Lays out faces 0..faceCount-1 of the mode's net (rebuilt in the model
   for every candidate angle, with the tab height and detail of the render)
   into the layout; returns the face aspect (largest face height / largest
   face width), 0 when no face was laid out. */
float PrepareFaceExportLayout(int32_t mode, int32_t faceCount, BufferProcs *allocator,
                              NetModel *model, float tabHeight, int32_t fullDetail,
                              FaceExportLayout *layout);
/* The export's entry: the model's own mode, or its secondary mode's solid
   on a scratch model; 0 also when the scratch model cannot be had. */
float PrepareFaceExportLayoutTemp(int32_t mode, int32_t faceCount, BufferProcs *allocator,
                                  NetModel *model, float tabHeight, int32_t fullDetail,
                                  FaceExportLayout *layout);

/* The seam through which the scratch model is allocated; tests may point it
   at an allocator that fails. */
extern void *(*gFaceLayoutScratchAlloc)(int64_t size, int32_t *handleSlot, BufferProcs *procs);

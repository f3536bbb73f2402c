// STAND-IN until the net piece geometry lands: the per-face export layout,
// as the face export reads it (the face layers, CountFaceLayers, come with
// the net builder).  Delete with face_export_standin.cpp.
#pragma once
#include <cstdint>

#include "polyhedra/net_builder.h"

struct NetModel;

// Lays out every face for the per-face export; returns the face aspect.
float PrepareFaceExportLayoutTemp(int32_t mode, int32_t faceCount, const void *allocator,
                                  NetModel *model);

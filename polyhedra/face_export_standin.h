// STAND-IN until the net piece geometry lands: the face layers of the output
// net and the per-face export layout, as the face export reads them.  With
// the stand-in nets there are no faces.  Delete with face_export_standin.cpp.
#pragma once
#include <cstdint>

struct NetModel;

// The number of face layers of the net (its face count without a layer map).
int32_t CountFaceLayers(const NetModel *model);
// Lays out every face for the per-face export; returns the face aspect.
float PrepareFaceExportLayoutTemp(int32_t mode, int32_t faceCount, const void *allocator,
                                  NetModel *model);

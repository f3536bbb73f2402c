// STAND-IN until the net model store lands: the NetModel record with only the
// fields the frame touches, and the per-face export layout.  The real header
// replaces this file's content (keep the file name, or make it include the
// real header), since frame/work_store.h includes it.
#pragma once
#include <cstdint>

// The store's limit of net and solid faces (records 0..3009), as
// polyhedra/net_model.h gives it; goes with this file's content.
constexpr int32_t kNetFaceLimit = 3010;

struct NetModel {
    int32_t rebuildCacheKey; // -9999 at Start so that the first render rebuilds
    int32_t faceCount;
    int32_t vertexCount;
    int32_t exportFace; // -1 none
    int32_t exportFaceCopy;
    uint8_t tablesAllocated;
    uint8_t solidReady;
    uint8_t netReady;
};

struct FaceExportLayout {
    int32_t faceCount;
};

void InitNetModel(NetModel *model);
void FreeNetModelTables(NetModel *model);

// STAND-IN for the export descriptor of the export jobs (export/), so that
// the keyword rules can read it before the exporters exist.  Drop this file
// and include the exporters' header once it lands.
#pragma once
#include <cstdint>

// ExportKind values the keyword rules test.
constexpr int32_t kExportSpherePlan = 0;
constexpr int32_t kExportCubeMap = 1;
constexpr int32_t kExportFaceImages = 2;
constexpr int32_t kExportObjTexture = 4;
constexpr int32_t kExportResultImage = 6;

struct ExportDescriptor {
    int32_t channelKind;
    int32_t layerCount;
    int32_t width, height;
    int32_t firstLayer;
    int32_t exportKind;
    int32_t keywordOutputMode; // -1 for none
    int32_t bytesPerChannel;   // 1, 2 or 4
    int32_t currentFace;       // -1, or cube face 1..6
};

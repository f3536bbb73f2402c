// STAND-IN for the export descriptor of the export jobs (export/), so that
// the keyword rules can read it before the exporters exist.  Drop this file
// and include the exporters' header once it lands.
#pragma once
#include <cstdint>

enum ExportKind : int32_t {
    SpherePlan = 0,
    CubeMap = 1,
    FaceImages = 2,
    GalleryThumbnail = 3,
    ObjTexture = 4,
    ResultImage = 6,
    FacesMap = 7,
};

struct ExportDescriptor {
    int32_t channelKind;
    int32_t layerCount;
    int32_t width, height;
    int32_t firstLayer;
    int32_t exportKind;
    int32_t keywordOutputMode;   // -1 for none
    int32_t bytesPerChannel;     // 1, 2 or 4
    int32_t currentFace;         // -1, or cube face 1..6
};

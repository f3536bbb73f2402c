// The kind of an export (the settings' exportKind) and the ExportDescriptor
// of one export job: what the job renders, at which size and depth, with
// how many layers, and what its files' keywords say.
#pragma once
#include <cstdint>

struct BrickGrid;

enum ExportKind : int32_t {
    kExportSpherePlan = 0,       // the plan of each brick-sphere layer
    kExportCubeMap = 1,          // six files of one rectilinear 90-degree view each
    kExportFaceImages = 2,       // each face layer of the current net
    kExportGalleryThumbnail = 3, // the current settings at the host's size
    kExportObjTexture = 4,       // the net texture of the geometry bundle (JPEG)
    kExportResultImage = 6,      // the result at the chosen PSD size
    kExportFacesMap = 7,         // the equirectangular map of the faces
};

struct ExportDescriptor {
    int32_t channelKind; // 4: RGB with transparency
    int32_t layerCount;
    int32_t width, height;
    int32_t firstLayer;        // 1
    int32_t exportKind;        // ExportKind
    int32_t keywordOutputMode; // the OutputMode the keywords name, -1 none
    int32_t bytesPerChannel;   // 1, 2 or 4
    int32_t currentFace;       // -1, or the cube face 1..6 being written
    BrickGrid *brickGrid;      // a sphere plan's grid while its layers are made; else null
};

// The PSD writer: one layered Photoshop document (version 1, RGB, 8, 16 or
// 32 bits a channel) from an ExportDescriptor.  The layers are rendered one
// at a time into the WorkStore's ExportSurface right before their channels
// are written; every length field comes from a size pass that renders and
// writes nothing.  Host's thread only.
#pragma once
#include <cstdint>

#include "base/file_io.h"
#include "base/path_record.h"
#include "export/export_descriptor.h"

struct SessionGlobals;
struct TiledImage;

// Readers refuse a document with a side above this.
constexpr int32_t kPsdMaxSide = 30000;
// Longest layer name written (a length byte, then the characters).
constexpr int32_t kPsdLayerNameMax = 31;

// Renders layer `layer` (1..n) of the descriptor into the layer image.
// Returns 0, kExportCancelled when the job was cancelled, or the failure.
typedef int16_t (*PsdLayerProducer)(SessionGlobals *globals, TiledImage *layerImage, int32_t layer,
                                    uint8_t *cancel, ExportDescriptor *descriptor);

// The name of layer i (1..n): "1 bottom" .. "20 top" for a sphere plan, the
// face's suffix ("_d") for a cube map, "face i" for face images and the
// texture, "Layer 1" otherwise.  out holds at least kPsdLayerNameMax + 1.
void MakePsdLayerName(const ExportDescriptor *descriptor, int32_t i, char *out);

// kExportOk when a document of the descriptor's size, depth and layer count
// can be written; else kExportSideTooLarge (a side outside 1..kPsdMaxSide)
// or kExportDataTooLarge (the layer section would pass a 32-bit length).
int16_t CheckPsdSize(const ExportDescriptor *descriptor);

// Checks the size (CheckPsdSize), then creates the ExportSurface at W x H
// (RGBA8, RGBA16 or float RGBA by the bytes per channel), makes it the
// export target's image and sets RenderTarget 2.  kExportOk, the size
// refusal, or kExportNoSurface; nothing is left allocated on failure.
int16_t PreparePsdSurface(SessionGlobals *globals, const ExportDescriptor *descriptor);

// Writes the document into the open export file, rendering each layer into
// the prepared surface with the producer.  Returns 0; kExportCancelled when
// *cancel is set after a layer (nothing more is rendered or written); a
// producer's failure; or the first failing write.  The caller commits or
// discards the file.  Each finished layer is counted in the session's export
// progress.
int16_t WritePsdDocument(SessionGlobals *globals, PlatformFile *file, uint8_t *cancel,
                         ExportDescriptor *descriptor, PsdLayerProducer producer);

// One document at path: PreparePsdSurface, a fresh export file, the document,
// commit, and the surface released.  Nothing is created when the size is
// refused or the surface cannot be made, and a failed or cancelled document
// leaves the old file as it was.  Returns as the steps do.
int16_t WritePsdFile(SessionGlobals *globals, const PathRecord *path, uint8_t *cancel,
                     ExportDescriptor *descriptor, PsdLayerProducer producer);

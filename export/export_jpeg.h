// JPEG files of the exports: an image encoded at quality 80 with the
// export's IPTC keywords, the EXIF block naming the software and the host's
// ICC profile.  Host's thread only.
#pragma once
#include <cstdint>

#include "base/file_io.h"

struct TiledImage;

// Writes image into the open export file.  With close the file is then
// committed (renamed over its target), or discarded when anything failed.
// Returns 0 or the first failure (a write, the encoder, the commit).
int16_t WriteJpegFile(const TiledImage *image, PlatformFile *file, int32_t exportKind, bool close);

// The JPEG file writer of the exports.
#include "export/export_jpeg.h"

#include "export/export_keywords.h"
#include "export/export_status.h"
#include "frame/host_access.h"
#include "images/jpeg_image.h"
#include "images/metadata.h"

// Gathers the keywords and the colour profile, encodes the image into the open file and folds the
// encoder's status into the export codes. Without close the caller keeps the file, even after a
// failure.
int16_t WriteJpegFile(const TiledImage *image, PlatformFile *file, int32_t exportKind, bool close)
{
    KeywordList keywords;
    ClearKeywordList(&keywords);
    // With a null descriptor only "panorama" and the words of kinds 4 and 5 can come out; kind -1
    // gives "panorama" alone.
    AddExportKeywords(&keywords, nullptr, exportKind);
    MetaBuffer exif;
    ResetMetaBuffer(&exif);
    const unsigned char *icc = (const unsigned char *)HostIccProfileData();
    int64_t iccSize = icc ? HostIccProfileSize() : 0;
    int32_t status = WriteImageAsJpeg(image, *file, false, 80, iccSize, icc, &keywords, &exif);
    FreeMetaBuffer(&keywords.buffer, 0);
    FreeMetaBuffer(&exif, 0);
    // 1 to 3: no image or no pixels to encode.
    int16_t result = status == 0 ? kFileOk : status < 0 ? (int16_t)status : kExportNoSurface;
    if (!close) return result;
    if (result != kFileOk) {
        PlatformAbandon(file);
        return result;
    }
    return CloseFile(file);
}

// The source images of a run: creating the main source at the host's depth,
// the cube faces' release, and the image that a render samples.
#include "render/source_image.h"

#include "frame/host_access.h"
#include "frame/session_globals.h"
#include "frame/settings_record.h"
#include "frame/work_store.h"

static PixelType SourcePixelTypeForHost()
{
    if (HostIs32Bit()) return PixelType::RgbaFloat;
    if (HostIs16Bit()) return PixelType::Rgba16;
    return PixelType::Rgba8;
}

bool CreateSourceImage(int32_t width, int32_t height, SessionGlobals *globals)
{
    if (!globals) return false;
    return CreateTiledImage(&globals->sourceImage, width, height, SourcePixelTypeForHost(),
                            PixelWrapClamp);
}

void FreeCubeFaceImages(SessionGlobals *globals)
{
    if (!globals) return;
    for (int32_t i = 0; i < kCubeFaceCount; i++) {
        ReleaseTiledImage(&globals->cubeFaces[i]);
        globals->cubeFaces[i].contentTag = 0;
    }
}

const TiledImage *CurrentSourceImage()
{
    if (!gGlobals) return nullptr;
    if (gSettings && gSettings->renderTarget == RenderTargetExport)
        return gGlobals->workStore ? gGlobals->workStore->exportSource : nullptr;
    return &gGlobals->sourceImage;
}

// One pool pass and the current render area: RunRenderPass, the pass
// parameters, the job area of a pass and the RenderRect.
#include "render/render_driver.h"
#include "render/render_pool.h"

namespace {
IntRect gRenderRect = {0, 0, 0, 0}; // host's thread only
}

void SetRenderRect(IntRect rect)
{
    gRenderRect = rect;
}

IntRect GetRenderRect()
{
    return gRenderRect;
}

IntRect PushRenderRect(IntRect rect)
{
    IntRect previous = gRenderRect;
    gRenderRect = rect;
    return previous;
}

void RestoreRenderRect(IntRect rect)
{
    gRenderRect = rect;
}

void InitPassParameters(PassParameters *out)
{
    out->image = nullptr;
    out->level = -1;
    out->rect = IntRect{0, 0, 0, 0};
}

IntRect SelectJobArea(int32_t jobKind, const PassParameters *passParameters)
{
    if (jobKind == JobKindMipLevel || jobKind == JobKindMipLevelFloat) return passParameters->rect;
    return gRenderRect;
}

void RunRenderPass(int32_t jobKind, int32_t tilingKind, const PassParameters *passParameters)
{
    RunRenderPool(jobKind, passParameters, tilingKind);
}

void RenderWholeOutput()
{
    PassParameters parameters;
    InitPassParameters(&parameters);
    RunRenderPass(JobKindRenderTile, 0, &parameters);
}

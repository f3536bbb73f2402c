/* The per-face export layout: every face tried at each of its edge angles
   (and their negatives), the narrowest kept. */
#include "polyhedra/face_export_layout.h"

#include "base/allocation.h"
#include "polyhedra/net_builder.h"
#include "polyhedra/net_model.h"
#include "polyhedra/piece_geometry.h"
#include "polyhedra/solid_catalogue.h"

// The search rebuilds the net in the given model for one face and one trial angle at a time,
// measures that face's bounds and records the centre and angle of the narrowest result. The
// largest width and height over the faces then give the common scale and the returned aspect. The
// entry function runs this on the caller's model, which is left as the last trial built it, or on
// a temporary model when a secondary mode is set.
void *(*gFaceLayoutScratchAlloc)(int64_t size, int32_t *handleSlot,
                                 BufferProcs *procs) = AllocWorkBlock;

float PrepareFaceExportLayout(int32_t mode, int32_t faceCount, BufferProcs *allocator,
                              NetModel *model, float tabHeight, int32_t fullDetail,
                              FaceExportLayout *layout)
{
    if (!model || !layout) return 0.0f;
    if (faceCount > kNetFaceLimit) faceCount = kNetFaceLimit;
    float W = 0.0f, H = 0.0f;
    for (int32_t i = 0; i < faceCount; i++) {
        layout->centreX[i] = layout->centreY[i] = layout->angle[i] = 0.0f;
        model->exportFace = i;
        // This build at angle 0 has to come first: the corner count and edge angles read below
        // belong to the net it lays out. They are copied because the trials rebuild the same
        // model.
        UpdateNetIfChanged(mode, model, 1.0f, tabHeight, kFitNone, 0.0f, kLayoutFaceExport, 0,
                           allocator, fullDetail);
        float candidates[2 * 10];
        int32_t n = model->faces[i].netCornerCount;
        if (n > 10) n = 10;
        for (int32_t k = 0; k < n; k++) {
            candidates[2 * k] = model->faces[i].edgeAngle[k];
            candidates[2 * k + 1] = -model->faces[i].edgeAngle[k];
        }
        bool laidOut = false;
        float bestW = 0.0f, bestH = 0.0f;
        for (int32_t c = 0; c < 2 * n; c++) {
            float a = candidates[c];
            UpdateNetIfChanged(mode, model, 1.0f, tabHeight, kFitNone, a, kLayoutFaceExport, 0,
                               allocator, fullDetail);
            float x0, x1, y0, y1;
            if (!FaceTrianglesBounds(model, i, 0, &x0, &x1, &y0, &y1)) continue;
            float w = x1 - x0;
            // On equal widths the earlier candidate stays.
            if (laidOut && !(w < bestW)) continue;
            laidOut = true;
            bestW = w;
            bestH = y1 - y0;
            layout->centreX[i] = (x0 + x1) / 2.0f;
            layout->centreY[i] = (y0 + y1) / 2.0f;
            layout->angle[i] = a;
        }
        // A face without triangles keeps centre 0 and angle 0 and adds no
        // width.
        if (bestW > W) W = bestW;
        // H may come from a different face than W.
        if (bestH > H) H = bestH;
    }
    // With W = 4 and H = 3 the scale is 0.25 and the aspect 0.75, so the widest face gets width 1.
    layout->scale = W > 0.0f ? 1.0f / W : 1.0f;
    return W > 0.0f ? H / W : 0.0f;
}

float PrepareFaceExportLayoutTemp(int32_t mode, int32_t faceCount, BufferProcs *allocator,
                                  NetModel *model, float tabHeight, int32_t fullDetail,
                                  FaceExportLayout *layout)
{
    if (!model) return 0.0f;
    if (model->secondaryMode == -1)
        return PrepareFaceExportLayout(mode, faceCount, allocator, model, tabHeight, fullDetail,
                                       layout);
    int32_t handle = -1;
    NetModel *scratch =
        (NetModel *)gFaceLayoutScratchAlloc((int64_t)sizeof(NetModel), &handle, allocator);
    if (!scratch) return 0.0f; // nothing laid out: the export refuses
    InitNetModel(scratch);
    float aspect = PrepareFaceExportLayout(model->secondaryMode, faceCount, allocator, scratch,
                                           tabHeight, fullDetail, layout);
    // The tables go before the block, since the model that refers to them lives in it.
    FreeNetModelTables(scratch);
    FreeWorkBlock(&scratch, &handle, allocator);
    return aspect;
}

/* SetOutputExtents: the window of the output plane that a layer shows,
   and the mode parameters (views-grid size, gore count and factor), chosen on
   the host's thread while the layer is set up, from the mode's row. */
#include <cmath>

#include "projections/output_modes.h"
#include "projections/output_params.h"
#include "projections/panel_layout.h"
#include "projections/plane_view.h"
#include "projections/special_shapes.h"

/* The gore count of a gore mode: the row's, or one gore per 5 degrees of
   the field of view but at least 3. */
static float GoreCount(const OutputModeRow *row, float fieldOfView)
{
    if (row->goreCount != kGoresByFieldOfView) return (float)row->goreCount;
    float n = std::floor(fieldOfView / 5.0f);
    return n < 3.0f ? 3.0f : n;
}

void SetOutputExtents(int32_t faceCount, PlaneView *view, float aspect, OutputParams *out,
                      int32_t anamorphosis, float fieldOfView)
{
    int32_t mode = out->mode;
    const OutputModeRow *row = FindOutputMode(mode);
    double x0 = -0.5, y0 = -0.5, x1 = 0.5, y1 = 0.5;
    GetPanelLayout(mode, &out->panel);
    if (!row) {
        SetupPlaneView(view, aspect, x0, y0, x1, y1);
        return;
    }
    if (row->gridColumns > 0) {
        out->gridColumns = row->gridColumns;
        out->gridRows = row->gridRows;
    } else if (row->flags & kRowViewsGrid) {
        /* the cells of the views grid show the faces of the layer's net */
        int32_t n = faceCount;
        if (n < 1) { /* no faces (the net failed to build): one empty cell */
            out->gridColumns = out->gridRows = 1;
        } else {
            out->gridRows = (int32_t)std::floor(std::sqrt((double)n));
            out->gridColumns = n / out->gridRows;
            if (out->gridColumns * out->gridRows < n) out->gridColumns++;
        }
    }
    if (row->goreCount != 0) {
        if (anamorphosis) out->anamorphosis = kAnamorphosisAfter;
        out->goreFactor = (float)std::pow(2.0, fieldOfView / 90.0 - 1.0);
        out->goreCount = GoreCount(row, fieldOfView);
    }
    const ModeWindow &w = row->window;
    switch (w.kind) {
    case kWindowDefault: break;
    case kWindowFixed: x0 = w.x0, y0 = w.y0, x1 = w.x1, y1 = w.y1; break;
    case kWindowViewsGrid:
        x0 = -out->gridColumns / 2.0;
        y0 = -out->gridRows / 2.0;
        x1 = out->gridColumns / 2.0;
        y1 = out->gridRows / 2.0;
        break;
    case kWindowPanel:
        if (out->panel.kind != -1) {
            x0 = out->panel.frameLow.re / 1000.0 - 0.5;
            y0 = out->panel.frameLow.im / 1000.0 - 0.5;
            x1 = out->panel.frameHigh.re / 1000.0 - 0.5;
            y1 = out->panel.frameHigh.im / 1000.0 - 0.5;
        }
        break;
    case kWindowFolding: {
        double s = FoldingStripSize(out->goreCount, 1.0);
        double r = FoldingStripRatio(out->goreCount, 1.0);
        x0 = -(r + 0.5), y0 = -s / 2.0, x1 = 0.5, y1 = s / 2.0;
        break;
    }
    }
    SetupPlaneView(view, aspect, x0, y0, x1, y1);
}

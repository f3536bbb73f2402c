/* SetOutputExtents: the window of the output plane that a RenderLayer shows,
   and the mode parameters (views-grid size, gore count and factor), chosen on
   the host's thread while the layer is set up, from the mode's row. */
#include <cmath>

#include "projections/output_map.h"
#include "projections/output_map_deps.h"
#include "projections/output_modes.h"
#include "projections/panel_layout.h"
#include "projections/plane_view.h"
#include "render/render_layer.h"

/* The gore count of a gore mode: the row's, or one gore per 5 degrees of
   the field of view but at least 3. */
static float GoreCount(const OutputModeRow *row, float fieldOfView)
{
    if (row->goreCount != kGoresByFieldOfView) return (float)row->goreCount;
    float n = std::floor(fieldOfView / 5.0f);
    return n < 3.0f ? 3.0f : n;
}

void SetOutputExtents(const NetModel *net, PlaneView *view, float aspect, RenderLayer *layer,
                      int32_t anamorphosis, float fieldOfView)
{
    int32_t mode = layer->outputMode;
    const OutputModeRow *row = FindOutputMode(mode);
    double x0 = -0.5, y0 = -0.5, x1 = 0.5, y1 = 0.5;
    GetPanelLayout(mode, &layer->panel);
    if (!row) {
        SetupPlaneView(view, aspect, x0, y0, x1, y1);
        return;
    }
    if (row->gridColumns > 0) {
        layer->gridColumns = row->gridColumns;
        layer->gridRows = row->gridRows;
    } else if (row->flags & kRowViewsGrid) {
        /* the cells of the views grid show the faces of the layer's net */
        int32_t n = net ? NetSolidFaceCount(net) : 0;
        if (n < 1) { /* no faces (the net failed to build): one empty cell */
            layer->gridColumns = layer->gridRows = 1;
        } else {
            layer->gridRows = (int32_t)std::floor(std::sqrt((double)n));
            layer->gridColumns = n / layer->gridRows;
            if (layer->gridColumns * layer->gridRows < n) layer->gridColumns++;
        }
    }
    if (row->goreCount != 0) {
        if (anamorphosis) layer->anamorphosis = kAnamorphosisAfter;
        layer->goreFactor = (float)std::pow(2.0, fieldOfView / 90.0 - 1.0);
        layer->goreCount = GoreCount(row, fieldOfView);
    }
    const ModeWindow &w = row->window;
    switch (w.kind) {
    case kWindowDefault: break;
    case kWindowFixed: x0 = w.x0, y0 = w.y0, x1 = w.x1, y1 = w.y1; break;
    case kWindowViewsGrid:
        x0 = -layer->gridColumns / 2.0;
        y0 = -layer->gridRows / 2.0;
        x1 = layer->gridColumns / 2.0;
        y1 = layer->gridRows / 2.0;
        break;
    case kWindowPanel:
        if (layer->panel.kind != -1) {
            x0 = layer->panel.frameLow.re / 1000.0 - 0.5;
            y0 = layer->panel.frameLow.im / 1000.0 - 0.5;
            x1 = layer->panel.frameHigh.re / 1000.0 - 0.5;
            y1 = layer->panel.frameHigh.im / 1000.0 - 0.5;
        }
        break;
    case kWindowFolding: {
        double s = FoldingStripSize(layer->goreCount, 1.0);
        double r = FoldingStripRatio(layer->goreCount, 1.0);
        x0 = -(r + 0.5), y0 = -s / 2.0, x1 = 0.5, y1 = s / 2.0;
        break;
    }
    }
    SetupPlaneView(view, aspect, x0, y0, x1, y1);
}

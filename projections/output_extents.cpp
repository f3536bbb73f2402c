/* SetOutputExtents: the window of the output plane that a RenderLayer shows,
   and the mode parameters (views-grid size, gore count and factor), chosen on
   the host's thread while the layer is set up. Later steps override earlier
   windows. */
#include <cmath>

#include "projections/output_map.h"
#include "projections/output_map_deps.h"
#include "projections/panel_layout.h"
#include "projections/plane_view.h"
#include "render/render_layer.h"

struct ModeWindow {
    int32_t mode;
    double x0, y0, x1, y1;
};

static const ModeWindow kFixedWindows[] = {
    {1, -0.5, -0.25, 0.5, 0.25},
    {4, -0.5, -0.25, 0.5, 0.25},
    {11, -0.5, -0.25, 0.5, 0.25},
    {13, -0.5, -0.25, 0.5, 0.25},
    {20, -0.5, -0.25, 0.5, 0.25},
    {40, -0.5, -0.25, 0.5, 0.25},
    {46, -0.5, -0.25, 0.5, 0.25},
    {81, -0.5, -0.25, 0.5, 0.25},
    {119, -0.5, -0.25, 0.5, 0.25},
    {138, -0.5, -0.25, 0.5, 0.25},
    {171, -0.5, -0.25, 0.5, 0.25},
    {299, -0.5, -0.25, 0.5, 0.25},
    {43, -0.5, -0.5, 0.5, 0.23},
    {1042, -0.5, -0.5, 0.5, 0.23},
    {69, -1, -1, 1, 1},
    {89, -1, -1, 1, 1},
    {94, -1, -1, 1, 1},
    {140, -1, -1, 1, 1},
    {141, -1, -1, 1, 1},
    {142, -1, -1, 1, 1},
    {80, -1, -0.5, 1, 0.5},
    {92, -1, -0.5, 1, 0.5},
    {99, -1, -0.5, 1, 0.5},
    {120, -1, -0.5, 1, 0.5},
    {93, -1, -0.944, 1, 0.944},
    {95, -1, -0.95, 1, 0.95},
    {96, -1, -0.867, 1, 0.867},
    {128, -1.414213562373095, -1.414213562373095, 1.414213562373095, 0.7071067811865475},
    {118, -2, -0.5, 2, 0.5},
    {121, -0.662304544626003, -0.4343354807430048, 0.662304544626003, 0.4343354807430048},
    {35, -2.570796326312263, -1.5707963267948966, 2.570796326312263, 1.5707963267948966},
    {84, -2.416, -1.416, 2.416, 1.416},
    {85, -0.5, -0.5, 0.5, 0.5},
    {88, -0.5, -0.5, 0.5, 0.5},
    {90, -0.5, -0.5, 0.5, 0.5},
    {91, -0.5, -0.5, 0.5, 0.5},
};

/* Set after the gore family, so they win over its window. */
static const ModeWindow kFurtherWindows[] = {
    {22, -0.391, -0.298, 0.391, 0.298},
    {23, -0.4625, -0.1855, 0.4625, 0.1855},
    {48, -0.434, -0.5, 0.434, 0.308},
    {49, -0.477, -0.5, 0.477, 0.405},
    {300, -1, -1, 1, 1},
    {301, -1, -1, 1, 1},
    {159, -2.221441468662136, -2.221441468662136, 2.221441468662136, 2.221441468662136},
    {160, -3.141592653, -1.5707963265, 3.92699081625, 1.5707963265},
};

static bool IsGoreFamily(int32_t mode)
{
    switch (mode) {
    case 36:
    case 37:
    case 38:
    case 53:
    case 61:
    case 63:
    case 73:
    case 74:
    case 288:
    case 300:
    case 301: return true;
    }
    return false;
}

static float GoreCount(int32_t mode, float fieldOfView)
{
    switch (mode) {
    case 36: return 12.0f;
    case 37: return 24.0f;
    case 63: return 8.0f;
    case 53:
    case 61:
    case 73:
    case 74: return 12.0f;
    }
    float n = std::floor(fieldOfView / 5.0f); /* 38, 288, 300, 301 */
    return n < 3.0f ? 3.0f : n;
}

void SetOutputExtents(const NetModel *net, PlaneView *view, float aspect, RenderLayer *layer,
                      int32_t anamorphosis, float fieldOfView)
{
    int32_t mode = layer->outputMode;
    double x0 = -0.5, y0 = -0.5, x1 = 0.5, y1 = 0.5;

    if (IsMultiViewCode(mode)) {
        int32_t n = net ? NetSolidFaceCount(net) : 0;
        int32_t rows, columns;
        if (mode == 78) {
            columns = 10;
            rows = 6;
        } else if (n < 1) { /* no faces (the net failed to build): one empty cell */
            columns = rows = 1;
        } else {
            rows = (int32_t)std::floor(std::sqrt((double)n));
            columns = n / rows;
            if (columns * rows < n) columns++;
        }
        layer->gridColumns = columns;
        layer->gridRows = rows;
        x0 = -columns / 2.0;
        y0 = -rows / 2.0;
        x1 = columns / 2.0;
        y1 = rows / 2.0;
    }
    if (mode == 83 || mode == 87) {
        layer->gridColumns = layer->gridRows = 4;
        x0 = y0 = -2.0;
        x1 = y1 = 2.0;
    }
    for (const ModeWindow &w : kFixedWindows)
        if (w.mode == mode) x0 = w.x0, y0 = w.y0, x1 = w.x1, y1 = w.y1;
    if (GetPanelLayout(mode, &layer->panel) != -1) {
        const PanelLayout &layout = layer->panel;
        x0 = layout.frameLow.re / 1000.0 - 0.5;
        y0 = layout.frameLow.im / 1000.0 - 0.5;
        x1 = layout.frameHigh.re / 1000.0 - 0.5;
        y1 = layout.frameHigh.im / 1000.0 - 0.5;
    }
    if (IsGoreFamily(mode)) {
        if (anamorphosis) layer->anamorphosis = kAnamorphosisAfter;
        layer->goreFactor = (float)std::pow(2.0, fieldOfView / 90.0 - 1.0);
        layer->goreCount = GoreCount(mode, fieldOfView);
        x0 = -0.5, y0 = -0.25, x1 = 0.5, y1 = 0.25;
        if (mode == 53 || mode == 63) y0 = -0.5, y1 = 0.5;
        if (mode == 61) y0 = -1.0, y1 = 1.0;
    }
    /* further windows */
    for (const ModeWindow &w : kFurtherWindows)
        if (w.mode == mode) x0 = w.x0, y0 = w.y0, x1 = w.x1, y1 = w.y1;
    if (mode == 288) {
        double s = FoldingStripSize(layer->goreCount, 1.0);
        double r = FoldingStripRatio(layer->goreCount, 1.0);
        x0 = -(r + 0.5), y0 = -s / 2.0, x1 = 0.5, y1 = s / 2.0;
    }
    SetupPlaneView(view, aspect, x0, y0, x1, y1);
}

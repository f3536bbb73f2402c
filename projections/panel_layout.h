/* PanelLayout: the layout of a composite panel mode (copies of one base map
   arranged around the centre), filled by GetPanelLayout; one in every
   RenderLayer. */
#pragma once

#include <cstdint>

#include "projections/vec3.h"

struct NetModel;
struct TiledImage;
struct FaceLookupState;

struct PanelLayout {
    int32_t kind; /* PanelKind, -1 none */
    int32_t copies;
    double moebius;         /* default 0 */
    double scale;           /* default 1 */
    double spin;            /* radians, default 0 */
    double turn;            /* radians, default 0 */
    Complex rotation;       /* default (1, 0) */
    Complex frameLow;       /* default (0, 0), in a 1000 x 1000 frame */
    Complex frameHigh;      /* default (1000, 1000) */
    double sectorFactor;    /* default 1 */
    double exponentDivisor; /* default 1 */
    int32_t secondarySolid; /* SolidId, -1 none */
    int32_t layoutKind;
};

/* Writes the defaults and the mode's row; returns the kind (-1 none). */
int32_t GetPanelLayout(int32_t mode, PanelLayout *layout);
bool IsPanelMode(int32_t mode);
bool HasPanelSolid(int32_t mode);
/* The panel mapper on a plane point of PixelToPlane; float direction. */
void MapPanelPointF(double x, double y, uint8_t *outside, Vec3f *direction, TiledImage *slot,
                    const void *table, const PanelLayout *layout, const NetModel *net,
                    FaceLookupState *state);

/* PanelLayout: the layout of a composite panel mode (copies of one base map
   arranged around the centre), filled by GetPanelLayout; one in every
   RenderLayer. */
#pragma once

#include <cstdint>

#include "projections/vec3.h"

struct TiledImage;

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
/* The face lookup of a composite panel in the net of its secondary solid,
   at a point of the net's plane: the hit's direction and outside flag;
   returns the net face found (-1 none). The render hands it down, as the
   nets lie above the projections. */
typedef int32_t (*PanelLookupFn)(const void *context, double x, double y, Vec3f *direction,
                                 uint8_t *outside);

/* The panel mapper on a plane point (x, y) of PixelToPlane, in double and
   with a float direction. lookup (with its context) serves the face-lookup
   kinds, frameOffset is the secondary net's frame offset; without a lookup
   those kinds are outside. Writes the direction, the outside flag and the
   panel face (-1 before the sector is found, 0 after, the face hit by the
   lookup kinds). Render workers; the tables of the base maps must be
   resident. */
void MapPanelPoint(double x, double y, uint8_t *outside, Vec3 *direction, TiledImage *slot,
                   const PanelLayout *layout, PanelLookupFn lookup, const void *context,
                   Complex frameOffset, int32_t *panelFace);
void MapPanelPointF(double x, double y, uint8_t *outside, Vec3f *direction, TiledImage *slot,
                    const PanelLayout *layout, PanelLookupFn lookup, const void *context,
                    Complex frameOffset, int32_t *panelFace);

/* The sector k of the turned plane point z among n, and z turned back onto
   the sector about the positive real axis. */
int32_t PanelSector(Complex z, int32_t n, Complex *turned);
/* The base maps, on the opened panel point z. */
void PanelStereoHalf(Complex z, uint8_t *outside, Vec3 *direction);
void PanelPowerFourThirds(Complex z, uint8_t *outside, Vec3 *direction);
void PanelEllipse(Complex z, uint8_t *outside, Vec3 *direction, TiledImage *slot);
void PanelEllipseTurned(Complex z, uint8_t *outside, Vec3 *direction, TiledImage *slot,
                        const void *table);
void PanelGuyou(Complex z, uint8_t *outside, Vec3 *direction, TiledImage *slot);

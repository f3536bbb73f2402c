/* draw_target.h: displayPixels for a host with a screen: the plug-in's pixel map drawn
 * into the HostDrawTarget it passes as its platform context. */
#pragma once

#include "platform/filter_record.h"
#include "platform/host_window.h"

/* Draws srcRect of the map (map coordinates, inside its bounds) with its top-left at
 * (dstCol, dstRow) of the target, inside the target's clips only. Grey maps (image mode
 * 1, one plane) show grey; RGB maps take planes 0, 1 and 2. Returns 0, or -50 for a
 * map, rectangle or target it cannot use. */
int16_t DrawPixelMapToTarget(const PSPixelMap *map, const HostRect32 *srcRect, int32_t dstRow,
                             int32_t dstCol, const HostDrawTarget *target);

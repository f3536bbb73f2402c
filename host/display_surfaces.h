/* display_surfaces.h: the surfaces a display keeps for the plug-in's windows: their
 * place on the screen, stacking and a copy of their pixels, and the screen composed
 * from them. Both of panorel's displays (the SDL window and the scripted one) use it. */
#pragma once

#include <stdint.h>

#include <map>
#include <string>
#include <vector>

#include "platform/host_window.h"

struct HostSurface {
    int32_t id = 0;
    std::string title;
    int32_t kind = kHostSurfaceDialog;
    int32_t x = 0, y = 0, width = 0, height = 0;
    bool shown = false;
    std::vector<uint32_t> pixels; /* width x height, 0x00RRGGBB */
    int32_t (*locate)(void *, int32_t, HostRect32 *) = nullptr;
    void *self = nullptr;
};

struct SurfaceStore {
    std::map<int32_t, HostSurface> surfaces;
    std::vector<int32_t> order; /* bottom first */
    int32_t nextId = 1;

    HostSurface *Open(const HostSurfaceRequest *request);
    void Close(int32_t id);
    HostSurface *Find(int32_t id);
    void Raise(int32_t id);
    void Place(int32_t id, int32_t x, int32_t y, int32_t width, int32_t height);
    /* Copies the rectangle of the plug-in's pixels; false for an unknown surface. */
    bool Present(int32_t id, const uint32_t *pixels, int32_t stride, const HostRect32 *rect);
    /* The topmost shown surface of a title, or of any dialog (title empty). */
    HostSurface *FindShown(const std::string &title);
    /* The topmost shown surface holding the screen point, or null. */
    HostSurface *SurfaceAt(int32_t x, int32_t y);
    /* The screen: every shown surface, bottom to top, over the background. */
    void Compose(int32_t width, int32_t height, uint32_t background,
                 std::vector<uint32_t> *screen) const;
};

/* Writes 0x00RRGGBB pixels as an 8-bit RGB PNG; false with *error set on failure. */
bool WriteScreenPng(const std::string &path, const uint32_t *pixels, int32_t width, int32_t height,
                    int32_t stride, std::string *error);

/* display_surfaces.cpp: the surface store shared by panorel's displays. */
#include "host/display_surfaces.h"

#include <algorithm>
#include <memory>

#include "host/host_image.h"

// Keeps each surface by id in a map and the stacking in a separate list of ids, bottom first, so
// an id has to enter and leave both together, as Open and Close do. Searches by title or by screen
// point walk the list from its end, and drawing walks it from its start. Pixels come in through
// Present and go out through Compose. A new surface starts with shown false, so neither the
// searches nor the drawing see it until the caller sets that flag.
HostSurface *SurfaceStore::Open(const HostSurfaceRequest *r)
{
    if (r == nullptr || r->width <= 0 || r->height <= 0 || r->width > 16384 || r->height > 16384)
        return nullptr;
    HostSurface s;
    s.id = nextId++;
    s.title = r->title != nullptr ? r->title : "";
    s.kind = r->kind;
    s.x = r->x, s.y = r->y, s.width = r->width, s.height = r->height;
    s.pixels.assign((size_t)s.width * s.height, 0xF0F0F0u);
    s.locate = r->locateControl;
    s.self = r->self;
    order.push_back(s.id);
    // The pointer leads into the map, whose elements stay in place when others come and go, so it
    // holds until this id is closed.
    return &(surfaces[s.id] = s);
}

void SurfaceStore::Close(int32_t id)
{
    surfaces.erase(id);
    order.erase(std::remove(order.begin(), order.end(), id), order.end());
}

HostSurface *SurfaceStore::Find(int32_t id)
{
    auto it = surfaces.find(id);
    return it == surfaces.end() ? nullptr : &it->second;
}

void SurfaceStore::Raise(int32_t id)
{
    if (Find(id) == nullptr) return;
    order.erase(std::remove(order.begin(), order.end(), id), order.end());
    order.push_back(id);
}

void SurfaceStore::Place(int32_t id, int32_t x, int32_t y, int32_t width, int32_t height)
{
    HostSurface *s = Find(id);
    if (s == nullptr || width <= 0 || height <= 0 || width > 16384 || height > 16384) return;
    s->x = x, s->y = y;
    // A plain move keeps the pixels. A new size changes the row length, so the old rows would no
    // longer line up and the buffer starts again in the fill colour.
    if (width != s->width || height != s->height) {
        s->width = width, s->height = height;
        s->pixels.assign((size_t)width * height, 0xF0F0F0u);
    }
}

bool SurfaceStore::Present(int32_t id, const uint32_t *pixels, int32_t stride,
                           const HostRect32 *rect)
{
    HostSurface *s = Find(id);
    if (s == nullptr || pixels == nullptr || rect == nullptr) return false;
    // The rectangle is cut to the surface: on one 100 pixels wide, left -5 and right 120 copy
    // columns 0 to 99. stride counts pixels, not bytes.
    int32_t top = std::max(rect->top, 0), left = std::max(rect->left, 0);
    int32_t bottom = std::min(rect->bottom, s->height), right = std::min(rect->right, s->width);
    for (int32_t y = top; y < bottom; y++)
        std::copy(pixels + (size_t)y * stride + left, pixels + (size_t)y * stride + right,
                  s->pixels.begin() + (ptrdiff_t)((size_t)y * s->width + left));
    return true;
}

HostSurface *SurfaceStore::FindShown(const std::string &title)
{
    for (auto it = order.rbegin(); it != order.rend(); ++it) {
        HostSurface *s = Find(*it);
        if (s == nullptr || !s->shown) continue;
        if (title.empty() ? s->kind == kHostSurfaceDialog : s->title == title) return s;
    }
    return nullptr;
}

HostSurface *SurfaceStore::SurfaceAt(int32_t x, int32_t y)
{
    for (auto it = order.rbegin(); it != order.rend(); ++it) {
        HostSurface *s = Find(*it);
        // The far edges are exclusive: x 10 with width 5 holds columns 10 to 14.
        if (s != nullptr && s->shown && x >= s->x && y >= s->y && x < s->x + s->width &&
            y < s->y + s->height)
            return s;
    }
    return nullptr;
}

void SurfaceStore::Compose(int32_t width, int32_t height, uint32_t background,
                           std::vector<uint32_t> *screen) const
{
    screen->assign((size_t)width * height, background);
    for (int32_t id : order) {
        // at() throws for an id without a surface, so this relies on order holding no closed ids.
        const HostSurface &s = surfaces.at(id);
        if (!s.shown) continue;
        // Parts off the screen are skipped: with s.x at -3, screen column 0 takes surface column
        // 3.
        for (int32_t y = std::max(s.y, 0); y < std::min(s.y + s.height, height); y++)
            for (int32_t x = std::max(s.x, 0); x < std::min(s.x + s.width, width); x++)
                (*screen)[(size_t)y * width + x] =
                    s.pixels[(size_t)(y - s.y) * s.width + (x - s.x)];
    }
}

bool WriteScreenPng(const std::string &path, const uint32_t *pixels, int32_t width, int32_t height,
                    int32_t stride, std::string *error)
{
    HostImage rgb;
    if (!ShapeHostImage(&rgb, width, height, 3, false, 8)) {
        *error = "cannot write " + path + ": the screen has no pixels";
        return false;
    }
    for (int32_t y = 0; y < height; y++)
        for (int32_t x = 0; x < width; x++) {
            uint32_t p = pixels[(size_t)y * stride + x];
            unsigned char *o = rgb.Pixel(x, y);
            o[0] = (unsigned char)(p >> 16), o[1] = (unsigned char)(p >> 8),
            o[2] = (unsigned char)p;
        }
    return WriteHostImage(path, path, rgb, error); /* whole, through the output writer */
}

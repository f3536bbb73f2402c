// gen_ui_art: makes every bitmap, icon and cursor of the dialogs as PNG files.
//
//   gen_ui_art SOURCE_FOLDER OUTPUT_FOLDER
//
// Pixel art comes from the grids of SOURCE_FOLDER/resources/ui/art (one character a
// pixel, colours from palette.txt); the rest is drawn with the window layer's drawing:
// the main dialog's background from the layout in resources/ui/dialogs.txt (panels
// behind the control groups, the logo in control 25's place), the slider track, the
// gallery frame, the memory dots, the about box's pictures, the info box's page of mouse
// rules and the brick colours of the display palette. Each file is ID-NAME.png; the
// build turns them into the plug-in's resource data.
#include <math.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include <png.h>

#include "platform/window/draw.h"
#include "platform/window/text.h"

namespace {

// An image being made: 0xAARRGGBB words.
struct Art {
    // Pixels are stored row by row from the top, so pixel (x, y) is argb[y * width + x] and argb
    // must hold width * height words before WritePng reads it. A word of 0 is a clear pixel, and
    // an opaque one has 0xFF in its top byte.
    int32_t width = 0, height = 0;
    std::vector<uint32_t> argb;
};

// The output folder, set by main before the first Save, which builds each path from it.
std::string gOut;
// Counts the pictures that could not be read or written. The run carries on after such a failure,
// so one run reports them all, and main turns a count above 0 into exit code 1.
int gFailures = 0;

// Writes art as an 8-bit RGBA PNG through libpng, replacing any file at path. Returns false when
// the file cannot be opened, libpng reports an error or the final close fails. The caller prints
// the message.
bool WritePng(const std::string &path, const Art &art)
{
    FILE *f = fopen(path.c_str(), "wb");
    if (f == nullptr) return false;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    // libpng reports a fatal error by jumping back to this setjmp, which then returns nonzero, so
    // errors in the calls below also end in this cleanup branch. The null tests must come first
    // because png_jmpbuf needs a valid png.
    if (png == nullptr || info == nullptr || setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        fclose(f);
        return false;
    }
    png_init_io(png, f);
    png_set_IHDR(png, info, (png_uint_32)art.width, (png_uint_32)art.height, 8,
                 PNG_COLOR_TYPE_RGB_ALPHA, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    std::vector<unsigned char> row((size_t)art.width * 4);
    for (int32_t y = 0; y < art.height; y++) {
        for (int32_t x = 0; x < art.width; x++) {
            // PNG wants the bytes in the order R, G, B, A, while the word is 0xAARRGGBB. Shifting
            // gives the same bytes on any byte order of the machine: 0xFF1A3E7A becomes 1A 3E 7A
            // FF.
            uint32_t p = art.argb[(size_t)y * art.width + x];
            row[(size_t)x * 4 + 0] = (unsigned char)(p >> 16);
            row[(size_t)x * 4 + 1] = (unsigned char)(p >> 8);
            row[(size_t)x * 4 + 2] = (unsigned char)p;
            row[(size_t)x * 4 + 3] = (unsigned char)(p >> 24);
        }
        png_write_row(png, row.data());
    }
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
    // fclose writes out what is still buffered, so a full disk may show up only here and its
    // result decides success.
    return fclose(f) == 0;
}

void Save(int32_t id, const char *name, const Art &art)
{
    // Forms the ID-NAME.png path: id 177 with the name slider-track gives 177-slider-track.png in
    // the output folder.
    std::string path = gOut + "/" + std::to_string(id) + "-" + name + ".png";
    if (!WritePng(path, art)) {
        fprintf(stderr, "gen_ui_art: cannot write %s\n", path.c_str());
        gFailures++;
    }
}

// An opaque picture drawn with the window layer: a canvas over 0x00RRGGBB words.
struct Canvas {
    // The drawing context dc works directly on the words of rgb, so rgb must not be resized while
    // dc exists. The canvas owns dc and frees it in its destructor.
    int32_t width, height;
    std::vector<uint32_t> rgb;
    DrawContext *dc;
    Canvas(int32_t w, int32_t h, uint32_t colour) : width(w), height(h), rgb((size_t)w * h)
    {
        dc = NewCanvasContext(rgb.data(), w, h);
        // WindowRect takes top, left, bottom, right, so the height comes before the width here.
        // Bottom and right are exclusive.
        FillRectColour(dc, WindowRect{0, 0, h, w}, colour);
    }
    ~Canvas() { FreeCanvasContext(dc); }
    Art ToArt() const
    {
        Art a;
        a.width = width, a.height = height;
        a.argb.resize(rgb.size());
        // The canvas words carry no alpha, so the top byte is dropped and set to 0xFF. Every pixel
        // of a canvas picture is therefore opaque; pictures with clear parts fill an Art directly
        // instead.
        for (size_t i = 0; i < rgb.size(); i++) a.argb[i] = 0xFF000000u | (rgb[i] & 0xFFFFFFu);
        return a;
    }
};

// Colours here are written 0xRRGGBB and turned into the layer's 0x00BBGGRR.
uint32_t C(uint32_t rgb)
{
    // Swaps the red and blue bytes and leaves green: 0x1A3E7A becomes 0x7A3E1A. Applying it twice
    // gives the first value back, so a colour must pass through it exactly once on its way to the
    // drawing calls.
    return ((rgb & 0xFF) << 16) | (rgb & 0xFF00) | ((rgb >> 16) & 0xFF);
}

// Blends each of the three colour bytes from a (t = 0) to b (t = 1), rounding to nearest: black
// and 0x0000FF at 0.5 give 0x000080. Both colours must have the same byte order, and t must stay
// within 0..1, or a byte would spill into its neighbour.
uint32_t Mix(uint32_t a, uint32_t b, double t)
{
    uint32_t out = 0;
    for (int s = 0; s <= 16; s += 8) {
        double v = ((a >> s) & 0xFF) * (1 - t) + ((b >> s) & 0xFF) * t;
        out |= (uint32_t)lround(v) << s;
    }
    return out;
}

// ---- pixel-art grids ----

std::map<char, int64_t> ReadPalette(const std::string &path)
{
    std::map<char, int64_t> palette; // -1: clear
    std::ifstream in(path);
    std::string line;
    while (std::getline(in, line)) {
        // A line starting with # is a remark, so # itself cannot be a palette key.
        if (line.empty() || line[0] == '#') continue;
        std::istringstream words(line);
        std::string key, value;
        words >> key >> value;
        // Keys are single characters, since a grid spends one character on a pixel. A line with a
        // longer or missing key is skipped, and a repeated key takes its last value.
        if (key.size() != 1) continue;
        palette[key[0]] = value == "clear" ? -1 : (int64_t)strtol(value.c_str(), nullptr, 16);
    }
    return palette;
}

// Turns a text grid into art. The first kept row sets the width. It returns false when there are
// no rows, when a row has another length or when a character is not in the palette; art may then
// be partly filled and must not be used.
bool ReadGrid(const std::string &path, const std::map<char, int64_t> &palette, Art *art)
{
    std::ifstream in(path);
    std::string line;
    std::vector<std::string> rows;
    // Blank lines and lines starting with # are left out, so no pixel row can have # in its first
    // column.
    while (std::getline(in, line))
        if (!line.empty() && line[0] != '#') rows.push_back(line);
    if (rows.empty()) return false;
    art->width = (int32_t)rows[0].size();
    art->height = (int32_t)rows.size();
    art->argb.assign((size_t)art->width * art->height, 0);
    for (int32_t y = 0; y < art->height; y++) {
        if ((int32_t)rows[y].size() != art->width) return false;
        for (int32_t x = 0; x < art->width; x++) {
            auto it = palette.find(rows[y][x]);
            if (it == palette.end()) return false;
            // The palette's -1 becomes the all-zero clear word. Other values are plain 0xRRGGBB
            // and get full alpha; they do not go through C, because Art words are already in
            // red-first order.
            art->argb[(size_t)y * art->width + x] =
                it->second < 0 ? 0u : 0xFF000000u | (uint32_t)it->second;
        }
    }
    return true;
}

void MakeGrids(const std::string &artFolder)
{
    std::map<char, int64_t> palette = ReadPalette(artFolder + "/palette.txt");
    std::vector<std::filesystem::path> files;
    for (const auto &e : std::filesystem::directory_iterator(artFolder))
        if (e.path().extension() == ".txt" && e.path().filename() != "palette.txt")
            files.push_back(e.path());
    // A directory is listed in no fixed order, so sorting makes the order of work and of messages
    // the same on each run.
    std::sort(files.begin(), files.end());
    for (const auto &f : files) {
        std::string stem = f.stem().string();
        // The name is split at its first dash only, so the name part may hold more dashes:
        // 12-arrow-up.txt gives id 12 and the name arrow-up.
        size_t dash = stem.find('-');
        Art art;
        if (dash == std::string::npos || !ReadGrid(f.string(), palette, &art)) {
            fprintf(stderr, "gen_ui_art: %s is not a grid named ID-NAME\n", f.c_str());
            gFailures++;
            continue;
        }
        Save(atoi(stem.substr(0, dash).c_str()), stem.substr(dash + 1).c_str(), art);
    }
}

// ---- the main dialog's layout ----

struct Rect {
    int32_t top, left, bottom, right;
};

std::map<int32_t, Rect> ReadMainLayout(const std::string &path)
{
    std::map<int32_t, Rect> rects;
    std::ifstream in(path);
    std::string line;
    bool inMain = false;
    while (std::getline(in, line)) {
        // rfind with position 0 matches only at the start of the line. Reading begins after this
        // header and stops at the first end line, so control ids of other dialogs cannot replace
        // the main dialog's. Without the header the map stays empty and main stops.
        if (line.rfind("dialog DISSOLVESANSPARAM", 0) == 0) {
            inMain = true;
            continue;
        }
        if (!inMain) continue;
        if (line == "end") break;
        // ID KIND "TEXT" TOP LEFT BOTTOM RIGHT IMAGE (the main dialog's texts hold no spaces)
        size_t close = line.rfind('"');
        std::istringstream head(line.substr(0, line.find(' ')));
        int32_t id = 0;
        head >> id;
        std::istringstream tail(line.substr(close + 1));
        Rect r;
        tail >> r.top >> r.left >> r.bottom >> r.right;
        rects[id] = r;
    }
    return rects;
}

// Fills r and draws its one-pixel edge inside it. Bottom and right are exclusive, so the last row
// and column lie at bottom - 1 and right - 1.
void Panel(DrawContext *dc, WindowRect r, uint32_t fill, uint32_t edge)
{
    FillRectColour(dc, r, fill);
    FrameRectColour(dc, r, edge);
    // Softened corners.
    SetPixelColour(dc, r.left, r.top, Mix(edge, fill, 0.5));
    SetPixelColour(dc, r.right - 1, r.top, Mix(edge, fill, 0.5));
    SetPixelColour(dc, r.left, r.bottom - 1, Mix(edge, fill, 0.5));
    SetPixelColour(dc, r.right - 1, r.bottom - 1, Mix(edge, fill, 0.5));
}

// A globe: a disc with a graticule, centre (cx, cy), radius r.
void Globe(DrawContext *dc, double cx, double cy, double r)
{
    for (int32_t y = (int32_t)(cy - r - 1); y <= (int32_t)(cy + r + 1); y++)
        for (int32_t x = (int32_t)(cx - r - 1); x <= (int32_t)(cx + r + 1); x++) {
            // Takes the pixel's centre in units of the radius, so the disc is the unit circle. For
            // a point inside it, z = sqrt(1 - d2) is the height of the front half of the unit
            // sphere; points outside are skipped before that root is taken.
            double dx = (x + 0.5 - cx) / r, dy = (y + 0.5 - cy) / r;
            double d2 = dx * dx + dy * dy;
            if (d2 > 1.0) continue;
            double z = sqrt(1.0 - d2);
            // Light from the upper left.
            double light = 0.35 + 0.65 * std::max(0.0, -0.45 * dx - 0.55 * dy + 0.70 * z);
            uint32_t ocean = Mix(C(0x10305A), C(0x4A90D9), std::min(light, 1.0));
            // The sphere tilted 20 degrees toward the viewer: latitude and longitude.
            double t = 20.0 * M_PI / 180.0;
            double px = dx, py = dy * cos(t) + z * sin(t), pz = -dy * sin(t) + z * cos(t);
            // Screen y points down, hence -py. The clamp keeps asin in its domain when rounding
            // takes py slightly beyond 1.
            double lat = asin(std::clamp(-py, -1.0, 1.0)) * 180 / M_PI;
            double lon = atan2(px, pz) * 180 / M_PI;
            // Each value is 15 on a multiple of 30 degrees and 0 midway between two, so 15 minus
            // it is the distance in degrees to the nearest grid line. Adding 90 and 180 keeps the
            // arguments of fmod from being negative.
            double fl = fabs(fmod(lat + 90.0, 30.0) - 15.0),
                   fo = fabs(fmod(lon + 180.0, 30.0) - 15.0);
            // Near the disc's centre one degree covers about r / 57 pixels, so a line fades out
            // over roughly one pixel at any radius. With r = 24 it reaches zero 2.5 degrees from
            // the line.
            double line = std::max(0.0, 1.0 - std::min(15.0 - fl, 15.0 - fo) * r / 60.0);
            uint32_t colour = Mix(ocean, C(0xE8F2FF), line * 0.8);
            // The distance to the rim in pixels, limited to 1. The outermost pixel blends into a
            // fixed light grey to smooth the rim, whatever was drawn behind the globe.
            double edge = std::clamp((1.0 - sqrt(d2)) * r, 0.0, 1.0);
            SetPixelColour(dc, x, y, edge >= 1 ? colour : Mix(C(0xF4F6F9), colour, edge));
        }
}

// Paints from back to front, each step covering what lies under it. The layout must hold controls
// 25 and 76, since at() throws for a missing key; main checks both first.
void Background(const std::map<int32_t, Rect> &layout)
{
    Canvas c(865, 644, C(0xE9ECF1));
    DrawContext *dc = c.dc;
    // One filled line per row makes the vertical gradient; dividing by 643, the last row, lets it
    // reach the second colour exactly.
    for (int32_t y = 0; y < 644; y++)
        FillRectColour(dc, WindowRect{y, 0, y + 1, 865}, Mix(C(0xEFF2F6), C(0xDDE2E9), y / 643.0));
    uint32_t fill = C(0xF8F9FB), edge = C(0xC3CAD4);
    Panel(dc, WindowRect{6, 2, 162, 345}, fill, edge);     // the view: latitude .. sharpen
    Panel(dc, WindowRect{162, 2, 292, 345}, fill, edge);   // switches and colours
    Panel(dc, WindowRect{296, 2, 470, 345}, fill, edge);   // the modes
    Panel(dc, WindowRect{486, 322, 628, 470}, fill, edge); // memory dots and gallery
    Panel(dc, WindowRect{494, 474, 640, 863}, fill, edge); // commands
    // The preview's place.
    FillRectColour(dc, WindowRect{0, 345, 490, 865}, C(0x5A6270));
    // The status line: a sunken field.
    Rect s = layout.at(76);
    FillRectColour(dc, WindowRect{s.top, s.left, s.bottom, s.right}, C(0xFFFFFF));
    FrameRectColour(dc, WindowRect{s.top, s.left, s.bottom, s.right}, C(0x9AA3AF));
    // The logo.
    Rect l = layout.at(25);
    // The globe takes a square as high as the control at its left end, with a margin of 6 pixels,
    // and the text starts 4 pixels to the right of that square.
    double h = l.bottom - l.top;
    Globe(dc, l.left + h / 2, l.top + h / 2, h / 2 - 6);
    int32_t tx = l.left + (int32_t)h + 4;
    DrawTextAtSize(dc, tx, l.top + 22, "Panorel 2", 34, C(0x1A3E7A));
    DrawTextAtSize(dc, tx + 2, l.top + 66, "spherical panoramas", 13, C(0x4A5566));
    Save(239, "background", c.ToArt());
}

void SliderTrack()
{
    Art a;
    a.width = 240, a.height = 12;
    // All pixels start clear, so the dialog can show around the groove and between the ticks.
    a.argb.assign(240 * 12, 0);
    auto put = [&](int x, int y, uint32_t rgb) { a.argb[(size_t)y * 240 + x] = 0xFF000000u | rgb; };
    // Four rows from dark to white make the groove look sunken. The end caps below fill only rows
    // 5 and 6, which rounds its ends.
    for (int x = 2; x < 238; x++) {
        put(x, 4, 0x9AA3AF);
        put(x, 5, 0xC9CFD8);
        put(x, 6, 0xD9DEE5);
        put(x, 7, 0xFFFFFF);
    }
    for (int y = 5; y < 7; y++) put(1, y, 0x9AA3AF), put(238, y, 0x9AA3AF);
    // Ticks at every eighth of the thumb's travel (the thumb is 12 wide, from x 1).
    for (int k = 0; k <= 8; k++) {
        // Marks where the thumb's middle stands: 1 + 6 is its middle at the start, and its travel
        // is 225 pixels. Multiplying before dividing keeps the rounding below one pixel, so the
        // ticks run 7, 35, 63 and so on up to 232.
        int x = 1 + 6 + k * (240 - 15) / 8;
        put(x, 9, 0x9AA3AF);
        put(x, 10, 0x9AA3AF);
    }
    Save(177, "slider-track", a);
}

void GalleryFrame()
{
    Canvas c(96, 96, C(0xFFFFFF));
    DrawContext *dc = c.dc;
    FrameRectColour(dc, WindowRect{0, 0, 96, 96}, C(0x6B7685));
    FrameRectColour(dc, WindowRect{1, 1, 95, 95}, C(0xFFFFFF));
    FrameRectColour(dc, WindowRect{2, 2, 94, 94}, C(0xD4D9E0));
    FrameRectColour(dc, WindowRect{3, 3, 93, 93}, C(0x9AA3AF));
    // The four nested frames use up pixels 0 to 3 on each side, which leaves 88 rows. Dividing y -
    // 4 by 87 runs the gradient over its full range.
    for (int32_t y = 4; y < 92; y++)
        FillRectColour(dc, WindowRect{y, 4, y + 1, 92},
                       Mix(C(0xF6F7F9), C(0xE3E7ED), (y - 4) / 87.0));
    Globe(dc, 48, 48, 24);
    Save(217, "gallery-frame", c.ToArt());
}

// Memory dots: a disc of 8 x 8, by mark, persistence and the pressed look.
void Dot(int32_t id, const char *name, uint32_t fill, uint32_t ring, bool hollow)
{
    Art a;
    a.width = a.height = 8;
    a.argb.assign(64, 0);
    for (int y = 0; y < 8; y++)
        for (int x = 0; x < 8; x++) {
            // Distance from the pixel's centre to the middle of the square. The corner pixel lies
            // at 4.95 and stays clear, pixel (2, 0) at 3.81 belongs to the ring, and pixel (2, 1)
            // at 2.92 is inside.
            double dx = x + 0.5 - 4, dy = y + 0.5 - 4, d = sqrt(dx * dx + dy * dy);
            if (d > 4.0) continue;
            uint32_t rgb = d > 3.0 ? ring : (hollow ? 0xFFFFFF : fill);
            a.argb[(size_t)y * 8 + x] = 0xFF000000u | rgb;
        }
    Save(id, name, a);
}

void Dots()
{
    // Colours are 0xRRGGBB and go into the Art unswapped. A hollow dot gets a white middle and
    // ignores its fill, which is why that entry can leave it at 0.
    struct {
        int32_t id;
        const char *name;
        uint32_t fill, ring;
        bool hollow;
    } dots[] = {
        {202, "dot-current", 0xF0A060, 0x9A4A10, false},
        {203, "dot-empty", 0, 0x8A94A2, true},
        {204, "dot-spare-1", 0xB0B8C4, 0x6B7685, false},
        {205, "dot-spare-2", 0xB0B8C4, 0x6B7685, false},
        {206, "dot-spare-3", 0xB0B8C4, 0x6B7685, false},
        {207, "dot-spare-4", 0xB0B8C4, 0x6B7685, false},
        {208, "dot-current-kept", 0xE06010, 0x803000, false},
        {209, "dot-spare-5", 0xB0B8C4, 0x6B7685, false},
        {210, "dot-empty-pressed", 0xC8CED6, 0x4A5566, false},
        {211, "dot-current-pressed", 0xC07030, 0x5A2A08, false},
        {212, "dot-current-kept-pressed", 0xA04008, 0x4A1A00, false},
        {213, "dot-filled", 0x90B4E8, 0x3A6AB0, false},
        {214, "dot-filled-pressed", 0x6088C0, 0x203E70, false},
        {215, "dot-filled-kept", 0x2060C0, 0x0E2E66, false},
        {216, "dot-filled-kept-pressed", 0x104090, 0x061838, false},
    };
    for (const auto &d : dots) Dot(d.id, d.name, d.fill, d.ring, d.hollow);
}

void About()
{
    {
        Canvas c(96, 96, C(0xFFFFFF));
        Globe(c.dc, 48, 48, 44);
        Save(127, "about-globe", c.ToArt());
    }
    {
        Canvas c(276, 56, C(0xFFFFFF));
        DrawTextAtSize(c.dc, 0, 2, "Panorel 2", 44, C(0x1A3E7A));
        Save(136, "about-title", c.ToArt());
    }
    {
        Canvas c(276, 116, C(0xFFFFFF));
        // An empty string still moves y on by one line of 15 pixels and so makes a blank line.
        const char *lines[] = {"Reprojects spherical panoramas.",
                               "",
                               "Maps, lens views, panels, polyhedron nets,",
                               "curved solids and brick spheres, from any",
                               "of 32 input projections.",
                               "",
                               "Tarnwick"};
        int32_t y = 0;
        for (const char *t : lines) {
            DrawTextAt(c.dc, 0, y, t, C(0x202830));
            y += 15;
        }
        Save(192, "about-text", c.ToArt());
    }
}

void Info()
{
    Canvas c(695, 560, C(0xFFFFFF));
    DrawContext *dc = c.dc;
    DrawTextAtSize(dc, 24, 16, "Mouse and keys", 22, C(0x1A3E7A));
    // An item with an empty head continues the one before it: it gets no heading and no extra gap,
    // and its text starts on a new line in the same column.
    struct Item {
        const char *head;
        const char *text;
    } items[] = {
        {"Sliders", "Drag a slider, or type its value in the box beside it: the preview follows "
                    "one second after the last key."},
        {"Preview", "With + zoomed in, drag the preview to move it; - zooms out, the % button "
                    "shows 100 % (one image pixel a screen pixel)."},
        {"Lists", "Pick an entry, or press the arrow button beside a list for the next one; the "
                  "wheel and the arrow keys step too."},
        {"Colours",
         "Click a swatch to choose the colour of the tabs, the background or the lines."},
        {"Memory dots", "Click an empty dot: it keeps the current settings and a thumbnail. Click "
                        "a filled dot: its settings come back."},
        {"", "Rest the pointer on a filled dot to see its thumbnail; click the thumbnail to bring "
             "those settings back."},
        {"", "Right-click a filled dot to empty it. Ctrl-click a dot: it keeps its settings only "
             "until the dialog closes."},
        {"", "Each opening of the dialog keeps its first settings in the first free dot."},
        {"Thumbnail", "Right-click: a web page of all memory dots. Ctrl-click: rewrite a folder of "
                      "older presets."},
        {"Commands", "The dice choose a random view (the square dice in 90-degree steps); the "
                     "crosshair resets it; Little Planet"},
        {"", "looks straight down. Undo goes back one change; Undo again brings it back."},
        {"Presets", "Save and Load keep all settings in .v2v files with a thumbnail; the page icon "
                    "writes a web page of a folder."},
        {"Exports", "PSD, cube map, polyhedron faces and geometry, brick sphere: each asks its "
                    "options, then a file name."},
        {"Keys",
         "Tab moves between controls, Space presses a button, Enter is OK, Escape is Cancel."},
        {"", "Click the logo for the about box."},
    };
    int32_t y = 60;
    for (const Item &it : items) {
        if (it.head[0] != 0) {
            y += 6;
            DrawTextAt(dc, 24, y, it.head, C(0x1A3E7A));
        }
        // Wrapped at spaces to the page's width.
        std::string rest = it.text;
        while (!rest.empty()) {
            size_t cut = rest.size();
            // Starts with the whole remaining text and moves cut back one space at a time until
            // the piece fits in 551 pixels, the page less the text column's left edge at 120 and a
            // right margin of 24. For "aaa bbb ccc" cut goes 11, 7, 3.
            while (TextWidth(rest.c_str(), (int32_t)cut) > 695 - 120 - 24) {
                size_t space = rest.rfind(' ', cut - 1);
                // A single word wider than the column has no space to cut at, so it is drawn too
                // long. Without this exit the loop would not end.
                if (space == std::string::npos || space == 0) break;
                cut = space;
            }
            DrawTextRun(dc, 120, y, rest.c_str(), (int32_t)cut, C(0x202830));
            y += 16;
            // Skips the space at the cut, so the next line does not start with it. At least one
            // character goes each time round, so the outer loop ends.
            rest = cut < rest.size() ? rest.substr(cut + 1) : "";
        }
    }
    FrameRectColour(dc, WindowRect{0, 0, 560, 695}, C(0xC3CAD4));
    Save(219, "info", c.ToArt());
}

void Bricks()
{
    // The display palette of the brick colours 1..12 and their bitmaps.
    const uint32_t colours[12] = {0x323232, 0x0000FF, 0x009650, 0xFF0000, 0xFAFAFA, 0xFFDF00,
                                  0xD2D2D2, 0x808080, 0x663300, 0xCB9589, 0xCCAA66, 0x8BAC96};
    // Runs parallel to colours: entry i gives the resource id of the bitmap named brick-(i + 1),
    // so both arrays must keep the same order.
    const int32_t ids[12] = {187, 176, 181, 182, 183, 184, 185, 186, 172, 173, 174, 175};
    for (int i = 0; i < 12; i++) {
        Canvas c(20, 20, C(colours[i]));
        FrameRectColour(c.dc, WindowRect{0, 0, 20, 20}, C(0x404040));
        // A stud, lit from the upper left.
        FillRectColour(c.dc, WindowRect{5, 6, 9, 14}, C(Mix(colours[i], 0xFFFFFF, 0.25)));
        char name[32];
        snprintf(name, sizeof name, "brick-%d", i + 1);
        Save(ids[i], name, c.ToArt());
    }
}

} // namespace

int main(int argc, char **argv)
{
    if (argc != 3) {
        fprintf(stderr, "usage: gen_ui_art SOURCE_FOLDER OUTPUT_FOLDER\n");
        return 2;
    }
    std::string source = argv[1];
    gOut = argv[2];
    std::filesystem::create_directories(gOut);
    MakeGrids(source + "/resources/ui/art");
    std::map<int32_t, Rect> layout = ReadMainLayout(source + "/resources/ui/dialogs.txt");
    // Background looks up both controls, the logo's place and the status line, so a layout without
    // them ends the run here. The pictures made from grids are already written by then.
    if (!layout.count(25) || !layout.count(76)) {
        fprintf(stderr, "gen_ui_art: no main dialog in dialogs.txt\n");
        return 1;
    }
    Background(layout);
    SliderTrack();
    GalleryFrame();
    Dots();
    About();
    Info();
    Bricks();
    return gFailures == 0 ? 0 : 1;
}

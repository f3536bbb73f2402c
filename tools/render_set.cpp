// render_set: renders a fixed, deterministic set of small pictures through the
// built plug-in (build/panorel2.so, loaded with dlopen and driven through its
// selectors by the host's own run driver) and writes each result's pixels into
// a folder, one file per render, so that two builds can be compared byte for
// byte. The set: every output mode number, with and without a turned view and
// at further fields of view; every input projection into two fixed outputs;
// 8-bit, 16-bit and float sources, grey and RGB, with and without alpha; the
// graticule, face edges and indicatrix overlays; every glue mode; a selection;
// and the anamorphosis, flip, tab, backdrop and sharpening settings on a few
// modes. The mode number is written into the settings record directly, so the
// modes that scripting cannot name are covered too.
//
// Usage: render_set OUT-FOLDER [--only SUBSTRING] [--list]
//   The plug-in is $PANOREL_PLUGIN, else panorel2.so in the folder above this
//   program. Each file is NAME.px: one text line "panorel-px W H CHANNELS
//   DEPTH" and the host image's pixels as they stand in memory.
//   tools/render_set_preview writes the preview-quality and preview-sampling
//   half of the set (job renders inside one process) into the same folder.
//
// Comparing two builds: tools/render-set.sh BUILD OUT [BASELINE] renders both
// halves with BUILD into OUT and, given a baseline folder, compares every file
// with cmp and prints the names that differ (exit 1) or "identical".
#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "frame/settings_record.h"
#include "host/host_image.h"
#include "host/host_procs.h"
#include "host/host_session.h"

namespace {

struct Source {
    int32_t colours; // 1 grey, 3 RGB
    bool alpha;
    int32_t depth; // 8, 16, 32
};

struct Render {
    std::string name;
    Source source;
    std::function<void(SettingsRecord *)> set;
    bool selection = false;
};

const int32_t kWidth = 256, kHeight = 128;

// Smooth ramps with a grid of thin lines, so that a moved pixel shows; float
// sources carry values above 1 on the lines.
HostImage MakeSource(const Source &s)
{
    HostImage image;
    int32_t channels = s.colours + (s.alpha ? 1 : 0);
    ShapeHostImage(&image, kWidth, kHeight, channels, s.alpha, s.depth);
    for (int32_t y = 0; y < kHeight; y++)
        for (int32_t x = 0; x < kWidth; x++) {
            bool line = x % 16 == 0 || y % 16 == 0;
            float u = (x + 0.5f) / kWidth, v = (y + 0.5f) / kHeight;
            float rgb[3] = {u, v, ((x / 32 + y / 32) & 1) ? 0.8f : 0.2f};
            if (line) rgb[0] = rgb[1] = rgb[2] = s.depth == 32 ? 1.5f : 1.0f;
            float value[4];
            if (s.colours == 1)
                value[0] = 0.3f * rgb[0] + 0.6f * rgb[1] + 0.1f * rgb[2];
            else
                for (int c = 0; c < 3; c++) value[c] = rgb[c];
            if (s.alpha) value[s.colours] = 0.25f + 0.75f * (1.0f - u) * (y < kHeight / 2 ? 1 : v);
            for (int32_t c = 0; c < channels; c++) {
                float f = value[c];
                size_t i = ((size_t)y * kWidth + x) * channels + c;
                if (s.depth == 8)
                    image.pixels[i] = (unsigned char)(std::fmin(f, 1.0f) * 255.0f + 0.5f);
                else if (s.depth == 16)
                    ((uint16_t *)image.pixels.data())[i] =
                        (uint16_t)(std::fmin(f, 1.0f) * 32768.0f + 0.5f);
                else
                    ((float *)image.pixels.data())[i] = f;
            }
        }
    return image;
}

void SetFov(SettingsRecord *s, float fov)
{
    s->fov = fov;
    s->fovDegrees = (int32_t)fov;
}

// Every output mode number the program knows, and a few it does not.
std::vector<int32_t> ModeNumbers()
{
    std::vector<int32_t> modes;
    for (int32_t m = 0; m <= 337; m++) modes.push_back(m);
    for (int32_t m :
         {800,  1038, 1039, 1040, 1041, 1042, 1043, 1044, 1045, 1046, 1047,   1048, 1049,
          1050, 4035, 4036, 4037, 4038, 4039, 4040, 4041, 4042, 4043, 100335, 99999})
        modes.push_back(m);
    return modes;
}

std::string Num(int32_t n, int width)
{
    char b[32];
    std::snprintf(b, sizeof b, "%0*d", width, (int)n);
    return b;
}

std::vector<Render> RenderSet()
{
    std::vector<Render> set;
    const Source rgb8 = {3, false, 8}, rgba8 = {3, true, 8};
    for (int32_t m : ModeNumbers()) {
        set.push_back({"mode-" + Num(m, 6), rgb8, [m](SettingsRecord *s) { s->outputMode = m; }});
        set.push_back({"mode-turned-" + Num(m, 6), rgb8, [m](SettingsRecord *s) {
                           s->outputMode = m;
                           SetSettingsAngles(s, 31.5f, -47.25f, 12.0f);
                           SetFov(s, 95.0f);
                       }});
        for (float fov : {30.0f, 180.0f, 300.0f})
            set.push_back({"mode-fov" + Num((int32_t)fov, 3) + "-" + Num(m, 6), rgb8,
                           [m, fov](SettingsRecord *s) {
                               s->outputMode = m;
                               SetFov(s, fov);
                           }});
    }
    for (int32_t in = 0; in <= 33; in++)
        for (int32_t out : {1, 14})
            set.push_back(
                {"input-" + Num(in, 2) + "-to-" + Num(out, 2), rgb8, [in, out](SettingsRecord *s) {
                     s->inputProjection = in;
                     s->outputMode = out;
                     if (out == 14) SetSettingsAngles(s, -20.0f, 70.0f, 5.0f);
                 }});
    for (int32_t depth : {8, 16, 32})
        for (int32_t colours : {1, 3})
            for (bool alpha : {false, true})
                for (int32_t m : {1, 2, 14, 16, 46, 80}) {
                    std::string kind = std::string(colours == 1 ? "grey" : "rgb") +
                                       (alpha ? "a" : "") + Num(depth, 2);
                    set.push_back({"source-" + kind + "-" + Num(m, 3),
                                   {colours, alpha, depth},
                                   [m](SettingsRecord *s) {
                                       s->outputMode = m;
                                       SetSettingsAngles(s, 10.0f, 20.0f, 0.0f);
                                   }});
                    set.push_back({"source-" + kind + "-gaps-" + Num(m, 3),
                                   {colours, alpha, depth},
                                   [m](SettingsRecord *s) {
                                       s->outputMode = m;
                                       s->transparentGaps = 0;
                                       s->noBackdrop = 1;
                                   }});
                }
    for (int32_t m : {1, 2, 3, 14, 16, 46, 62, 80, 171}) {
        for (int32_t g = 2; g <= 7; g++)
            set.push_back(
                {"graticule-" + Num(g, 1) + "-" + Num(m, 3), rgb8, [m, g](SettingsRecord *s) {
                     s->outputMode = m;
                     s->graticule = g;
                     SetSettingsAngles(s, 15.0f, 30.0f, 0.0f);
                 }});
        set.push_back({"edges-" + Num(m, 3), rgb8, [m](SettingsRecord *s) {
                           s->outputMode = m;
                           s->edges = 1;
                       }});
        set.push_back({"indicatrix-" + Num(m, 3), rgb8, [m](SettingsRecord *s) {
                           s->outputMode = m;
                           s->indicatrix = 1;
                           SetSettingsAngles(s, -25.0f, 10.0f, 0.0f);
                       }});
        set.push_back({"overlays-" + Num(m, 3), rgba8, [m](SettingsRecord *s) {
                           s->outputMode = m;
                           s->indicatrix = 1;
                           s->edges = 1;
                           s->graticule = 4;
                           s->overlayColor[0] = 60000;
                           s->overlayColor[2] = 20000;
                       }});
    }
    for (int32_t glue = 0; glue <= 64; glue++)
        for (const Source &src : {rgb8, rgba8})
            set.push_back({"glue-" + std::string(src.alpha ? "rgba-" : "rgb-") + Num(glue, 2), src,
                           [glue](SettingsRecord *s) {
                               s->outputMode = 46;
                               s->glueMode = glue;
                               s->transparentGaps = 0;
                               SetSettingsAngles(s, 0.0f, 90.0f, 0.0f);
                           }});
    for (int32_t glue : {2, 4, 9, 25, 44, 63})
        set.push_back({"glue-float-" + Num(glue, 2), {3, true, 32}, [glue](SettingsRecord *s) {
                           s->outputMode = 11;
                           s->glueMode = glue;
                       }});
    for (int32_t m : {1, 2, 6, 14, 16, 36, 46, 64, 80, 142}) {
        set.push_back({"anamorphosis-" + Num(m, 3), rgb8, [m](SettingsRecord *s) {
                           s->outputMode = m;
                           s->anamorphosis = 1;
                           SetSettingsAngles(s, 20.0f, 0.0f, 0.0f);
                       }});
        set.push_back({"flip-" + Num(m, 3), rgb8, [m](SettingsRecord *s) {
                           s->outputMode = m;
                           s->flip = 1;
                           s->graticule = 5;
                       }});
        set.push_back({"colours-" + Num(m, 3), rgba8, [m](SettingsRecord *s) {
                           s->outputMode = m;
                           s->transparentGaps = 0;
                           s->tabColor[0] = 1000;
                           s->tabColor[1] = 40000;
                           s->backdropColor[2] = 3000;
                           s->faces = 1;
                           s->tabs = 60.0f;
                           s->tabsPercent = 60;
                       }});
        for (float sharpen : {0.0f, 100.0f})
            set.push_back({"sharpen-" + Num((int32_t)sharpen, 3) + "-" + Num(m, 3), rgb8,
                           [m, sharpen](SettingsRecord *s) {
                               s->outputMode = m;
                               s->sharpening = sharpen;
                               s->sharpeningPercent = (int32_t)sharpen;
                           }});
    }
    for (float lat : {-89.0f, -30.0f, 45.0f, 89.0f})
        set.push_back({"shift-lens-" + Num((int32_t)lat + 100, 3), rgb8, [lat](SettingsRecord *s) {
                           s->outputMode = 60;
                           SetSettingsAngles(s, lat, 10.0f, 3.0f);
                       }});
    for (int32_t m : {1, 16, 46})
        set.push_back({"selection-" + Num(m, 3), rgba8,
                       [m](SettingsRecord *s) {
                           s->outputMode = m;
                           s->graticule = 3;
                       },
                       true});
    return set;
}

bool WritePixels(const std::string &path, const HostImage &image)
{
    FILE *f = std::fopen(path.c_str(), "wb");
    if (!f) return false;
    std::fprintf(f, "panorel-px %d %d %d %d\n", (int)image.width, (int)image.height,
                 (int)image.channels, (int)image.depth);
    bool ok = std::fwrite(image.pixels.data(), 1, image.pixels.size(), f) == image.pixels.size();
    return std::fclose(f) == 0 && ok;
}

// The plug-in keeps its cached settings in the temp folder; every render
// starts without them.
void EmptyFolder(const std::string &folder)
{
    DIR *d = opendir(folder.c_str());
    if (!d) return;
    while (dirent *e = readdir(d)) {
        std::string n = e->d_name;
        if (n != "." && n != "..") unlink((folder + "/" + n).c_str());
    }
    closedir(d);
}

std::string PluginPath(const char *argv0)
{
    const char *own = std::getenv("PANOREL_PLUGIN");
    if (own && *own) return own;
    std::string self = argv0;
    size_t slash = self.rfind('/');
    std::string dir = slash == std::string::npos ? "." : self.substr(0, slash);
    return dir + "/../panorel2.so";
}

// Parameters, Prepare, the settings written into the parameters handle,
// Start with its Continue loop, Finish.
int16_t RunOne(PluginModule *module, const Render &r, HostImage *image, std::string *error)
{
    HostOptions options;
    if (r.selection) {
        options.haveSelection = true;
        options.selection = HostRect32{16, 32, 16 + 96, 32 + 192};
    }
    HostRun run;
    if (!InitHostRun(&run, module, image, options, error)) return -1;
    int16_t result = CallSelector(&run, kFilterSelectorParameters);
    if (result == 0) result = CallSelector(&run, kFilterSelectorPrepare);
    if (result == 0) {
        HandleProcs *hp = HostHandleProcs();
        SettingsRecord *s = (SettingsRecord *)hp->lockProc(run.record.parameters, 0);
        if (!s) {
            *error = "no settings record";
            DisposeHostRun(&run);
            return -1;
        }
        r.set(s);
        hp->unlockProc(run.record.parameters);
        result = RunStart(&run);
        if (result == 0) result = CallSelector(&run, kFilterSelectorFinish);
    }
    DisposeHostRun(&run);
    return result;
}

} // namespace

int main(int argc, char **argv)
{
    std::string out, only;
    bool list = false;
    for (int i = 1; i < argc; i++) {
        if (!std::strcmp(argv[i], "--only") && i + 1 < argc)
            only = argv[++i];
        else if (!std::strcmp(argv[i], "--list"))
            list = true;
        else if (out.empty() && argv[i][0] != '-')
            out = argv[i];
        else {
            std::fprintf(stderr, "usage: render_set OUT-FOLDER [--only SUBSTRING] [--list]\n");
            return 2;
        }
    }
    std::vector<Render> set = RenderSet();
    if (list) {
        for (const Render &r : set) std::printf("%s\n", r.name.c_str());
        return 0;
    }
    if (out.empty()) {
        std::fprintf(stderr, "usage: render_set OUT-FOLDER [--only SUBSTRING] [--list]\n");
        return 2;
    }
    mkdir(out.c_str(), 0755);
    char temp[] = "/tmp/render-set-XXXXXX";
    if (!mkdtemp(temp)) return 3;
    setenv("PANOREL_TEMP", temp, 1);
    if (!std::getenv("PANOREL_THREADS")) setenv("PANOREL_THREADS", "4", 1);

    PluginModule module;
    std::string error;
    if (!LoadPlugin(PluginPath(argv[0]), &module, &error)) {
        std::fprintf(stderr, "render_set: %s\n", error.c_str());
        return 3;
    }
    int failures = 0, count = 0;
    for (const Render &r : set) {
        if (!only.empty() && r.name.find(only) == std::string::npos) continue;
        HostImage image = MakeSource(r.source);
        EmptyFolder(temp);
        int16_t result = RunOne(&module, r, &image, &error);
        count++;
        // A refused or failed render is part of the set too: its file says so.
        if (result != 0) {
            image.pixels.clear();
            image.width = image.height = 0;
            image.channels = result;
        }
        if (!WritePixels(out + "/" + r.name + ".px", image)) {
            std::fprintf(stderr, "render_set: cannot write %s\n", r.name.c_str());
            failures++;
        }
    }
    UnloadPlugin(&module);
    EmptyFolder(temp);
    rmdir(temp);
    std::printf("%d renders written to %s\n", count, out.c_str());
    return failures ? 3 : 0;
}

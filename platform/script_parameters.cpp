/* script_parameters.cpp: the table of the scripting descriptor's keys. */
#include "platform/script_parameters.h"

// Hands the first four characters of a literal to PR_FOURCC in order: K("0034") passes '0', '0',
// '3', '4'. The literal needs four characters, since no length is checked. Rows use it for the
// key, enumType and defaultCode; a plain 0 in the last two marks a row that is no enumeration.
// Rows are filled by position, so their values must keep the order of the fields in
// ScriptParameter.
#define K(s)      PR_FOURCC(s[0], s[1], s[2], s[3])
// Fills two fields of a row, minimum and maximum. 1.0 above 0.0 is an impossible range that
// ScriptValueInRange takes as no limit; swapping the numbers would make it 0 to 1. Only the unread
// "grid" row uses it.
#define ANY       1.0, 0.0 /* no range */
// Also fills minimum and maximum together, but as a real range: 2147483647 passes and 2147483648
// does not, whereas ANY would accept both. A double holds both ends exactly.
#define INT32_ALL -2147483648.0, 2147483647.0

// clang-format off
const ScriptParameter kScriptParameters[] = {
    {K("Vers"), "version", kScriptInteger, kScriptCurrent, 0, INT32_ALL, 0, 48, 0, "",
     "the settings format of the descriptor: below 47 the whole-degree keys carry the angles", nullptr},
    {K("0001"), "tab red", kScriptColor, kScriptCurrent, 0, 0, 255, 1, 215, 0, "",
     "red of the glue tabs and the gaps of polyhedron nets", nullptr},
    {K("0002"), "tab green", kScriptColor, kScriptCurrent, 0, 0, 255, 1, 172, 0, "",
     "green of the glue tabs and the gaps of polyhedron nets", nullptr},
    {K("0003"), "tab blue", kScriptColor, kScriptCurrent, 0, 0, 255, 1, 220, 0, "",
     "blue of the glue tabs and the gaps of polyhedron nets", nullptr},
    {K("0004"), "backdrop red", kScriptColor, kScriptCurrent, 0, 0, 255, 1, 255, 0, "",
     "red of the backdrop, where the output shows no part of the sphere", nullptr},
    {K("0005"), "backdrop green", kScriptColor, kScriptCurrent, 0, 0, 255, 1, 255, 0, "",
     "green of the backdrop, where the output shows no part of the sphere", nullptr},
    {K("0006"), "backdrop blue", kScriptColor, kScriptCurrent, 0, 0, 255, 1, 255, 0, "",
     "blue of the backdrop, where the output shows no part of the sphere", nullptr},
    {K("Ziky"), "input", kScriptEnum, kScriptCurrent, K("Zity"), 1, 32, 1, 1, K("Zi01"), "",
     "the projection the input image is in (panorel list inputs)", nullptr},
    {K("0008"), "latitude integer", kScriptInteger, kScriptOlder, 0, -90, 90, 0, 0, 0, "degrees",
     "latitude in whole degrees", "latitude"},
    {K("0009"), "spin integer", kScriptInteger, kScriptOlder, 0, -180, 180, 0, 0, 0, "degrees",
     "spin in whole degrees", "spin"},
    {K("Zoky"), "output", kScriptEnum, kScriptCurrent, K("Zoty"), 1, 2147483647.0, 1, 1, K("Zo01"), "",
     "the projection to draw (panorel list outputs)", nullptr},
    {K("0011"), "flip", kScriptBoolean, kScriptCurrent, 0, 0, 1, 1, 0, 0, "",
     "mirror the output", nullptr},
    {K("hqpr"), "hqpr", kScriptInteger, kScriptCurrent, 0, INT32_ALL, 0, 0, 0, "",
     "an obsolete switch that descriptors and presets still carry; it changes nothing", nullptr},
    {K("0012"), "longitude integer", kScriptInteger, kScriptOlder, 0, -180, 180, 0, 0, 0, "degrees",
     "longitude in whole degrees", "longitude"},
    {K("0013"), "tabs integer", kScriptInteger, kScriptOlder, 0, 0, 100, 0, 33, 0, "percent",
     "tab size in whole percent", "tabs"},
    {K("0014"), "FOV integer", kScriptInteger, kScriptOlder, 0, 0, 180, 0, 120, 0, "degrees",
     "field of view in whole degrees", "FOV"},
    {K("0015"), "grid", kScriptInteger, kScriptUnread, 0, ANY, 0, 0, 0, "",
     "not read: the graticule is grid2", "grid2"},
    {K("GLUE"), "glue", kScriptEnum, kScriptCurrent, K("GLty"), 1, 63, 1, 1, K("GL01"), "",
     "how the result blends with the pixels underneath (panorel list glues)", nullptr},
    {K("0017"), "faces", kScriptBoolean, kScriptCurrent, 0, 0, 1, 1, 0, 0, "",
     "show the faces of a polyhedron net", nullptr},
    {K("0018"), "brick layers", kScriptInteger, kScriptCurrent, 0, 3, 150, 1, 20, 0, "layers",
     "layers of the brick sphere", nullptr},
    {K("0019"), "sphere plan", kScriptBoolean, kScriptCurrent, 0, 0, 1, 1, 1, 0, "",
     "the brick export writes the sphere's plan as a PSD document", nullptr},
    {K("0020"), "sphere stats", kScriptBoolean, kScriptCurrent, 0, 0, 1, 1, 1, 0, "",
     "the brick export writes the sphere's statistics page", nullptr},
    {K("0021"), "cube side", kScriptInteger, kScriptCurrent, 0, 2, 30000, 1, 256, 0, "pixels",
     "side of the faces of a cube-map export", nullptr},
    {K("0022"), "LDraw", kScriptBoolean, kScriptCurrent, 0, 0, 1, 1, 0, 0, "",
     "the brick export writes an LDraw model", nullptr},
    {K("0023"), "brick diffusion", kScriptBoolean, kScriptCurrent, 0, 0, 1, 1, 0, 0, "",
     "colour the bricks by error diffusion instead of the majority colour", nullptr},
    {K("0024"), "brick colorset", kScriptInteger, kScriptCurrent, 0, 0, 4095, 1, 63, 0, "",
     "the brick colours in use: bit i - 1 enables colour i", nullptr},
    {K("0025"), "brick plates", kScriptBoolean, kScriptCurrent, 0, 0, 1, 1, 0, 0, "",
     "build the brick sphere from plates instead of bricks", nullptr},
    {K("0026"), "face size", kScriptInteger, kScriptCurrent, 0, 2, 30000, 1, 500, 0, "pixels",
     "size of each face in the exports of polyhedron faces", nullptr},
    {K("0027"), "sharpening integer", kScriptInteger, kScriptOlder, 0, 0, 100, 0, 30, 0, "percent",
     "sharpening in whole percent", "sharpen"},
    {K("0028"), "transparent gaps", kScriptBoolean, kScriptCurrent, 0, 0, 1, 1, 1, 0, "",
     "leave the gaps between the pieces of a net transparent", nullptr},
    {K("0029"), "edges", kScriptBoolean, kScriptCurrent, 0, 0, 1, 1, 0, 0, "",
     "draw the edges of the faces", nullptr},
    {K("0030"), "anamorphosis", kScriptBoolean, kScriptCurrent, 0, 0, 1, 1, 0, 0, "",
     "squeeze the directions before the view rotation", nullptr},
    {K("0031"), "dehalo", kScriptBoolean, kScriptCurrent, 0, 0, 1, 1, 0, 0, "",
     "sample with Gaussian kernels instead of Lanczos-2: no halos at sharp edges", nullptr},
    {K("Zgky"), "grid2", kScriptEnum, kScriptCurrent, K("Zgty"), 1, 7, 1, 1, K("Zgr1"), "",
     "the graticule: lines of latitude and longitude every so many degrees", nullptr},
    {K("0032"), "preview quality", kScriptInteger, kScriptCurrent, 0, 1, 3, 1, 3, 0, "",
     "shading quality of the dialog's preview, 1 to 3", nullptr},
    {K("0033"), "indicatrix", kScriptBoolean, kScriptCurrent, 0, 0, 1, 1, 0, 0, "",
     "draw indicatrix circles, which show the map's distortion", nullptr},
    {K("0034"), "latitude", kScriptFloat, kScriptCurrent, 0, -90, 90, 0, 0, 0, "degrees",
     "latitude of the view's centre", nullptr},
    {K("0035"), "longitude", kScriptFloat, kScriptCurrent, 0, -180, 180, 0, 0, 0, "degrees",
     "longitude of the view's centre", nullptr},
    {K("0036"), "spin", kScriptFloat, kScriptCurrent, 0, -180, 180, 0, 0, 0, "degrees",
     "turn of the view about its centre", nullptr},
    {K("0037"), "FOV", kScriptFloat, kScriptCurrent, 0, 0, 180, 0, 120, 0, "degrees",
     "field of view of lens views and the scale of some maps", nullptr},
    {K("0038"), "tabs", kScriptFloat, kScriptCurrent, 0, 0, 100, 0, 33, 0, "percent",
     "size of the glue tabs of polyhedron nets", nullptr},
    {K("0039"), "sharpen", kScriptFloat, kScriptCurrent, 0, 0, 100, 0, 30, 0, "percent",
     "sharpening of the result", nullptr},
    {K("0040"), "overlay red", kScriptColor, kScriptCurrent, 0, 0, 255, 1, 0, 0, "",
     "red of the lines drawn over the result (graticule, edges, indicatrix)", nullptr},
    {K("0041"), "overlay green", kScriptColor, kScriptCurrent, 0, 0, 255, 1, 0, 0, "",
     "green of the lines drawn over the result (graticule, edges, indicatrix)", nullptr},
    {K("0042"), "overlay blue", kScriptColor, kScriptCurrent, 0, 0, 255, 1, 0, 0, "",
     "blue of the lines drawn over the result (graticule, edges, indicatrix)", nullptr},
};
// clang-format on

const int32_t kScriptParameterCount =
    (int32_t)(sizeof kScriptParameters / sizeof kScriptParameters[0]);

// Looks a row up by its key code, not by the name that --set takes. A whole-degree key gives its
// own row: "0008" finds "latitude integer", whose newerKey is the name "latitude", so going on to
// the float row "0034" needs a search by name. The pointer leads into the constant table and must
// not be freed.
const ScriptParameter *FindScriptParameter(FourCC key)
{
    // The first match wins, and as no key occurs twice in the table, the order of rows does not
    // affect the answer. The count is worked out from the array's size, so there is no closing row
    // and an added row is found without further edits.
    for (int32_t i = 0; i < kScriptParameterCount; i++)
        if (kScriptParameters[i].key == key) return &kScriptParameters[i];
    // ScriptValueInRange reads its row without a null test, so a caller has to check for this
    // result before passing it on.
    return nullptr;
}

// Tests the number alone; kind, form and readerChecks play no part. A fraction therefore passes in
// a row for whole numbers, such as 0.5 in a boolean's 0 to 1. For an enumeration v is the entry's
// number, not its code: "grid2" takes 1 to 7.
int32_t ScriptValueInRange(const ScriptParameter *p, double v)
{
    // Has to come before the comparison: with a minimum of 1.0 and a maximum of 0.0 no number
    // could meet both conditions, and every value would be refused.
    if (p->minimum > p->maximum) return 1;
    // Both ends belong to the range: for a colour 0 and 255 pass, -1 and 256 do not. A NaN fails
    // the comparisons and gives 0, except in a row without a range, which has already returned 1.
    return v >= p->minimum && v <= p->maximum ? 1 : 0;
}

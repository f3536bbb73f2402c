/* export_command.cpp: panorel's export command, a run of the plug-in whose Start runs
 * the requested export instead of its dialog and the render to the image. */
#include "host/export_command.h"

#include <ctype.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

#include "host/command_support.h"
#include "host/descriptor_json.h"
#include "host/dialog_display.h"
#include "host/host_session.h"
#include "host/output_checks.h"
#include "host/printable.h"
#include "host/settings_text.h"
#include "host/temp_folder_check.h"
#include "platform/host_export.h"
#include "platform/output_file.h"

namespace {

// Turns the arguments KIND INPUT OUTPUT and their options into one run of the plug-in with an
// export request attached. ExportCommand looks the kind up in a table, which also feeds the
// listings, then sorts the arguments into run options, options of the kind and paths. The PSD
// sides and the open switch go into the request, while the other options of a kind become
// "name=value" settings laid over the descriptor. Only when the paths pass their checks is the
// plug-in loaded, the settings built and the run made; the recorded descriptor is written and
// summarised last.
struct ExportKindRow {
    const char *name;
    int32_t kind;
    const char *options; /* the kind's own options, as listed */
    const char *writes;
};

// The options column is only text for the listings: the parsing in ExportCommand and
// TakeBrickOption has its own tests, so a new option has to be added in both places.
const ExportKindRow kExportKinds[] = {
    {"psd", kHostExportPsd, "[--width W] [--height H]",
     "the result as a PSD document; one side given keeps the input's proportions, neither "
     "keeps its size"},
    {"cube", kHostExportCube, "[--side N]", "a cube map: six PSD documents NAME_d .. NAME_f"},
    {"faces", kHostExportFaces, "[--face-size N]",
     "a PSD document with one layer for each face of the polyhedron net"},
    {"faces-map", kHostExportFacesMap, "[--face-size N]",
     "the equirectangular map of the net's faces as a PSD document"},
    {"presets", kHostExportPresets, "[--open]",
     "a web page of the presets of a folder (INPUT is the folder)"},
    {"dots", kHostExportDots, "[--open]", "a web page of the stored memory dots"},
    {"obj", kHostExportObj, "[--face-size N]",
     "the solid as OUT.obj with its MTL, binary STL and JPEG texture of the net beside it"},
    {"bricks", kHostExportBricks,
     "[--layers N] [--plates] [--diffuse] [--colours LIST] [--no-plan] [--no-stats] [--ldraw]",
     "the brick sphere: OUT.psd (its plan, a layer per brick layer), OUT.html (its "
     "statistics) and OUT.ldr (its LDraw model); LIST names colours (black,blue,...) or is "
     "all"},
};

/* The brick colours in the order of their mask bits, as the statistics page names them. */
const char *const kBrickColourNames[12] = {"black", "blue",     "green",      "red",
                                           "white", "yellow",   "light grey", "dark grey",
                                           "brown", "sand red", "tan",        "green-gray"};

/* The mask of a comma-separated list of colour names, or "all". */
bool ParseBrickColours(const std::string &list, int32_t *mask, std::string *error)
{
    *mask = 0;
    // The test is <= so that an empty list, or the end after a trailing comma, still yields one
    // empty name, which is then refused: "black," fails on its second name.
    size_t start = 0;
    while (start <= list.size()) {
        size_t comma = list.find(',', start);
        std::string name =
            list.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
        while (!name.empty() && name.front() == ' ') name.erase(name.begin());
        while (!name.empty() && name.back() == ' ') name.pop_back();
        // The table is in lower case, so "Black" matches too. The cast matters because tolower is
        // undefined for negative char values.
        for (char &c : name) c = (char)tolower((unsigned char)c);
        int32_t bits = name == "all" ? 0xFFF : 0;
        // The loop stops at the first match and is skipped for "all", which has the twelve bits
        // already. "black,red" gives 1 and 8, a mask of 9; a name given twice changes nothing.
        for (int32_t i = 0; i < 12 && bits == 0; i++)
            if (name == kBrickColourNames[i]) bits = 1 << i;
        if (bits == 0) {
            *error = "--colours takes colour names (black, blue, green, red, white, yellow, "
                     "light grey, dark grey, brown, sand red, tan, green-gray) or all, not \"" +
                     name + "\"";
            return false;
        }
        *mask |= bits;
        if (comma == std::string::npos) break;
        start = comma + 1;
    }
    return true;
}

/* The path with its extension replaced, or extension appended when it has none: the brick
 * sphere's files and the geometry bundle are named after OUT. */
std::string WithExtension(const std::string &path, const char *extension)
{
    size_t slash = path.rfind('/'), dot = path.rfind('.');
    // A dot before the last slash belongs to a folder, not to the file: "a.b/ball" becomes
    // "a.b/ball.psd", while "a/ball.html" becomes "a/ball.psd".
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash))
        return path + extension;
    return path.substr(0, dot) + extension;
}

/* A brick option: 1 taken (its setting added to *settings), 0 not one, -1 a usage error. */
int TakeBrickOption(const std::vector<std::string> &args, size_t *i,
                    std::vector<std::string> *settings, std::string *error)
{
    const std::string &a = args[*i];
    static const struct {
        const char *flag, *setting;
    } kSwitches[] = {{"--plates", "brick plates=1"},
                     {"--diffuse", "brick diffusion=1"},
                     {"--no-plan", "sphere plan=0"},
                     {"--no-stats", "sphere stats=0"},
                     {"--ldraw", "LDraw=1"}};
    for (const auto &sw : kSwitches)
        if (a == sw.flag) {
            settings->push_back(sw.setting);
            return 1;
        }
    if (a != "--layers" && a != "--colours") return 0;
    // Both remaining options take a value, so being the last argument is an error.
    if (*i + 1 >= args.size()) {
        *error = a + (a == "--layers" ? " needs a whole number from 3 to 150" : " needs a list");
        return -1;
    }
    // This moves the caller's index onto the value, and the caller's own loop step then passes it.
    // The reference a still names the option.
    const std::string &value = args[++*i];
    if (a == "--layers") {
        char *end = nullptr;
        long n = strtol(value.c_str(), &end, 10);
        // A character left after the digits, as in "12x", fails the *end test. A number too big
        // for long comes back as the largest long and fails the range.
        if (value.empty() || end == nullptr || *end != 0 || n < 3 || n > 150) {
            *error = "--layers needs a whole number from 3 to 150";
            return -1;
        }
        settings->push_back("brick layers=" + std::to_string(n));
        return 1;
    }
    int32_t mask = 0;
    if (!ParseBrickColours(value, &mask, error)) return -1;
    // The mask is written in decimal: "black,blue" becomes "brick colorset=3".
    settings->push_back("brick colorset=" + std::to_string(mask));
    return 1;
}

// Compared with the path after it has been made absolute and given its extension, so a short
// relative name in a deep folder can exceed it. The usage message spells the number out and has to
// change with it.
constexpr int32_t kPathLimit = 260;

// Names match exactly, case included. The pointer leads into the constant table, so nobody frees
// it.
const ExportKindRow *FindKind(const std::string &name)
{
    for (const ExportKindRow &row : kExportKinds)
        if (name == row.name) return &row;
    return nullptr;
}

/* A path as a file dialog gives it: absolute. */
std::string Absolute(const std::string &path)
{
    // Only the current folder is put in front; "." and ".." parts stay as typed. If that folder
    // cannot be had, the path goes back unchanged.
    if (!path.empty() && path[0] == '/') return path;
    char folder[4096];
    if (getcwd(folder, sizeof folder) == nullptr) return path;
    return std::string(folder) + "/" + path;
}

/* A whole number from 2 to 30000. */
bool ParseSide(const std::string &text, int32_t *value)
{
    char *end = nullptr;
    long n = strtol(text.c_str(), &end, 10);
    // *value is written only on success, so a refused text such as "1" or "64px" leaves the
    // caller's number as it was.
    if (text.empty() || end == nullptr || *end != 0 || n < 2 || n > 30000) return false;
    *value = (int32_t)n;
    return true;
}

// Writes the text as one output that is committed only after the write succeeds. A failed begin
// has nothing to abandon, so it goes straight to the message.
bool WriteRecord(const std::string &path, const std::string &text, std::string *error)
{
    PlatformOutput out;
    int32_t failure = 0;
    bool ok = PlatformOutputBegin(path.c_str(), 0, &out, &failure);
    if (ok && !PlatformOutputWrite(out, text.data(), (int64_t)text.size(), 0)) {
        // The cause is read while the output is still open, before it is given up.
        failure = PlatformOutputError(out);
        PlatformOutputAbandon(&out);
        ok = false;
    } else if (ok) {
        ok = PlatformOutputCommit(&out, &failure);
    }
    if (!ok) *error = "cannot write " + path + ": " + PlatformOutputErrorText(failure);
    return ok;
}

} // namespace

std::vector<ExportKindText> ExportKindTexts()
{
    std::vector<ExportKindText> kinds;
    for (const ExportKindRow &row : kExportKinds)
        kinds.push_back({row.name, row.options, row.writes});
    return kinds;
}

// Prints one line for each kind, its three fields separated by tabs, in table order.
int ListExports()
{
    for (const ExportKindRow &row : kExportKinds)
        printf("%s\t%s\t%s\n", row.name, row.options, row.writes);
    return kExitOk;
}

// Options and paths may come in any order after KIND. Whatever usage returns becomes the exit
// code, so each refusal ends the command at once.
int ExportCommand(const std::vector<std::string> &args, int (*usage)(const std::string &))
{
    if (args.empty()) return usage("export needs KIND INPUT OUTPUT (panorel list exports)");
    const ExportKindRow *kind = FindKind(args[0]);
    if (kind == nullptr) return usage("no export kind " + args[0] + " (panorel list exports)");
    RunOptions runOptions;
    std::vector<std::string> positional, kindSettings;
    HostExportRequest request = {};
    request.kind = kind->kind;
    request.psdSizeMode = kHostPsdSameSize;
    for (size_t i = 1; i < args.size(); i++) {
        const std::string &a = args[i];
        std::string error;
        // The run options get the first look at each argument; the tests below see only what was
        // not taken here.
        int taken = TakeRunOption(args, &i, &runOptions, &error);
        if (taken < 0) return usage(error);
        if (taken > 0) continue;
        // The kind is part of each test, so an option of another kind, such as --side with psd,
        // matches nothing and ends as an unknown option.
        bool psdSide = kind->kind == kHostExportPsd && (a == "--width" || a == "--height");
        bool cubeSide = kind->kind == kHostExportCube && a == "--side";
        if (kind->kind == kHostExportBricks) {
            int brick = TakeBrickOption(args, &i, &kindSettings, &error);
            if (brick < 0) return usage(error);
            if (brick > 0) continue;
        }
        bool faceSize = (kind->kind == kHostExportFaces || kind->kind == kHostExportFacesMap ||
                         kind->kind == kHostExportObj) &&
                        a == "--face-size";
        int32_t n = 0;
        if (psdSide || cubeSide || faceSize) {
            if (i + 1 >= args.size() || !ParseSide(args[i + 1], &n))
                return usage(a + " needs a whole number from 2 to 30000");
            // Steps over the value just parsed. a refers to the string and not to the index, so it
            // still names the option below.
            i++;
        }
        if (psdSide) {
            (a == "--width" ? request.psdWidth : request.psdHeight) = n;
        } else if (cubeSide) {
            kindSettings.push_back("cube side=" + std::to_string(n));
        } else if (faceSize) {
            kindSettings.push_back("face size=" + std::to_string(n));
        } else if (a == "--open" &&
                   (kind->kind == kHostExportPresets || kind->kind == kHostExportDots)) {
            request.open = 1;
        } else if (a.size() > 1 && a[0] == '-') {
            return usage("unknown option " + a + " for export " + kind->name);
        } else {
            // A lone "-" ends up here as well, since the option test asks for more than one
            // character.
            positional.push_back(a);
        }
    }
    bool presets = kind->kind == kHostExportPresets;
    if (positional.size() != 2)
        return usage(std::string("export ") + kind->name +
                     (presets ? " needs FOLDER and OUTPUT" : " needs INPUT and OUTPUT"));
    // A side not given stays 0. --width 800 alone selects kHostPsdSameProportions, both sides
    // select kHostPsdCustom, and neither leaves kHostPsdSameSize from above.
    if (request.psdWidth > 0 || request.psdHeight > 0)
        request.psdSizeMode = request.psdWidth > 0 && request.psdHeight > 0
                                  ? kHostPsdCustom
                                  : kHostPsdSameProportions;
    std::string output = Absolute(positional[1]), folder = Absolute(positional[0]);
    // An extension the user typed is replaced: "ball.html" in /work is passed on as
    // "/work/ball.psd".
    if (kind->kind == kHostExportBricks) output = WithExtension(output, ".psd");
    if (kind->kind == kHostExportObj) output = WithExtension(output, ".obj");
    if (output.size() > (size_t)kPathLimit || (presets && folder.size() > (size_t)kPathLimit))
        return usage("paths may have at most 260 characters");
    std::string checkError;
    int checked = CheckOutputPath(positional[1], presets ? "" : positional[0], &checkError);
    if (checked != kOutputPathOk)
        return checked == kOutputPathUsage ? usage(checkError) : Failure(checkError);
    // The request holds bare pointers into output and folder, so neither string may be changed or
    // go out of scope before the run has ended.
    request.path = output.c_str();
    if (presets) request.folder = folder.c_str();

    PluginModule module;
    int code;
    if (!Load(&module, &code)) return code;
    HostOptions options;
    std::string error;
    // Tells a mistake in the options, answered with usage, from another failure, answered with a
    // plain message.
    bool usageError = false;
    if (!BuildRunDescriptor(module.aete, runOptions, &options, &error, &usageError))
        return usageError ? usage(error) : Failure(error);
    /* The kind's options are settings too: over the preset they would be lost, and
     * alone they go over the cached settings, as if the dialog had been shown. */
    if (!kindSettings.empty() && !runOptions.preset.empty())
        return usage("--preset goes with none of export " + std::string(kind->name) +
                     "'s sizes or switches: the preset holds them too");
    if (!kindSettings.empty() && !options.haveDescriptor) {
        if (!CachedSettingsDescriptor(&module, &options.descriptor, &error)) return Failure(error);
        options.haveDescriptor = true;
    }
    // Added one by one on top of the descriptor, which is why the cached settings have to be in
    // place first.
    for (const std::string &s : kindSettings)
        if (!AddSetting(module.aete, s, &options, &error)) return Failure(error);
    // Comes after the last setting is added, so that the check covers the options of the kind too.
    if (!CheckPluginTakes(&module, runOptions, options, &error)) return usage(error);

    /* The presets page renders nothing: a single pixel stands for the image. */
    HostImage image;
    if (presets)
        ShapeHostImage(&image, 1, 1, 3, false, 8);
    else if (!ReadInputImage(positional[0], runOptions, &image, &error))
        return Failure(error);

    options.playInfo = kPlayDialogDontDisplay;
    // options keeps the address of the local request, which therefore has to last as long as the
    // run.
    options.exportRequest = &request;
    options.openAddress = DialogDisplayOpenAddress(nullptr);
    ProgressState progress;
    // progress is handed over by address here and read again by RunToEnd, so both need the same
    // object.
    UseCommandLineCallbacks(&options, &progress, runOptions.quiet);
    CatchInterrupts();
    for (const std::string &warning : TempFolderWarnings()) Warn(warning);

    HostRun run;
    if (!InitHostRun(&run, &module, &image, options, &error)) return Failure(error);
    RunOutcome outcome;
    RunToEnd(&run, progress, &outcome);
    // A negative result means the run did not fail; any other value is the exit code.
    int failed = FailedRunExit(outcome, true); /* the plug-in names the file and the cause */
    if (failed >= 0) return failed;
    if (!runOptions.record.empty()) {
        // Asking for a record makes a missing descriptor an error, even though the export itself
        // has run. Failed runs have returned above, so they write no record.
        if (!outcome.haveRecorded) return Failure("the plug-in recorded no descriptor");
        if (!WriteRecord(runOptions.record, DescriptorToJson(outcome.recorded), &error))
            return Failure(error);
    }
    // The summary describes the descriptor the plug-in recorded, not the one it was given. It goes
    // to stderr and is left out when nothing was recorded.
    if (!runOptions.quiet && outcome.haveRecorded)
        fprintf(stderr, "panorel: %s\n",
                PrintableText("exported " + std::string(kind->name) + " to " + positional[1] +
                              "; settings (" + SettingsSource(runOptions) +
                              "): " + SettingsSummary(module.aete, outcome.recorded))
                    .c_str());
    return kExitOk;
}

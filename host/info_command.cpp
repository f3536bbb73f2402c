/* info_command.cpp: what panorel and its plug-in are. */
#include "host/info_command.h"

#include <stdio.h>

#include "host/cli_args.h"
#include "host/command_support.h"
#include "host/dialog_options.h"
#include "host/image_library.h"

#ifndef PANOREL_VERSION
// Answers the three commands that describe the program and its plug-in. The info and about
// commands need a loaded module and return the code Load supplies when it fails, while the version
// command succeeds regardless. The about command also starts a host run, so it must load, open a
// display, run, dispose and close in that order.
#define PANOREL_VERSION "2.0.0"
#endif

std::string PanorelVersion()
{
    return PANOREL_VERSION;
}

int InfoCommand(const std::vector<std::string> &args)
{
    if (!args.empty()) return UsageError("info takes no arguments");
    PluginModule module;
    int code;
    if (!Load(&module, &code)) return code;
    const PiplInfo &p = module.pipl;
    printf("plug-in:      %s\n", module.path.c_str());
    printf("menu name:    %s\n", p.name.c_str());
    printf("category:     %s\n", p.category.c_str());
    printf("kind:         %s\n", FourCCText(p.kind).c_str());
    // The high 16 bits hold the major number and the low 16 the minor: 0x00020001 prints 2.1.
    printf("version:      %d.%d\n", p.interfaceVersion >> 16, p.interfaceVersion & 0xffff);
    printf("entry point:  %s\n", p.entryPoint.c_str());
    printf("terminology:  class %s, event %s, resource %d, scope \"%s\"\n",
           FourCCText(p.terminologyClass).c_str(), FourCCText(p.terminologyEvent).c_str(),
           p.terminologyId, p.terminologyScope.c_str());
    printf("modes:        0x%04X\n", p.modes);
    printf("filter cases: %d\n", p.filterCaseCount);
    for (const std::string &rule : p.enableRules) printf("enabled when: %s\n", rule.c_str());
    // Both lists are tested before indexing, so a terminology without suites or events merely
    // loses this line.
    if (!module.aete.suites.empty() && !module.aete.suites[0].events.empty())
        printf("description:  %s\n", module.aete.suites[0].events[0].description.c_str());
    return kExitOk;
}

int AboutCommand(const std::vector<std::string> &args)
{
    DialogOptions dialogOptions;
    for (size_t i = 0; i < args.size(); i++) {
        std::string error;
        // The index goes by pointer, so the call can move it. A negative result is an error with
        // its text, 0 an argument that is not a dialog option.
        int taken = TakeDialogOption(args, &i, &dialogOptions, &error);
        if (taken < 0) return UsageError(error);
        if (taken == 0) return UsageError(UnknownOption("about", args[i]));
    }
    PluginModule module;
    int code;
    if (!Load(&module, &code)) return code;
    HostImage image;
    // InitHostRun takes an image even for About; one pixel of three 8-bit channels serves.
    ShapeHostImage(&image, 1, 1, 3, false, 8);
    HostOptions options;
    options.alert = PrintAlert;
    DialogDisplay *display = nullptr;
    if (!OpenDisplayFor(dialogOptions, &options, &display, &code)) return code;
    HostRun run;
    std::string error;
    if (!InitHostRun(&run, &module, &image, options, &error)) {
        CloseDisplayAfter(display);
        return Failure(error);
    }
    int16_t result = RunAbout(&run);
    // Printed before the run is disposed of, and before the result is tested, so the text appears
    // even when About fails.
    if (!run.aboutText.empty()) printf("%s\n", run.aboutText.c_str());
    DisposeHostRun(&run);
    // A display that fails to close decides the exit code ahead of About's own result.
    if (!CloseDisplayAfter(display)) return kExitUsage;
    if (result != kHostNoErr) return Failure("About failed: " + ResultName(result));
    return kExitOk;
}

int VersionCommand()
{
    printf("panorel %s\n", PanorelVersion().c_str());
    std::string path = PluginPath(), error;
    PluginModule module;
    if (LoadPlugin(path, &module, &error))
        printf("plug-in: %s (%s, interface %d.%d)\n", path.c_str(), module.pipl.name.c_str(),
               module.pipl.interfaceVersion >> 16, module.pipl.interfaceVersion & 0xffff);
    else
        printf("plug-in: none usable at %s (set PANOREL_PLUGIN)\n", path.c_str());
    std::string why;
    const ImageLibraryProcs *library = ImageLibrary(&why);
    if (library != nullptr) {
        int32_t v = library->version();
        // Minor and patch take two decimal digits each: 20417 prints 2.4.17.
        printf("OpenImageIO %d.%d.%d\n", (int)(v / 10000), (int)(v / 100 % 100), (int)(v % 100));
    } else {
        printf("OpenImageIO: none (%s)\n", why.c_str());
    }
    return kExitOk;
}

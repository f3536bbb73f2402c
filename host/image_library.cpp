/* image_library.cpp: finding and loading the image library module once. */
#include "host/image_library.h"

#include <dlfcn.h>
#include <stdlib.h>
#include <unistd.h>

#include "host/command_support.h"

namespace {

const ImageHostServices kServices = {
    ShapeHostImage,      CheckImageClaim,         ReadPngStoredLayout,     DefaultMaxMemory,
    ReportImageProgress, NarrowSixteenBitSamples, WidenSixteenBitRow,      PlatformOutputRead,
    PlatformOutputWrite, PlatformOutputError,     PlatformOutputErrorText,
};

const ImageLibraryProcs *gProcs = nullptr;
std::string gFailure; /* why the module could not be loaded, once tried */

} // namespace

std::string ImageLibraryPath()
{
    std::string folder = ProgramFolder();
    for (const char *candidate : {"/panorel_images.so", "/" PANOREL_INSTALLED_IMAGE_LIBRARY})
        if (access((folder + candidate).c_str(), R_OK) == 0) return folder + candidate;
    return PANOREL_BUILD_IMAGE_LIBRARY;
}

const ImageLibraryProcs *ImageLibrary(std::string *error)
{
    if (gProcs == nullptr && gFailure.empty()) {
        std::string path = ImageLibraryPath();
        /* Kept mapped after exit begins, as the plug-in is, so that leak reports can name
         * the library's code. */
        void *module = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL | RTLD_NODELETE);
        ImageLibraryEntry entry =
            module != nullptr ? (ImageLibraryEntry)dlsym(module, kImageLibraryEntryName) : nullptr;
        const ImageLibraryProcs *procs = entry != nullptr ? entry(&kServices) : nullptr;
        if (procs != nullptr && procs->layout == kImageLibraryLayout) {
            gProcs = procs;
        } else {
            const char *why = module == nullptr ? dlerror() : nullptr;
            gFailure = "the image library " + path + " cannot be loaded (" +
                       (why != nullptr ? why : "it is not this program's") + ")";
        }
    }
    if (gProcs == nullptr) *error = gFailure;
    return gProcs;
}

// The keyword rules of an export: keywords from its descriptor and kind, and
// keywords that describe the current settings (the output mode and its
// family, the brick kind, the graticule, anamorphosis and the glue mode).
#include "export/export_keywords.h"

#include "export/export_descriptor.h"
#include "frame/settings_record.h"
#include "images/metadata.h"
#include "projections/mode_names.h"

// Turns facts about an export into keywords on a list that the caller owns and must have cleared.
// One entry point reads the descriptor and a kind number, the other the global settings; neither
// needs the other to run first. Fixed words stand in tables that end in a null pointer, which is
// what stops the loop here, so a new table needs that end too.
static void AddKeywords(KeywordList *list, const char *const *texts)
{
    for (; *texts; texts++) AddKeyword(list, *texts);
}

void AddExportKeywords(KeywordList *list, const ExportDescriptor *descriptor, int32_t kind)
{
    if (descriptor) {
        // -1 stands for no output mode and adds no name.
        if (descriptor->keywordOutputMode != -1)
            AddKeyword(list, OutputModeName(descriptor->keywordOutputMode));
        if (descriptor->bytesPerChannel == 4) {
            AddKeyword(list, "HDR");
            AddKeyword(list, "high dynamic range");
        }
    }
    AddKeyword(list, "panorama");
    if (descriptor) {
        static const char *const plan[] = {"bricks", "sphere", nullptr};
        static const char *const obj[] = {"3D", "texturemap", "obj", nullptr};
        static const char *const cube[] = {"cube", "cubemap", nullptr};
        static const char *const faces[] = {"polyhedron", nullptr};
        // Rows are three wide so that two words still end in a null: {"left", "270"} leaves its
        // third pointer zero.
        static const char *const cubeFaces[6][3] = {
            {"bottom", nullptr}, {"top", nullptr}, {"left", "270"},
            {"back", "180"},     {"right", "90"},  {"front", "0"},
        };
        switch (descriptor->exportKind) {
        case kExportSpherePlan: AddKeywords(list, plan); break;
        case kExportObjTexture: AddKeywords(list, obj); break;
        case kExportCubeMap:
            AddKeywords(list, cube);
            // Faces count from 1, so face 3 takes row 2, "left" and "270". Any other number adds
            // just the cube words.
            if (descriptor->currentFace >= 1 && descriptor->currentFace <= 6)
                AddKeywords(list, cubeFaces[descriptor->currentFace - 1]);
            break;
        case kExportFaceImages: AddKeywords(list, faces); break;
        default: break;
        }
    }
    static const char *const kind4[] = {"texturemap", "3D", "obj", nullptr};
    static const char *const kind5[] = {"gallery", "preset", nullptr};
    // This is the caller's kind, not the descriptor's exportKind, so it counts without a
    // descriptor as well.
    if (kind == 4) AddKeywords(list, kind4);
    if (kind == 5) AddKeywords(list, kind5);
}

void AddSettingsKeywords(KeywordList *list)
{
    const SettingsRecord *s = gSettings;
    if (!s) return;
    if (s->exportKind != kExportCubeMap && s->exportKind != kExportSpherePlan) {
        AddKeyword(list, OutputModeName(s->outputMode));
        AddKeyword(list, OutputModeSubtitle(s->outputMode));
    }
    if (s->exportKind == kExportSpherePlan) AddKeyword(list, s->brickPlates ? "plates" : "bricks");
    // Values 0 and 1 add no grid words; they start at 2.
    if (s->grid > 1) {
        AddKeyword(list, "grid");
        AddKeyword(list, "graticule");
    }
    if (s->anamorphosis) AddKeyword(list, "anamorphic");
    if (s->glueMode != 1) AddKeyword(list, GlueModeName(s->glueMode));
}

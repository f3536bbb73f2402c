// Tests of the keyword rules of an export: by descriptor and kind, and by
// the current settings.
#include "export/export_keywords.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "export/export_descriptor.h"
#include "frame/settings_record.h"
#include "projections/mode_names.h"
#include "tests/images/keyword_list.h"

// Compares keyword lists as whole ordered vectors, so an extra, absent or reordered word fails a
// case. The first test feeds AddExportKeywords a descriptor or null plus a kind; the second feeds
// AddSettingsKeywords through the global gSettings, which it points at its own record and restores
// at the end. Each case fills a new list and deletes it, so no words carry over.
TEST(ExportKeywords, ExportKeywords)
{
    struct Case {
        bool withDescriptor;
        ExportDescriptor d;
        int32_t kind;
        std::vector<std::string> want;
    };
    // The other descriptors start as copies of this one, so a change in the expected words comes
    // from the one or two fields set below.
    ExportDescriptor base{4, 1, 100, 100, 1, kExportResultImage, -1, 1, -1, nullptr};
    ExportDescriptor cube = base;
    cube.exportKind = kExportCubeMap;
    cube.currentFace = 3;
    ExportDescriptor hdr = base;
    hdr.bytesPerChannel = 4;
    ExportDescriptor obj = base;
    obj.exportKind = kExportObjTexture;
    ExportDescriptor plan = base;
    plan.exportKind = kExportSpherePlan;
    ExportDescriptor faces = base;
    faces.exportKind = kExportFaceImages;
    ExportDescriptor front = cube;
    front.currentFace = 6;
    const Case cases[] = {
        {false, base, 0, {"panorama"}},
        {false, base, 4, {"panorama", "texturemap", "3D", "obj"}},
        {false, base, 5, {"panorama", "gallery", "preset"}},
        {true, base, 0, {"panorama"}},
        {true, hdr, 0, {"HDR", "high dynamic range", "panorama"}},
        {true, cube, 0, {"panorama", "cube", "cubemap", "left", "270"}},
        {true, front, 0, {"panorama", "cube", "cubemap", "front", "0"}},
        {true, obj, 4, {"panorama", "3D", "texturemap", "obj"}}, // second "3D" dropped
        {true, plan, 0, {"panorama", "bricks", "sphere"}},
        {true, faces, 0, {"panorama", "polyhedron"}},
    };
    for (const Case &c : cases) {
        KeywordList *list = NewList();
        // Without a descriptor the kind alone picks the words, so kind 4 gives "texturemap" before
        // "3D"; with the obj descriptor "3D" comes first.
        AddExportKeywords(list, c.withDescriptor ? &c.d : nullptr, c.kind);
        EXPECT_EQ(Keywords(list), c.want) << c.d.exportKind << " kind " << c.kind;
        delete list;
    }
}

TEST(ExportKeywords, SettingsKeywords)
{
    SettingsRecord *saved = gSettings;
    SettingsRecord *s = new SettingsRecord();
    gSettings = s;
    struct Case {
        int32_t kind, mode, grid, anamorphosis, glue, plates;
        std::vector<std::string> want;
    };
    std::string sub = OutputModeSubtitle(46);
    std::vector<std::string> mollweide{"Mollweide"};
    // The subtitle is expected as a second word only when it is not empty and does not itself
    // begin with "Mollweide"; rfind from position 0 is a prefix test.
    if (!sub.empty() && sub.rfind("Mollweide", 0) != 0) mollweide.push_back(sub);
    std::vector<std::string> full = mollweide;
    full.insert(full.end(), {"grid", "graticule", "anamorphic", "multiply"});
    const Case cases[] = {
        {kExportResultImage, 46, 1, 0, 1, 0, mollweide},
        {kExportResultImage, 46, 3, 1, 9, 0, full},
        {kExportCubeMap, 46, 0, 0, 1, 0, {}}, // no mode name for cube maps
        {kExportSpherePlan, 46, 0, 0, 1, 1, {"plates"}},
        {kExportSpherePlan, 46, 2, 0, 6, 0, {"bricks", "grid", "graticule", "darken"}},
    };
    for (const Case &c : cases) {
        s->exportKind = c.kind;
        s->outputMode = c.mode;
        s->grid = c.grid;
        s->anamorphosis = c.anamorphosis;
        s->glueMode = c.glue;
        s->brickPlates = c.plates;
        KeywordList *list = NewList();
        AddSettingsKeywords(list);
        EXPECT_EQ(Keywords(list), c.want) << c.kind << " " << c.glue;
        delete list;
    }
    // The export descriptor's keyword mode names the projection first.
    KeywordList *list = NewList();
    // gSettings still holds the last case, with grid 2 and glue 6, yet none of its words may show
    // up here.
    ExportDescriptor d{4, 1, 10, 10, 1, kExportResultImage, 46, 2, -1, nullptr};
    AddExportKeywords(list, &d, 0);
    EXPECT_EQ(Keywords(list), (std::vector<std::string>{"Mollweide", "panorama"}));
    delete list;
    // Restored before the delete, so the global never points at a freed record.
    gSettings = saved;
    delete s;
}

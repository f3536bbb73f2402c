/* Tests of the values panorel takes, with the real plug-in: what `panorel list
 * parameters` says about every range is what the plug-in's reader and the host's
 * checks do at its edges, and every value the plug-in would not take as given is
 * refused before anything is read. They skip while the plug-in is not built. */
#include <math.h>

#include <regex>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "host/host_session.h"
#include "host/terminology.h"
#include "tests/host/host_test_support.h"

namespace {

std::string Panorel(const std::string &arguments)
{
    return PanorelCommand(RealPlugin(), arguments);
}

struct ListedRange {
    std::string name, key, type;
    double low = 0, high = 0;
};

/* The rows of `panorel list parameters` that give a numeric range. */
std::vector<ListedRange> ListedRanges()
{
    CommandResult r = RunCommand(Panorel("list parameters"));
    EXPECT_EQ(r.exitCode, 0) << r.output;
    std::vector<ListedRange> ranges;
    std::istringstream lines(r.output);
    std::regex columns("  +");
    for (std::string line; std::getline(lines, line);) {
        std::vector<std::string> c(
            std::sregex_token_iterator(line.begin(), line.end(), columns, -1),
            std::sregex_token_iterator());
        ListedRange range;
        if (c.size() < 4 || c[0] == "NAME") continue;
        range.name = c[0];
        range.key = c[1];
        range.type = c[2];
        char to[4] = {};
        if (sscanf(c[3].c_str(), "%lf %3s %lf", &range.low, to, &range.high) == 3 &&
            std::string(to) == "to")
            ranges.push_back(range);
    }
    return ranges;
}

PluginModule &Plugin()
{
    static PluginModule module;
    if (module.entry == nullptr) {
        std::string error;
        EXPECT_TRUE(LoadPlugin(RealPlugin(), &module, &error)) << error;
    }
    return module;
}

/* The descriptor the plug-in records from one it reads, in a run that renders nothing. */
Descriptor RecordedFrom(const Descriptor &given)
{
    HostImage image;
    ShapeHostImage(&image, 1, 1, 3, false, 8);
    HostOptions options;
    options.haveDescriptor = true;
    options.descriptor = given;
    HostRunRequest request = {};
    request.settingsOnly = 1;
    options.runRequest = &request;
    HostRun run;
    std::string error;
    EXPECT_TRUE(InitHostRun(&run, &Plugin(), &image, options, &error)) << error;
    const char *stage = nullptr;
    EXPECT_EQ(RunFilter(&run, &stage), 0) << stage;
    Descriptor recorded;
    if (RunDescriptor(&run) != nullptr) recorded = *RunDescriptor(&run);
    DisposeHostRun(&run);
    return recorded;
}

/* A descriptor that holds the version alone, as panorel's do first. */
Descriptor VersionDescriptor()
{
    Descriptor d;
    DescriptorItem version;
    version.key = PR_FOURCC('V', 'e', 'r', 's');
    version.type = kDescTypeInteger;
    version.integer = 48;
    d.Put(version);
    return d;
}

double Number(const DescriptorItem *item)
{
    if (item == nullptr) return NAN;
    return item->type == kDescTypeFloat ? item->number : item->integer;
}

} // namespace

TEST(ThreadedCliValues, ListedRangesAreWhatThePluginAndTheHostTake)
{
    REQUIRE_PLUGIN();
    FreshTempFolder();
    std::vector<ListedRange> ranges = ListedRanges();
    ASSERT_GE(ranges.size(), 25u);
    const AeteInfo &aete = Plugin().aete;
    // Four descriptors: every range's low edge, its high edge, and the values just outside.
    Descriptor edges[4];
    for (Descriptor &d : edges) d = VersionDescriptor();
    for (const ListedRange &r : ranges) {
        SCOPED_TRACE(r.name);
        bool whole = r.type == "integer";
        double step = whole ? 1 : 1e-6;
        double values[4] = {r.low, r.high, r.low - step, r.high + step};
        for (int i = 0; i < 4; i++) {
            DescriptorItem item;
            std::string error;
            char text[64];
            snprintf(text, sizeof text, whole ? "%.0f" : "%.6f", values[i]);
            // The host takes the edges and refuses the values beside them.
            EXPECT_EQ(ResolveSetting(aete, r.key + "=" + text, &item, &error), i < 2)
                << text << ": " << error;
            item.key = PR_FOURCC(r.key[0], r.key[1], r.key[2], r.key[3]);
            item.type = whole ? kDescTypeInteger : kDescTypeFloat;
            item.integer = (int32_t)values[i];
            item.number = values[i];
            edges[i].Put(item);
        }
    }
    Descriptor back[4];
    for (int i = 0; i < 4; i++) back[i] = RecordedFrom(edges[i]);
    for (const ListedRange &r : ranges) {
        SCOPED_TRACE(r.name);
        FourCC key = PR_FOURCC(r.key[0], r.key[1], r.key[2], r.key[3]);
        const ScriptParameter *row = FindScriptParameter(key);
        ASSERT_NE(row, nullptr);
        // The edges are taken as given.
        EXPECT_FLOAT_EQ(Number(back[0].Find(key)), (float)r.low);
        EXPECT_FLOAT_EQ(Number(back[1].Find(key)), (float)r.high);
        // Beside them, the reader keeps the default where it checks; where it reads any
        // value (the floats and the whole-degree forms) the host's check is the only one.
        for (int i = 2; i < 4; i++) {
            double given = Number(edges[i].Find(key));
            double expected = row->readerChecks ? row->defaultValue : given;
            EXPECT_FLOAT_EQ(Number(back[i].Find(key)), (float)expected) << "value " << given;
        }
    }
}

TEST(CliValues, EveryMistakenValueIsRefusedBeforeTheInputIsRead)
{
    REQUIRE_PLUGIN();
    std::string folder = FreshTempFolder();
    // The input does not exist: a value refused first says so with exit 2, not 3.
    std::string run = "apply " + folder + "/missing.jpg " + folder + "/out.png ";
    struct Case {
        const char *arguments, *message;
    } cases[] = {
        {"--set latitude=200", "latitude takes a number from -90 to 90 degrees, not \"200\""},
        {"--set latitude=-90.5", "from -90 to 90"},
        {"--set FOV=-5", "FOV takes a number from 0 to 180 degrees"},
        {"--set FOV=100000", "FOV takes a number from 0 to 180 degrees"},
        {"--set FOV=nan", "not \"nan\""},
        {"--set FOV=inf", "not \"inf\""},
        {"--set \"backdrop red=300\"", "backdrop red takes a whole number from 0 to 255"},
        {"--set \"cube side=1\"", "from 2 to 30000 pixels"},
        {"--set \"brick layers=2.5\"", "takes a whole number"},
        {"--set flip=2", "flip takes 0 or 1"},
        {"--set grid2=5",
         "5 is ambiguous: #5 is \"15 degrees\" (Zgr5), and 5 starts the name \"5 degrees\""},
        {"--set output=14", "#14 is \"rectilinear\" (Zo14), and 14 starts the name \"14 faces\""},
        {"--set output=#400", "the positions run from 1 to 331"},
        {"--set \"latitude integer=45\"", "set \"latitude\" instead"},
        {"--set grid=3", "the plug-in does not read \"grid\"; use \"grid2\""},
        {"--set output=Molweide", "did you mean \"Mollweide\" (Zo45)?"},
        {"--set lattitude=3", "did you mean \"latitude\""},
        {"--set input=Zo45", "no input is called \"Zo45\""},
        {"--set output", "--set needs NAME=VALUE"},
        {"--set \"input=QTVR cube\"",
         "the plug-in does not take Zi17 for \"input\" (there is nothing behind that entry) and "
         "would use \"equirectangular\" (Zi01) instead"},
        {"--set=FOV=500", "FOV takes a number from 0 to 180"},
    };
    for (const Case &c : cases) {
        CommandResult r = RunCommand(Panorel(run + c.arguments));
        EXPECT_EQ(r.exitCode, 2) << c.arguments << "\n" << r.output;
        EXPECT_NE(r.output.find(c.message), std::string::npos) << c.arguments << "\n" << r.output;
        EXPECT_EQ(std::count(r.output.begin(), r.output.end(), '\n'), 1) << r.output;
        EXPECT_EQ(r.output.rfind("panorel: ", 0), 0u) << r.output;
    }
    // The readings that are not ambiguous are taken (the input is then missing: exit 3).
    for (const char *fine :
         {"grid2=#5", "grid2=45", "\"grid2=5 degrees\"", "output=#14", "output=Zo45", "flip=yes",
          "\"latitude integer=45\" --set version=46"}) {
        CommandResult r = RunCommand(Panorel(run + "--set " + fine));
        EXPECT_EQ(r.exitCode, 3) << fine << "\n" << r.output;
        EXPECT_NE(r.output.find("missing.jpg: No such file or directory"), std::string::npos)
            << r.output;
    }
}

TEST(ThreadedCliValues, TableDefaultsAreThePluginsAndEveryKeyHasARow)
{
    REQUIRE_PLUGIN();
    FreshTempFolder();
    Descriptor back = RecordedFrom(VersionDescriptor());
    // Every key the plug-in records has a row, and its type is the row's.
    ASSERT_EQ(back.items.size(), 44u); // the 45 keys but "0015", which is never written
    for (const DescriptorItem &item : back.items) {
        const ScriptParameter *row = FindScriptParameter(item.key);
        ASSERT_NE(row, nullptr) << FourCCText(item.key);
        SCOPED_TRACE(row->name);
        FourCC type = row->kind == kScriptFloat     ? kDescTypeFloat
                      : row->kind == kScriptBoolean ? kDescTypeBoolean
                      : row->kind == kScriptEnum    ? kDescTypeEnumerated
                                                    : kDescTypeInteger;
        EXPECT_EQ(item.type, type);
        if (row->kind == kScriptEnum)
            EXPECT_EQ(FourCCText(item.enumValue), FourCCText(row->defaultCode));
        else if (row->kind == kScriptBoolean)
            EXPECT_EQ(item.boolean ? 1 : 0, row->defaultValue);
        else
            EXPECT_EQ(Number(&item), row->defaultValue);
    }
    // The terminology's names are the table's.
    for (const AeteParameter &p : *Plugin().aete.Parameters()) {
        const ScriptParameter *row = FindScriptParameter(p.key);
        ASSERT_NE(row, nullptr) << p.name;
        EXPECT_EQ(p.name, row->name);
    }
}

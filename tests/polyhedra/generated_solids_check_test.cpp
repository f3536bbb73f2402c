/* The independent checks of the generated solids (tools/check_generated_solids.py):
   cell areas against scipy's spherical Voronoi diagram, face strips on
   qhull's hull facets, geodesic volumes against qhull's, and no overlapping
   faces within a net piece (shapely). Skipped without its tools. */
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

bool Available(const std::string &command)
{
    return std::system((command + " > /dev/null 2>&1").c_str()) == 0;
}

TEST(GeneratedSolidsCheck, AgainstScipyQhullAndShapely)
{
    const std::string python = "/usr/bin/python3";
    if (!Available(python + " -c 'import numpy, scipy.spatial, shapely.geometry'"))
        GTEST_SKIP() << "python3 with numpy, scipy and shapely is not installed";
    if (!Available("command -v qconvex")) GTEST_SKIP() << "qconvex (qhull-bin) is not installed";
    const std::string dump = std::string(PANOREL_BINARY_DIR) + "/tools/dump_solid";
    if (!Available("test -x " + dump)) GTEST_SKIP() << "tools/dump_solid is not built";
    const std::string command =
        python + " " + PANOREL_SOURCE_DIR + "/tools/check_generated_solids.py " + dump + " 2>&1";
    FILE *pipe = popen(command.c_str(), "r");
    ASSERT_NE(pipe, nullptr);
    std::string output;
    char line[512];
    while (fgets(line, sizeof line, pipe)) output += line;
    int status = pclose(pipe);
    EXPECT_EQ(status, 0) << output;
    EXPECT_NE(output.find("0 checks failed"), std::string::npos) << output;
}

} // namespace

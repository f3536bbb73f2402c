/* test_support.h: a fresh private temp folder for one test (sets PANOREL_TEMP). */
#ifndef PANOREL_TESTS_PLATFORM_TEST_SUPPORT_H
#define PANOREL_TESTS_PLATFORM_TEST_SUPPORT_H

#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include <gtest/gtest.h>

/* Makes <root>/<suite>.<test>.<pid>, empty, and points PANOREL_TEMP at it. */
inline std::string FreshTempFolder()
{
    const char *root = getenv("PANOREL_TEST_TEMP_ROOT");
    const ::testing::TestInfo *info = ::testing::UnitTest::GetInstance()->current_test_info();
    std::string name = std::string(info->test_suite_name()) + "." + info->name() + "." +
                       std::to_string(getpid());
    for (char &c : name)
        if (c == '/')
            c = '_';
    std::filesystem::path folder = std::filesystem::path(root ? root : "/tmp") / name;
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    setenv("PANOREL_TEMP", folder.c_str(), 1);
    return folder.string();
}

#endif

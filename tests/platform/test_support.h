/* test_support.h: a fresh private temp folder for one test (sets PANOREL_TEMP), so that
   parallel tests never share files. */
#pragma once

#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

/* Makes <root>/<suite>.<test>.<pid>, empty, and points PANOREL_TEMP at it. */
inline std::string FreshTempFolder()
{
    const char *root = getenv("PANOREL_TEST_TEMP_ROOT");
    const ::testing::TestInfo *info = ::testing::UnitTest::GetInstance()->current_test_info();
    std::string name =
        std::string(info->test_suite_name()) + "." + info->name() + "." + std::to_string(getpid());
    for (char &c : name)
        if (c == '/') c = '_';
    std::filesystem::path folder = std::filesystem::path(root ? root : "/tmp") / name;
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    /* Private whatever the umask: a folder others may write to is refused as temp folder. */
    std::filesystem::permissions(folder, std::filesystem::perms::owner_all);
    setenv("PANOREL_TEMP", folder.c_str(), 1);
    return folder.string();
}

/* Makes a fresh <root>/<prefix>XXXXXX by mkdtemp and points PANOREL_TEMP at it;
   "" when it cannot be made. */
inline std::string FreshTestTempFolder(const char *prefix)
{
    const char *root = getenv("PANOREL_TEST_TEMP_ROOT");
    std::string base = root && *root ? root : "/tmp";
    std::error_code error;
    std::filesystem::create_directories(base, error);
    std::string pattern = base + "/" + prefix + "XXXXXX";
    std::vector<char> buf(pattern.begin(), pattern.end());
    buf.push_back('\0');
    if (!mkdtemp(buf.data())) return "";
    setenv("PANOREL_TEMP", buf.data(), 1);
    return buf.data();
}

/* The names in a folder (files and folders), sorted, so that a test can see that no
 * stray file is left. */
inline std::set<std::string> FolderNames(const std::string &folder)
{
    std::set<std::string> names;
    std::error_code error;
    for (const auto &entry : std::filesystem::directory_iterator(folder, error))
        names.insert(entry.path().filename().string());
    return names;
}

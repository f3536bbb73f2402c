/* A fresh temp folder for one test, under $PANOREL_TEST_TEMP_ROOT (or
   /tmp), also set as PANOREL_TEMP so that parallel tests never share files.
   Returns "" when it cannot be made. */
#ifndef TESTS_PROJECTIONS_TEST_TEMP_H
#define TESTS_PROJECTIONS_TEST_TEMP_H

#include <cstdlib>
#include <string>
#include <vector>

inline std::string FreshTestTempFolder(const char *prefix) {
  const char *root = std::getenv("PANOREL_TEST_TEMP_ROOT");
  std::string base = root && *root ? root : "/tmp";
  std::system(("mkdir -p '" + base + "'").c_str());
  std::string pattern = base + "/" + prefix + "XXXXXX";
  std::vector<char> buf(pattern.begin(), pattern.end());
  buf.push_back('\0');
  if (!mkdtemp(buf.data())) return "";
  setenv("PANOREL_TEMP", buf.data(), 1);
  return buf.data();
}

#endif

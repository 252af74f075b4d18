#pragma once
// Where the tests find their data and the package tool. The paths are compiled into one source of the test support
// library only, so every other test source compiles the same in any checkout folder and the compiler cache serves a
// fresh clone.

#include <string>

std::string TestDataDirectory();
std::string WadpackPath();

#define TEST_DATA_DIR (TestDataDirectory())
#define WADPACK_PATH (WadpackPath())

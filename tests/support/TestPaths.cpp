/*
 * Hands out two macros, defined outside this source, as strings.
 */
#include "support/TestPaths.h"

std::string TestDataDirectory() { return ENGINE_TEST_DATA_DIR; }

std::string WadpackPath() { return ENGINE_WADPACK_PATH; }

// Program entry: the process's own arguments are not used; the platform entry gets the compiled-in game description.
#include "Platform/Platform_Blackberry/PlatformMain.h"

int main(int, char** argv)
{
    const char* arguments[2] = {argv[0], "resources/hollowpinestorm/hollowpinestorm.gml"};
    return bb_main(2, arguments);
}

// Program entry: the platform entry ignores the process's arguments but the program name and runs the demo game.
#include "Platform/Platform_Blackberry/PlatformMain.h"

int main(int argc, char** argv)
{
    return bb_main(argc, const_cast<const char**>(argv));
}

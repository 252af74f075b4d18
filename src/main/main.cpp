// Program entry: the platform entry ignores the process's arguments but the program name and runs the demo game.
#include "Platform/Platform_Blackberry/PlatformMain.h"
#include "framework/UI/UIRegisterClasses.h"

int main(int argc, char** argv)
{
    // Before the platform entry builds the game framework, which shows the first screen.
    UIRegisterClasses();
    return bb_main(argc, const_cast<const char**>(argv));
}

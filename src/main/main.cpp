// Program entry: hands the platform entry the compiled-in game description. Until the framework arrives it only
// starts, logs and exits.
#include "Platform/Platform_Blackberry/PlatformServices.h"
#include "framework/core/LogOutput.h"

int main(int, char**)
{
    TimeInit();
    CLogOutput::Printf("hollowpine: starting with %s\n", "resources/hollowpinestorm/hollowpinestorm.gml");
    CPlatformServices::Shutdown();
    return 0;
}

#include "Platform/Platform_Blackberry/PlatformMain.h"

#include "Platform/Platform_Blackberry/Platform.h"
#include "Platform/Platform_Blackberry/PlatformServices.h"
#include "framework/game/Application.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <ctime>

namespace
{
// 0 when the variable is absent or not a positive whole number.
long FramesBeforeExit()
{
    const char* text = std::getenv("HOLLOWPINE_EXIT_AFTER_FRAMES");
    if (!text || !*text)
        return 0;
    errno = 0;
    char* end = nullptr;
    const long frames = std::strtol(text, &end, 10);
    if (errno != 0 || *end != '\0' || frames <= 0)
    {
        CPlatformServices::OutputDebugLog(CString("WARNING: HOLLOWPINE_EXIT_AFTER_FRAMES is not a frame count: '") +
                                          text + "'\n");
        return 0;
    }
    return frames;
}
} // namespace

int bb_main(int argc, const char** argv)
{
    CString commandLine;
    for (int i = 1; i < argc; ++i)
        commandLine += CString(argv[i]) + " ";
    std::srand(static_cast<unsigned int>(std::time(nullptr)));
    TimeInit();

    QELApplication* app = new QELApplication(commandLine, "TamwickBlackberry");
    app->Initialize();
    CPlatformServices::OutputDebugLog("Done app->Initialize");

    // Without the flag start-up stopped early (no window): no frame runs.
    if (app->Standalone)
    {
        app->RunInit();
        const long exitAfter = FramesBeforeExit();
        long frames = 0;
        // The request made before the last frame makes that frame's RunOnce return false, so exactly that many run.
        do
        {
            if (exitAfter > 0 && ++frames == exitAfter)
                CPlatform::ExitApp();
        } while (app->RunOnce());
    }
    QELApplication::RunCleanup();
    delete app;
    return 0;
}

#include "support/RunningDemo.h"

#include "Platform/Platform_Blackberry/ClientAudioSystem.h"
#include "Platform/Platform_Blackberry/ClientWindow.h"
#include "Platform/Platform_Blackberry/PlatformMain.h"
#include "Platform/Platform_Blackberry/PlatformServices.h"
#include "Platform/host/HostEventQueue.h"
#include "Platform/host/HostEventScript.h"
#include "framework/UI/UIRegisterClasses.h"
#include "framework/core/World.h"
#include "framework/game/Application.h"
#include "framework/game/GameFramework.h"
#include "support/DemoStart.h"
#include "support/ScaledDemoGame.h"

CRunningDemo::CRunningDemo(const std::string& resources, int copies, int warmFrames)
{
    CopyScaledDemoGame(resources, Folder.Path(), copies);
    // The program's start-up step (the benchmarks have no tests' main to take it): without the UI's classes there is
    // no start screen, nor any other screen.
    UIRegisterClasses();
    TimeInit();
    Application = MakeApplication(CString("resources/hollowpinestorm/hollowpinestorm.gml "), "demo");
    Application->Initialize();
    if (!Application->Standalone)
    {
        Error = "the demo did not start";
        delete Application;
        Application = nullptr;
        return;
    }
    // Touches reach the game as in the program's own loop, without an event script.
    RequestPlatformEvents(CHostEventScript());
    Application->RunInit();
    // The screen takes touches from its second frame on (see DemoStart.h), once the level has loaded: a slow
    // machine's loader thread may keep it waiting, so the button is tapped again until the game runs.
    for (int frame = 0; frame < 2; ++frame)
        RunFrame();
    for (int tap = 0; tap < 100 && Application->Framework->IsPaused(); ++tap)
    {
        CHostEventQueue::Push(CHostEvent::Touch(HostScreenEvent_TouchDown, 0, 512, 472));
        RunFrame();
        CHostEventQueue::Push(CHostEvent::Touch(HostScreenEvent_TouchRelease, 0, 512, 472));
        RunFrame();
    }
    if (Application->Framework->IsPaused())
    {
        Error = "the start screen did not let the game run";
        QELApplication::RunCleanup();
        delete Application;
        Application = nullptr;
        return;
    }
    // Shaders built, timers and scripts run, lists grown to their size.
    for (int frame = 0; frame < warmFrames; ++frame)
        RunFrame();
}

CRunningDemo::~CRunningDemo()
{
    if (Application != nullptr)
    {
        QELApplication::RunCleanup();
        delete Application;
        CHostEventQueue::StopSystemEvents();
        CClientAudioSystem::Destroy();
    }
    TimeSetFrameStep(0.0);
    TimeInit();
}

void CRunningDemo::RunFrame()
{
    if (Application == nullptr)
        return;
    // Game time moves by a fixed step, as in a scripted run, whatever the machine's load: the same frames every run.
    Application->FixedFrameTime = FrameStep;
    TimeSetFrameStep(static_cast<double>(FrameStep));
    TimeAdvanceFrame();
    DrainPlatformEvents(false);
    Application->RunOnce();
}

void CRunningDemo::Swap()
{
    if (Application != nullptr && Application->Window)
        Application->Window->SwapBuffers();
}

size_t CRunningDemo::CountWorldObjects() const
{
    size_t objects = 0;
    if (CWorld* world = Application && Application->Framework ? Application->Framework->GetCurrentWorld() : nullptr)
        for (const auto& object : world->GetObjects())
            objects += object ? 1 : 0;
    return objects;
}

#include "Platform/Platform_Blackberry/PlatformMain.h"

#include "Platform/Platform_Blackberry/Platform.h"
#include "Platform/Platform_Blackberry/ClientAudioSystem.h"
#include "Platform/Platform_Blackberry/PlatformServices.h"
#include "Platform/host/HostEventQueue.h"
#include "Platform/host/HostEventScript.h"
#include "framework/core/LogOutput.h"
#include "framework/game/Application.h"
#include "framework/io/File.h"
#include "framework/io/PackageManager.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <ctime>

CTouchInputTracker TouchTracker;
CString AsciiInputBuffer;
int BackspacePressed = 0;
int MenuSwiped = 0;
int BackGestureSwiped = 0;
float SensorVector[3] = {0.0f, 0.0f, 0.0f};
std::vector<CString> PendingCaptures;

namespace
{
bool MousePressed = false;

void StoreTouch(CTouchSlot& slot, bool down, const CHostEvent& event)
{
    slot.InUse = true;
    slot.Down = down;
    slot.X = event.X;
    slot.Y = event.Y;
}

void HandleScreenEvent(const CHostEvent& event)
{
    switch (event.Code)
    {
    case HostScreenEvent_Pointer:
    {
        CTouchSlot* slot = TouchTracker.FindSlot(0);
        if (!slot)
            break;
        if (event.Buttons & HostPointerButton_Left)
        {
            MousePressed = true;
            StoreTouch(*slot, true, event);
        }
        else if (MousePressed)
        {
            MousePressed = false;
            StoreTouch(*slot, false, event);
        }
        break;
    }
    case HostScreenEvent_Keyboard:
        if (!(event.KeyFlags & HostKeyFlag_Down))
            break;
        if (event.KeySymbol >= 0 && event.KeySymbol <= 255)
            AsciiInputBuffer += static_cast<char>(event.KeySymbol);
        else if (event.KeySymbol == HostKeySymbol_Backspace)
            BackspacePressed = 2;
        break;
    case HostScreenEvent_TouchDown:
    case HostScreenEvent_TouchMove:
    case HostScreenEvent_TouchRelease:
    {
        if (event.Code == HostScreenEvent_TouchDown)
            CLogOutput::Printf("touch %d at %d %d\n", event.TouchId, event.X, event.Y);
        CTouchSlot* slot = TouchTracker.FindSlot(event.TouchId);
        if (slot)
            StoreTouch(*slot, event.Code != HostScreenEvent_TouchRelease, event);
        break;
    }
    default:
        break;
    }
}

void HandleNavigatorEvent(const CHostEvent& event)
{
    switch (event.Code)
    {
    case HostNavigatorEvent_Exit: CPlatform::ExitApp(); break;
    case HostNavigatorEvent_SwipeDown: MenuSwiped = 2; break;
    case HostNavigatorEvent_Back: BackGestureSwiped = 2; break;
    case HostNavigatorEvent_WindowActive: CClientAudioSystem::Get()->OnAppResume(); break;
    case HostNavigatorEvent_WindowInactive: CClientAudioSystem::Get()->OnAppSuspend(); break;
    default: break;
    }
}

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

CTouchSlot* CTouchInputTracker::FindSlot(int touchId)
{
    for (CTouchSlot& slot : Slots)
        if (slot.InUse && slot.TouchId == touchId)
            return &slot;
    // A claimed slot keeps its id, slot 0 included: otherwise a first finger with another id than 0 would find no
    // slot on its release and its button would stay down.
    for (CTouchSlot& slot : Slots)
        if (!slot.InUse)
        {
            slot.TouchId = touchId;
            return &slot;
        }
    return nullptr;
}

void ExtractMusicFiles()
{
    if (CPackageManager* packages = CFile::GetPackageManager())
        packages->ExtractFiles(CFile::GetUserDataDirectory(), "mp3");
}

bool RequestPlatformEvents(const CHostEventScript& script)
{
    CHostEventQueue::StartSystemEvents();
    if (!script.HasTilt())
        return false;
    CLogOutput::Printf("Has SENSOR_TYPE_AZIMUTH_PITCH_ROLL sensor\n");
    return true;
}

void DrainPlatformEvents(bool sensorPresent)
{
    CHostEventQueue::PumpSystemEvents();
    CHostEvent event;
    while (CHostEventQueue::Pop(event))
    {
        if (event.Domain == HostEventDomain_Screen)
            HandleScreenEvent(event);
        else if (event.Domain == HostEventDomain_Sensor && sensorPresent)
        {
            if (event.Code == HostSensorEvent_AzimuthPitchRoll)
            {
                SensorVector[0] = event.Azimuth;
                SensorVector[1] = event.Pitch;
                SensorVector[2] = event.Roll;
            }
        }
        else if (event.Domain == HostEventDomain_Navigator)
            HandleNavigatorEvent(event);
        else if (event.Domain == HostEventDomain_Capture)
            PendingCaptures.push_back(event.FileName);
    }
}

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

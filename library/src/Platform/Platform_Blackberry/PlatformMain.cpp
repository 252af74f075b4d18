#include "Platform/Platform_Blackberry/PlatformMain.h"

#include "Platform/Platform_Blackberry/Platform.h"
#include "Platform/Platform_Blackberry/ClientAudioSystem.h"
#include "Platform/Platform_Blackberry/ClientWindow.h"
#include "Platform/Platform_Blackberry/PlatformInput.h"
#include "Platform/Platform_Blackberry/PlatformServices.h"
#include "Platform/host/HostEventQueue.h"
#include "Platform/host/HostEventScript.h"
#include "Platform/host/HostWindow.h"
#include "framework/core/LogOutput.h"
#include "framework/game/Application.h"
#include "framework/graphics/ResourceObject_Texture.h"
#include "framework/io/File.h"
#include "framework/io/PackageManager.h"

#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <ctime>

CTouchInputTracker TouchTracker;
CString AsciiInputBuffer;
int BackspacePressed = 0;
int MenuSwiped = 0;
int BackGestureSwiped = 0;
const int HeldKeySymbols[HeldKeyCount] = {HostKeySymbol_Up, HostKeySymbol_Down, HostKeySymbol_Left, HostKeySymbol_Right,
                                          HostKeySymbol_W,  HostKeySymbol_A,    HostKeySymbol_S,    HostKeySymbol_D};
bool HeldKeys[HeldKeyCount] = {};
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

// The window's new size reaches its viewport and surface; the renderer, the input and the UI read the viewport each
// frame and follow.
void ResizeWindow(int width, int height)
{
    if (width < 1 || height < 1 || width > CHostWindow::MaxSide || height > CHostWindow::MaxSide)
    {
        CLogOutput::Printf("WARNING: the window cannot take the size %d x %d\n", width, height);
        return;
    }
    QELApplication* app = QELApplication::GlobalApplication;
    if (!app || !app->Window)
        return;
    const CWindowViewport now = app->Window->GetViewport();
    if (now.Right - now.Left + 1.0f == static_cast<float>(width) &&
        now.Bottom - now.Top + 1.0f == static_cast<float>(height))
        return;
    app->Window->UpdateWindowPosition(0, 0, width, height, 0);
    CLogOutput::Printf("Window resized to %d x %d\n", width, height);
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
    {
        bool arrow = false;
        for (int i = 0; i < HeldKeyCount; ++i)
            if (event.KeySymbol == HeldKeySymbols[i])
            {
                HeldKeys[i] = (event.KeyFlags & HostKeyFlag_Down) != 0;
                arrow = true;
            }
        if (arrow || !(event.KeyFlags & HostKeyFlag_Down))
            break;
        if (event.KeySymbol >= 0 && event.KeySymbol <= 255)
            AsciiInputBuffer += static_cast<char>(event.KeySymbol);
        else if (event.KeySymbol == HostKeySymbol_Backspace)
            BackspacePressed = 2;
        break;
    }
    case HostScreenEvent_Resize:
        ResizeWindow(event.X, event.Y);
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

// The window's viewport, or the full screen while there is no window.
CPlatformInput::SViewport ApplicationViewport()
{
    QELApplication* app = QELApplication::GlobalApplication;
    if (!app || !app->Window)
        return {0.0f, 0.0f, 1023.0f, 599.0f};
    const CWindowViewport viewport = app->Window->GetViewport();
    return {viewport.Left, viewport.Top, viewport.Right, viewport.Bottom};
}

bool WriteFramePng(const CString& path, int width, int height)
{
    const std::vector<unsigned char> rgba = CHostWindow::ReadPixels(0, 0, width, height);
    std::vector<unsigned char> rgb(rgba.size() / 4 * 3);
    for (size_t from = 0, to = 0; from < rgba.size(); from += 4, to += 3)
    {
        rgb[to] = rgba[from];
        rgb[to + 1] = rgba[from + 1];
        rgb[to + 2] = rgba[from + 2];
    }
    CSmartPointer<CResourceObject_Texture> picture(new CResourceObject_Texture(
        path, static_cast<unsigned int>(width), static_cast<unsigned int>(height), PF_RGB888));
    std::vector<CImageData>& levels = picture->GetImageData();
    if (rgb.empty() || levels.empty() || !levels[0].Data || levels[0].Size != rgb.size())
        return false;
    std::memcpy(levels[0].Data, rgb.data(), rgb.size());
    // GL reads the bottom row first; the file starts with the top one.
    picture->FlipVertically();
    return picture->WriteToFile(CFile(path));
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
    // A run starts with no finger down and no key held, whatever an earlier run in this process left.
    TouchTracker = CTouchInputTracker();
    MousePressed = false;
    for (bool& held : HeldKeys)
        held = false;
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

void WritePendingCaptures(int width, int height)
{
    // Taken first: a capture that fails is reported once, not retried every frame.
    std::vector<CString> captures;
    captures.swap(PendingCaptures);
    for (const CString& path : captures)
        if (!WriteFramePng(path, width, height))
            CLogOutput::Printf("WARNING: could not write the frame's picture to %s\n", path.c_str());
}

QELApplication* MakeApplication(const CString& commandLine, const CString& appName)
{
    return new QELApplication(commandLine, appName);
}

int RunPlatformEntry(ApplicationFactory factory, int argc, const char** argv)
{
    // The game is always the demo's: the process's own arguments go no further than its name.
    const char* arguments[] = {argc > 0 ? argv[0] : "", "resources/hollowpinestorm/hollowpinestorm.gml"};
    CString commandLine;
    for (size_t i = 1; i < sizeof(arguments) / sizeof(arguments[0]); ++i)
        commandLine += CString(arguments[i]) + " ";
    std::srand(static_cast<unsigned int>(std::time(nullptr)));
    TimeInit();

    QELApplication* app = factory(commandLine, "TamwickBlackberry");
    app->Initialize();
    CPlatformServices::OutputDebugLog("Done app->Initialize");
    ExtractMusicFiles();

    CHostEventScript script;
    script.LoadFromEnvironment();
    const bool sensorPresent = RequestPlatformEvents(script);
    const CPlatformInput::ViewportFunction oldViewport = CPlatformInput::SetViewportSource(ApplicationViewport);

    // Without the flag start-up stopped early (no window): no frame runs and there is nothing to clean up.
    if (app->Standalone)
    {
        app->RunInit();
        long frame = 0;
        do
        {
            script.QueueFrame(++frame);
            app->FixedFrameTime = script.FrameTime(frame);
            DrainPlatformEvents(sensorPresent);
        } while (app->RunOnce());
        QELApplication::RunCleanup();
    }
    delete app;
    // A window that draws on no host surface takes no pictures: say so rather than leave them to a later run.
    for (const CString& path : PendingCaptures)
        CLogOutput::Printf("WARNING: no frame was captured into %s\n", path.c_str());
    PendingCaptures.clear();
    CPlatformInput::SetViewportSource(oldViewport);
    CHostEventQueue::StopSystemEvents();
    CClientAudioSystem::Destroy();
    return 0;
}

int bb_main(int argc, const char** argv)
{
    return RunPlatformEntry(MakeApplication, argc, argv);
}

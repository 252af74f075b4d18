#include "Platform/Platform_Blackberry/PlatformMain.h"

#include "Platform/Platform_Blackberry/Platform.h"
#include "Platform/Platform_Blackberry/ClientAudioSystem.h"
#include "Platform/Platform_Blackberry/ClientWindow.h"
#include "Platform/Platform_Blackberry/PlatformInput.h"
#include "Platform/Platform_Blackberry/PlatformServices.h"
#include "Platform/host/HostEventQueue.h"
#include "Platform/host/HostEventScript.h"
#include "Platform/host/HostRandomSeed.h"
#include "Platform/host/HostWebService.h"
#include "Platform/host/HostWindow.h"
#include "framework/core/LogOutput.h"
#include "framework/core/StopRequest.h"
#include "framework/core/Property.h"
#include "framework/core/PropertyTree.h"
#include "framework/UI/UIManager.h"
#include "framework/components/GameComponents/OnlinePlatform_HVK.h"
#include "framework/game/Application.h"
#include "framework/game/GameFramework.h"
#include "framework/graphics/ResourceObject_Texture.h"
#include "framework/io/File.h"
#include "framework/input/InputControl_Key.h"
#include "framework/io/PackageManager.h"
#include "framework/math/RandomFraction.h"

#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/time.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cmath>
#include <climits>
#include <csignal>
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <string>
#include <vector>
#include <system_error>
#include <thread>

CTouchInputTracker TouchTracker;
CString AsciiInputBuffer;
int BackspacePressed = 0;
int MenuSwiped = 0;
int BackGestureSwiped = 0;
int FrameRateKeyPressed = 0;
int DebugDrawKeyPressed = 0;
const int HeldKeySymbols[HeldKeyCount] = {
    HostKeySymbol_Up, HostKeySymbol_Down, HostKeySymbol_Left, HostKeySymbol_Right, HostKeySymbol_W,
    HostKeySymbol_A, HostKeySymbol_S, HostKeySymbol_D, HostKeySymbol_LetterBase + 'B',
    HostKeySymbol_LetterBase + 'C', HostKeySymbol_LetterBase + 'E', HostKeySymbol_LetterBase + 'F',
    HostKeySymbol_LetterBase + 'G', HostKeySymbol_LetterBase + 'H', HostKeySymbol_LetterBase + 'I',
    HostKeySymbol_LetterBase + 'J', HostKeySymbol_LetterBase + 'K', HostKeySymbol_LetterBase + 'L',
    HostKeySymbol_LetterBase + 'M', HostKeySymbol_LetterBase + 'N', HostKeySymbol_LetterBase + 'O',
    HostKeySymbol_LetterBase + 'P', HostKeySymbol_LetterBase + 'Q', HostKeySymbol_LetterBase + 'R',
    HostKeySymbol_LetterBase + 'T', HostKeySymbol_LetterBase + 'U', HostKeySymbol_LetterBase + 'V',
    HostKeySymbol_LetterBase + 'X', HostKeySymbol_LetterBase + 'Y', HostKeySymbol_LetterBase + 'Z',
    HostKeySymbol_Enter, HostKeySymbol_Space};
const int HeldKeyControls[HeldKeyCount] = {
    EGameInputControl_Key_Cursor_Up, EGameInputControl_Key_Cursor_Down, EGameInputControl_Key_Cursor_Left,
    EGameInputControl_Key_Cursor_Right, EGameInputControl_Key_W, EGameInputControl_Key_A, EGameInputControl_Key_S,
    EGameInputControl_Key_D, EGameInputControl_Key_B, EGameInputControl_Key_C, EGameInputControl_Key_E,
    EGameInputControl_Key_F, EGameInputControl_Key_G, EGameInputControl_Key_H, EGameInputControl_Key_I,
    EGameInputControl_Key_J, EGameInputControl_Key_K, EGameInputControl_Key_L, EGameInputControl_Key_M,
    EGameInputControl_Key_N, EGameInputControl_Key_O, EGameInputControl_Key_P, EGameInputControl_Key_Q,
    EGameInputControl_Key_R, EGameInputControl_Key_T, EGameInputControl_Key_U, EGameInputControl_Key_V,
    EGameInputControl_Key_X, EGameInputControl_Key_Y, EGameInputControl_Key_Z, EGameInputControl_Key_Enter,
    EGameInputControl_Key_Space};
CPolledButton HeldKeys[HeldKeyCount];
float SensorVector[3] = {0.0f, 0.0f, 0.0f};
std::vector<CString> PendingCaptures;

namespace
{
bool MousePressed = false;
// The seed of a scripted run's random draws: the same run every time, on every machine.
const unsigned int ScriptedRunSeed = 1u;
// A scripted run's game seconds so far, for the keys' repeat: a frame counts the script's step, or its real time
// where the script has none.
double ScriptedSeconds = 0.0;

double ScriptedClock()
{
    return ScriptedSeconds;
}

void StoreTouch(CTouchSlot& slot, bool down, const CHostEvent& event)
{
    slot.InUse = true;
    slot.Store(down, event.X, event.Y);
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

// The game's cursor image marks where a mouse points: shown while a mouse moves, hidden again by a touch or a key
// that drives the game, so a finger, a script's touches or the keys never leave it standing over the scene.
void ShowGameCursor(bool show)
{
    if (CGameFramework* game = CGameFramework::Game.Get())
        game->ShowCursor(show);
}

void HandleScreenEvent(const CHostEvent& event)
{
    switch (event.Code)
    {
    case HostScreenEvent_Pointer:
    {
        ShowGameCursor(true);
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
        bool held = false;
        for (int i = 0; i < HeldKeyCount; ++i)
            if (event.KeySymbol == HeldKeySymbols[i])
            {
                HeldKeys[i].Store((event.KeyFlags & HostKeyFlag_Down) != 0, 0, 0);
                held = true;
            }
        if (held && (event.KeyFlags & HostKeyFlag_Down))
            ShowGameCursor(false);
        if (held || !(event.KeyFlags & HostKeyFlag_Down))
            break;
        if (event.KeySymbol >= 0 && event.KeySymbol <= 255)
            AsciiInputBuffer += static_cast<char>(event.KeySymbol);
        else if (event.KeySymbol == HostKeySymbol_Backspace)
            BackspacePressed = 2;
        else if (event.KeySymbol == HostKeySymbol_F4)
            FrameRateKeyPressed = 2;
        else if (event.KeySymbol == HostKeySymbol_F6)
            DebugDrawKeyPressed = 2;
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
        {
            CLogOutput::Printf("touch %d at %d %d\n", event.TouchId, event.X, event.Y);
            ShowGameCursor(false);
        }
        CTouchSlot* slot = TouchTracker.FindSlot(event.TouchId);
        if (slot)
            StoreTouch(*slot, event.Code != HostScreenEvent_TouchRelease, event);
        break;
    }
    default:
        break;
    }
}

// A whole number goes in as a number, anything else as text, so a script compares what it reads as it would its own.
void SetGameProperty(const CHostEvent& event)
{
    CGameFramework* game = CGameFramework::Game.Get();
    if (!game)
    {
        CLogOutput::Printf("WARNING: no game to set the property %s in\n", event.PropertyPath.c_str());
        return;
    }
    const char* text = event.PropertyValue.c_str();
    char* end = nullptr;
    errno = 0;
    const long number = std::strtol(text, &end, 10);
    if (*text && *end == '\0' && errno == 0 && number >= INT_MIN && number <= INT_MAX)
        game->GetGameProperties().SetProperty(event.PropertyPath, CProperty_Int(static_cast<int>(number)));
    else
        game->GetGameProperties().SetProperty(event.PropertyPath, CProperty_String(event.PropertyValue));
}

// What an event script's "wait" waits for: a game property (with a value: its text equal to it), or a widget of a
// shown screen; what its "hold" rules ask: a game property read as a number against a number.
bool ScriptConditionHolds(const CString& kind, const CString& name, const CString& value)
{
    CGameFramework* game = CGameFramework::Game.Get();
    if (!game)
        return false;
    if (kind == "widget")
    {
        CUIManager* ui = CGameFramework::StaticGetUIManager();
        return ui && ui->GetWidget(name);
    }
    const CProperty* property = game->GetGameProperties().GetProperty(name, PropertyType_Null);
    if (kind == "above" || kind == "below")
    {
        // A number on both sides, or the rule does not hold.
        const CString text = property ? property->ToString() : CString();
        char* end = nullptr;
        const double number = std::strtod(text.c_str(), &end);
        const double limit = std::strtod(value.c_str(), nullptr);
        if (!property || end == text.c_str() || *end != '\0' || !std::isfinite(number))
            return false;
        return kind == "above" ? number > limit : number < limit;
    }
    return property && (value.empty() || property->ToString() == value);
}

// Game properties the environment names (HOLLOWPINE_WATCH_PROPERTIES, paths joined by commas) are logged as they
// change, "watch: <path> = <value>": a test that drives the window from outside, with real key and mouse events, follows
// the game by them.
struct SWatchedProperty
{
    CString Path;
    CString Last;
    bool Seen = false;
};

std::vector<SWatchedProperty> ReadWatchedProperties()
{
    // Enough for any test; a longer list is cut with a warning.
    const size_t MaxWatched = 16;
    const size_t MaxPathLength = 256;
    std::vector<SWatchedProperty> watched;
    const char* list = std::getenv("HOLLOWPINE_WATCH_PROPERTIES");
    if (!list)
        return watched;
    const std::string all(list);
    for (size_t start = 0; start <= all.size();)
    {
        size_t end = all.find(',', start);
        if (end == std::string::npos)
            end = all.size();
        const std::string path = all.substr(start, end - start);
        start = end + 1;
        if (path.empty())
            continue;
        if (path.size() > MaxPathLength || watched.size() == MaxWatched)
        {
            CLogOutput::Printf("WARNING: HOLLOWPINE_WATCH_PROPERTIES: '%.40s' is not watched (at most %zu paths of at "
                               "most %zu characters)\n",
                               path.c_str(), MaxWatched, MaxPathLength);
            continue;
        }
        watched.push_back({CString(path.c_str()), CString(), false});
    }
    return watched;
}

void LogWatchedProperties(std::vector<SWatchedProperty>& watched)
{
    CGameFramework* game = CGameFramework::Game.Get();
    if (!game)
        return;
    for (SWatchedProperty& entry : watched)
    {
        const CProperty* property = game->GetGameProperties().GetProperty(entry.Path, PropertyType_Null);
        if (!property)
            continue;
        const CString value = property->ToString();
        if (entry.Seen && value == entry.Last)
            continue;
        entry.Seen = true;
        entry.Last = value;
        CLogOutput::Printf("watch: %s = %s\n", entry.Path.c_str(), value.c_str());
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

const char* const GameDescription = "resources/hollowpinestorm/hollowpinestorm.gml";
// The folder the run started in when the game was found beside the program instead: captures named relative to it
// still land there. Empty when the run stays in its working folder.
std::string LaunchFolder;

bool HasGame(const std::string& folder)
{
    struct stat info;
    return stat((folder + "/" + GameDescription).c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

// The game is looked up from the working folder; a program started elsewhere finds it beside itself (it is built
// into build/<preset>/src/ of the checkout) and works from there. False, with the reason, when neither has it.
bool FindGameFolder()
{
    LaunchFolder.clear();
    const std::string here = CFile::GetWorkingDirectory().GetFullPathName().c_str();
    if (HasGame(here))
        return true;
    char program[4096];
    const ssize_t length = readlink("/proc/self/exe", program, sizeof(program) - 1);
    std::string folder = length > 0 ? std::string(program, static_cast<size_t>(length)) : std::string();
    const std::string programFolder = folder.substr(0, folder.rfind('/'));
    for (int up = 0; up < 5; ++up)
    {
        const size_t slash = folder.rfind('/');
        if (slash == std::string::npos || slash == 0)
            break;
        folder.resize(slash);
        if (HasGame(folder) && chdir(folder.c_str()) == 0)
        {
            LaunchFolder = here;
            CLogOutput::Printf("The game is beside the program: running in %s\n", folder.c_str());
            return true;
        }
    }
    CLogOutput::Printf("ERROR: %s is neither in the working folder %s nor beside the program in %s: start the "
                       "program from the project's folder\n",
                       GameDescription, here.c_str(), programFolder.c_str());
    return false;
}

// A display was named, no video driver was chosen, and the display's driver did not open: the window would fall back
// to the offscreen driver, where nobody sees it.
bool DisplayDidNotAnswer(std::string& display)
{
    const char* chosen = std::getenv("SDL_VIDEODRIVER");
    const char* x11 = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    display = x11 && *x11 ? x11 : wayland && *wayland ? wayland : "";
    if ((chosen && *chosen) || display.empty() || !CHostWindow::OpenVideo())
        return false;
    return std::strcmp(CHostWindow::GetVideoDriverName(), "offscreen") == 0;
}

// Whether files can be made in the folder, or in the folders it would be made in: the nearest one that exists must be
// a folder the process may write. Creates nothing. Says why not.
bool CanHoldFiles(std::string path, std::string& why)
{
    while (!path.empty())
    {
        struct stat info;
        if (stat(path.c_str(), &info) == 0)
        {
            if (!S_ISDIR(info.st_mode))
                why = path + " is not a folder";
            else if (access(path.c_str(), W_OK | X_OK) != 0)
                why = std::strerror(errno);
            return why.empty();
        }
        if (errno != ENOENT)
        {
            why = std::strerror(errno);
            return false;
        }
        path.resize(path.rfind('/') == std::string::npos ? 0 : path.rfind('/'));
    }
    why = "no folder of it exists";
    return false;
}

// Where the user data folder cannot hold files (a HOME without write access, or one that is no folder), the run keeps
// what it writes in a fresh folder of the temporary folder, said once, instead of failing at every file it writes.
void ChooseUserDataFolder()
{
    CFile::SetUserDataBase(CString());
    const std::string usual = CFile::GetUserDataBase().GetFullPathName().c_str();
    std::string why;
    if (CanHoldFiles(usual, why))
        return;
    const char* temporary = std::getenv("TMPDIR");
    std::string folder = std::string(temporary && temporary[0] == '/' ? temporary : "/tmp") + "/hollowpine-XXXXXX";
    if (!mkdtemp(&folder[0]))
    {
        CLogOutput::Printf("WARNING: the user data folder %s cannot be written (%s), nor a temporary one: what this run "
                           "writes is not kept\n",
                           usual.c_str(), why.c_str());
        return;
    }
    CFile::SetUserDataBase(CString(folder.c_str()));
    CLogOutput::Printf("WARNING: the user data folder %s cannot be written (%s): this run keeps what it writes in %s\n",
                       usual.c_str(), why.c_str(), folder.c_str());
}

// The folder, inside the user data folder, that a run driven by an event script writes into; emptied as the run
// starts, so that it starts from the game as shipped and every run of a script goes the same way. Free play's saved
// levels, progress and settings stay where they are.
const char* const ScriptedRunFolder = "scripted";

void StartScriptedRunFolder()
{
    CFile::SetUserDataSubfolder(CString(ScriptedRunFolder));
    std::error_code error;
    std::filesystem::remove_all(CFile::GetUserDataDirectory().GetFullPathName().c_str(), error);
    if (error)
        CLogOutput::Printf("WARNING: the scripted run's folder %s could not be emptied: %s\n",
                           CFile::GetUserDataDirectory().GetFullPathName().c_str(), error.message().c_str());
}

// A capture named relative to the folder the run started in.
CString CapturePath(const CString& path)
{
    if (LaunchFolder.empty() || path.length() == 0 || path.c_str()[0] == '/')
        return path;
    return CString(LaunchFolder.c_str()) + "/" + path;
}

// SIGTERM and SIGINT ask the main loop to stop; whatever still runs after this long (a long load or frame) ends with
// the signal's conventional status, and so does a second signal.
const long StopGraceMicroseconds = 750000;
struct sigaction PreviousTerm, PreviousInt, PreviousAlarm;
// Set once a signal started the grace period: the process is on its way out, and the period stays armed to its end.
volatile std::sig_atomic_t GraceStarted = 0;

// Straight to the kernel: exit handlers (a sanitizer's leak check among them) are not safe in a signal handler and
// could take longer than the grace period.
[[noreturn]] void ExitAtOnce(int status)
{
    syscall(SYS_exit_group, status);
    _exit(status);
}

void StopNow(int)
{
    ExitAtOnce(128 + GetStopSignal());
}

void OnStopSignal(int signal)
{
    if (IsStopRequested())
        ExitAtOnce(128 + signal);
    RequestStop(signal);
    GraceStarted = 1;
    itimerval grace{};
    grace.it_value.tv_usec = StopGraceMicroseconds;
    setitimer(ITIMER_REAL, &grace, nullptr);
}

void InstallStopSignals()
{
    ClearStopRequest();
    GraceStarted = 0;
    struct sigaction action{};
    sigemptyset(&action.sa_mask);
    action.sa_handler = OnStopSignal;
    sigaction(SIGTERM, &action, &PreviousTerm);
    sigaction(SIGINT, &action, &PreviousInt);
    action.sa_handler = StopNow;
    sigaction(SIGALRM, &action, &PreviousAlarm);
}

void RestoreStopSignals()
{
    if (GraceStarted)
        return;
    sigaction(SIGTERM, &PreviousTerm, nullptr);
    sigaction(SIGINT, &PreviousInt, nullptr);
    const itimerval off{};
    setitimer(ITIMER_REAL, &off, nullptr);
    sigaction(SIGALRM, &PreviousAlarm, nullptr);
    ClearStopRequest();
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

void CPolledButton::Store(bool down, int x, int y)
{
    if (Waiting.empty() && (Seen || down == Down))
    {
        Seen = Seen && down == Down;
        Down = down;
        X = x;
        Y = y;
        return;
    }
    if (!Waiting.empty() && Waiting.back().Down != down && Waiting.size() >= MaxWaiting)
        Waiting.pop_back();
    if (!Waiting.empty() && Waiting.back().Down == down)
        Waiting.back() = {down, x, y};
    else if (Waiting.empty() || Waiting.back().Down != down)
        Waiting.push_back({down, x, y});
}

void CPolledButton::Polled()
{
    Seen = true;
    if (Waiting.empty())
        return;
    Down = Waiting.front().Down;
    X = Waiting.front().X;
    Y = Waiting.front().Y;
    Waiting.erase(Waiting.begin());
    Seen = false;
}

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
    for (CPolledButton& held : HeldKeys)
        held = CPolledButton();
    FrameRateKeyPressed = 0;
    DebugDrawKeyPressed = 0;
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
        else if (event.Domain == HostEventDomain_Property)
            SetGameProperty(event);
    }
}

void WritePendingCaptures(int width, int height)
{
    // Taken first: a capture that fails is reported once, not retried every frame.
    std::vector<CString> captures;
    captures.swap(PendingCaptures);
    // Each picture is named in the log, so a run's pictures can be matched with what it logged around them.
    for (const CString& path : captures)
        if (WriteFramePng(CapturePath(path), width, height))
            CLogOutput::Printf("frame captured into %s\n", path.c_str());
        else
            CLogOutput::Printf("WARNING: could not write the frame's picture to %s\n", path.c_str());
}

QELApplication* MakeApplication(const CString& commandLine, const CString& appName)
{
    return new QELApplication(commandLine, appName);
}

int RunPlatformEntry(ApplicationFactory factory, int argc, const char** argv)
{
    // Mistakes in how the run was started end it before anything opens: with no game to run or an event script that
    // cannot be read, a run would show nothing or never end.
    CHostEventScript script;
    if (!script.LoadFromEnvironment() || !FindGameFolder())
    {
        CLogOutput::Printf("ERROR: the run stops before it starts\n");
        return 1;
    }
    // Without a script only a person ends the run: one whose display did not answer would run unseen for ever.
    std::string display;
    if (!script.IsLoaded() && DisplayDidNotAnswer(display))
    {
        CLogOutput::Printf("ERROR: the display '%s' did not answer: a run without a window or an event script would "
                           "show nobody anything and never end\n",
                           display.c_str());
        CLogOutput::Printf("ERROR: the run stops before it starts\n");
        return 1;
    }
    InstallStopSignals();
    script.SetCondition(ScriptConditionHolds);

    // The game is always the demo's: the process's own arguments go no further than its name.
    const char* arguments[] = {argc > 0 ? argv[0] : "", GameDescription};
    CString commandLine;
    for (size_t i = 1; i < sizeof(arguments) / sizeof(arguments[0]); ++i)
        commandLine += CString(arguments[i]) + " ";
    // The event script, read above, decides the seed of the draws that the first level's objects already take, unless
    // the environment names one.
    const bool scripted = !script.IsEmpty();
    ChooseUserDataFolder();
    if (script.IsLoaded())
        StartScriptedRunFolder();
    std::srand(CHostRandomSeed::Choose(scripted ? ScriptedRunSeed : static_cast<unsigned int>(std::time(nullptr))));
    TimeInit();
    ScriptedSeconds = 0.0;
    const CInputControl_Key::ClockFunction oldKeyClock = scripted ? CInputControl_Key::SetClock(ScriptedClock) : nullptr;

    QELApplication* app = factory(commandLine, "TamwickBlackberry");
    app->Initialize();
    // The web service the environment names (scripts/run-game's stub on a free port), else the game's default.
    if (CGameFramework* game = CGameFramework::Game.Get())
        game->GetGameProperties().SetProperty(CString(CHostWebService::Setting),
                                              CProperty_String(CHostWebService::Choose(CString(DefaultHVKServer))));
    CPlatformServices::OutputDebugLog("Done app->Initialize");
    // Without the flag start-up stopped early (no window): no frame runs and there is nothing to clean up.
    const bool started = app->Standalone;
    if (started)
        ExtractMusicFiles();

    const bool sensorPresent = RequestPlatformEvents(script);
    const CPlatformInput::ViewportFunction oldViewport = CPlatformInput::SetViewportSource(ApplicationViewport);

    // A headless scripted run ends by itself, whatever its script.
    const bool headless = std::strcmp(CHostWindow::GetVideoDriverName(), "offscreen") == 0;
    bool overdue = false;
    if (started && !IsStopRequested())
    {
        app->RunInit();
        std::vector<SWatchedProperty> watched = ReadWatchedProperties();
        long frame = 0;
        double last = TimeGetSeconds();
        bool running = true;
        do
        {
            const auto frameStart = std::chrono::steady_clock::now();
            script.QueueFrame(++frame);
            app->FixedFrameTime = script.FrameTime(frame);
            const bool paced = script.FramePaced(frame);
            // The platform clock moves by the script's step too, so everything timed by it follows the frames.
            TimeSetFrameStep(static_cast<double>(app->FixedFrameTime));
            TimeAdvanceFrame();
            const double now = TimeGetSeconds();
            ScriptedSeconds += app->FixedFrameTime > 0.0f ? static_cast<double>(app->FixedFrameTime) : now - last;
            last = now;
            DrainPlatformEvents(sensorPresent);
            running = app->RunOnce() && !IsStopRequested();
            if (!watched.empty())
                LogWatchedProperties(watched);
            if (running && headless && script.IsOverdue(frame))
            {
                CLogOutput::Printf("ERROR: the event script's last line came at frame %ld and no exit followed: the "
                                   "headless run stops %ld frames later\n",
                                   script.GetLastLineFrame(), CHostEventScript::FramesAfterLastLine);
                overdue = true;
                running = false;
            }
            if (running && paced)
            {
                const auto step = std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                    std::chrono::duration<double>(app->FixedFrameTime));
                std::this_thread::sleep_until(frameStart + step);
            }
        } while (running);
        TimeSetFrameStep(0.0);
    }
    if (started)
        QELApplication::RunCleanup();
    delete app;
    // The run is over: a later one in this process (a test's) starts on the real clock, not one a script moved on.
    TimeInit();
    // A window that draws on no host surface takes no pictures: say so rather than leave them to a later run.
    for (const CString& path : PendingCaptures)
        CLogOutput::Printf("WARNING: no frame was captured into %s\n", path.c_str());
    PendingCaptures.clear();
    CPlatformInput::SetViewportSource(oldViewport);
    if (scripted)
        CInputControl_Key::SetClock(oldKeyClock);
    CHostEventQueue::StopSystemEvents();
    CClientAudioSystem::Destroy();
    CFile::SetUserDataSubfolder(CString());
    CFile::SetUserDataBase(CString());
    const int stopSignal = GetStopSignal();
    RestoreStopSignals();
    if (!started)
    {
        CLogOutput::Printf("ERROR: the run stops: the game's window could not be made\n");
        return 1;
    }
    if (stopSignal != 0)
    {
        CLogOutput::Printf("Stopped by signal %d\n", stopSignal);
        return 128 + (stopSignal > 0 ? stopSignal : 0);
    }
    return overdue ? 1 : 0;
}

int bb_main(int argc, const char** argv)
{
    return RunPlatformEntry(MakeApplication, argc, argv);
}

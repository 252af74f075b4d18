/*
 * Runs the application from command line to shut-down. The constructor parses the switches, and
 * Initialize then sets up logging, registers a package file if one is found, creates the window
 * and starts the framework, in that order. After that each RunOnce call advances and draws one
 * frame, with LastFrameTime carrying the clock from one frame to the next. The window decides
 * whether frames go on, and without a window or a framework no frame runs. The destructor takes
 * down the renderer, the window and the framework.
 */
#include "framework/game/Application.h"

#include "Platform/Platform_Blackberry/ClientWindow.h"
#include "Platform/Platform_Blackberry/PlatformServices.h"
#include "Platform/opengles/ClientRenderer.h"
#include "framework/core/LogOutput.h"
#include "framework/game/GameFramework.h"
#include "framework/io/File.h"
#include "framework/io/GameComponent_FileIOManager.h"
#include "framework/memory/MemScratchPad.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

QELApplication* QELApplication::GlobalApplication = nullptr;

namespace
{
const char* const SourceFile = "library/src/framework/game/Application";

// Only 'A' to 'Z' change.
CString LowerAscii(const CString& text)
{
    return text.to_lower();
}

// A window side from the command line: zero or less means "not given"; anything else is kept between 1 and 16384, so
// no size overflows when the other side is derived from it.
int WindowSide(const CString& text)
{
    // Text that does not start with a number reads as 0, so a bare "-resx", stored as "true",
    // counts as not given.
    const long long value = std::strtoll(text.c_str(), nullptr, 10);
    // Anything below -1 becomes -1 before the cast, so a huge negative number cannot wrap into a
    // positive size.
    if (value <= 0)
        return static_cast<int>(value < -1 ? -1 : value);
    return static_cast<int>(value > 16384 ? 16384 : value);
}

CString Dashes()
{
    CString line;
    for (int i = 0; i < 47; ++i)
        line += '-';
    return line;
}
} // namespace

QELApplication::QELApplication(const CString& commandLine, const CString& appName) : AppName(appName)
{
    if (GlobalApplication)
    {
        RQWarning(false, "!GlobalApplication", SourceFile, 36, "!GlobalApplication");
        RQDebugBreak();
    }
    // The newest instance takes the pointer even after the warning. The destructor clears it only
    // while it still names the object being destroyed.
    GlobalApplication = this;

    ParseCommandLine(commandLine, CmdLineSwitches, CmdLineParams);
    if (const CString* value = GetCmdLineSwitchValue("resx"))
        ResX = WindowSide(*value);
    if (const CString* value = GetCmdLineSwitchValue("resy"))
        ResY = WindowSide(*value);
    Standalone = IsStandaloneSwitchPresent(CmdLineSwitches);
    if (const CString* value = GetCmdLineSwitchValue("windowtitle"))
        AppName = *value;
}

QELApplication::~QELApplication()
{
    // The renderer is released while the window still exists, and the framework goes last.
    CClientRenderer::ReleaseClientRenderer();
    // Deleting an object resets every pointer to it, CGameFramework::Game included.
    delete Window.Get();
    delete Framework.Get();
    if (GlobalApplication == this)
        GlobalApplication = nullptr;
}

// [SECTION] Command line

void QELApplication::ParseCommandLine(const CString& commandLine, CSwitchMap& switches, std::vector<CString>& params)
{
    CLogOutput::OutputString(CString("CmdLine:") + commandLine + "\n");

    std::vector<CString> tokens;
    const int count = TokeniseQuoted(commandLine, tokens, " \t\r\n");
    for (int i = 0; i < count; ++i)
    {
        const CString& token = tokens[i];
        if (token[0] != '-')
        {
            params.push_back(token);
            continue;
        }
        const CString name = token.substr(1);
        std::vector<CString> pieces;
        // Exactly two pieces make a name and a value: "-resx=1280" stores "1280" under "resx".
        // With any other count the whole text after the dash becomes the name, so "-fullscreen"
        // stores "true". A repeated switch keeps its last value.
        if (TokeniseQuoted(name, pieces, "=") == 2)
            switches[LowerAscii(pieces[0])] = pieces[1];
        else
            switches[LowerAscii(name)] = "true";
    }

    CPlatformServices::OutputDebugLog("Switches:\n");
    int index = 0;
    for (const auto& entry : switches)
        CPlatformServices::OutputDebugLog(CString::Printf("[%d]", index++) + entry.first + " --> '" + entry.second +
                                          "'\n");
    CPlatformServices::OutputDebugLog("Params:\n");
    for (unsigned int i = 0; i < params.size(); ++i)
        CLogOutput::OutputString(CString::Printf("[%u] : ", i) + params[i] + "\n");
}

bool QELApplication::CmdLineSwitchPresentStatic(const CSwitchMap& switches, const CString& name)
{
    // Names are lowered here as they were when stored, so "-FullScreen" answers to "fullscreen".
    return switches.count(LowerAscii(name)) != 0;
}

bool QELApplication::CmdLineSwitchPresent(const CString& name) const
{
    return CmdLineSwitchPresentStatic(CmdLineSwitches, name);
}

const CString* QELApplication::GetCmdLineSwitchValue(const CString& name) const
{
    auto found = CmdLineSwitches.find(LowerAscii(name));
    // The pointer leads into the switch map and holds only while that entry stays there.
    return found == CmdLineSwitches.end() ? nullptr : &found->second;
}

bool QELApplication::IsStandaloneSwitchPresent(const CSwitchMap& switches)
{
    return CmdLineSwitchPresentStatic(switches, "standalone");
}

CString QELApplication::GetGmlFromCommandLine(const std::vector<CString>& params)
{
    // The last parameter containing ".gml" wins; the match is case-sensitive and may fall anywhere
    // in the text. A missing file only brings up a message, and its path is still returned.
    CString gml;
    for (const CString& param : params)
        if (std::strstr(param.c_str(), ".gml"))
            gml = param;
    if (!gml.empty() && !CFile(gml).Exists())
        CPlatformServices::MessageBoxOK(CString("gml specified on cmd line does not exist:\n '") + gml + "'",
                                        "cmd line warning");
    return gml;
}

CString QELApplication::GetCopyrightText()
{
    return "Hollow Pine engine - copyright (c) the Hollow Pine developers";
}

// [SECTION] Start-up

void QELApplication::OutputStartupMessage()
{
    CLogOutput::OutputString(CString("\n") + Dashes() + "\n");
    CLogOutput::OutputString(GetCopyrightText() + "\n");
    CLogOutput::OutputString(Dashes() + "\n\n");
    CLogOutput::OutputString(CString("AppName        : ") + AppName + "\n");
}

void QELApplication::HandleLoggingCmdLineSwitches()
{
    // Filtering is reset before the two lists are read, so "onlylog" and "dontlog" still take
    // effect alongside "logall".
    if (CmdLineSwitchPresent("logall"))
        CLogOutput::ResetFiltering();
    std::vector<CString> names;
    if (const CString* value = GetCmdLineSwitchValue("onlylog"))
        for (int i = 0, n = TokeniseQuoted(*value, names, ","); i < n; ++i)
            CLogOutput::AddToPermitList(names[i]);
    if (const CString* value = GetCmdLineSwitchValue("dontlog"))
        for (int i = 0, n = TokeniseQuoted(*value, names, ","); i < n; ++i)
            CLogOutput::AddToSuppressList(names[i]);
    if (CmdLineSwitchPresent("logwindow"))
        CPlatformServices::CreateLogWindow(AppName + " - Log");
    if (CmdLineSwitchPresent("logfile"))
        CPlatformServices::CreateLogFile(CFile(AppName + ".log.txt"));
}

int QELApplication::Initialize()
{
    OutputStartupMessage();
    HandleLoggingCmdLineSwitches();
    // Set back by 0.17 seconds, so the first measured frame time is 0.17 plus whatever start-up
    // takes, and not close to zero.
    LastFrameTime = TimeGetSeconds() - static_cast<double>(0.17f);
    InitializeStandalone(GetGmlFromCommandLine(CmdLineParams));
    return 0;
}

void QELApplication::LoadDefaultPackage(const CFile& gml)
{
    CString drive, folder, name, extension;
    gml.SplitPath(drive, folder, name, extension);
    // The package next to the gml is tried first, then one of the same name without the folder:
    // "data/game.gml" looks for "data/game.wad", then "game.wad". The first that exists ends the
    // search.
    const CFile candidates[2] = {CFile(drive + folder + name + ".wad"), CFile(name + ".wad")};
    for (const CFile& package : candidates)
    {
        CLogOutput::OutputString(CString("Init: Looking for ") + package.GetFullPathName() + "\n");
        if (package.Exists())
        {
            CGameComponent_FileIOManager::RegisterPackageFile(package, false);
            return;
        }
        CLogOutput::OutputString("Failed...\n");
    }
}

void QELApplication::InitializeStandalone(const CString& gml)
{
    // Done before Framework->Init gets the gml, so the package is already registered when the
    // framework starts loading.
    LoadDefaultPackage(CFile(gml));

    const uint64_t startTicks = TimeGetTicks();
    Standalone = true;

    Window = CClientWindow::CreateClientWindow(CmdLineSwitchPresent("fullscreen"));
    if (!Window)
    {
        // Every later step and every frame needs the window: stop here, so the platform entry runs no frame.
        RQWarning(false, "GameWindow", SourceFile, 214, "GameWindow");
        Standalone = false;
        return;
    }

    // The first match wins, so "4x3" beats the other two; with none of them the window keeps its
    // own ratio.
    if (CmdLineSwitchPresent("4x3"))
        Window->SetDesiredAspectRatio(4.0f / 3.0f);
    else if (CmdLineSwitchPresent("16x9"))
        Window->SetDesiredAspectRatio(16.0f / 9.0f);
    else if (CmdLineSwitchPresent("16x10"))
        Window->SetDesiredAspectRatio(1.6f);

    // One side alone gives the other at 16:9: 1280 wide gives 1280 * 9 / 16 = 720 high. A width of
    // 1 would round down to 0, hence the minimum of 1.
    if (ResX > 0 && ResY > 0)
        Window->CenterWindow(ResX, ResY);
    else if (ResX > 0)
        Window->CenterWindow(ResX, std::max(1, ResX * 9 / 16));
    else if (ResY > 0)
        Window->CenterWindow(ResY * 16 / 9, ResY);
    else
        Window->SetFullscreen();

    Window->SetTitle(AppName);
    Window->SetSwapInterval(0);

    CFile(CFile::GetUserEditorDirectory().GetFullPathName()).ValidatePath();

    // Whole ticks per millisecond: at 1000000 ticks a second this is 1000, so 25000 ticks print as
    // 25.0. A rate below 1000 gives 0, which the next line replaces with 1 to avoid dividing by
    // zero.
    const uint64_t ticksPerMs = TimeGetTickRate() / 1000u;
    const float elapsed = static_cast<float>(TimeGetTicks() - startTicks) / static_cast<float>(ticksPerMs ? ticksPerMs : 1);
    CLogOutput::Printf("InitializeStandalone took %.1f milliseconds\n", elapsed);

    Framework = new CGameFramework();
    if (!Framework)
        RQWarning(false, "Game", SourceFile, 261, "Game");
    Framework->Init(CFile(gml));
}

// [SECTION] Frames and shut-down

bool QELApplication::RunInit()
{
    // True means that start-up left no window.
    return !Window;
}

bool QELApplication::RunOnce()
{
    if (!Window || !Framework)
        return false;
    // Memory taken from this thread's pad lasts only until the next frame, so nothing built on it,
    // such as spatial query results, may be kept across frames.
    CMemScratchPad::GetThreadScratchPad()->Reset();
    const double now = TimeGetSeconds();

    // Without focus in exclusive full screen the game is neither updated nor drawn. The window is
    // still updated below, and LastFrameTime still moves on, so the first frame after a long pause
    // sees about 0.1 seconds and not the whole pause.
    if (Window->IsExclusiveFullscreen() && !Window->HasFocus())
    {
        CPlatformServices::Sleep(100);
    }
    else
    {
        if (Window->PollForWindowContextCreation())
            Window->MakeActive();
        Framework->HasFocus = Window->HasFocus();
        // A FixedFrameTime above zero replaces the measured time, so each update then advances by
        // the same step.
        Framework->Update(FixedFrameTime > 0.0f ? FixedFrameTime : static_cast<float>(now - LastFrameTime));
        Framework->Render();
        Window->SwapBuffers();
    }
    // Taken from the start of this frame, so the next measured time includes the work and the
    // buffer swap done here.
    LastFrameTime = now;
    return !Window->Update();
}

int QELApplication::RunCleanup()
{
    // The window and the framework are left to the destructor.
    CPlatformServices::Shutdown();
    return 0;
}

void QELApplication::SystemRequestedShutdown()
{
    // The framework hears of the shutdown before the window does; either may still be null.
    if (Framework)
        Framework->OnAppShutdownRequested();
    if (Window)
        Window->SystemRequestedShutdown();
}

void QELApplication::NotifyWorldInit()
{
    // Goes through the static Game pointer, so it does nothing while no game is set.
    if (CGameFramework::Game)
        CGameFramework::Game->BeginPlay();
}
